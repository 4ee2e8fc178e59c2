#pragma once

#include "sound/SoundService.h"

// The clips are WAVE resources of the program file; the system plays them itself, and a new
// one replaces the one playing.
class TWindowsSoundService : public TSoundService
{
public:
    void PlayResource(const QString &Name) override;
};
