#pragma once

#include <QString>

class QWidget;

// Another start asked for the window: restored if minimised, raised and given the focus, a run
// in it going on as it was. Token is what that start was given by whoever started it (an
// xdg-activation token, an X11 startup id), which lets the window manager hand over the focus;
// empty for none.
void BringWindowForward(QWidget *Window, const QString &Token);

// The system's part: the focus asked for with Token, in a file per system that CMake picks.
void AskWindowFocus(QWidget *Window, const QString &Token);
