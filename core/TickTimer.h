#pragma once

#include <QObject>

#include <algorithm>
#include <chrono>
#include <memory>

// The workout's timer: it ticks every Interval, and Start sets the next tick to the
// nanosecond, so that each tick can be aimed at a moment of the run. Qt's timers count whole
// milliseconds and round every wait up, a millisecond and more late on each tick; where the
// system has a finer timer, this one uses it.
class TTickTimer : public QObject
{
    Q_OBJECT

public:
    explicit TTickTimer(QObject *Parent = nullptr);
    ~TTickTimer() override;

    int Interval() const { return MInterval; }
    // Milliseconds between ticks; takes effect at the next Start.
    void SetInterval(int Milliseconds) { MInterval = Milliseconds; }

    // The next tick Wait from now (at once if Wait is not positive), and every Interval after.
    void Start(std::chrono::nanoseconds Wait);
    void Stop();
    bool IsActive() const { return MActive; }
    // What the last Start waited for.
    std::chrono::nanoseconds Wait() const { return MWait; }

signals:
    void Timeout();

private:
    struct TSystemTimer;

    void SystemTimerTimeout();
    // The wait for Qt's timers, which count whole milliseconds.
    static int WholeMilliseconds(std::chrono::nanoseconds Wait)
    {
        using namespace std::chrono;
        return int(std::max<long long>(0, round<milliseconds>(Wait).count()));
    }

    std::unique_ptr<TSystemTimer> MSystem;
    int MInterval = 1000;
    std::chrono::nanoseconds MWait{};
    bool MActive = false;
};
