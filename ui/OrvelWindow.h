#pragma once

#include "core/OrvelPlacement.h"
#include "ui/WindowBounds.h"

class QWidget;

// The window routines. A window is a top-level QWidget; its rectangle and bounds are its outer
// frame, as the window system reports it, in screen pixels: the virtual desktop's device
// pixels, whatever the scale of the monitor.

// False when there is no window or it is minimised: a minimised window has no usable bounds.
bool ReadWindowRect(const QWidget *Wnd, QRect &Rect);
// The outputs are left untouched when ReadWindowRect fails.
bool GetWindowBounds(const QWidget *Wnd, int &Left, int &Top, int &Width, int &Height);
TTaskbarEdge GetTaskbarEdge(QRect &Rect);
// False where the window system neither tells a program where its window is nor lets it place
// it (Wayland): what Qt reports there as the position is no place on the screen.
bool IsWindowPositionKnown();
// True when none of the window's four corner pixels (its last column and row are Left + Width
// - 1 and Top + Height - 1) and its centre lies on a monitor.
bool IsOffAllMonitors(int Left, int Top, int Width, int Height);
void PlaceWindow(QWidget *Wnd, TPlaceKind Kind);
// Centres a window that can't be seen on any monitor on the primary one; a maximised or
// minimised window is left alone.
void EnsureWindowVisible(QWidget *Wnd);

// Moves and sizes the window's outer frame. The frame a window manager adds is known only once
// the window is on the screen; until then the outer size is kept and put right when it is.
void SetWindowBounds(QWidget *Wnd, int Left, int Top, int Width, int Height);
// As many of the four as are given, in one go; the others as they are.
void SetWindowBounds(QWidget *Wnd, const TWindowBounds &Bounds);
// One value of the outer frame at a time, the others as they are. Before a window manager has
// placed a window, a position of which only one coordinate is given waits for its placement,
// so the other coordinate stays the window system's; a visibility check waits with it.
void SetWindowLeft(QWidget *Wnd, int Left);
void SetWindowTop(QWidget *Wnd, int Top);
void SetWindowWidth(QWidget *Wnd, int Width);
void SetWindowHeight(QWidget *Wnd, int Height);

// A window not shown yet and given no size: as it is shown, its size is made small enough, in
// its proportions, for the whole frame to fit in the work area of the screen it opens on.
void FitWindowToScreen(QWidget *Wnd);
