#include "ui/SystemAwake.h"

#include <utility>

#include <windows.h>

namespace {

// What `powercfg /requests` shows beside the program.
wchar_t HoldReason[] = L"Palmora: 運動の計測中";

} // namespace

class TSystemAwake::TState
{
public:
    bool Holding = false;
    // The system's power request; none where it has none to give, as under Wine.
    HANDLE Request = INVALID_HANDLE_VALUE;
};

TSystemAwake::TSystemAwake() : MState(std::make_unique<TState>()) {}

TSystemAwake::~TSystemAwake()
{
    ReleaseAwake();
}

void TSystemAwake::HoldAwake()
{
    if (std::exchange(MState->Holding, true))
        return;
    REASON_CONTEXT Context{};
    Context.Version = POWER_REQUEST_CONTEXT_VERSION;
    Context.Flags = POWER_REQUEST_CONTEXT_SIMPLE_STRING;
    Context.Reason.SimpleReasonString = HoldReason;
    const HANDLE Request = ::PowerCreateRequest(&Context);
    if (Request != INVALID_HANDLE_VALUE && Request) {
        const bool Display = ::PowerSetRequest(Request, PowerRequestDisplayRequired);
        const bool System = Display && ::PowerSetRequest(Request, PowerRequestSystemRequired);
        if (System) {
            MState->Request = Request;
            return;
        }
        if (Display)
            ::PowerClearRequest(Request, PowerRequestDisplayRequired);
        ::CloseHandle(Request);
    }
    // The thread's own state, until it is set back: the window's thread runs the whole run.
    ::SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
}

void TSystemAwake::ReleaseAwake()
{
    if (!std::exchange(MState->Holding, false))
        return;
    if (MState->Request == INVALID_HANDLE_VALUE) {
        ::SetThreadExecutionState(ES_CONTINUOUS);
        return;
    }
    ::PowerClearRequest(MState->Request, PowerRequestDisplayRequired);
    ::PowerClearRequest(MState->Request, PowerRequestSystemRequired);
    ::CloseHandle(std::exchange(MState->Request, INVALID_HANDLE_VALUE));
}
