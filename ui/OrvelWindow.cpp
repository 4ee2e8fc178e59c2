#include "ui/OrvelWindow.h"

#include "core/PlatformShell.h"
#include "ui/BoundsKeeper.h"
#include "ui/ScreenPixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <limits>

bool ReadWindowRect(const QWidget *Wnd, QRect &Rect)
{
    // Qt keeps a minimised window's normal position, where Windows parks it at -32000.
    if (!Wnd || (Wnd->windowState() & Qt::WindowMinimized))
        return false;
    Rect = ConvertToScreenPixels(ReadOuterGeometry(Wnd));
    return true;
}

bool GetWindowBounds(const QWidget *Wnd, int &Left, int &Top, int &Width, int &Height)
{
    QRect Rect;
    if (!ReadWindowRect(Wnd, Rect))
        return false;
    Left = Rect.x();
    Top = Rect.y();
    Width = Rect.width();
    Height = Rect.height();
    return true;
}

TTaskbarEdge GetTaskbarEdge(QRect &Rect)
{
    if (const std::optional<TTaskbarEdge> Edge = QueryShellTaskbar(Rect))
        return *Edge;
    const QScreen *Primary = QGuiApplication::primaryScreen();
    if (!Primary) {
        Rect = QRect();
        return teUndefined;
    }
    return FindTaskbar(ReadScreenGeometry(Primary), ReadWorkArea(Primary), Rect);
}

bool IsWindowPositionKnown()
{
    // Qt 6.4 has no public question for this; its platform plugins' names are the answer it
    // gives ("wayland", "wayland-egl", ...).
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool IsOffAllMonitors(int Left, int Top, int Width, int Height)
{
    // In 64 bits: a sum past the range of int is off every monitor, not a wrapped-round point.
    constexpr qint64 IntMin = std::numeric_limits<int>::min();
    constexpr qint64 IntMax = std::numeric_limits<int>::max();
    // The window's own last column and row: a window that ends just before a monitor is not on
    // it.
    const qint64 L = Left, T = Top, R = L + Width - 1, B = T + Height - 1;
    const qint64 Points[][2] = {{L, T}, {R, B}, {R, T}, {L, B}, {L + Width / 2, T + Height / 2}};
    for (const auto &Point : Points) {
        const qint64 X = Point[0], Y = Point[1];
        if (X < IntMin || X > IntMax || Y < IntMin || Y > IntMax)
            continue;
        if (FindScreenHolding(QPoint(int(X), int(Y))))
            return false;
    }
    return true;
}

void PlaceWindow(QWidget *Wnd, TPlaceKind Kind)
{
    const QScreen *Primary = QGuiApplication::primaryScreen();
    if (!Primary)
        return;
    const QRect Monitor = ReadScreenGeometry(Primary);
    const QRect WorkArea = ReadWorkArea(Primary);
    QRect Taskbar;
    const TTaskbarEdge Edge = GetTaskbarEdge(Taskbar);
    QRect Bounds;
    if (!ReadWindowRect(Wnd, Bounds))
        return;
    const QRect Placed =
        ComputePlacement(Monitor.left(), Monitor.top(), WorkArea, Taskbar, Edge, Bounds, Kind);
    SetWindowBounds(Wnd, Placed.x(), Placed.y(), Placed.width(), Placed.height());
}

void EnsureWindowVisible(QWidget *Wnd)
{
    if (!Wnd || Wnd->isMaximized())
        return;
    // The position it checks may still be the window manager's to give.
    if (DeferUntilPlaced(Wnd, &EnsureWindowVisible))
        return;
    int Left, Top, Width, Height;
    if (!GetWindowBounds(Wnd, Left, Top, Width, Height) ||
        IsOffAllMonitors(Left, Top, Width, Height))
        PlaceWindow(Wnd, pkCenter);
}

void SetWindowBounds(QWidget *Wnd, int Left, int Top, int Width, int Height)
{
    ApplyBounds(Wnd, {Left, Top, Width, Height});
}

void SetWindowBounds(QWidget *Wnd, const TWindowBounds &Bounds)
{
    ApplyBounds(Wnd, Bounds);
}

void SetWindowLeft(QWidget *Wnd, int Left)
{
    ApplyBounds(Wnd, {.Left = Left});
}

void SetWindowTop(QWidget *Wnd, int Top)
{
    ApplyBounds(Wnd, {.Top = Top});
}

void SetWindowWidth(QWidget *Wnd, int Width)
{
    ApplyBounds(Wnd, {.Width = Width});
}

void SetWindowHeight(QWidget *Wnd, int Height)
{
    ApplyBounds(Wnd, {.Height = Height});
}

void FitWindowToScreen(QWidget *Wnd)
{
    FitWhenShown(Wnd);
}
