#include "core/TickTimer.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono;

namespace {

const steady_clock::time_point Origin(hours(1));

} // namespace

// The contract on a clock of the tests' own, each tick handed over at a moment of it as the
// system would; then the system's timers themselves, waited for only where a tick must come, or
// for what must not happen however long they wait.
class TTickTimerTest : public QObject
{
    Q_OBJECT

private slots:
    void TicksAreAimedAtTheRunsSeconds_data();
    void TicksAreAimedAtTheRunsSeconds();
    void LatenessNeverAddsUp();
    void AStallCountsAsOneTick_data();
    void AStallCountsAsOneTick();
    void StartsFromNowWithoutAMoment();
    void TickDueAlreadyComesAtOnce();
    void StoppedTimerStaysSilent_data();
    void StoppedTimerStaysSilent();
    void StartingAgainReplacesTheWait();
    void TicksGoOnEverySecond();
};

void TTickTimerTest::TicksAreAimedAtTheRunsSeconds_data()
{
    QTest::addColumn<int>("TicksDone");
    QTest::addColumn<qint64>("ElapsedMicroseconds");
    QTest::addColumn<int>("Counted");
    QTest::addColumn<qint64>("WaitMicroseconds");
    // Elapsed: when the last tick came, or with none yet when the timer was started.
    QTest::newRow("at the click") << 0 << qint64(0) << 0 << qint64(1000000);
    QTest::newRow("5 ms after the click") << 0 << qint64(5000) << 0 << qint64(995000);
    QTest::newRow("first tick 2.4 ms late") << 1 << qint64(1002400) << 1 << qint64(997600);
    QTest::newRow("late in the run") << 666 << qint64(666001437) << 666 << qint64(998563);
    QTest::newRow("first tick due already") << 0 << qint64(1500000) << 0 << qint64(0);
    // A busy moment keeps the click's seconds; beyond the bound the tick is where the run's
    // seconds count from.
    QTest::newRow("at the bound") << 3 << qint64(3500000) << 3 << qint64(500000);
    QTest::newRow("just beyond the bound") << 3 << qint64(3500001) << 3 << qint64(1000000);
    QTest::newRow("stopped 10 s") << 2 << qint64(12000300) << 2 << qint64(1000000);
    QTest::newRow("a night's sleep")
        << 30 << qint64(8LL * 3600 * 1000000 + 30000000) << 30 << qint64(1000000);
    // A tick the system brought a little early counts, and the next keeps to the run's second.
    QTest::newRow("a tick 0.4 ms early") << 2 << qint64(1999600) << 2 << qint64(1000400);
}

void TTickTimerTest::TicksAreAimedAtTheRunsSeconds()
{
    QFETCH(int, TicksDone);
    QFETCH(qint64, ElapsedMicroseconds);
    QFETCH(int, Counted);
    QFETCH(qint64, WaitMicroseconds);
    steady_clock::time_point Now = Origin;
    TTickTimer Timer;
    Timer.SetClock([&Now] { return Now; });
    QSignalSpy Ticks(&Timer, &TTickTimer::Timeout);
    if (TicksDone == 0)
        Now = Origin + microseconds(ElapsedMicroseconds);
    Timer.Start(Origin);
    for (int Tick = 1; Tick <= TicksDone; ++Tick) {
        Now =
            Tick < TicksDone ? Origin + seconds(Tick) : Origin + microseconds(ElapsedMicroseconds);
        Timer.SystemTimerTimeout();
    }
    QCOMPARE(Ticks.count(), Counted);
    QVERIFY(Timer.IsActive());
    QCOMPARE(Timer.Wait().count(), nanoseconds(microseconds(WaitMicroseconds)).count());
}

void TTickTimerTest::LatenessNeverAddsUp()
{
    // Every tick 1.5 ms late, as from a busy event loop: the last of a whole run is as late as
    // the first, not 667 times as late.
    constexpr microseconds Lateness(1500);
    steady_clock::time_point Now = Origin;
    TTickTimer Timer;
    Timer.SetClock([&Now] { return Now; });
    QSignalSpy Ticks(&Timer, &TTickTimer::Timeout);
    Timer.Start(Origin);
    for (int Tick = 1; Tick <= 667; ++Tick) {
        Now += Timer.Wait() + Lateness;
        Timer.SystemTimerTimeout();
        QCOMPARE(Timer.Wait().count(), nanoseconds(seconds(1) - Lateness).count());
    }
    QCOMPARE(Ticks.count(), 667);
    QCOMPARE((Now - Origin).count(), nanoseconds(seconds(667) + Lateness).count());
}

void TTickTimerTest::AStallCountsAsOneTick_data()
{
    QTest::addColumn<qint64>("StallMilliseconds");
    QTest::newRow("1.2 s") << qint64(1200);
    QTest::newRow("10 s under a debugger") << qint64(10000);
    QTest::newRow("15 min asleep") << qint64(15 * 60 * 1000);
}

void TTickTimerTest::AStallCountsAsOneTick()
{
    QFETCH(qint64, StallMilliseconds);
    const milliseconds Stall(StallMilliseconds);
    steady_clock::time_point Now = Origin;
    TTickTimer Timer;
    Timer.SetClock([&Now] { return Now; });
    QSignalSpy Ticks(&Timer, &TTickTimer::Timeout);
    Timer.Start(Origin);
    for (int Tick = 1; Tick <= 10; ++Tick) {
        Now += Timer.Wait() + (Tick == 4 ? nanoseconds(Stall) : nanoseconds::zero());
        Timer.SystemTimerTimeout();
        QCOMPARE(Ticks.count(), Tick);
        // No tick made up at once: each next one a whole second away.
        QCOMPARE(Timer.Wait().count(), nanoseconds(seconds(1)).count());
    }
    // Ten seconds counted in ten seconds and the stall.
    QCOMPARE((Now - Origin).count(), nanoseconds(seconds(10) + Stall).count());
}

void TTickTimerTest::StartsFromNowWithoutAMoment()
{
    steady_clock::time_point Now = Origin;
    TTickTimer Timer;
    Timer.SetClock([&Now] { return Now; });
    Timer.Start(std::nullopt);
    Now += milliseconds(300);
    Timer.Stop();
    Timer.Start(std::nullopt);
    QCOMPARE(Timer.Wait().count(), nanoseconds(seconds(1)).count());
}

void TTickTimerTest::TickDueAlreadyComesAtOnce()
{
    const steady_clock::time_point Now = Origin;
    TTickTimer Timer;
    Timer.SetClock([&Now] { return Now; });
    QSignalSpy Ticks(&Timer, &TTickTimer::Timeout);
    Timer.Start(Now - milliseconds(1200));
    QCOMPARE(Timer.Wait().count(), 0);
    QVERIFY(Ticks.wait());
    QCOMPARE(Ticks.count(), 1);
    // It goes on, aimed at the run's next second.
    QVERIFY(Timer.IsActive());
    QCOMPARE(Timer.Wait().count(), nanoseconds(milliseconds(800)).count());
}

void TTickTimerTest::StoppedTimerStaysSilent_data()
{
    QTest::addColumn<qint64>("WaitMicroseconds");
    QTest::addColumn<bool>("DueBeforeStop");
    // A tick the system already holds, not yet read, must not slip out after the stop.
    QTest::newRow("due, not yet read") << qint64(1) << true;
    QTest::newRow("due at once") << qint64(0) << false;
    QTest::newRow("not yet due") << qint64(5000) << false;
}

void TTickTimerTest::StoppedTimerStaysSilent()
{
    QFETCH(qint64, WaitMicroseconds);
    QFETCH(bool, DueBeforeStop);
    const steady_clock::time_point Now = Origin;
    TTickTimer Timer;
    Timer.SetClock([&Now] { return Now; });
    QSignalSpy Ticks(&Timer, &TTickTimer::Timeout);
    Timer.Start(Now - seconds(1) + microseconds(WaitMicroseconds));
    if (DueBeforeStop)
        QTest::qSleep(20);
    Timer.Stop();
    QVERIFY(!Timer.IsActive());
    QVERIFY(!Ticks.wait(100));
    // Nor a system's tick that was on its way.
    Timer.SystemTimerTimeout();
    QCOMPARE(Ticks.count(), 0);
}

void TTickTimerTest::StartingAgainReplacesTheWait()
{
    const steady_clock::time_point Now = Origin;
    TTickTimer Timer;
    Timer.SetClock([&Now] { return Now; });
    QSignalSpy Ticks(&Timer, &TTickTimer::Timeout);
    Timer.Start(Now - seconds(1) + microseconds(1));
    QTest::qSleep(20);
    Timer.Start(Now);
    QCOMPARE(Timer.Wait().count(), nanoseconds(seconds(1)).count());
    QVERIFY(!Ticks.wait(100));
    QVERIFY(Timer.IsActive());
}

void TTickTimerTest::TicksGoOnEverySecond()
{
    // The system's clock, moved on by all but a millisecond of each second as it is ticked.
    nanoseconds Ahead{};
    TTickTimer Timer;
    Timer.SetClock([&Ahead] { return steady_clock::now() + Ahead; });
    QSignalSpy Ticks(&Timer, &TTickTimer::Timeout);
    connect(&Timer, &TTickTimer::Timeout, this, [&Ahead] { Ahead += milliseconds(999); });
    Timer.Start(steady_clock::now() - milliseconds(999));
    QTRY_VERIFY(Ticks.count() >= 3);
    Timer.Stop();
}

QTEST_GUILESS_MAIN(TTickTimerTest)
#include "tst_ticktimer.moc"
