#pragma once

#include <QObject>

// Tells when the system asks the program to end other than through its window: the session
// ending for real (a log-off or shut-down that nobody cancelled, which Qt hands on as the
// application's Quit event) and, on Unix, the signals SIGTERM (service and session managers),
// SIGHUP (its terminal closed) and SIGINT (Ctrl+C). The session's question whether it may end
// comes before, as QGuiApplication::commitDataRequest, and is no request to end. The signals
// are each system's own: CMake picks the file that watches them. Make one, once the application
// object exists.
class TEndRequestWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TEndRequestWatcher(QObject *Parent = nullptr);

signals:
    // Once for each signal; a second signal while the first is being handled ends the program
    // at once.
    void EndRequested();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void WatchSystemRequests();
};
