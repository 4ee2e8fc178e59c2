/*
 * Checks the text made from a count of seconds and the table of workout steps: where it ends, and
 * when the run reaches its history entry.
 */
#include "core/WorkoutStep.h"

#include <QTest>

class TWorkoutStepTest : public QObject
{
    Q_OBJECT

private slots:
    void TimeText_data();
    void TimeText();
    void StepsOutsideTheRunHaveNoEntry();
    void RunLastsSixHundredSixtySixSecondsToItsEntry();
};

void TWorkoutStepTest::TimeText_data()
{
    QTest::addColumn<int>("Count");
    QTest::addColumn<QString>("Text");
    QTest::newRow("zero") << 0 << "00:00";
    QTest::newRow("five") << 5 << "00:05";
    QTest::newRow("under a minute") << 59 << "00:59";
    QTest::newRow("one minute") << 60 << "01:00";
    QTest::newRow("119") << 119 << "01:59";
    QTest::newRow("longest step") << 120 << "02:00";
    // Minutes don't roll over into hours: 6000 / 60 gives 100, and the field grows past two
    // digits.
    QTest::newRow("three digits of minutes") << 6000 << "100:00";
}

void TWorkoutStepTest::TimeText()
{
    QFETCH(int, Count);
    QFETCH(QString, Text);
    QCOMPARE(FormatTimeText(Count), Text);
}

void TWorkoutStepTest::StepsOutsideTheRunHaveNoEntry()
{
    QVERIFY(FindWorkoutStep(-1) == nullptr);
    QVERIFY(FindWorkoutStep(16) == nullptr);
    QVERIFY(FindWorkoutStep(FirstStep) != nullptr);
    QVERIFY(FindWorkoutStep(LastStep) != nullptr);
}

void TWorkoutStepTest::RunLastsSixHundredSixtySixSecondsToItsEntry()
{
    int Elapsed = 0;
    // -1 means no entry so far; a second step that adds history fails the comparison in the loop.
    int EntriesAt = -1;
    for (int Mode = FirstStep; Mode <= LastStep; ++Mode) {
        const TWorkoutStep *Step = FindWorkoutStep(Mode);
        if (Step->AddsHistory) {
            QCOMPARE(EntriesAt, -1);
            // Taken before the step's own length is added, so it is the time at which the step
            // begins.
            EntriesAt = Elapsed;
        }
        Elapsed += Step->Length;
    }
    QCOMPARE(EntriesAt, 666);
    // The entry's step and any after it last 667 - 666 = 1 second together.
    QCOMPARE(Elapsed, 667);
}

QTEST_APPLESS_MAIN(TWorkoutStepTest)
#include "tst_workoutstep.moc"
