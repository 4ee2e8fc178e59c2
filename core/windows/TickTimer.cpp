#include "core/TickTimer.h"

#include <QTimer>

// Windows times Qt's precise timers to the millisecond with its multimedia timer: as fine as
// the system's own clock ticks here.
struct TTickTimer::TSystemTimer
{
    QTimer *Timer = nullptr;
};

TTickTimer::TTickTimer(QObject *Parent) : QObject(Parent), MSystem(new TSystemTimer)
{
    MSystem->Timer = new QTimer(this);
    MSystem->Timer->setTimerType(Qt::PreciseTimer);
    connect(MSystem->Timer, &QTimer::timeout, this, &TTickTimer::SystemTimerTimeout);
}

TTickTimer::~TTickTimer() = default;

void TTickTimer::Start(std::chrono::nanoseconds Wait)
{
    MWait = Wait;
    MActive = true;
    MSystem->Timer->start(WholeMilliseconds(Wait));
}

void TTickTimer::Stop()
{
    MActive = false;
    MSystem->Timer->stop();
}

void TTickTimer::SystemTimerTimeout()
{
    if (MSystem->Timer->interval() != MInterval)
        MSystem->Timer->start(MInterval);
    if (MActive)
        emit Timeout();
}
