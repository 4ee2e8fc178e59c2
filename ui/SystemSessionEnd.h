#pragma once

#include "ui/SessionEndService.h"

// The session manager's questions go through Qt on every system; what the system is told and
// how the box is shown are each system's own, in a file per system that CMake picks.
class TSystemSessionEnd final : public TSessionEndService
{
public:
    bool AllowsInteraction(QSessionManager &Manager) override;
    void Cancel(QSessionManager &Manager) override;
    void SetBlockReason(QWidget *Window, const QString &Reason) override;
    void ClearBlockReason(QWidget *Window) override;
    void ShowError(QWidget *Window, const QString &Message) override;
};
