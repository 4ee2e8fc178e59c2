/*
 * Checks how the texts on display are turned into words for speech: a minutes-and-seconds time
 * drops its zero parts, and a step text on two lines becomes one phrase. The functions work on
 * strings alone, so no application object is needed.
 */
#include "app/SpokenText.h"

#include <QTest>

class TSpokenTextTest : public QObject
{
    Q_OBJECT

private slots:
    void SpokenTime_data();
    void SpokenTime();
    void SpokenStep();
};

void TSpokenTextTest::SpokenTime_data()
{
    QTest::addColumn<QString>("Shown");
    QTest::addColumn<QString>("Spoken");
    QTest::newRow("zero") << "00:00"
                          << "0秒";
    QTest::newRow("seconds") << "00:05"
                             << "5秒";
    QTest::newRow("rest") << "00:50"
                          << "50秒";
    QTest::newRow("minutes and seconds") << "01:59"
                                         << "1分59秒";
    QTest::newRow("whole minutes") << "02:00"
                                   << "2分";
    QTest::newRow("closing steps show nothing") << ""
                                                << "";
    // Three fields do not form minutes and seconds, so the text comes back unchanged.
    QTest::newRow("not a time") << "1:2:3"
                                << "1:2:3";
}

void TSpokenTextTest::SpokenTime()
{
    QFETCH(QString, Shown);
    QFETCH(QString, Spoken);
    QCOMPARE(FormatSpokenTime(Shown), Spoken);
}

void TSpokenTextTest::SpokenStep()
{
    // The carriage return and line feed together become a single "、", not one each.
    QCOMPARE(FormatSpokenStep(QStringLiteral("次は右：1回目\r\n休憩")), "次は右：1回目、休憩");
    QCOMPARE(FormatSpokenStep(QStringLiteral("右：1回目")), "右：1回目");
}

QTEST_APPLESS_MAIN(TSpokenTextTest)
#include "tst_spokentext.moc"
