#include "core/SystemTickTimer.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

timespec ToTimespec(std::chrono::nanoseconds Duration)
{
    using namespace std::chrono;
    const seconds Whole = duration_cast<seconds>(Duration);
    return timespec{static_cast<time_t>(Whole.count()),
                    static_cast<long>((Duration - Whole).count())};
}

// A timerfd: the kernel's timer to the nanosecond, read through the event loop.
class TTimerFdTickTimer final : public TSystemTickTimer
{
public:
    TTimerFdTickTimer(int Descriptor, QObject *Parent)
        : TSystemTickTimer(Parent), MDescriptor(Descriptor),
          MNotifier(new QSocketNotifier(Descriptor, QSocketNotifier::Read, this))
    {
        connect(MNotifier, &QSocketNotifier::activated, this, [this] { DescriptorActivated(); });
    }

    ~TTimerFdTickTimer() override
    {
        delete MNotifier;
        close(MDescriptor);
    }

    void Start(std::chrono::nanoseconds Wait) override
    {
        using namespace std::chrono;
        // Not less than a microsecond: a clock sped up for tests divides the wait, and a wait
        // that comes to zero would disarm the timer.
        Arm(std::max<nanoseconds>(Wait, microseconds(1)));
    }

    void Stop() override { Arm({}); }

private:
    void Arm(std::chrono::nanoseconds Wait) const
    {
        // Setting the timer also forgets any expiry not yet read; a zero time disarms it.
        const itimerspec Setting{{}, ToTimespec(Wait)};
        timerfd_settime(MDescriptor, 0, &Setting, nullptr);
    }

    void DescriptorActivated()
    {
        // Nothing to read when the timer was set again or stopped after the system saw it due.
        std::uint64_t Expiries = 0;
        if (read(MDescriptor, &Expiries, sizeof Expiries) == sizeof Expiries)
            emit Timeout();
    }

    int MDescriptor;
    QSocketNotifier *MNotifier;
};

} // namespace

TSystemTickTimer *TSystemTickTimer::Create(QObject *Parent)
{
    const int Descriptor = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (Descriptor < 0)
        return nullptr;
    return new TTimerFdTickTimer(Descriptor, Parent);
}
