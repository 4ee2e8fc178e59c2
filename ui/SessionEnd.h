#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSessionManager;
class QWidget;
class TSessionEndService;

// The end of the session for one window: the session's question whether it may end, answered
// with the saves of closing, and the end itself, saved once more. A failed save at the question
// holds up the end of the session until a save works, as it keeps the window open.
class TSessionEnd : public QObject
{
    Q_OBJECT

public:
    // Save runs the saves of closing; an error escaping it is the failed save.
    TSessionEnd(QWidget *Window, std::function<void()> Save);
    ~TSessionEnd() override;

    // What the question asks of the session and the system; tests put in their own.
    void SetService(std::unique_ptr<TSessionEndService> Service);

    // The session ends or the system asks the program to end: the saves, with no box that would
    // hold up the session; then the program ends. Once.
    void EndSession();
    // The window closed, saved: a request to end that comes now finds everything saved.
    void WindowClosed();
    // Saved already: the program is ending.
    bool IsEnding() const { return MEnding; }

private:
    void ApplicationCommitDataRequest(QSessionManager &Manager);
    void ReleaseSession();

    QWidget *MWindow;
    std::function<void()> MSave;
    std::unique_ptr<TSessionEndService> MService;
    bool MEnding = false;
    bool MHoldingSession = false;
};
