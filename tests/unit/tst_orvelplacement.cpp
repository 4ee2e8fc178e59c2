/*
 * Checks the geometry behind placing a window, finding the taskbar and shrinking a client area to
 * fit, using plain numbers instead of real windows or monitors. The _data slots hold inputs and
 * expected results; the slot of the same name fetches a row and passes it to the global function
 * it is named after. The edge and strip that FindTaskbar yields are of the kind ComputePlacement
 * takes to widen the work area back to the monitor.
 */
#include "core/OrvelPlacement.h"

#include <QTest>

// These enums are used as column types, so they must be declared to the meta-type system before
// the addColumn calls.
Q_DECLARE_METATYPE(TTaskbarEdge)
Q_DECLARE_METATYPE(TPlaceKind)

// A rectangle by its edges, the right and bottom ones exclusive, as the shell gives them.
static QRect Ltrb(int Left, int Top, int Right, int Bottom)
{
    // QRect takes a width and height, and its own right() is one less than the exclusive edge used
    // here. Ltrb(0, 1040, 1920, 1080) is thus 1920 x 40.
    return QRect(Left, Top, Right - Left, Bottom - Top);
}

class TOrvelPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void ComputePlacement_data();
    void ComputePlacement();
    void FindTaskbar_data();
    void FindTaskbar();
    void ComputeFittedClient_data();
    void ComputeFittedClient();
};

void TOrvelPlacementTest::ComputePlacement_data()
{
    QTest::addColumn<QPoint>("Origin");
    QTest::addColumn<QRect>("WorkArea");
    QTest::addColumn<QRect>("Taskbar");
    QTest::addColumn<TTaskbarEdge>("Edge");
    QTest::addColumn<QRect>("Bounds");
    QTest::addColumn<TPlaceKind>("Kind");
    QTest::addColumn<QRect>("Expected");

    // 1920 x 1080 with a 40-pixel taskbar at the bottom: the work area is widened back to the
    // whole monitor. The window is 1000 x 500 at 100, 50.
    const QPoint O(0, 0);
    const QRect Area = Ltrb(0, 0, 1920, 1040);
    const QRect Bar = Ltrb(0, 1040, 1920, 1080);
    const QRect W{100, 50, 1000, 500};
    // The kinds share one monitor and window. Against the right edge x is 1920 - 1000 = 920,
    // against the bottom y is 1080 - 500 = 580, and centred they are 920 / 2 = 460 and 580 / 2 =
    // 290. The bottom values would be 40 less if the taskbar's strip weren't added back.
    const struct
    {
        const char *Name;
        TPlaceKind Kind;
        QRect Expected;
    } Kinds[] = {
        {"full height", pkFullHeight, {100, 0, 1000, 1080}},
        {"full width", pkFullWidth, {0, 50, 1920, 500}},
        {"top", pkTop, {100, 0, 1000, 500}},
        {"bottom", pkBottom, {100, 580, 1000, 500}},
        {"left", pkLeft, {0, 50, 1000, 500}},
        {"right", pkRight, {920, 50, 1000, 500}},
        {"top left", pkTopLeft, {0, 0, 1000, 500}},
        {"top right", pkTopRight, {920, 0, 1000, 500}},
        {"bottom left", pkBottomLeft, {0, 580, 1000, 500}},
        {"bottom right", pkBottomRight, {920, 580, 1000, 500}},
        {"centre", pkCenter, {460, 290, 1000, 500}},
        {"top half", pkTopHalf, {0, 0, 1920, 540}},
        {"bottom half", pkBottomHalf, {0, 540, 1920, 540}},
        {"left half", pkLeftHalf, {0, 0, 960, 1080}},
        {"right half", pkRightHalf, {960, 0, 960, 1080}},
        // A kind outside the list keeps the bounds.
        {"kind 15", TPlaceKind(15), W},
        {"kind -1", TPlaceKind(-1), W},
    };
    for (const auto &Row : Kinds)
        QTest::newRow(Row.Name) << O << Area << Bar << teBottom << W << Row.Kind << Row.Expected;

    // Each edge widens its own side of the work area by the taskbar's strip.
    QTest::newRow("taskbar at the top") << O << Ltrb(0, 40, 1920, 1080) << Ltrb(0, 0, 1920, 40)
                                        << teTop << W << pkTopLeft << QRect{0, 0, 1000, 500};
    // The left edge moves from 60 back to 0, so the window lands at x 0, not beside the bar at 60.
    QTest::newRow("taskbar on the left") << O << Ltrb(60, 0, 1920, 1080) << Ltrb(0, 0, 60, 1080)
                                         << teLeft << W << pkTopLeft << QRect{0, 0, 1000, 500};
    // The right edge moves from 1860 to 1920, which gives 1920 - 1000 = 920.
    QTest::newRow("taskbar on the right")
        << O << Ltrb(0, 0, 1860, 1080) << Ltrb(1860, 0, 1920, 1080) << teRight << W << pkTopRight
        << QRect{920, 0, 1000, 500};
    // Nothing is added here, so the bottom stays at 1040 and y is 1040 - 500 = 540, where the row
    // with the bar has 580.
    QTest::newRow("no taskbar") << O << Area << QRect() << teUndefined << W << pkBottomRight
                                << QRect{920, 540, 1000, 500};
    // Division truncates towards zero: (1920 - 2001) / 2 is -40, not -41.
    QTest::newRow("centre of a window wider than the monitor")
        << O << Area << Bar << teBottom << QRect{0, 0, 2001, 500} << pkCenter
        << QRect{-40, 290, 2001, 500};

    // A primary monitor right of another one, as X11 lays them out: the placements measure from
    // its own corner, so the window still lands on it.
    const QPoint Right(1280, 0);
    // x is 1280 + (1920 - 1000) / 2 = 1740. The window starts left of this monitor, at -900, which
    // must not affect a centred result.
    QTest::newRow("primary monitor not at the origin, centre")
        << Right << Ltrb(1280, 0, 3200, 1040) << Ltrb(1280, 1040, 3200, 1080) << teBottom
        << QRect{-900, 100, 1000, 500} << pkCenter << QRect{1740, 290, 1000, 500};
    // Half of 1920 is 960, counted from the monitor's corner: 1280 + 960 = 2240.
    QTest::newRow("primary monitor not at the origin, right half")
        << Right << Ltrb(1280, 0, 3200, 1080) << QRect() << teUndefined << W << pkRightHalf
        << QRect{2240, 0, 960, 1080};
    // The bar's 60 pixels are added back, so the left edge is 1280 rather than 1340; y keeps its
    // 50.
    QTest::newRow("primary monitor not at the origin, taskbar on the left")
        << Right << Ltrb(1340, 0, 3200, 1080) << Ltrb(1280, 0, 1340, 1080) << teLeft << W << pkLeft
        << QRect{1280, 50, 1000, 500};
}

void TOrvelPlacementTest::ComputePlacement()
{
    QFETCH(QPoint, Origin);
    QFETCH(QRect, WorkArea);
    QFETCH(QRect, Taskbar);
    QFETCH(TTaskbarEdge, Edge);
    QFETCH(QRect, Bounds);
    QFETCH(TPlaceKind, Kind);
    QFETCH(QRect, Expected);
    // The leading :: is needed: inside the class, the bare name would find this slot, which takes
    // no arguments.
    QCOMPARE(::ComputePlacement(Origin.x(), Origin.y(), WorkArea, Taskbar, Edge, Bounds, Kind),
             Expected);
}

void TOrvelPlacementTest::FindTaskbar_data()
{
    QTest::addColumn<QRect>("Monitor");
    QTest::addColumn<QRect>("WorkArea");
    QTest::addColumn<TTaskbarEdge>("Edge");
    QTest::addColumn<QRect>("Taskbar");

    const QRect M = Ltrb(0, 0, 1920, 1080);
    QTest::newRow("top") << M << Ltrb(0, 40, 1920, 1080) << teTop << Ltrb(0, 0, 1920, 40);
    QTest::newRow("bottom") << M << Ltrb(0, 0, 1920, 1040) << teBottom << Ltrb(0, 1040, 1920, 1080);
    QTest::newRow("left") << M << Ltrb(60, 0, 1920, 1080) << teLeft << Ltrb(0, 0, 60, 1080);
    QTest::newRow("right") << M << Ltrb(0, 0, 1860, 1080) << teRight << Ltrb(1860, 0, 1920, 1080);
    QTest::newRow("none") << M << M << teUndefined << QRect();
    // Both the top and the bottom are taken up, by 30 and 60 pixels. The thicker strip counts as
    // the taskbar.
    QTest::newRow("a top bar and a thicker dock")
        << M << Ltrb(0, 30, 1920, 1020) << teBottom << Ltrb(0, 1020, 1920, 1080);
    // The strip is given in the same coordinates as the monitor, not relative to its corner.
    QTest::newRow("monitor away from the origin")
        << Ltrb(1280, 0, 3200, 1080) << Ltrb(1280, 0, 3200, 1040) << teBottom
        << Ltrb(1280, 1040, 3200, 1080);
}

void TOrvelPlacementTest::FindTaskbar()
{
    QFETCH(QRect, Monitor);
    QFETCH(QRect, WorkArea);
    QFETCH(TTaskbarEdge, Edge);
    QFETCH(QRect, Taskbar);
    // Starts with a rectangle no row expects, so the row without a taskbar passes only if the
    // function clears it.
    QRect Found = Ltrb(1, 2, 3, 4);
    QCOMPARE(::FindTaskbar(Monitor, WorkArea, Found), Edge);
    QCOMPARE(Found, Taskbar);
}

void TOrvelPlacementTest::ComputeFittedClient_data()
{
    QTest::addColumn<QSize>("Client");
    QTest::addColumn<QMargins>("Frame");
    QTest::addColumn<QSize>("WorkArea");
    QTest::addColumn<QSize>("Fitted");
    const QSize Design(1392, 469);
    // Openbox's frame: a pixel each side, the title bar above.
    const QMargins Openbox(1, 24, 1, 1);
    // There is room to spare, but the client area is never enlarged to use it.
    QTest::newRow("fits: kept") << Design << Openbox << QSize(1920, 1080) << Design;
    // The frame adds 1 + 1 to the width and 24 + 1 to the height: 1392 + 2 = 1394 and 469 + 25 =
    // 494.
    QTest::newRow("fits exactly: kept") << Design << Openbox << QSize(1394, 494) << Design;
    // The width is the limit: 1366 - 2 = 1364. The height follows in proportion, 469 * 1364 / 1392
    // = 459.57, cut down to 459.
    QTest::newRow("a 1366 x 768 laptop")
        << Design << Openbox << QSize(1366, 768) << QSize(1364, 459);
    // The height shrinks to 600 / 800, three quarters, and the width with it, from 1000 to 750.
    QTest::newRow("too low: by the height")
        << QSize(1000, 800) << QMargins() << QSize(1920, 600) << QSize(750, 600);
    // The width allows a half and the height 0.8; the smaller factor applies to both sides, or the
    // width wouldn't fit.
    QTest::newRow("too narrow and too low")
        << QSize(2000, 1000) << QMargins() << QSize(1000, 800) << QSize(1000, 500);
    // The frame alone takes 20 pixels each way out of 15, leaving a negative size, so the client
    // area is returned unchanged.
    QTest::newRow("no room for the frame: kept")
        << Design << QMargins(10, 10, 10, 10) << QSize(15, 15) << Design;
}

void TOrvelPlacementTest::ComputeFittedClient()
{
    QFETCH(QSize, Client);
    QFETCH(QMargins, Frame);
    QFETCH(QSize, WorkArea);
    QFETCH(QSize, Fitted);
    QCOMPARE(::ComputeFittedClient(Client, Frame, WorkArea), Fitted);
}

QTEST_APPLESS_MAIN(TOrvelPlacementTest)
#include "tst_orvelplacement.moc"
