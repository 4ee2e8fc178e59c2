#pragma once

#include "core/SoundService.h"

#include <memory>

class QWindow;

// The system's sound service for the program's window: made before the window, which plays
// through it, and started once the window is shown. Each system has its own implementation
// file; CMake picks one.
class TSystemSound
{
public:
    TSystemSound();
    ~TSystemSound();
    TSystemSound(const TSystemSound &) = delete;
    TSystemSound &operator=(const TSystemSound &) = delete;

    TSoundService &Service();
    // Window is on its way to the screen: a service whose backend costs the start-up loads it
    // after the first paint.
    void StartAfterFirstPaint(QWindow *Window);

private:
    struct TImpl;
    std::unique_ptr<TImpl> MImpl;
};
