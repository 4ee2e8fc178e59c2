/*
 * Computes window rectangles and sizes from the numbers passed in, and keeps no state. FindTaskbar
 * derives the taskbar's edge and rectangle from what the work area leaves out of the monitor;
 * ComputePlacement takes such a pair, adds the strip back to the work area and places the bounds
 * in the result. ComputeFittedClient stands apart and only shrinks a size.
 */
#include "core/OrvelPlacement.h"

#include <QtMath>

namespace {

// Where the rectangle ends: the first column or row past it.
int RightEdge(const QRect &Rect)
{
    return Rect.x() + Rect.width();
}

int BottomEdge(const QRect &Rect)
{
    return Rect.y() + Rect.height();
}

} // namespace

TTaskbarEdge FindTaskbar(const QRect &Monitor, const QRect &WorkArea, QRect &Taskbar)
{
    // In the order of TTaskbarEdge from teTop to teRight, since the edge is the index. On a 1920 x
    // 1080 monitor with a work area 1040 high from the top, the bottom strip is 1079 - 1039 = 40.
    const int Strips[] = {WorkArea.top() - Monitor.top(), Monitor.bottom() - WorkArea.bottom(),
                          WorkArea.left() - Monitor.left(), Monitor.right() - WorkArea.right()};
    int Thickest = -1;
    for (int Edge = teTop; Edge <= teRight; ++Edge) {
        // Strictly thicker, so the earlier edge wins a tie.
        if (Strips[Edge] > 0 && (Thickest < 0 || Strips[Edge] > Strips[Thickest]))
            Thickest = Edge;
    }
    Taskbar = Monitor;
    switch (Thickest) {
    case teTop:
        Taskbar.setBottom(WorkArea.top() - 1);
        return teTop;
    case teBottom:
        // QRect's bottom is its last row, so the strip begins one past it: 1039 + 1 = 1040, which
        // leaves a height of 40.
        Taskbar.setTop(WorkArea.bottom() + 1);
        return teBottom;
    case teLeft:
        Taskbar.setRight(WorkArea.left() - 1);
        return teLeft;
    case teRight:
        Taskbar.setLeft(WorkArea.right() + 1);
        return teRight;
    default:
        Taskbar = QRect();
        return teUndefined;
    }
}

QRect ComputePlacement(int OriginLeft, int OriginTop, const QRect &WorkArea, const QRect &Taskbar,
                       TTaskbarEdge Edge, const QRect &Bounds, TPlaceKind Kind)
{
    // Measured from the primary monitor's corner, the widened work area is the whole monitor
    // and its right and bottom are its width and height.
    const QRect TB = Taskbar.translated(-OriginLeft, -OriginTop);
    QRect Area = WorkArea.translated(-OriginLeft, -OriginTop);
    switch (Edge) {
    case teTop:
        // A bar 40 high at the top ends at 40, where the work area starts, so the top goes back to
        // 0.
        Area.setTop(Area.top() - BottomEdge(TB));
        break;
    case teBottom:
        Area.setBottom(Area.bottom() + TB.height());
        break;
    case teLeft:
        Area.setLeft(Area.left() - RightEdge(TB));
        break;
    case teRight:
        Area.setRight(Area.right() + TB.width());
        break;
    case teUndefined:
        break;
    }
    // AR and AB lie one past the last column and row, so that AR - W and AB - H put a window flush
    // with the edge.
    const int AL = Area.left(), AT = Area.top(), AR = RightEdge(Area), AB = BottomEdge(Area);

    int X = Bounds.x() - OriginLeft;
    int Y = Bounds.y() - OriginTop;
    int W = Bounds.width();
    int H = Bounds.height();
    // There is no default: a kind outside the list keeps the bounds as they came.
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
        // Half of what the window leaves over: (1920 - 800) / 2 = 560.
        X = (AR - W) / 2;
        Y = (AB - H) / 2;
        break;
    case pkTopHalf:
        X = AL;
        Y = AT;
        W = AR;
        // Whole division: with AB at 1081 both halves are 540 high, and the last row stays free.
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
    // Back from the primary monitor's corner to screen coordinates.
    return QRect(X + OriginLeft, Y + OriginTop, W, H);
}

QSize ComputeFittedClient(const QSize &Client, const QMargins &Frame, const QSize &WorkArea)
{
    // In 64 bits, so that large margins can't overflow the subtraction.
    const qint64 RoomWidth = qint64(WorkArea.width()) - Frame.left() - Frame.right();
    const qint64 RoomHeight = qint64(WorkArea.height()) - Frame.top() - Frame.bottom();
    if (Client.width() <= RoomWidth && Client.height() <= RoomHeight)
        return Client;
    // An empty client has no proportions to keep and could divide by zero below; without room no
    // size would fit.
    if (Client.isEmpty() || RoomWidth < 1 || RoomHeight < 1)
        return Client;
    // The tighter direction decides for both: 800 x 400 in a room of 400 x 300 gives min(0.5,
    // 0.75) = 0.5, so 400 x 200.
    const qreal Scale =
        qMin(qreal(RoomWidth) / Client.width(), qreal(RoomHeight) / Client.height());
    // Rounded down: a pixel too many would leave the frame's edge off the screen.
    return QSize(qMax(1, qFloor(Client.width() * Scale)), qMax(1, qFloor(Client.height() * Scale)));
}
