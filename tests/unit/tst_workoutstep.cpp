#include "core/WorkoutStep.h"

#include <QTest>

class TWorkoutStepTest : public QObject
{
    Q_OBJECT

private slots:
    void TimeText_data();
    void TimeText();
    void StepsOutsideTheRunHaveNoEntry();
    void TicksAreAimedAtTheRunsSeconds_data();
    void TicksAreAimedAtTheRunsSeconds();
    void AStalledTickCountsAsOne_data();
    void AStalledTickCountsAsOne();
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
    QTest::newRow("three digits of minutes") << 6000 << "100:00";
}

void TWorkoutStepTest::TimeText()
{
    QFETCH(int, Count);
    QFETCH(QString, Text);
    QCOMPARE(FormatTimeText(Count), Text);
}

void TWorkoutStepTest::TicksAreAimedAtTheRunsSeconds_data()
{
    using namespace std::chrono;
    QTest::addColumn<qint64>("ElapsedMicroseconds");
    QTest::addColumn<int>("TicksDone");
    QTest::addColumn<qint64>("WaitMicroseconds");
    QTest::newRow("at the click") << qint64(0) << 0 << qint64(1000000);
    QTest::newRow("5 ms after the click") << qint64(5000) << 0 << qint64(995000);
    // However late a tick came, the next one is due at the next whole second of the run, to
    // the microsecond.
    QTest::newRow("first tick 2.4 ms late") << qint64(1002400) << 1 << qint64(997600);
    QTest::newRow("late in the run") << qint64(666001437) << 666 << qint64(998563);
    QTest::newRow("a tick overdue") << qint64(3200000) << 1 << qint64(0);
    QTest::newRow("just due") << qint64(2000000) << 1 << qint64(0);
}

void TWorkoutStepTest::TicksAreAimedAtTheRunsSeconds()
{
    QFETCH(qint64, ElapsedMicroseconds);
    QFETCH(int, TicksDone);
    QFETCH(qint64, WaitMicroseconds);
    using namespace std::chrono;
    QCOMPARE(TimeToNextTick(microseconds(ElapsedMicroseconds), TicksDone).count(),
             nanoseconds(microseconds(WaitMicroseconds)).count());
}

void TWorkoutStepTest::AStalledTickCountsAsOne_data()
{
    QTest::addColumn<qint64>("ElapsedMicroseconds");
    QTest::addColumn<int>("TicksDone");
    QTest::addColumn<qint64>("ShiftMicroseconds");
    // A busy moment keeps the click's seconds.
    QTest::newRow("on time") << qint64(3000000) << 3 << qint64(0);
    QTest::newRow("a little late") << qint64(3002400) << 3 << qint64(0);
    QTest::newRow("at the bound") << qint64(3500000) << 3 << qint64(0);
    // Beyond it the tick is where the run's seconds count from.
    QTest::newRow("just beyond the bound") << qint64(3500001) << 3 << qint64(500001);
    QTest::newRow("stopped 10 s") << qint64(12000300) << 2 << qint64(10000300);
    QTest::newRow("a night's sleep")
        << qint64(8LL * 3600 * 1000000 + 30000000) << 30 << qint64(8LL * 3600 * 1000000);
}

void TWorkoutStepTest::AStalledTickCountsAsOne()
{
    QFETCH(qint64, ElapsedMicroseconds);
    QFETCH(int, TicksDone);
    QFETCH(qint64, ShiftMicroseconds);
    using namespace std::chrono;
    const nanoseconds Shift = LateTickShift(microseconds(ElapsedMicroseconds), TicksDone);
    QCOMPARE(Shift.count(), nanoseconds(microseconds(ShiftMicroseconds)).count());
    // After the shift the tick is on time: the next one is a whole second away.
    const nanoseconds Next = TimeToNextTick(microseconds(ElapsedMicroseconds) - Shift, TicksDone);
    QVERIFY(Next >= milliseconds(500) && Next <= seconds(1));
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
    int EntriesAt = -1;
    for (int Mode = FirstStep; Mode <= LastStep; ++Mode) {
        const TWorkoutStep *Step = FindWorkoutStep(Mode);
        if (Step->AddsHistory) {
            QCOMPARE(EntriesAt, -1);
            EntriesAt = Elapsed;
        }
        Elapsed += Step->Length;
    }
    QCOMPARE(EntriesAt, 666);
    QCOMPARE(Elapsed, 667);
}

QTEST_APPLESS_MAIN(TWorkoutStepTest)
#include "tst_workoutstep.moc"
