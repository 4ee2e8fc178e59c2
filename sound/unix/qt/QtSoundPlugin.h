#pragma once

#include "sound/unix/SoundServicePlugin.h"

#include <QObject>

// Qt Multimedia, with its score of libraries and its sound server connection, as a plugin.
class TQtSoundPlugin : public QObject, public TSoundServicePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PALMORA_SOUND_SERVICE_PLUGIN_IID)
    Q_INTERFACES(TSoundServicePlugin)

public:
    std::unique_ptr<TSoundService> CreateSoundService() override;
};
