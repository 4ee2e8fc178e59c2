#pragma once

#include <QObject>

// Tells when the system asks the program to end other than through its window: on Unix the
// signals SIGTERM (service and session managers), SIGHUP (its terminal closed) and SIGINT
// (Ctrl+C). Windows asks a windowed program only through its session messages, which Qt
// hands on as QGuiApplication::commitDataRequest. Each system has its own implementation file;
// CMake picks one. Make one, once the application object exists.
class TEndRequestWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TEndRequestWatcher(QObject *Parent = nullptr);

signals:
    // Once; a second request while the first is being handled ends the program at once.
    void EndRequested();
};
