#include "ui/SystemSessionEnd.h"

#include "ui/ErrorBox.h"

// The session manager keeps no reasons: it names the program that cancelled the log-off.
void TSystemSessionEnd::SetBlockReason(QWidget *, const QString &) {}

void TSystemSessionEnd::ClearBlockReason(QWidget *) {}

// The session manager has granted the interaction and waits for the program to end it: the box
// is shown now, and the answer follows when it is dismissed.
void TSystemSessionEnd::ShowError(QWidget *Window, const QString &Message)
{
    ShowErrorBox(Window, Message);
}
