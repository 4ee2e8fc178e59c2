#pragma once

#include "sound/SoundService.h"

#include <memory>

// The system's sound service for the program: made before the window, which plays through it,
// and started once the window has been painted. Each system has its own implementation file;
// CMake picks one.
class TSystemSound
{
public:
    TSystemSound();
    ~TSystemSound();
    TSystemSound(const TSystemSound &) = delete;
    TSystemSound &operator=(const TSystemSound &) = delete;

    TSoundService &Service();
    // The window has been painted for the first time: a service whose backend costs the
    // start-up loads it a moment later. A clip asked for before then loads it at once.
    void Start();

private:
    struct TImpl;
    std::unique_ptr<TImpl> MImpl;
};
