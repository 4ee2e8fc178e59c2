#pragma once

#include "sound/SoundService.h"

#include <QtPlugin>

#include <memory>

// A sound service in a library of its own, so that its backend is loaded only when wanted.
class TSoundServicePlugin
{
public:
    virtual ~TSoundServicePlugin() = default;
    virtual std::unique_ptr<TSoundService> CreateSoundService() = 0;
};

#define PALMORA_SOUND_SERVICE_PLUGIN_IID "org.orvelproject.Palmora.SoundServicePlugin/1"
Q_DECLARE_INTERFACE(TSoundServicePlugin, PALMORA_SOUND_SERVICE_PLUGIN_IID)
