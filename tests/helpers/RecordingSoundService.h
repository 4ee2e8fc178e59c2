#pragma once

#include "sound/SoundService.h"

#include <QStringList>

// Remembers what would have been played, in order.
class TRecordingSoundService : public TSoundService
{
public:
    void PlayResource(const QString &Name) override { MPlayed.append(Name); }

    QStringList TakePlayed() { return std::exchange(MPlayed, {}); }

private:
    QStringList MPlayed;
};
