/*
 * Checks the sound clips through the resource path that the service builds from a clip name, first
 * by their header bytes and then by a full decode, and ends by playing names that include a
 * missing one.
 */
#include "platform/QtSoundService.h"

#include <QFile>
#include <QSoundEffect>
#include <QTest>
#include <QUrl>

class TSoundServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void ClipsAreFoundWithoutRegardToCase_data();
    void ClipsAreFoundWithoutRegardToCase();
    void EveryClipDecodes();
    void AMissingClipIsSilent();
};

void TSoundServiceTest::ClipsAreFoundWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("Name");
    // N runs from 0 to 8, so MessageSound8 is the last clip and MessageSound9 can serve as the
    // missing name below.
    for (int N = 0; N <= 8; ++N)
        QTest::newRow(qPrintable(QString::number(N))) << QStringLiteral("MessageSound%1").arg(N);
    QTest::newRow("lower case") << "messagesound4";
    QTest::newRow("upper case") << "MESSAGESOUND8";
}

void TSoundServiceTest::ClipsAreFoundWithoutRegardToCase()
{
    QFETCH(QString, Name);
    QFile Clip(TQtSoundService::ResourcePath(Name));
    QVERIFY2(Clip.open(QIODevice::ReadOnly), qPrintable(Clip.fileName()));
    const QByteArray Header = Clip.read(12);
    QVERIFY(Header.startsWith("RIFF"));
    // A WAV file starts with "RIFF" in bytes 0 to 3, a four-byte size, then "WAVE" in bytes 8 to
    // 11, so 12 bytes are enough.
    QCOMPARE(Header.mid(8, 4), "WAVE");
}

void TSoundServiceTest::EveryClipDecodes()
{
    // Decoding needs no audio device: a clip that can't be read ends in Error.
    for (int N = 0; N <= 8; ++N) {
        QSoundEffect Effect;
        Effect.setSource(
            QUrl("qrc" + TQtSoundService::ResourcePath(QString("MessageSound%1").arg(N))));
        // Loading can finish after setSource returns, so the status is polled while events run.
        // Accepting Error as an end state makes a bad clip fail at once instead of after ten
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(Effect.status() == QSoundEffect::Ready ||
                                     Effect.status() == QSoundEffect::Error,
                                 10000);
        QCOMPARE(Effect.status(), QSoundEffect::Ready);
    }
}

void TSoundServiceTest::AMissingClipIsSilent()
{
    TQtSoundService Sound;
    Sound.PlayResource("MessageSound9");
    Sound.PlayResource(QString());
    Sound.PlayResource("MessageSound0");
    Sound.PlayResource("../MessageSound0");
    QVERIFY(!QFile::exists(TQtSoundService::ResourcePath("MessageSound9")));
}

QTEST_MAIN(TSoundServiceTest)
#include "tst_soundservice.moc"
