#include "ui/WindowActivation.h"

#include <QWidget>

void AskWindowFocus(QWidget *Window, const QString &)
{
    // The start that asked let this process take the foreground (AllowSetForegroundWindow).
    Window->activateWindow();
}
