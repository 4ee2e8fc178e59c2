#include "core/SystemTickTimer.h"

// Windows times Qt's precise timers to the millisecond with its multimedia timer: as fine as
// the system's own clock ticks here.
TSystemTickTimer *TSystemTickTimer::Create(QObject *)
{
    return nullptr;
}
