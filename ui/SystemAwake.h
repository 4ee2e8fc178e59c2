#pragma once

#include "ui/AwakeService.h"

#include <memory>

// Each system keeps the screen on its own way, in a file per system that CMake picks; nothing
// is asked of the system before the first hold.
class TSystemAwake final : public TAwakeService
{
public:
    TSystemAwake();
    ~TSystemAwake() override;

    void HoldAwake() override;
    void ReleaseAwake() override;

private:
    class TState;
    std::unique_ptr<TState> MState;
};
