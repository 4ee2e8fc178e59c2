#include "core/PlatformShell.h"
#include "ui/OrvelWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

// Runs on the offscreen screens of screens.json: the primary monitor, 1920 x 1080 at 1280, 0;
// "Left", 1280 x 1024 at 0, 0, beside it; "Negative", 1024 x 768 at -1024, 0. The offscreen
// platform puts a 2-pixel frame around every window.

namespace {

QRect Bounds(const QWidget &Wnd)
{
    int L = 0, T = 0, W = 0, H = 0;
    if (!GetWindowBounds(&Wnd, L, T, W, H))
        return {};
    return {L, T, W, H};
}

} // namespace

class TOrvelWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void IsOffAllMonitors_data();
    void IsOffAllMonitors();
    void BoundsAreTheOuterFrame();
    void OuterSizeSetBeforeShowHoldsOnceFramed();
    void MinimisedWindowHasNoBounds();
    void EnsureWindowVisible_data();
    void EnsureWindowVisible();
    void EnsureWindowVisibleLeavesAMaximisedWindowBeforeShow();
    void PlaceWindowOnThePrimaryMonitor_data();
    void PlaceWindowOnThePrimaryMonitor();
    void ADesignSizeTooLargeIsFittedToTheScreen();
    void AGivenSizeIsNotFitted();

private:
    void ShowAt(QWidget &Wnd, const QRect &Rect);
};

void TOrvelWindowTest::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 3);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(1280, 0, 1920, 1080));
}

void TOrvelWindowTest::ShowAt(QWidget &Wnd, const QRect &Rect)
{
    SetWindowBounds(&Wnd, Rect.left(), Rect.top(), Rect.width(), Rect.height());
    Wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Wnd));
    // The outer size is set once the frame is known and the window has come to rest.
    QTRY_COMPARE(Wnd.frameGeometry().size(), Rect.size());
}

void TOrvelWindowTest::IsOffAllMonitors_data()
{
    // Left, top, width and height: not a QRect, which can't hold a right edge past the range
    // of int.
    QTest::addColumn<QList<int>>("Bounds");
    QTest::addColumn<bool>("Off");
    QTest::newRow("on the primary monitor") << QList{1500, 100, 400, 300} << false;
    QTest::newRow("across two monitors side by side") << QList{1000, 100, 600, 400} << false;
    QTest::newRow("on a monitor at negative x") << QList{-900, 100, 400, 300} << false;
    QTest::newRow("only the top-left corner on") << QList{3100, 1000, 400, 300} << false;
    QTest::newRow("only the bottom-right corner on") << QList{-1500, -400, 600, 500} << false;
    QTest::newRow("only the top-right corner on") << QList{-2000, 700, 1500, 400} << false;
    QTest::newRow("only the bottom-left corner on") << QList{3000, -500, 400, 600} << false;
    QTest::newRow("only the centre on") << QList{-1500, -600, 3000, 2000} << false;
    // The corners are the window's own last column and row: one on a monitor's first column
    // counts, a window that ends just before a monitor is off it.
    QTest::newRow("last column on a monitor's first") << QList{-1423, 100, 400, 300} << false;
    QTest::newRow("ending just left of a monitor") << QList{-1424, 100, 400, 300} << true;
    QTest::newRow("ending just above a monitor") << QList{-900, -300, 400, 300} << true;
    QTest::newRow("all five off") << QList{4000, 2000, 400, 300} << true;
    QTest::newRow("below the shorter monitor, in no monitor's area")
        << QList{100, 1030, 300, 40} << true;
    QTest::newRow("corners past the range of int")
        << QList{2147483000, 2147483000, 1000, 1000} << true;
}

void TOrvelWindowTest::IsOffAllMonitors()
{
    QFETCH(QList<int>, Bounds);
    QFETCH(bool, Off);
    QCOMPARE(::IsOffAllMonitors(Bounds[0], Bounds[1], Bounds[2], Bounds[3]), Off);
}

void TOrvelWindowTest::BoundsAreTheOuterFrame()
{
    QWidget Wnd;
    ShowAt(Wnd, QRect(1400, 100, 400, 300));
    QCOMPARE(Bounds(Wnd), QRect(1400, 100, 400, 300));
    QCOMPARE(Wnd.frameGeometry(), QRect(1400, 100, 400, 300));
    QCOMPARE(Wnd.geometry(), QRect(1402, 102, 396, 296));

    SetWindowWidth(&Wnd, 500);
    SetWindowTop(&Wnd, 50);
    QCOMPARE(Wnd.frameGeometry(), QRect(1400, 50, 500, 300));
}

void TOrvelWindowTest::OuterSizeSetBeforeShowHoldsOnceFramed()
{
    // Before it is shown the window has no frame; the outer size asked for must still be the
    // outer size once it has one.
    QWidget Wnd;
    SetWindowBounds(&Wnd, 1400, 100, 400, 300);
    QCOMPARE(Bounds(Wnd), QRect(1400, 100, 400, 300));
    Wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Wnd));
    QTRY_COMPARE(Wnd.frameGeometry(), QRect(1400, 100, 400, 300));
    QCOMPARE(Bounds(Wnd), QRect(1400, 100, 400, 300));
}

void TOrvelWindowTest::MinimisedWindowHasNoBounds()
{
    QWidget Wnd;
    ShowAt(Wnd, QRect(1400, 100, 400, 300));
    Wnd.setWindowState(Qt::WindowMinimized);
    QRect Rect(7, 7, 7, 7);
    QVERIFY(!ReadWindowRect(&Wnd, Rect));
    int L = 7, T = 7, W = 7, H = 7;
    QVERIFY(!GetWindowBounds(&Wnd, L, T, W, H));
    QCOMPARE(QList<int>({L, T, W, H}), QList<int>({7, 7, 7, 7}));
    QVERIFY(!ReadWindowRect(nullptr, Rect));
}

void TOrvelWindowTest::EnsureWindowVisible_data()
{
    QTest::addColumn<QRect>("Start");
    QTest::addColumn<int>("State");
    // Empty: the window must not move.
    QTest::addColumn<QRect>("Centred");
    const int Normal = Qt::WindowNoState;
    // Centred on the primary monitor with the same outer size.
    QTest::newRow("off every monitor")
        << QRect(4000, 2000, 400, 300) << Normal << QRect(2040, 390, 400, 300);
    QTest::newRow("off every monitor, wider than the primary")
        << QRect(-5000, 100, 2000, 300) << Normal << QRect(1240, 390, 2000, 300);
    QTest::newRow("one corner on") << QRect(-1500, -400, 600, 500) << Normal << QRect();
    QTest::newRow("on a monitor at negative x") << QRect(-900, 100, 400, 300) << Normal << QRect();
    QTest::newRow("across two monitors") << QRect(1000, 100, 600, 400) << Normal << QRect();
    QTest::newRow("maximised") << QRect(4000, 2000, 400, 300) << int(Qt::WindowMaximized)
                               << QRect();
    QTest::newRow("minimised") << QRect(4000, 2000, 400, 300) << int(Qt::WindowMinimized)
                               << QRect();
}

void TOrvelWindowTest::EnsureWindowVisible()
{
    QFETCH(QRect, Start);
    QFETCH(int, State);
    QFETCH(QRect, Centred);
    QWidget Wnd;
    ShowAt(Wnd, Start);
    // The offscreen platform nudges a window whose client area would start left of or above
    // the origin; what counts is where it is before the call.
    const QRect Normal = Wnd.frameGeometry();
    Wnd.setWindowState(Qt::WindowStates(State));
    const QRect Before = Wnd.frameGeometry();
    ::EnsureWindowVisible(&Wnd);
    QCOMPARE(Wnd.windowState(), Qt::WindowStates(State));
    if (State != Qt::WindowNoState) {
        QCOMPARE(Wnd.frameGeometry(), Before);
        // Maximised or minimised, the normal bounds were left off every monitor too.
        Wnd.setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(Wnd.frameGeometry(), Normal);
    }
    QCOMPARE(Wnd.frameGeometry(), Centred.isNull() ? Normal : Centred);
}

void TOrvelWindowTest::EnsureWindowVisibleLeavesAMaximisedWindowBeforeShow()
{
    // Setting the state makes the native window. Where the window system frames a window as
    // it makes it (Windows), the bounds may already be the maximised ones; either way nothing
    // moves, and the normal bounds are where the window returns when the user restores it.
    QWidget Wnd;
    SetWindowBounds(&Wnd, 4000, 2000, 400, 300);
    Wnd.setWindowState(Qt::WindowMaximized);
    const QRect Client = Wnd.geometry();
    const QRect Outer = Bounds(Wnd);
    ::EnsureWindowVisible(&Wnd);
    QCOMPARE(Wnd.geometry(), Client);
    QCOMPARE(Bounds(Wnd), Outer);
    Wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Wnd));
    QVERIFY(Wnd.isMaximized());
    Wnd.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(Bounds(Wnd), QRect(4000, 2000, 400, 300));
}

void TOrvelWindowTest::PlaceWindowOnThePrimaryMonitor_data()
{
    QTest::addColumn<TPlaceKind>("Kind");
    QTest::addColumn<QRect>("Expected");
    QTest::newRow("centre") << pkCenter << QRect(2040, 390, 400, 300);
    QTest::newRow("top left") << pkTopLeft << QRect(1280, 0, 400, 300);
    QTest::newRow("bottom right") << pkBottomRight << QRect(2800, 780, 400, 300);
    QTest::newRow("right half") << pkRightHalf << QRect(2240, 0, 960, 1080);
}

void TOrvelWindowTest::PlaceWindowOnThePrimaryMonitor()
{
    QFETCH(TPlaceKind, Kind);
    QFETCH(QRect, Expected);
    // Where the shell reports a taskbar of its own, it is not on these screens: Wine reports a
    // 1-pixel strip under a 1024 x 768 desktop of its own, which the offscreen primary does not
    // leave out.
    QRect Taskbar;
    const std::optional<TTaskbarEdge> ShellEdge = QueryShellTaskbar(Taskbar);
    if (ShellEdge && *ShellEdge != teUndefined && Expected.bottom() == 1079)
        QSKIP("the shell's taskbar is not on the offscreen screens");
    QWidget Wnd;
    ShowAt(Wnd, QRect(-900, 100, 400, 300));
    PlaceWindow(&Wnd, Kind);
    QCOMPARE(Wnd.frameGeometry(), Expected);
    QCOMPARE(Bounds(Wnd), Expected);
}

void TOrvelWindowTest::ADesignSizeTooLargeIsFittedToTheScreen()
{
    QWidget Wnd;
    Wnd.move(1400, 100);
    Wnd.resize(3000, 600);
    FitWindowToScreen(&Wnd);
    Wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Wnd));
    // The whole frame within the primary monitor's 1920 pixels, 3000 x 600 kept at 5 to 1.
    QTRY_VERIFY(Wnd.frameGeometry().width() <= 1920);
    QCOMPARE(Wnd.frameGeometry().width(), 1920);
    QVERIFY(qAbs(Wnd.width() - 5 * Wnd.height()) <= 5);
}

void TOrvelWindowTest::AGivenSizeIsNotFitted()
{
    QWidget Wnd;
    SetWindowBounds(&Wnd, {.Width = 2500, .Height = 500});
    FitWindowToScreen(&Wnd);
    Wnd.move(1400, 100);
    Wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Wnd));
    QTRY_COMPARE(Wnd.frameGeometry().size(), QSize(2500, 500));
}

QTEST_MAIN(TOrvelWindowTest)
#include "tst_orvelwindow.moc"
