#include "ui/BoundsKeeper.h"

#include "core/OrvelPlacement.h"
#include "ui/FrameExtents.h"
#include "ui/ScreenPixels.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// Whether the window system has given the window its position: on Windows when the window is
// made, under a window manager only when it is mapped.
bool IsWindowPlaced(const QWidget *Wnd)
{
    return Wnd->isVisible() || Wnd->testAttribute(Qt::WA_Moved) ||
           (Wnd->testAttribute(Qt::WA_WState_Created) && WindowSystemPlacesAtCreation());
}

// Whether the window system knows the window's frame: on Windows from the moment it is made.
bool HasWindowFrame(const QWidget *Wnd)
{
    const QWindow *Window = Wnd->windowHandle();
    return Window && Window->handle() && (Wnd->isVisible() || WindowSystemPlacesAtCreation());
}

// The frame a window manager said it would add, until the window has the frame itself.
std::optional<QMargins> FindAnnouncedFrame(const QWidget *Wnd);

QMargins ReadFrameMargins(const QWidget *Wnd)
{
    if (const std::optional<QMargins> Frame = FindAnnouncedFrame(Wnd))
        return *Frame;
    return HasWindowFrame(Wnd) ? Wnd->windowHandle()->frameMargins() : QMargins();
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
    const QMargins Frame = ReadFrameMargins(Wnd);
    const QPoint Client = Position + QPoint(Frame.left(), Frame.top());
    // What move() adds to its point to find the client area's.
    const QPoint FrameSeen = Wnd->geometry().topLeft() - Wnd->pos();
    Wnd->move(Client - FrameSeen);
}

// The client size that gives an outer Width x Height (screen pixels) at Position, never less
// than the contents need.
QSize ComputeClientSize(const QWidget *Wnd, QPoint Position, int Width, int Height,
                        const QMargins &Frame)
{
    const QSize Outer = ConvertFromScreenPixels(QRect(Position, QSize(Width, Height))).size();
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

    // What is still to be applied.
    TWindowBounds Pending;
    // What waits for the position it checks (the visibility check).
    std::function<void(QWidget *)> WhenPlaced;
    // The design size is fitted to the screen's work area as the window is shown.
    bool Fit = false;
    // What the window manager said of the frame before the window was shown, until the window
    // has its frame: the window's geometry is its client area's inside it.
    std::optional<QMargins> Announced;

    bool HasPosition() const { return Pending.HasPosition(); }

    void Drop()
    {
        MWnd->removeEventFilter(this);
        MQuiet.stop();
        Pending = {};
        WhenPlaced = nullptr;
        Fit = false;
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
            if (HasPosition() && IsWindowPlaced(MWnd))
                PlacePending();
            break;
        case QEvent::Show:
            // Sent before the window is mapped.
            AskForFrame();
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (HasPosition() || Pending.HasSize() || Fit)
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
        if (std::exchange(MAsked, true) ||
            (MWnd->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        if (Fit) {
            std::optional<QMargins> Frame = AskFrameMargins(MWnd);
            if (!Frame && WindowSystemPlacesAtCreation())
                Frame = ReadFrameMargins(MWnd);
            FitInWorkArea(Frame.value_or(QMargins()));
            // A frame nobody announced is measured once the window has it.
            Fit = !Frame;
            return;
        }
        if (!Pending.HasSize() || HasPosition())
            return;
        // The frame is the window's from its making: shown at its outer size from the first,
        // rather than by its frame too large until the window is quiet.
        if (WindowSystemPlacesAtCreation()) {
            const QSize Client = ComputePendingClientSize(ReadFrameMargins(MWnd));
            if (Client != MWnd->size())
                MWnd->resize(Client);
            return;
        }
        if (!MWnd->testAttribute(Qt::WA_Moved))
            return;
        const std::optional<QMargins> Frame = AskFrameMargins(MWnd);
        if (!Frame)
            return;
        // Until now the window's position is its frame's.
        const QPoint Position = MWnd->pos();
        const QSize Framed = MWnd->size().grownBy(*Frame);
        const QRect Outer = ConvertToScreenPixels(QRect(Position, Framed));
        const QSize Client =
            ComputeClientSize(MWnd, Outer.topLeft(), Pending.Width.value_or(Outer.width()),
                              Pending.Height.value_or(Outer.height()), *Frame);
        Announced = Frame;
        MWnd->setGeometry(QRect(Position + QPoint(Frame->left(), Frame->top()), Client));
    }

    // The design size, kept in its proportions, made small enough for the whole frame to fit
    // in the work area of the screen the window opens on; a window that fits is left as it is.
    // Device-independent pixels throughout: the screen's own.
    void FitInWorkArea(const QMargins &Frame)
    {
        const QScreen *Screen = MWnd->screen();
        if (!Screen)
            return;
        const QSize Client =
            ComputeFittedClient(MWnd->size(), Frame, Screen->availableGeometry().size())
                .expandedTo(MWnd->minimumSizeHint())
                .expandedTo(MWnd->minimumSize());
        if (Client != MWnd->size())
            MWnd->resize(Client);
    }

    void PlacePending()
    {
        const QRect Outer = ConvertToScreenPixels(ReadOuterGeometry(MWnd));
        const QPoint Position(Pending.Left.value_or(Outer.left()),
                              Pending.Top.value_or(Outer.top()));
        Pending.Left.reset();
        Pending.Top.reset();
        MoveFrameTo(MWnd, ConvertFromScreenPixels(QRect(Position, Outer.size())).topLeft());
        if (const std::function<void(QWidget *)> Then = std::exchange(WhenPlaced, nullptr))
            Then(MWnd);
    }

    void Settle()
    {
        if (!MWnd->isVisible() ||
            (MWnd->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        if (HasPosition())
            PlacePending();
        const QMargins Frame = ReadFrameMargins(MWnd);
        if (std::exchange(Fit, false))
            FitInWorkArea(Frame);
        if (!Pending.HasSize()) {
            if (!HasPosition() && !Fit)
                Drop();
            return;
        }
        // No frame yet: the window manager has not taken the window, or there is none.
        if (Frame.isNull())
            return;
        const QSize Client = ComputePendingClientSize(Frame);
        // A window manager that will not give the size must not be asked for ever.
        if (Client == MWnd->size() || ++MResizes > MaxResizes) {
            Drop();
            return;
        }
        MWnd->resize(Client);
    }

    // The client size that gives the pending outer size inside Frame, where the window is now.
    QSize ComputePendingClientSize(const QMargins &Frame) const
    {
        const QRect Outer = ConvertToScreenPixels(ReadOuterGeometry(MWnd));
        return ComputeClientSize(MWnd, Outer.topLeft(), Pending.Width.value_or(Outer.width()),
                                 Pending.Height.value_or(Outer.height()), Frame);
    }

    QWidget *MWnd;
    QTimer MQuiet;
    int MResizes = 0;
    bool MAsked = false;
};

std::optional<QMargins> FindAnnouncedFrame(const QWidget *Wnd)
{
    const QWindow *Window = Wnd->windowHandle();
    if (Window && !Window->frameMargins().isNull())
        return std::nullopt;
    const TBoundsKeeper *Keeper = TBoundsKeeper::Find(Wnd);
    return Keeper ? Keeper->Announced : std::nullopt;
}

} // namespace

QRect ReadOuterGeometry(const QWidget *Wnd)
{
    if (const std::optional<QMargins> Frame = FindAnnouncedFrame(Wnd))
        return Wnd->geometry() + *Frame;
    if (HasWindowFrame(Wnd))
        return Wnd->windowHandle()->frameGeometry();
    return QRect(Wnd->pos(), Wnd->size());
}

void ApplyBounds(QWidget *Wnd, TWindowBounds Bounds)
{
    if (!Wnd)
        return;
    TBoundsKeeper *Keeper = TBoundsKeeper::Find(Wnd);
    if (Keeper && Bounds.HasPosition() && Keeper->HasPosition()) {
        Bounds.Left = Bounds.Left ? Bounds.Left : Keeper->Pending.Left;
        Bounds.Top = Bounds.Top ? Bounds.Top : Keeper->Pending.Top;
        Keeper->Pending.Left.reset();
        Keeper->Pending.Top.reset();
    }
    QRect Outer = ConvertToScreenPixels(ReadOuterGeometry(Wnd));
    if (Bounds.HasPosition()) {
        if ((Bounds.Left && Bounds.Top) || IsWindowPlaced(Wnd)) {
            Outer.moveTopLeft(
                QPoint(Bounds.Left.value_or(Outer.left()), Bounds.Top.value_or(Outer.top())));
            MoveFrameTo(Wnd, ConvertFromScreenPixels(Outer).topLeft());
        } else {
            if (!Keeper)
                Keeper = new TBoundsKeeper(Wnd);
            Keeper->Pending.Left = Bounds.Left;
            Keeper->Pending.Top = Bounds.Top;
        }
    }
    if (!Bounds.HasSize())
        return;

    const QSize Client =
        ComputeClientSize(Wnd, Outer.topLeft(), Bounds.Width.value_or(Outer.width()),
                          Bounds.Height.value_or(Outer.height()), ReadFrameMargins(Wnd));
    if (Client != Wnd->size())
        Wnd->resize(Client);

    if (Wnd->isVisible()) {
        if (Keeper)
            Keeper->Drop();
        return;
    }
    if (!Keeper)
        Keeper = new TBoundsKeeper(Wnd);
    // A size asked for is the window's own, not one fitted to the screen.
    Keeper->Fit = false;
    if (Bounds.Width)
        Keeper->Pending.Width = Bounds.Width;
    if (Bounds.Height)
        Keeper->Pending.Height = Bounds.Height;
}

void FitWhenShown(QWidget *Wnd)
{
    if (!Wnd || Wnd->isVisible())
        return;
    TBoundsKeeper *Keeper = TBoundsKeeper::Find(Wnd);
    if (!Keeper)
        Keeper = new TBoundsKeeper(Wnd);
    Keeper->Fit = !Keeper->Pending.HasSize();
}

bool DeferUntilPlaced(QWidget *Wnd, std::function<void(QWidget *)> Then)
{
    TBoundsKeeper *Keeper = TBoundsKeeper::Find(Wnd);
    if (!Keeper || !Keeper->HasPosition())
        return false;
    Keeper->WhenPlaced = std::move(Then);
    return true;
}
