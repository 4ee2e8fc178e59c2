#include "support/OrvelWindow.h"

#include "platform/PlatformShell.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <limits>
#include <optional>

namespace {

TRect ToRect(const QRect &Rect)
{
    return {Rect.left(), Rect.top(), Rect.left() + Rect.width(), Rect.top() + Rect.height()};
}

// The frame as the window system reports it. Before the window is on the screen nobody knows
// the frame a window manager will add: the frame's position and the client size stand for it.
// (Until then QWidget::frameGeometry() may subtract a frame from a position that already is the
// frame's.)
QRect OuterGeometry(const QWidget *Wnd)
{
    if (const QWindow *Window = Wnd->windowHandle(); Window && Wnd->isVisible())
        return Window->frameGeometry();
    return QRect(Wnd->pos(), Wnd->size());
}

QMargins FrameMargins(const QWidget *Wnd)
{
    const QWindow *Window = Wnd->windowHandle();
    return Window && Wnd->isVisible() ? Window->frameMargins() : QMargins();
}

// The client size that gives an outer Width x Height, never less than the contents need.
QSize ClientSizeFor(const QWidget *Wnd, int Width, int Height, const QMargins &Frame)
{
    const QSize Least = Wnd->minimumSizeHint().expandedTo(Wnd->minimumSize()).expandedTo({1, 1});
    return QSize(Width - Frame.left() - Frame.right(), Height - Frame.top() - Frame.bottom())
        .expandedTo(Least);
}

// Keeps the outer size asked for before the window was shown, and sets it once the window
// system has put its frame around the window: otherwise the window would grow by its frame at
// every start. It acts when the window has been quiet for a moment, in its normal state: a
// window manager frames, maximises and restores a window in several steps, and the frame it
// reports part way through (or the maximised place) is not the one to size by. Each resize is
// checked the same way, until the outer size holds.
class TFrameSizeKeeper : public QObject
{
public:
    explicit TFrameSizeKeeper(QWidget *Wnd) : QObject(Wnd), MWnd(Wnd)
    {
        MQuiet.setSingleShot(true);
        MQuiet.setInterval(QuietInterval);
        connect(&MQuiet, &QTimer::timeout, this, &TFrameSizeKeeper::Settle);
        Wnd->installEventFilter(this);
    }

    static TFrameSizeKeeper *Find(const QWidget *Wnd)
    {
        for (QObject *Child : Wnd->children())
            if (auto *Keeper = dynamic_cast<TFrameSizeKeeper *>(Child))
                return Keeper;
        return nullptr;
    }

    std::optional<int> Width;
    std::optional<int> Height;

    void Drop()
    {
        MWnd->removeEventFilter(this);
        MQuiet.stop();
        Width.reset();
        Height.reset();
        deleteLater();
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == MWnd && (Width || Height)) {
            switch (Event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                MQuiet.start();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    static constexpr int QuietInterval = 100; // milliseconds
    static constexpr int MaxResizes = 3;

    void Settle()
    {
        if (!MWnd->isVisible() ||
            (MWnd->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        const QMargins Frame = FrameMargins(MWnd);
        // No frame yet: the window manager has not taken the window, or there is none.
        if (Frame.isNull())
            return;
        const QSize Outer = OuterGeometry(MWnd).size();
        const QSize Client = ClientSizeFor(MWnd, Width.value_or(Outer.width()),
                                           Height.value_or(Outer.height()), Frame);
        // A window manager that will not give the size must not be asked for ever.
        if (Client == MWnd->size() || ++MResizes > MaxResizes) {
            Drop();
            return;
        }
        MWnd->resize(Client);
    }

    QWidget *MWnd;
    QTimer MQuiet;
    int MResizes = 0;
};

void ApplyBounds(QWidget *Wnd, std::optional<QPoint> Position, std::optional<int> Width,
                 std::optional<int> Height)
{
    if (!Wnd)
        return;
    const QRect Outer = OuterGeometry(Wnd);
    // A top-level widget's position is its frame's.
    if (Position)
        Wnd->move(*Position);
    if (!Width && !Height)
        return;

    const QMargins Frame = FrameMargins(Wnd);
    const QSize Client =
        ClientSizeFor(Wnd, Width.value_or(Outer.width()), Height.value_or(Outer.height()), Frame);
    if (Client != Wnd->size())
        Wnd->resize(Client);

    TFrameSizeKeeper *Keeper = TFrameSizeKeeper::Find(Wnd);
    if (Wnd->isVisible()) {
        if (Keeper)
            Keeper->Drop();
        return;
    }
    if (!Keeper)
        Keeper = new TFrameSizeKeeper(Wnd);
    if (Width)
        Keeper->Width = Width;
    if (Height)
        Keeper->Height = Height;
}

} // namespace

bool ReadWindowRect(const QWidget *Wnd, TRect &Rect)
{
    // Qt keeps a minimised window's normal position, where Windows parks it at -32000.
    if (!Wnd || (Wnd->windowState() & Qt::WindowMinimized))
        return false;
    Rect = ToRect(OuterGeometry(Wnd));
    return true;
}

bool GetWindowBounds(const QWidget *Wnd, int &Left, int &Top, int &Width, int &Height)
{
    TRect Rect;
    if (!ReadWindowRect(Wnd, Rect))
        return false;
    Left = Rect.Left;
    Top = Rect.Top;
    Width = Rect.Right - Rect.Left;
    Height = Rect.Bottom - Rect.Top;
    return true;
}

TTaskbarEdge GetTaskbarEdge(TRect &Rect)
{
#ifdef Q_OS_WIN
    const TTaskbarEdge Edge = QueryShellTaskbar(Rect);
    // The shell counts device pixels, Qt device-independent ones; the taskbar is on the
    // primary monitor, whose corner is the origin of both.
    if (const QScreen *Primary = QGuiApplication::primaryScreen()) {
        const qreal Ratio = Primary->devicePixelRatio();
        Rect = {qRound(Rect.Left / Ratio), qRound(Rect.Top / Ratio), qRound(Rect.Right / Ratio),
                qRound(Rect.Bottom / Ratio)};
    }
    return Edge;
#else
    const QScreen *Primary = QGuiApplication::primaryScreen();
    if (!Primary) {
        Rect = {};
        return teUndefined;
    }
    return FindTaskbar(ToRect(Primary->geometry()), ToRect(Primary->availableGeometry()), Rect);
#endif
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
    const qint64 L = Left, T = Top, R = L + Width, B = T + Height;
    const qint64 Points[][2] = {{L, T}, {R, B}, {R, T}, {L, B}, {L + Width / 2, T + Height / 2}};
    for (const auto &Point : Points) {
        const qint64 X = Point[0], Y = Point[1];
        if (X < IntMin || X > IntMax || Y < IntMin || Y > IntMax)
            continue;
        if (QGuiApplication::screenAt(QPoint(int(X), int(Y))))
            return false;
    }
    return true;
}

void PlaceWindow(QWidget *Wnd, TPlaceKind Kind)
{
    const QScreen *Primary = QGuiApplication::primaryScreen();
    if (!Primary)
        return;
    const QRect Monitor = Primary->geometry();
    const TRect WorkArea = ToRect(Primary->availableGeometry());
    TRect Taskbar;
    const TTaskbarEdge Edge = GetTaskbarEdge(Taskbar);
    TWindowBounds Bounds;
    if (!GetWindowBounds(Wnd, Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height))
        return;
    const TWindowBounds Placed =
        ComputePlacement(Monitor.left(), Monitor.top(), WorkArea, Taskbar, Edge, Bounds, Kind);
    SetWindowBounds(Wnd, Placed.Left, Placed.Top, Placed.Width, Placed.Height);
}

void EnsureWindowVisible(QWidget *Wnd)
{
    if (!Wnd || Wnd->isMaximized())
        return;
    int Left, Top, Width, Height;
    if (!GetWindowBounds(Wnd, Left, Top, Width, Height) ||
        IsOffAllMonitors(Left, Top, Width, Height))
        PlaceWindow(Wnd, pkCenter);
}

void SetWindowBounds(QWidget *Wnd, int Left, int Top, int Width, int Height)
{
    ApplyBounds(Wnd, QPoint(Left, Top), Width, Height);
}

void SetWindowLeft(QWidget *Wnd, int Left)
{
    if (Wnd)
        ApplyBounds(Wnd, QPoint(Left, OuterGeometry(Wnd).top()), {}, {});
}

void SetWindowTop(QWidget *Wnd, int Top)
{
    if (Wnd)
        ApplyBounds(Wnd, QPoint(OuterGeometry(Wnd).left(), Top), {}, {});
}

void SetWindowWidth(QWidget *Wnd, int Width)
{
    ApplyBounds(Wnd, {}, Width, {});
}

void SetWindowHeight(QWidget *Wnd, int Height)
{
    ApplyBounds(Wnd, {}, {}, Height);
}
