#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Orvel's window placement as pure arithmetic on rectangles: no window, no screen. The
// rectangles are in screen pixels, in the coordinates Qt lays windows out in; a window's
// bounds are the rectangle of its outer frame.

enum TTaskbarEdge : int
{
    teUndefined = -1,
    teTop = 0,
    teBottom = 1,
    teLeft = 2,
    teRight = 3
};

// Fixed underlying type: a kind outside the list is a valid value that places nothing.
enum TPlaceKind : int
{
    pkFullHeight,
    pkFullWidth,
    pkTop,
    pkBottom,
    pkLeft,
    pkRight,
    pkTopLeft,
    pkTopRight,
    pkBottomLeft,
    pkBottomRight,
    pkCenter,
    pkTopHalf,
    pkBottomHalf,
    pkLeftHalf,
    pkRightHalf
};

// The taskbar as the strip between a monitor's whole area and its work area: the edge it sits
// on and, through Taskbar, its rectangle. The thickest strip wins where there are several;
// none gives teUndefined and an empty rectangle.
TTaskbarEdge FindTaskbar(const QRect &Monitor, const QRect &WorkArea, QRect &Taskbar);

// Where PlaceWindow puts a window with Bounds for Kind, given the primary monitor's top-left
// corner Origin, its work area and its taskbar. The placements measure from the primary
// monitor's corner, which on Windows is always the origin of the screen coordinates; other
// systems may put it anywhere.
QRect ComputePlacement(int OriginLeft, int OriginTop, const QRect &WorkArea, const QRect &Taskbar,
                       TTaskbarEdge Edge, const QRect &Bounds, TPlaceKind Kind);

// The client size Client made small enough, in its proportions, for it and its Frame to fit
// in WorkArea; one that fits is kept. Device-independent pixels or screen pixels, all alike.
QSize ComputeFittedClient(const QSize &Client, const QMargins &Frame, const QSize &WorkArea);
