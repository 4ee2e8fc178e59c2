/*
 * Pins down how displayed text is reworded for speech: a minutes:seconds time becomes Japanese
 * minutes and seconds, and a step's lines are joined into one with "、" between them. Each test
 * feeds rows of shown and expected text to a single function and compares the result. A time that
 * does not fit the pattern must come back unchanged.
 */
#include "core/SpokenText.h"

#include <QTest>

class TSpokenTextTest : public QObject
{
    Q_OBJECT

private slots:
    void SpokenTime_data();
    void SpokenTime();
    void SpokenStep_data();
    void SpokenStep();
};

void TSpokenTextTest::SpokenTime_data()
{
    QTest::addColumn<QString>("Shown");
    QTest::addColumn<QString>("Spoken");
    // A part that is zero is left out, as in "00:05" and "02:00", but when both are zero the
    // seconds stay, so that something is said.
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
    QTest::newRow("not a time") << "1:2:3"
                                << "1:2:3";
    // Minutes may have more than two digits and are not turned into hours.
    QTest::newRow("many minutes") << "123:45"
                                  << "123分45秒";
    // Minutes need at least one digit and seconds exactly two, so this row and the next two come
    // back as shown.
    QTest::newRow("no minutes") << ":05"
                                << ":05";
    QTest::newRow("one-digit seconds") << "1:5"
                                       << "1:5";
    QTest::newRow("three-digit seconds") << "1:050"
                                         << "1:050";
    QTest::newRow("signed") << "-1:05"
                            << "-1:05";
    QTest::newRow("letters") << "ab:cd"
                             << "ab:cd";
    // These are digits to Unicode too, so a check such as QChar::isDigit would accept them; only 0
    // to 9 may count.
    QTest::newRow("other digits") << "١:٠٥"
                                  << "١:٠٥";
}

void TSpokenTextTest::SpokenTime()
{
    QFETCH(QString, Shown);
    QFETCH(QString, Spoken);
    QCOMPARE(FormatSpokenTime(Shown), Spoken);
}

void TSpokenTextTest::SpokenStep_data()
{
    QTest::addColumn<QString>("Shown");
    QTest::addColumn<QString>("Spoken");
    // CR LF is one break, not two.
    QTest::newRow("CR LF") << "次は右：1回目\r\n休憩"
                           << "次は右：1回目、休憩";
    QTest::newRow("one line") << "右：1回目"
                              << "右：1回目";
    QTest::newRow("LF, CR") << "a\nb\rc"
                            << "a、b、c";
    QTest::newRow("a blank line is one pause") << "a\r\n\r\nb"
                                               << "a、b";
    // Breaks at the ends are not trimmed: each still becomes a "、".
    QTest::newRow("at the ends") << "\na\n"
                                 << "、a、";
    QTest::newRow("empty") << ""
                           << "";
}

void TSpokenTextTest::SpokenStep()
{
    QFETCH(QString, Shown);
    QFETCH(QString, Spoken);
    QCOMPARE(FormatSpokenStep(Shown), Spoken);
}

QTEST_APPLESS_MAIN(TSpokenTextTest)
#include "tst_spokentext.moc"
