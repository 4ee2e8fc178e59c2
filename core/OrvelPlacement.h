#pragma once

// Orvel's window placement as pure arithmetic on rectangles: no window, no screen.

// Screen pixels, in the coordinates Qt lays windows out in; right and bottom are exclusive.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// A window's outer frame as left, top, width and height.
struct TWindowBounds
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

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
TTaskbarEdge FindTaskbar(const TRect &Monitor, const TRect &WorkArea, TRect &Taskbar);

// Where PlaceWindow puts a window with Bounds for Kind, given the primary monitor's top-left
// corner Origin, its work area and its taskbar. The placements measure from the primary
// monitor's corner, which on Windows is always the origin of the screen coordinates; other
// systems may put it anywhere.
TWindowBounds ComputePlacement(int OriginLeft, int OriginTop, const TRect &WorkArea,
                               const TRect &Taskbar, TTaskbarEdge Edge, const TWindowBounds &Bounds,
                               TPlaceKind Kind);
