#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class QTimer;
class TSystemTickTimer;

// The workout's timer: started with a run's first moment, it ticks on each whole second of the
// run. Every tick is aimed at its second anew, so that the time each one took to arrive never
// adds up; a tick held up beyond LateTickBound is taken for a stall and counts as one, the
// seconds after it counting from when it came. Qt's timers count whole milliseconds and round
// every wait up; where the system has a finer timer, this one uses it.
class TTickTimer : public QObject
{
    Q_OBJECT

public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;

    // A tick this much later than its second is not a busy moment but a stall: the program was
    // stopped or starved, or the machine slept. Under it, a tick still shows its second to the
    // nearest half; the busiest machine measured delays one by tens of milliseconds.
    static constexpr std::chrono::milliseconds LateTickBound{500};

    explicit TTickTimer(QObject *Parent = nullptr);
    ~TTickTimer() override;

    // The first tick a second after From (now, without it), and one on every second after.
    void Start(std::optional<std::chrono::steady_clock::time_point> From);
    void Stop();
    bool IsActive() const { return MActive; }
    // How long the timer waits for its next tick, from when it was aimed.
    std::chrono::nanoseconds Wait() const { return MWait; }

    // The steady clock the run's seconds are counted on; tests put in their own.
    void SetClock(TClock Clock);

    // The wait has run out. The system's timer calls it; tests call it at a moment of their own
    // clock, as the system would.
    void SystemTimerTimeout();

signals:
    void Timeout();

private:
    void AimNextTick();

    TClock MClock;
    // Qt's precise timer: for a tick due already, and where the system has no finer timer.
    QTimer *MQtTimer;
    TSystemTickTimer *MSystem;
    std::chrono::steady_clock::time_point MRunStart;
    int MTicksDone = 0;
    std::chrono::nanoseconds MWait{};
    bool MActive = false;
};
