/*
 * Tests sound prompts at two levels: the Qt service, which turns a clip name into a resource and
 * plays it through QSoundEffect, and the deferred service, which only gets its backend from a
 * plugin after construction. Playback is observed from outside, through the QSoundEffect children
 * a service owns. Loading and decoding finish in the event loop, so the tests wait for those
 * results with the QTRY macros instead of checking them straight after the call.
 */
#include "sound/unix/DeferredSoundService.h"
#include "sound/unix/qt/QtSoundService.h"
#include "ui/AfterFirstPaint.h"

#include <QFile>
#include <QLibrary>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTest>
#include <QUrl>
#include <QWindow>

class TSoundServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void ClipsAreFoundWithoutRegardToCase_data();
    void ClipsAreFoundWithoutRegardToCase();
    void EveryClipDecodes();
    void AMissingClipIsSilent();
    void EveryPlayReplacesTheClipBefore();
    void NothingIsLoadedBeforeTheFirstPaint();
    void APromptAskedForEarlyPlaysOnceLoaded();
    void WithoutThePluginEveryPromptIsSilent();

private:
    static QStringList FindPlaying(TSoundService *Service);
};

namespace {

const QString PluginName = QStringLiteral("palmora_qtsound");
// The build must define this macro as a string literal, because QStringLiteral needs one at
// compile time.
const QStringList PluginFolders = {QStringLiteral(PALMORA_PLUGIN_FOLDER)};

} // namespace

// The clips the Qt service is playing, or will play as soon as they are decoded.
QStringList TSoundServiceTest::FindPlaying(TSoundService *Service)
{
    QStringList Playing;
    // A cross-cast from the service interface to QObject: a null service, or one that is no
    // QObject, gives an empty list, so the caller's comparison fails instead of crashing.
    if (auto *Object = dynamic_cast<QObject *>(Service))
        for (QSoundEffect *Effect : Object->findChildren<QSoundEffect *>())
            if (Effect->isPlaying())
                Playing.append(Effect->source().toString());
    return Playing;
}

void TSoundServiceTest::ClipsAreFoundWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("Name");
    for (int N = 0; N <= 8; ++N)
        QTest::newRow(qPrintable(QString::number(N))) << QStringLiteral("MessageSound%1").arg(N);
    // Qt's resource paths are case-sensitive, so these two rows pass only if ResourcePath maps the
    // name to the stored spelling.
    QTest::newRow("lower case") << "messagesound4";
    QTest::newRow("upper case") << "MESSAGESOUND8";
}

void TSoundServiceTest::ClipsAreFoundWithoutRegardToCase()
{
    QFETCH(QString, Name);
    QFile Clip(TQtSoundService::ResourcePath(Name));
    QVERIFY2(Clip.open(QIODevice::ReadOnly), qPrintable(Clip.fileName()));
    // A WAVE file opens with "RIFF", a four-byte size and "WAVE", hence 12 bytes and the offset of
    // 8 below. A shorter file fails the comparison.
    const QByteArray Header = Clip.read(12);
    QVERIFY(Header.startsWith("RIFF"));
    QCOMPARE(Header.mid(8, 4), "WAVE");
}

void TSoundServiceTest::EveryClipDecodes()
{
    // Decoding needs no audio device: a clip that can't be read ends in Error.
    for (int N = 0; N <= 8; ++N) {
        QSoundEffect Effect;
        // ResourcePath gives the ":/" form that QFile opens; putting "qrc" in front makes it the
        // URL that QSoundEffect takes.
        Effect.setSource(
            QUrl("qrc" + TQtSoundService::ResourcePath(QString("MessageSound%1").arg(N))));
        // Waiting for either end state lets a broken clip fail at once in the comparison below,
        // not after ten seconds.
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
    // Guards the test itself: should a clip of this name be added, the first call above would no
    // longer cover a missing one.
    QVERIFY(!QFile::exists(TQtSoundService::ResourcePath("MessageSound9")));
}

void TSoundServiceTest::EveryPlayReplacesTheClipBefore()
{
    // A run's pattern: the cue, replaced at once by a step's own prompt, and the cue again.
    TQtSoundService Sound;
    const QString Clip0 = "qrc" + TQtSoundService::ResourcePath(QStringLiteral("MessageSound0"));
    for (int Round = 0; Round < 20; ++Round) {
        Sound.PlayResource(QStringLiteral("MessageSound0"));
        // Runs through clips 1 to 8 and round again: Round 7 gives 8, Round 8 gives 1. It is never
        // 0, so the prompt always differs from the cue.
        Sound.PlayResource(QStringLiteral("MessageSound%1").arg(Round % 8 + 1));
        Sound.PlayResource(QStringLiteral("MessageSound0"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(FindPlaying(&Sound), QStringList{Clip0}, 10000);
    // What it replaced is let go, not kept for the rest of the program's life.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An object given to deleteLater stays a child until its event is delivered, so without the
    // call above replaced effects could still be counted.
    QCOMPARE(Sound.findChildren<QSoundEffect *>().size(), 1);
    // A name without a clip still ends the one before it: no effect is left afterwards.
    Sound.PlayResource(QStringLiteral("MessageSound9"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Sound.findChildren<QSoundEffect *>().isEmpty());
}

void TSoundServiceTest::NothingIsLoadedBeforeTheFirstPaint()
{
    // Started as the program starts it: once the window has been painted.
    TDeferredSoundService Sound(PluginName, PluginFolders);
    QWindow Window;
    RunAfterFirstPaint(&Window, &Sound, [&Sound] { Sound.LoadSoon(); });
    // Handles what is already queued while the window is hidden, so a load that did not wait for
    // the paint would show up in the next check.
    QCoreApplication::processEvents();
    QVERIFY(!Sound.IsLoaded());
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    QTRY_VERIFY(Sound.IsLoaded());
    // IsLoaded alone proves too little, as it also turns true when no plugin is found.
    QVERIFY2(Sound.Backend(), "the plugin was not found in the build tree");
}

void TSoundServiceTest::APromptAskedForEarlyPlaysOnceLoaded()
{
    // A click in the first instant, before the window has even been painted: the start cue,
    // and at once the step's own prompt, which replaces it.
    TDeferredSoundService Sound(PluginName, PluginFolders);
    // Nobody calls LoadSoon here: the request itself sets off the load, though not within the
    // call.
    Sound.PlayResource(QStringLiteral("MessageSound0"));
    QVERIFY(!Sound.IsLoaded());
    QTRY_VERIFY(Sound.IsLoaded());
    QVERIFY(Sound.Backend());
    const QString Clip0 = "qrc" + TQtSoundService::ResourcePath(QStringLiteral("MessageSound0"));
    const QString Clip1 = "qrc" + TQtSoundService::ResourcePath(QStringLiteral("MessageSound1"));
    QTRY_COMPARE_WITH_TIMEOUT(FindPlaying(Sound.Backend()), QStringList{Clip0}, 10000);

    TDeferredSoundService Later(PluginName, PluginFolders);
    Later.PlayResource(QStringLiteral("MessageSound0"));
    // Only the latest early request survives: the list must hold Clip1 alone, without the cue.
    Later.PlayResource(QStringLiteral("MessageSound1"));
    QTRY_VERIFY(Later.IsLoaded());
    QTRY_COMPARE_WITH_TIMEOUT(FindPlaying(Later.Backend()), QStringList{Clip1}, 10000);
}

void TSoundServiceTest::WithoutThePluginEveryPromptIsSilent()
{
    TDeferredSoundService Sound(PluginName, {QStringLiteral("/nonexistent")});
    Sound.PlayResource(QStringLiteral("MessageSound0"));
    QTRY_VERIFY(Sound.IsLoaded());
    QVERIFY(!Sound.Backend());
    // The first prompt came before the failed load, this one after it, with no backend to pass it
    // to.
    Sound.PlayResource(QStringLiteral("MessageSound1"));
}

QTEST_MAIN(TSoundServiceTest)
#include "tst_soundservice.moc"
