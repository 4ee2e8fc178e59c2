#include "ui/OrvelWindow.h"

#include "core/PlatformShell.h"
#include "ui/FrameExtents.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <limits>
#include <optional>
#include <utility>

namespace {

// Screen pixels are the virtual desktop's device pixels: what the window system counts in and
// what Palmora.ini holds, whatever a monitor's scale. Qt places windows in device-independent
// pixels; each screen keeps its top-left corner in both and scales from there by its own
// ratio, and a rectangle goes by the screen its top-left corner is on, as Qt's own scaling
// does.
QRect ScaledFrom(const QScreen *Screen, const QRect &Rect, qreal Ratio)
{
    const QPoint Origin = Screen ? Screen->geometry().topLeft() : QPoint();
    const QPointF Offset = QPointF(Rect.topLeft() - Origin) * Ratio;
    return QRect(Origin + Offset.toPoint(),
                 QSize(qRound(Rect.width() * Ratio), qRound(Rect.height() * Ratio)));
}

qreal RatioOf(const QScreen *Screen)
{
    return Screen ? Screen->devicePixelRatio() : 1.0;
}

// Rect in device-independent pixels on Screen, in screen pixels.
QRect ScreenPixelsOn(const QScreen *Screen, const QRect &Rect)
{
    return ScaledFrom(Screen, Rect, RatioOf(Screen));
}

QRect ScreenGeometry(const QScreen *Screen)
{
    return ScreenPixelsOn(Screen, Screen->geometry());
}

QRect ToScreenPixels(const QRect &Rect)
{
    const QScreen *Screen = QGuiApplication::screenAt(Rect.topLeft());
    return ScreenPixelsOn(Screen ? Screen : QGuiApplication::primaryScreen(), Rect);
}

const QScreen *ScreenHolding(QPoint ScreenPoint)
{
    for (const QScreen *Screen : QGuiApplication::screens())
        if (ScreenGeometry(Screen).contains(ScreenPoint))
            return Screen;
    return nullptr;
}

QRect FromScreenPixels(const QRect &Rect)
{
    const QScreen *Screen = ScreenHolding(Rect.topLeft());
    if (!Screen)
        Screen = QGuiApplication::primaryScreen();
    return ScaledFrom(Screen, Rect, 1.0 / RatioOf(Screen));
}

// Whether the window system has given the window its position: on Windows when the window is
// made, under a window manager only when it is mapped.
bool IsPlaced(const QWidget *Wnd)
{
    return Wnd->isVisible() || Wnd->testAttribute(Qt::WA_Moved) ||
           (Wnd->testAttribute(Qt::WA_WState_Created) && WindowSystemPlacesAtCreation());
}

// Whether the window system knows the window's frame: on Windows from the moment it is made.
bool HasFrame(const QWidget *Wnd)
{
    const QWindow *Window = Wnd->windowHandle();
    return Window && Window->handle() && (Wnd->isVisible() || WindowSystemPlacesAtCreation());
}

// The frame a window manager said it would add, until the window has the frame itself.
std::optional<QMargins> AnnouncedFrame(const QWidget *Wnd);

// The frame as the window system reports it, in device-independent pixels. Before that
// nobody knows the frame a window manager will add, unless it has said: otherwise the frame's
// position and the client size stand for it. (Until then QWidget::frameGeometry() may subtract
// a frame from a position that already is the frame's.)
QRect OuterGeometry(const QWidget *Wnd)
{
    if (const std::optional<QMargins> Frame = AnnouncedFrame(Wnd))
        return Wnd->geometry() + *Frame;
    if (HasFrame(Wnd))
        return Wnd->windowHandle()->frameGeometry();
    return QRect(Wnd->pos(), Wnd->size());
}

QMargins FrameMargins(const QWidget *Wnd)
{
    if (const std::optional<QMargins> Frame = AnnouncedFrame(Wnd))
        return *Frame;
    return HasFrame(Wnd) ? Wnd->windowHandle()->frameMargins() : QMargins();
}

// Puts the frame's top-left corner at Position (device-independent pixels). QWidget::move()
// takes the frame's position, but a window made and not yet shown has no frame in QWidget's
// eyes, even where the window system has given it one (Windows): there move() would put the
// client area where the frame belongs.
void MoveFrameTo(QWidget *Wnd, QPoint Position)
{
    if (!Wnd->testAttribute(Qt::WA_WState_Created)) {
        Wnd->move(Position);
        return;
    }
    const QMargins Frame = FrameMargins(Wnd);
    const QPoint Client = Position + QPoint(Frame.left(), Frame.top());
    // What move() adds to its point to find the client area's.
    const QPoint FrameSeen = Wnd->geometry().topLeft() - Wnd->pos();
    Wnd->move(Client - FrameSeen);
}

// The client size that gives an outer Width x Height (screen pixels) at Position, never less
// than the contents need.
QSize ClientSizeFor(const QWidget *Wnd, QPoint Position, int Width, int Height,
                    const QMargins &Frame)
{
    const QSize Outer = FromScreenPixels(QRect(Position, QSize(Width, Height))).size();
    const QSize Least = Wnd->minimumSizeHint().expandedTo(Wnd->minimumSize()).expandedTo({1, 1});
    return QSize(Outer.width() - Frame.left() - Frame.right(),
                 Outer.height() - Frame.top() - Frame.bottom())
        .expandedTo(Least);
}

// What a window asked before it was shown and the window system has yet to settle. A
// coordinate whose partner is the window system's to give waits until it has given it: a
// window manager places a window only when it maps it. The outer size waits for the frame the
// window system puts around the window: otherwise the window would grow by its frame at every
// start. As the window is about to be shown, the window manager is asked for that frame: one
// that says gets the window at its outer bounds from the moment it maps it. It acts when the window
// has been quiet for a moment, in its normal state: a window manager frames, maximises and restores
// a window in several steps, and the frame it reports part way through (or the maximised place) is
// not the one to size by. Each resize is checked the same way, until the outer size holds.
class TBoundsKeeper : public QObject
{
public:
    explicit TBoundsKeeper(QWidget *Wnd) : QObject(Wnd), MWnd(Wnd)
    {
        MQuiet.setSingleShot(true);
        MQuiet.setInterval(QuietInterval);
        connect(&MQuiet, &QTimer::timeout, this, &TBoundsKeeper::Settle);
        Wnd->installEventFilter(this);
    }

    static TBoundsKeeper *Find(const QWidget *Wnd)
    {
        for (QObject *Child : Wnd->children())
            if (auto *Keeper = dynamic_cast<TBoundsKeeper *>(Child))
                return Keeper;
        return nullptr;
    }

    // Screen pixels.
    std::optional<int> Left;
    std::optional<int> Top;
    std::optional<int> Width;
    std::optional<int> Height;
    // The visibility check waits for the position it checks.
    bool EnsureVisible = false;
    // What the window manager said of the frame before the window was shown, until the window
    // has its frame: the window's geometry is its client area's inside it.
    std::optional<QMargins> Announced;

    bool HasPosition() const { return Left || Top; }

    void Drop()
    {
        MWnd->removeEventFilter(this);
        MQuiet.stop();
        Left.reset();
        Top.reset();
        Width.reset();
        Height.reset();
        EnsureVisible = false;
        Announced.reset();
        deleteLater();
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched != MWnd)
            return false;
        switch (Event->type()) {
        case QEvent::WinIdChange:
            // Where the window system places a window as it makes it, the position is known
            // before the window is shown.
            if (HasPosition() && IsPlaced(MWnd))
                PlacePending();
            break;
        case QEvent::Show:
            // Sent before the window is mapped.
            AskForFrame();
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (HasPosition() || Width || Height)
                MQuiet.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr int QuietInterval = 100; // milliseconds
    static constexpr int MaxResizes = 3;

    // Places the client area inside the frame the window manager says it will add, at the
    // stored outer bounds. Once only; with a position the window manager is still to give, or
    // a manager that does not say, the bounds are put right once the window is on the screen.
    void AskForFrame()
    {
        if (std::exchange(MAsked, true) || (!Width && !Height) || HasPosition() ||
            !MWnd->testAttribute(Qt::WA_Moved) ||
            (MWnd->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        const std::optional<QMargins> Frame = AskFrameMargins(MWnd);
        if (!Frame)
            return;
        // Until now the window's position is its frame's.
        const QPoint Position = MWnd->pos();
        const QSize Framed = MWnd->size().grownBy(*Frame);
        const QRect Outer = ToScreenPixels(QRect(Position, Framed));
        const QSize Client = ClientSizeFor(MWnd, Outer.topLeft(), Width.value_or(Outer.width()),
                                           Height.value_or(Outer.height()), *Frame);
        Announced = Frame;
        MWnd->setGeometry(QRect(Position + QPoint(Frame->left(), Frame->top()), Client));
    }

    void PlacePending()
    {
        const QRect Outer = ToScreenPixels(OuterGeometry(MWnd));
        const QPoint Position(Left.value_or(Outer.left()), Top.value_or(Outer.top()));
        Left.reset();
        Top.reset();
        MoveFrameTo(MWnd, FromScreenPixels(QRect(Position, Outer.size())).topLeft());
        if (std::exchange(EnsureVisible, false))
            EnsureWindowVisible(MWnd);
    }

    void Settle()
    {
        if (!MWnd->isVisible() ||
            (MWnd->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        if (HasPosition())
            PlacePending();
        if (!Width && !Height) {
            if (!HasPosition())
                Drop();
            return;
        }
        const QMargins Frame = FrameMargins(MWnd);
        // No frame yet: the window manager has not taken the window, or there is none.
        if (Frame.isNull())
            return;
        const QRect Outer = ToScreenPixels(OuterGeometry(MWnd));
        const QSize Client = ClientSizeFor(MWnd, Outer.topLeft(), Width.value_or(Outer.width()),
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
    bool MAsked = false;
};

std::optional<QMargins> AnnouncedFrame(const QWidget *Wnd)
{
    const QWindow *Window = Wnd->windowHandle();
    if (Window && !Window->frameMargins().isNull())
        return std::nullopt;
    const TBoundsKeeper *Keeper = TBoundsKeeper::Find(Wnd);
    return Keeper ? Keeper->Announced : std::nullopt;
}

// Screen pixels; a value not given stays as it is.
void ApplyBounds(QWidget *Wnd, std::optional<int> Left, std::optional<int> Top,
                 std::optional<int> Width, std::optional<int> Height)
{
    if (!Wnd)
        return;
    TBoundsKeeper *Keeper = TBoundsKeeper::Find(Wnd);
    if (Keeper && (Left || Top) && Keeper->HasPosition()) {
        Left = Left ? Left : Keeper->Left;
        Top = Top ? Top : Keeper->Top;
        Keeper->Left.reset();
        Keeper->Top.reset();
    }
    QRect Outer = ToScreenPixels(OuterGeometry(Wnd));
    if (Left || Top) {
        if ((Left && Top) || IsPlaced(Wnd)) {
            Outer.moveTopLeft(QPoint(Left.value_or(Outer.left()), Top.value_or(Outer.top())));
            MoveFrameTo(Wnd, FromScreenPixels(Outer).topLeft());
        } else {
            if (!Keeper)
                Keeper = new TBoundsKeeper(Wnd);
            Keeper->Left = Left;
            Keeper->Top = Top;
        }
    }
    if (!Width && !Height)
        return;

    const QSize Client = ClientSizeFor(Wnd, Outer.topLeft(), Width.value_or(Outer.width()),
                                       Height.value_or(Outer.height()), FrameMargins(Wnd));
    if (Client != Wnd->size())
        Wnd->resize(Client);

    if (Wnd->isVisible()) {
        if (Keeper)
            Keeper->Drop();
        return;
    }
    if (!Keeper)
        Keeper = new TBoundsKeeper(Wnd);
    if (Width)
        Keeper->Width = Width;
    if (Height)
        Keeper->Height = Height;
}

} // namespace

bool ReadWindowRect(const QWidget *Wnd, QRect &Rect)
{
    // Qt keeps a minimised window's normal position, where Windows parks it at -32000.
    if (!Wnd || (Wnd->windowState() & Qt::WindowMinimized))
        return false;
    Rect = ToScreenPixels(OuterGeometry(Wnd));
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
    return FindTaskbar(ScreenGeometry(Primary),
                       ScreenPixelsOn(Primary, Primary->availableGeometry()), Rect);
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
        if (ScreenHolding(QPoint(int(X), int(Y))))
            return false;
    }
    return true;
}

void PlaceWindow(QWidget *Wnd, TPlaceKind Kind)
{
    const QScreen *Primary = QGuiApplication::primaryScreen();
    if (!Primary)
        return;
    const QRect Monitor = ScreenGeometry(Primary);
    const QRect WorkArea = ScreenPixelsOn(Primary, Primary->availableGeometry());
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
    if (TBoundsKeeper *Keeper = TBoundsKeeper::Find(Wnd); Keeper && Keeper->HasPosition()) {
        Keeper->EnsureVisible = true;
        return;
    }
    int Left, Top, Width, Height;
    if (!GetWindowBounds(Wnd, Left, Top, Width, Height) ||
        IsOffAllMonitors(Left, Top, Width, Height))
        PlaceWindow(Wnd, pkCenter);
}

void SetWindowBounds(QWidget *Wnd, int Left, int Top, int Width, int Height)
{
    ApplyBounds(Wnd, Left, Top, Width, Height);
}

void SetWindowLeft(QWidget *Wnd, int Left)
{
    ApplyBounds(Wnd, Left, {}, {}, {});
}

void SetWindowTop(QWidget *Wnd, int Top)
{
    ApplyBounds(Wnd, {}, Top, {}, {});
}

void SetWindowWidth(QWidget *Wnd, int Width)
{
    ApplyBounds(Wnd, {}, {}, Width, {});
}

void SetWindowHeight(QWidget *Wnd, int Height)
{
    ApplyBounds(Wnd, {}, {}, {}, Height);
}
