#include "sound/unix/DeferredSoundService.h"

#include "sound/unix/SoundServicePlugin.h"

#include <QDir>
#include <QPluginLoader>
#include <QTimer>

TDeferredSoundService::TDeferredSoundService(const QString &PluginName, const QStringList &Folders,
                                             QObject *Parent)
    : QObject(Parent), MPluginName(PluginName), MFolders(Folders)
{
    MLoadTimer.setSingleShot(true);
    connect(&MLoadTimer, &QTimer::timeout, this, &TDeferredSoundService::Load);
}

// The plugin stays loaded to the end of the program (Load never unloads it), so the backend it
// made may go whenever the service does.
TDeferredSoundService::~TDeferredSoundService() = default;

namespace {

// After the first paint the window still has to reach the screen: the X server draws it while
// the program is idle, and the loader's relocations would compete with it for the processor.
constexpr int LoadDelay = 200; // milliseconds

} // namespace

void TDeferredSoundService::PlayResource(const QString &Name)
{
    if (MLoaded) {
        if (MBackend)
            MBackend->PlayResource(Name);
        return;
    }
    MPending.append(Name);
    // Wanted now: no reason left to wait.
    ScheduleLoad(0);
}

void TDeferredSoundService::LoadSoon()
{
    ScheduleLoad(LoadDelay);
}

void TDeferredSoundService::ScheduleLoad(int Delay)
{
    if (MLoaded || (MLoadTimer.isActive() && MLoadTimer.remainingTime() <= Delay))
        return;
    MLoadTimer.start(Delay);
}

void TDeferredSoundService::Load()
{
    MLoadTimer.stop();
    if (MLoaded)
        return;
    MLoaded = true;
    for (const QString &Folder : std::as_const(MFolders)) {
        // Never unloaded: the backend's code must outlive it.
        QPluginLoader Loader(QDir(Folder).filePath(MPluginName));
        auto *Plugin = qobject_cast<TSoundServicePlugin *>(Loader.instance());
        if (Plugin) {
            MBackend = Plugin->CreateSoundService();
            break;
        }
    }
    // Without a backend every clip stays silent, as one that can't be played.
    const QStringList Pending = std::exchange(MPending, {});
    if (MBackend)
        for (const QString &Name : Pending)
            MBackend->PlayResource(Name);
}
