#include "platform/DeferredSoundService.h"

#include "platform/SoundServicePlugin.h"

#include <QDir>
#include <QEvent>
#include <QPluginLoader>
#include <QTimer>
#include <QWindow>

TDeferredSoundService::TDeferredSoundService(const QString &PluginName, const QStringList &Folders,
                                             QObject *Parent)
    : QObject(Parent), MPluginName(PluginName), MFolders(Folders)
{}

// The backend goes first, while the plugin that made it is still loaded.
TDeferredSoundService::~TDeferredSoundService() = default;

void TDeferredSoundService::PlayResource(const QString &Name)
{
    if (MLoaded) {
        if (MBackend)
            MBackend->PlayResource(Name);
        return;
    }
    MPending.append(Name);
    // Wanted now: no reason left to wait for the window.
    ScheduleLoad();
}

void TDeferredSoundService::LoadAfterFirstPaint(QWindow *Window)
{
    if (MLoaded || !Window)
        return;
    if (Window->isExposed())
        ScheduleLoad();
    else
        Window->installEventFilter(this);
}

bool TDeferredSoundService::eventFilter(QObject *Watched, QEvent *Event)
{
    // A widget window paints while it handles its expose event; the load waits until after.
    if (Event->type() == QEvent::Expose) {
        auto *Window = qobject_cast<QWindow *>(Watched);
        if (Window && Window->isExposed()) {
            Window->removeEventFilter(this);
            ScheduleLoad();
        }
    }
    return QObject::eventFilter(Watched, Event);
}

void TDeferredSoundService::ScheduleLoad()
{
    if (MLoaded || MLoadScheduled)
        return;
    MLoadScheduled = true;
    QTimer::singleShot(0, this, &TDeferredSoundService::Load);
}

void TDeferredSoundService::Load()
{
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
