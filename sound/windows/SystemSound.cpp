#include "sound/SystemSound.h"

#include "sound/windows/WindowsSoundService.h"

// The system plays the clips from the program file itself: nothing to load.
struct TSystemSound::TImpl
{
    TWindowsSoundService Service;
};

TSystemSound::TSystemSound() : MImpl(std::make_unique<TImpl>()) {}

TSystemSound::~TSystemSound() = default;

TSoundService &TSystemSound::Service()
{
    return MImpl->Service;
}

void TSystemSound::Start() {}
