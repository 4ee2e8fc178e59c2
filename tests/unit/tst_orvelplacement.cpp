#include "core/OrvelPlacement.h"

#include <QTest>

Q_DECLARE_METATYPE(TRect)
Q_DECLARE_METATYPE(TWindowBounds)
Q_DECLARE_METATYPE(TTaskbarEdge)
Q_DECLARE_METATYPE(TPlaceKind)

bool operator==(const TRect &A, const TRect &B)
{
    return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

bool operator==(const TWindowBounds &A, const TWindowBounds &B)
{
    return A.Left == B.Left && A.Top == B.Top && A.Width == B.Width && A.Height == B.Height;
}

char *toString(const TRect &R)
{
    return QTest::toString(
        QStringLiteral("ltrb %1,%2,%3,%4").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom));
}

char *toString(const TWindowBounds &B)
{
    return QTest::toString(
        QStringLiteral("%1,%2 %3x%4").arg(B.Left).arg(B.Top).arg(B.Width).arg(B.Height));
}

class TOrvelPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void ComputePlacement_data();
    void ComputePlacement();
    void FindTaskbar_data();
    void FindTaskbar();
};

void TOrvelPlacementTest::ComputePlacement_data()
{
    QTest::addColumn<QPoint>("Origin");
    QTest::addColumn<TRect>("WorkArea");
    QTest::addColumn<TRect>("Taskbar");
    QTest::addColumn<TTaskbarEdge>("Edge");
    QTest::addColumn<TWindowBounds>("Bounds");
    QTest::addColumn<TPlaceKind>("Kind");
    QTest::addColumn<TWindowBounds>("Expected");

    // 1920 x 1080 with a 40-pixel taskbar at the bottom: the work area is widened back to the
    // whole monitor. The window is 1000 x 500 at 100, 50.
    const QPoint O(0, 0);
    const TRect Area{0, 0, 1920, 1040};
    const TRect Bar{0, 1040, 1920, 1080};
    const TWindowBounds W{100, 50, 1000, 500};
    const struct
    {
        const char *Name;
        TPlaceKind Kind;
        TWindowBounds Expected;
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
    QTest::newRow("taskbar at the top")
        << O << TRect{0, 40, 1920, 1080} << TRect{0, 0, 1920, 40} << teTop << W << pkTopLeft
        << TWindowBounds{0, 0, 1000, 500};
    QTest::newRow("taskbar on the left")
        << O << TRect{60, 0, 1920, 1080} << TRect{0, 0, 60, 1080} << teLeft << W << pkTopLeft
        << TWindowBounds{0, 0, 1000, 500};
    QTest::newRow("taskbar on the right")
        << O << TRect{0, 0, 1860, 1080} << TRect{1860, 0, 1920, 1080} << teRight << W << pkTopRight
        << TWindowBounds{920, 0, 1000, 500};
    QTest::newRow("no taskbar") << O << Area << TRect{} << teUndefined << W << pkBottomRight
                                << TWindowBounds{920, 540, 1000, 500};
    // Division truncates towards zero: (1920 - 2001) / 2 is -40, not -41.
    QTest::newRow("centre of a window wider than the monitor")
        << O << Area << Bar << teBottom << TWindowBounds{0, 0, 2001, 500} << pkCenter
        << TWindowBounds{-40, 290, 2001, 500};

    // A primary monitor right of another one, as X11 lays them out: the placements measure from
    // its own corner, so the window still lands on it.
    const QPoint Right(1280, 0);
    QTest::newRow("primary monitor not at the origin, centre")
        << Right << TRect{1280, 0, 3200, 1040} << TRect{1280, 1040, 3200, 1080} << teBottom
        << TWindowBounds{-900, 100, 1000, 500} << pkCenter << TWindowBounds{1740, 290, 1000, 500};
    QTest::newRow("primary monitor not at the origin, right half")
        << Right << TRect{1280, 0, 3200, 1080} << TRect{} << teUndefined << W << pkRightHalf
        << TWindowBounds{2240, 0, 960, 1080};
    QTest::newRow("primary monitor not at the origin, taskbar on the left")
        << Right << TRect{1340, 0, 3200, 1080} << TRect{1280, 0, 1340, 1080} << teLeft << W
        << pkLeft << TWindowBounds{1280, 50, 1000, 500};
}

void TOrvelPlacementTest::ComputePlacement()
{
    QFETCH(QPoint, Origin);
    QFETCH(TRect, WorkArea);
    QFETCH(TRect, Taskbar);
    QFETCH(TTaskbarEdge, Edge);
    QFETCH(TWindowBounds, Bounds);
    QFETCH(TPlaceKind, Kind);
    QFETCH(TWindowBounds, Expected);
    QCOMPARE(::ComputePlacement(Origin.x(), Origin.y(), WorkArea, Taskbar, Edge, Bounds, Kind),
             Expected);
}

void TOrvelPlacementTest::FindTaskbar_data()
{
    QTest::addColumn<TRect>("Monitor");
    QTest::addColumn<TRect>("WorkArea");
    QTest::addColumn<TTaskbarEdge>("Edge");
    QTest::addColumn<TRect>("Taskbar");

    const TRect M{0, 0, 1920, 1080};
    QTest::newRow("top") << M << TRect{0, 40, 1920, 1080} << teTop << TRect{0, 0, 1920, 40};
    QTest::newRow("bottom") << M << TRect{0, 0, 1920, 1040} << teBottom
                            << TRect{0, 1040, 1920, 1080};
    QTest::newRow("left") << M << TRect{60, 0, 1920, 1080} << teLeft << TRect{0, 0, 60, 1080};
    QTest::newRow("right") << M << TRect{0, 0, 1860, 1080} << teRight << TRect{1860, 0, 1920, 1080};
    QTest::newRow("none") << M << M << teUndefined << TRect{};
    QTest::newRow("a top bar and a thicker dock")
        << M << TRect{0, 30, 1920, 1020} << teBottom << TRect{0, 1020, 1920, 1080};
    QTest::newRow("monitor away from the origin")
        << TRect{1280, 0, 3200, 1080} << TRect{1280, 0, 3200, 1040} << teBottom
        << TRect{1280, 1040, 3200, 1080};
}

void TOrvelPlacementTest::FindTaskbar()
{
    QFETCH(TRect, Monitor);
    QFETCH(TRect, WorkArea);
    QFETCH(TTaskbarEdge, Edge);
    QFETCH(TRect, Taskbar);
    TRect Found{1, 2, 3, 4};
    QCOMPARE(::FindTaskbar(Monitor, WorkArea, Found), Edge);
    QCOMPARE(Found, Taskbar);
}

QTEST_APPLESS_MAIN(TOrvelPlacementTest)
#include "tst_orvelplacement.moc"
