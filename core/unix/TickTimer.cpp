#include "core/TickTimer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

// A timerfd: the kernel's timer to the nanosecond, read through the event loop. Qt's own
// timer stands in should the system refuse one.
struct TTickTimer::TSystemTimer
{
    int Descriptor = -1;
    QSocketNotifier *Notifier = nullptr;
    // A tick already due comes on the next pass of the event loop, not from the kernel.
    QTimer *Due = nullptr;
    QTimer *Fallback = nullptr;

    void Arm(std::chrono::nanoseconds First, std::chrono::nanoseconds Every) const;
};

namespace {

timespec ToTimespec(std::chrono::nanoseconds Duration)
{
    using namespace std::chrono;
    const seconds Whole = duration_cast<seconds>(Duration);
    return timespec{static_cast<time_t>(Whole.count()),
                    static_cast<long>((Duration - Whole).count())};
}

} // namespace

void TTickTimer::TSystemTimer::Arm(std::chrono::nanoseconds First,
                                   std::chrono::nanoseconds Every) const
{
    // Setting the timer also forgets any expiry not yet read; a zero time disarms it.
    const itimerspec Setting{ToTimespec(Every), ToTimespec(First)};
    timerfd_settime(Descriptor, 0, &Setting, nullptr);
}

TTickTimer::TTickTimer(QObject *Parent) : QObject(Parent), MSystem(new TSystemTimer)
{
    MSystem->Descriptor = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (MSystem->Descriptor >= 0) {
        MSystem->Notifier = new QSocketNotifier(MSystem->Descriptor, QSocketNotifier::Read, this);
        connect(MSystem->Notifier, &QSocketNotifier::activated, this,
                &TTickTimer::SystemTimerTimeout);
        MSystem->Due = new QTimer(this);
        MSystem->Due->setSingleShot(true);
        connect(MSystem->Due, &QTimer::timeout, this, &TTickTimer::Timeout);
    } else {
        MSystem->Fallback = new QTimer(this);
        MSystem->Fallback->setTimerType(Qt::PreciseTimer);
        connect(MSystem->Fallback, &QTimer::timeout, this, &TTickTimer::SystemTimerTimeout);
    }
}

TTickTimer::~TTickTimer()
{
    if (MSystem->Descriptor >= 0) {
        delete MSystem->Notifier;
        close(MSystem->Descriptor);
    }
}

void TTickTimer::Start(std::chrono::nanoseconds Wait)
{
    using namespace std::chrono;
    MWait = Wait;
    MActive = true;
    if (MSystem->Fallback) {
        MSystem->Fallback->start(WholeMilliseconds(Wait));
        return;
    }
    if (Wait <= nanoseconds::zero()) {
        MSystem->Due->start(0);
        MSystem->Arm(milliseconds(MInterval), milliseconds(MInterval));
        return;
    }
    MSystem->Due->stop();
    // Not less than a microsecond: a clock sped up for tests divides the wait, and a wait
    // that comes to zero would disarm the timer for good.
    MSystem->Arm(std::max<nanoseconds>(Wait, microseconds(1)), milliseconds(MInterval));
}

void TTickTimer::Stop()
{
    MActive = false;
    if (MSystem->Fallback) {
        MSystem->Fallback->stop();
        return;
    }
    MSystem->Due->stop();
    MSystem->Arm({}, {});
}

void TTickTimer::SystemTimerTimeout()
{
    if (MSystem->Fallback) {
        if (MSystem->Fallback->interval() != MInterval)
            MSystem->Fallback->start(MInterval);
    } else {
        // The expiries since the last read; none when the timer was set again or stopped
        // after the system saw it due. Ticks missed while the program was held up come as
        // one: the form aims each tick at the run's own seconds and catches up by itself.
        std::uint64_t Expiries = 0;
        if (read(MSystem->Descriptor, &Expiries, sizeof Expiries) != sizeof Expiries)
            return;
    }
    if (MActive)
        emit Timeout();
}
