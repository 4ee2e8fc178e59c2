#include "sound/unix/qt/QtSoundPlugin.h"

#include "sound/unix/qt/QtSoundService.h"

std::unique_ptr<TSoundService> TQtSoundPlugin::CreateSoundService()
{
    // Each clip is decoded when it is first played: a few milliseconds late once, rather than
    // megabytes of decoders and buffers for every start of the program.
    return std::make_unique<TQtSoundService>();
}
