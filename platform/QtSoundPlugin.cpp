/*
 * Creates the plugin's sound service and preloads it before handing it over.
 */
#include "platform/QtSoundPlugin.h"

#include "platform/QtSoundService.h"

std::unique_ptr<TSoundService> TQtSoundPlugin::CreateSoundService()
{
    auto Service = std::make_unique<TQtSoundService>();
    Service->Preload();
    return Service;
}
