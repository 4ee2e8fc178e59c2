#pragma once

#include "sound/SoundService.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

// Stands in for a sound service kept in a plugin, loaded once the window is on screen: the
// backend's libraries and its sound server connection cost the start-up as much as the window
// itself. A clip asked for before then loads it at once, and is kept and played, in order
// with any other, once it is there.
class TDeferredSoundService : public QObject, public TSoundService
{
    Q_OBJECT

public:
    // Folders: where to look for the plugin, in order.
    TDeferredSoundService(const QString &PluginName, const QStringList &Folders,
                          QObject *Parent = nullptr);
    ~TDeferredSoundService() override;

    void PlayResource(const QString &Name) override;

    // The window has been painted for the first time: loads the plugin a moment later.
    void LoadSoon();
    // Loads the plugin now, if it is not loaded yet, and plays what was kept.
    void Load();

    // Null until loaded, and when no plugin was found.
    TSoundService *Backend() const { return MBackend.get(); }
    bool IsLoaded() const { return MLoaded; }

private:
    void ScheduleLoad(int Delay);

    QString MPluginName;
    QStringList MFolders;
    std::unique_ptr<TSoundService> MBackend;
    QStringList MPending;
    QTimer MLoadTimer;
    bool MLoaded = false;
};
