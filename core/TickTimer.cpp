#include "core/TickTimer.h"

#include "core/SystemTickTimer.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

using namespace std::chrono;

// The time from now to tick TicksDone + 1 of a run that began Elapsed ago. Never below 0.
nanoseconds TimeToNextTick(nanoseconds Elapsed, int TicksDone)
{
    return std::max(seconds(TicksDone + 1) - Elapsed, nanoseconds::zero());
}

// How far a run's seconds move on when tick TicksDone comes Elapsed after the run began: its
// lateness, when that is beyond the bound, so that no second a stall took is ever made up.
nanoseconds LateTickShift(nanoseconds Elapsed, int TicksDone)
{
    const nanoseconds Lateness = Elapsed - seconds(TicksDone);
    return Lateness > TTickTimer::LateTickBound ? Lateness : nanoseconds::zero();
}

// The wait for Qt's timers, which count whole milliseconds.
int WholeMilliseconds(nanoseconds Wait)
{
    return int(std::max<long long>(0, round<milliseconds>(Wait).count()));
}

} // namespace

TTickTimer::TTickTimer(QObject *Parent)
    : QObject(Parent), MClock(&steady_clock::now), MQtTimer(new QTimer(this)),
      MSystem(TSystemTickTimer::Create(this))
{
    MQtTimer->setSingleShot(true);
    MQtTimer->setTimerType(Qt::PreciseTimer);
    connect(MQtTimer, &QTimer::timeout, this, &TTickTimer::SystemTimerTimeout);
    if (MSystem)
        connect(MSystem, &TSystemTickTimer::Timeout, this, &TTickTimer::SystemTimerTimeout);
}

TTickTimer::~TTickTimer() = default;

void TTickTimer::SetClock(TClock Clock)
{
    MClock = std::move(Clock);
}

void TTickTimer::Start(std::optional<steady_clock::time_point> From)
{
    MRunStart = From.value_or(MClock());
    MTicksDone = 0;
    MActive = true;
    AimNextTick();
}

void TTickTimer::Stop()
{
    MActive = false;
    MQtTimer->stop();
    if (MSystem)
        MSystem->Stop();
}

void TTickTimer::SystemTimerTimeout()
{
    if (!MActive)
        return;
    ++MTicksDone;
    MRunStart += LateTickShift(MClock() - MRunStart, MTicksDone);
    emit Timeout();
    // The run may have ended at this tick, and the timer with it.
    if (MActive)
        AimNextTick();
}

void TTickTimer::AimNextTick()
{
    // A repeating timer would carry each tick's lateness into every later one.
    MWait = TimeToNextTick(MClock() - MRunStart, MTicksDone);
    if (MSystem && MWait > nanoseconds::zero()) {
        MQtTimer->stop();
        MSystem->Start(MWait);
        return;
    }
    // A tick due already comes on the next pass of the event loop.
    if (MSystem)
        MSystem->Stop();
    MQtTimer->start(WholeMilliseconds(MWait));
}
