#pragma once

#include <QString>

class QSessionManager;
class QWidget;

// What the form asks of the session and tells the system when a save fails as the session asks
// whether it may end. The program's is TSystemSessionEnd; tests put in their own.
class TSessionEndService
{
public:
    virtual ~TSessionEndService() = default;

    // Whether the session lets the program show a box before it answers; the session manager
    // may be asked for the right first.
    virtual bool AllowsInteraction(QSessionManager &Manager) = 0;
    // The answer is no: the session does not end.
    virtual void Cancel(QSessionManager &Manager) = 0;
    // Tells the system what holds up the end of the session, for the screen that lists the
    // programs doing so; and that nothing does any more.
    virtual void SetBlockReason(QWidget *Window, const QString &Reason) = 0;
    virtual void ClearBlockReason(QWidget *Window) = 0;
    // The error in the error box, the way the system lets a program show it while the session
    // waits for the answer.
    virtual void ShowError(QWidget *Window, const QString &Message) = 0;
};
