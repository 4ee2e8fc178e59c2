#include "sound/SystemSound.h"

#include "PalmoraIdentity.h"

#include "sound/unix/DeferredSoundService.h"

#include <QCoreApplication>
#include <QDir>

// Qt Multimedia plays the clips, from a plugin of Palmora's own. It is in a private folder
// under lib/ once installed, beside the program in the build tree.
struct TSystemSound::TImpl
{
    TDeferredSoundService Service{QStringLiteral(PALMORA_SOUND_PLUGIN),
                                  {QDir(QCoreApplication::applicationDirPath())
                                       .filePath(QStringLiteral(PALMORA_PLUGIN_RELATIVE_DIR)),
                                   QCoreApplication::applicationDirPath()}};
};

TSystemSound::TSystemSound() : MImpl(std::make_unique<TImpl>()) {}

TSystemSound::~TSystemSound() = default;

TSoundService &TSystemSound::Service()
{
    return MImpl->Service;
}

void TSystemSound::Start()
{
    MImpl->Service.LoadSoon();
}
