#include "core/OrvelPlacement.h"

namespace {

TRect Shifted(const TRect &Rect, int Dx, int Dy)
{
    return {Rect.Left + Dx, Rect.Top + Dy, Rect.Right + Dx, Rect.Bottom + Dy};
}

} // namespace

TTaskbarEdge FindTaskbar(const TRect &Monitor, const TRect &WorkArea, TRect &Taskbar)
{
    const int Strips[] = {WorkArea.Top - Monitor.Top, Monitor.Bottom - WorkArea.Bottom,
                          WorkArea.Left - Monitor.Left, Monitor.Right - WorkArea.Right};
    int Thickest = -1;
    for (int Edge = teTop; Edge <= teRight; ++Edge) {
        if (Strips[Edge] > 0 && (Thickest < 0 || Strips[Edge] > Strips[Thickest]))
            Thickest = Edge;
    }
    Taskbar = Monitor;
    switch (Thickest) {
    case teTop:
        Taskbar.Bottom = WorkArea.Top;
        return teTop;
    case teBottom:
        Taskbar.Top = WorkArea.Bottom;
        return teBottom;
    case teLeft:
        Taskbar.Right = WorkArea.Left;
        return teLeft;
    case teRight:
        Taskbar.Left = WorkArea.Right;
        return teRight;
    default:
        Taskbar = {};
        return teUndefined;
    }
}

TWindowBounds ComputePlacement(int OriginLeft, int OriginTop, const TRect &WorkArea,
                               const TRect &Taskbar, TTaskbarEdge Edge, const TWindowBounds &Bounds,
                               TPlaceKind Kind)
{
    // Measured from the primary monitor's corner, the widened work area is the whole monitor
    // and its right and bottom are its width and height.
    const TRect TB = Shifted(Taskbar, -OriginLeft, -OriginTop);
    TRect Area = Shifted(WorkArea, -OriginLeft, -OriginTop);
    switch (Edge) {
    case teTop:
        Area.Top -= TB.Bottom;
        break;
    case teBottom:
        Area.Bottom += TB.Bottom - TB.Top;
        break;
    case teLeft:
        Area.Left -= TB.Right;
        break;
    case teRight:
        Area.Right += TB.Right - TB.Left;
        break;
    case teUndefined:
        break;
    }
    const int AL = Area.Left, AT = Area.Top, AR = Area.Right, AB = Area.Bottom;

    int X = Bounds.Left - OriginLeft;
    int Y = Bounds.Top - OriginTop;
    int W = Bounds.Width;
    int H = Bounds.Height;
    switch (Kind) {
    case pkFullHeight:
        Y = AT;
        H = AB - AT;
        break;
    case pkFullWidth:
        X = AL;
        W = AR - AL;
        break;
    case pkTop:
        Y = AT;
        break;
    case pkBottom:
        Y = AB - H;
        break;
    case pkLeft:
        X = AL;
        break;
    case pkRight:
        X = AR - W;
        break;
    case pkTopLeft:
        X = AL;
        Y = AT;
        break;
    case pkTopRight:
        X = AR - W;
        Y = AT;
        break;
    case pkBottomLeft:
        X = AL;
        Y = AB - H;
        break;
    case pkBottomRight:
        X = AR - W;
        Y = AB - H;
        break;
    case pkCenter:
        X = (AR - W) / 2;
        Y = (AB - H) / 2;
        break;
    case pkTopHalf:
        X = AL;
        Y = AT;
        W = AR;
        H = AB / 2;
        break;
    case pkBottomHalf:
        X = AL;
        Y = AB / 2;
        W = AR;
        H = AB / 2;
        break;
    case pkLeftHalf:
        X = AL;
        Y = AT;
        W = AR / 2;
        H = AB - AT;
        break;
    case pkRightHalf:
        X = AR / 2;
        Y = AT;
        W = AR / 2;
        H = AB - AT;
        break;
    }
    return {X + OriginLeft, Y + OriginTop, W, H};
}
