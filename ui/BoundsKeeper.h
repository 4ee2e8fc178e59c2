#pragma once

#include "ui/WindowBounds.h"

#include <QRect>

#include <functional>

class QWidget;

// What a window asked before it was shown, kept until the window system has settled it: a
// position whose other coordinate the window manager is still to give, the outer size around
// a frame not known yet, the design size fitted to the screen.

// The window's outer frame in device-independent pixels, as the window system reports it.
// Before that nobody knows the frame a window manager will add, unless it has said: otherwise
// the frame's position and the client size stand for it. (Until then QWidget::frameGeometry()
// may subtract a frame from a position that already is the frame's.)
QRect ReadOuterGeometry(const QWidget *Wnd);

// Moves and sizes the window's outer frame (screen pixels); a value not given stays as it is.
// Before a window manager has placed a window, a position of which only one coordinate is
// given waits for its placement, and the outer size for the frame.
void ApplyBounds(QWidget *Wnd, TWindowBounds Bounds);

// As the window is shown, its size (the design's) is made small enough, in its proportions,
// for its whole frame to fit in the work area of its screen; unless a size is given it.
void FitWhenShown(QWidget *Wnd);

// Runs Then once the window system has placed the window, where a position waits for it;
// false where none does.
bool DeferUntilPlaced(QWidget *Wnd, std::function<void(QWidget *)> Then);
