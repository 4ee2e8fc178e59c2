#include "ui/WindowActivation.h"

#include <QWidget>

void BringWindowForward(QWidget *Window, const QString &Token)
{
    // Only its state: a maximised window comes back maximised.
    if (Window->isMinimized())
        Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
    Window->raise();
    AskWindowFocus(Window, Token);
}
