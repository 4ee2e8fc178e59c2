#include "core/TickTimer.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono;

// What the timer does, not how punctually: the tests wait only for what must happen, or
// for what must not happen however long they wait.
class TTickTimerTest : public QObject
{
    Q_OBJECT

private slots:
    void IdleAtItsInterval();
    void TickDueAlreadyComesAtOnce();
    void StoppedTimerStaysSilent_data();
    void StoppedTimerStaysSilent();
    void StartingAgainReplacesTheWait();
    void TicksGoOnEveryInterval();
};

void TTickTimerTest::IdleAtItsInterval()
{
    TTickTimer Timer;
    QVERIFY(!Timer.IsActive());
    QCOMPARE(Timer.Interval(), 1000);
    Timer.SetInterval(250);
    QCOMPARE(Timer.Interval(), 250);
}

void TTickTimerTest::TickDueAlreadyComesAtOnce()
{
    TTickTimer Timer;
    QSignalSpy Ticks(&Timer, &TTickTimer::Timeout);
    Timer.Start(-milliseconds(5));
    QVERIFY(Timer.IsActive());
    QVERIFY(Ticks.wait());
    QCOMPARE(Ticks.count(), 1);
    // It goes on ticking until it is stopped.
    QVERIFY(Timer.IsActive());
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
    TTickTimer Timer;
    Timer.SetInterval(10);
    QSignalSpy Ticks(&Timer, &TTickTimer::Timeout);
    Timer.Start(microseconds(WaitMicroseconds));
    if (DueBeforeStop)
        QTest::qSleep(20);
    Timer.Stop();
    QVERIFY(!Timer.IsActive());
    QVERIFY(!Ticks.wait(100));
    QCOMPARE(Ticks.count(), 0);
}

void TTickTimerTest::StartingAgainReplacesTheWait()
{
    TTickTimer Timer;
    QSignalSpy Ticks(&Timer, &TTickTimer::Timeout);
    Timer.Start(microseconds(1));
    QTest::qSleep(20);
    Timer.Start(hours(1));
    QCOMPARE(Timer.Wait().count(), nanoseconds(hours(1)).count());
    QVERIFY(!Ticks.wait(100));
    QVERIFY(Timer.IsActive());
}

void TTickTimerTest::TicksGoOnEveryInterval()
{
    TTickTimer Timer;
    Timer.SetInterval(1);
    QSignalSpy Ticks(&Timer, &TTickTimer::Timeout);
    Timer.Start(nanoseconds(0));
    QTRY_VERIFY(Ticks.count() >= 3);
    Timer.Stop();
}

QTEST_GUILESS_MAIN(TTickTimerTest)
#include "tst_ticktimer.moc"
