#pragma once

#include "platform/SoundService.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QWindow;

// Stands in for a sound service kept in a plugin, loaded once the window is on screen: the
// backend's libraries and its sound server connection cost the start-up as much as the window
// itself. Clips asked for before then are kept and played, in order, once it is there.
class TDeferredSoundService : public QObject, public TSoundService
{
    Q_OBJECT

public:
    // Folders: where to look for the plugin, in order.
    TDeferredSoundService(const QString &PluginName, const QStringList &Folders,
                          QObject *Parent = nullptr);
    ~TDeferredSoundService() override;

    void PlayResource(const QString &Name) override;

    // Loads the plugin as soon as Window has been painted for the first time.
    void LoadAfterFirstPaint(QWindow *Window);
    // Loads the plugin now, if it is not loaded yet, and plays what was kept.
    void Load();

    // Null until loaded, and when no plugin was found.
    TSoundService *Backend() const { return MBackend.get(); }
    bool IsLoaded() const { return MLoaded; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void ScheduleLoad();

    QString MPluginName;
    QStringList MFolders;
    std::unique_ptr<TSoundService> MBackend;
    QStringList MPending;
    bool MLoaded = false;
    bool MLoadScheduled = false;
};
