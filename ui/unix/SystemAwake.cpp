#include "ui/SystemAwake.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <array>
#include <memory>
#include <optional>
#include <utility>

// After Qt's headers: Xlib's macros (None, Bool, Status) would rename Qt's own.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

const QString HoldName = QStringLiteral("Palmora");
const QString HoldReason = QStringLiteral("運動の計測中");

struct TInhibitor
{
    const char *Service;
    // The second where the first is not served; none if null.
    std::array<const char *, 2> Paths;
    const char *Interface;
};

// The screen saver, the lock and the dimming (KDE Plasma, LXQt, GNOME through its proxy on
// either path), and sleep where the desktop blocks it only through its power manager (KDE, Xfce).
constexpr std::array<TInhibitor, 2> Inhibitors{{
    {"org.freedesktop.ScreenSaver",
     {"/org/freedesktop/ScreenSaver", "/ScreenSaver"},
     "org.freedesktop.ScreenSaver"},
    {"org.freedesktop.PowerManagement",
     {"/org/freedesktop/PowerManagement/Inhibit", nullptr},
     "org.freedesktop.PowerManagement.Inhibit"},
}};

// libdbus would start a bus of its own for a session that has none: only the bus the session
// names, or the one in its runtime folder, is asked.
bool SessionHasBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !Runtime.isEmpty() && QFileInfo::exists(Runtime + QStringLiteral("/bus"));
}

// What the thread that connects finds; it may outlive a state it was left by.
struct TBusAnswer
{
    bool Connected = false;
    QString Error;
};

} // namespace

class TSystemAwake::TState final : public QObject
{
public:
    ~TState() override;

    void Hold();
    void Release();

private:
    enum TBusState
    {
        bsUnasked,
        bsConnecting,
        bsConnected,
        bsAbsent
    };
    struct TCookie
    {
        std::size_t Path;
        uint Value;
    };

    void SuspendScreenSaver(bool Suspend);
    void ConnectBus();
    void BusConnectionMade();
    void Inhibit(std::size_t Which, std::size_t Path);
    void InhibitRefused(std::size_t Which, std::size_t Path, const QDBusError &Error);
    void UnInhibit(std::size_t Which, std::size_t Path, uint Cookie);
    void TellOnce(const QString &Why);

    bool MHolding = false;
    // Counts the holds: an answer that comes for an earlier one is let go at once.
    quint64 MHold = 0;
    TBusState MBus = bsUnasked;
    QThread *MConnecting = nullptr;
    std::shared_ptr<TBusAnswer> MBusAnswer;
    std::array<std::optional<TCookie>, Inhibitors.size()> MCookies;
    std::optional<bool> MServerSuspends;
    bool MSaverSuspended = false;
    bool MTold = false;
};

TSystemAwake::TState::~TState()
{
    Release();
    // A bus that never answers keeps its thread: the state does not wait for it.
    if (MConnecting && !MConnecting->wait(QDeadlineTimer(1000)))
        return;
    delete MConnecting;
}

void TSystemAwake::TState::Hold()
{
    if (std::exchange(MHolding, true))
        return;
    ++MHold;
    SuspendScreenSaver(true);
    if (MBus == bsUnasked)
        ConnectBus();
    else if (MBus == bsConnected)
        for (std::size_t Which = 0; Which < Inhibitors.size(); ++Which)
            Inhibit(Which, 0);
}

void TSystemAwake::TState::Release()
{
    if (!std::exchange(MHolding, false))
        return;
    SuspendScreenSaver(false);
    for (std::size_t Which = 0; Which < Inhibitors.size(); ++Which)
        if (const auto Cookie = std::exchange(MCookies[Which], std::nullopt))
            UnInhibit(Which, Cookie->Path, Cookie->Value);
}

// The X server's own saver and display power timer, for a session with no desktop service; the
// server ends the suspension itself when the program's connection closes.
void TSystemAwake::TState::SuspendScreenSaver(bool Suspend)
{
    if (MSaverSuspended == Suspend)
        return;
    auto *X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *Connection = X11 ? X11->display() : nullptr;
    if (!Connection)
        return;
    if (!MServerSuspends) {
        int EventBase = 0;
        int ErrorBase = 0;
        MServerSuspends = XScreenSaverQueryExtension(Connection, &EventBase, &ErrorBase) != 0;
    }
    if (!*MServerSuspends)
        return;
    XScreenSaverSuspend(Connection, Suspend ? True : False);
    XFlush(Connection);
    MSaverSuspended = Suspend;
}

void TSystemAwake::TState::ConnectBus()
{
    if (!SessionHasBus()) {
        MBus = bsAbsent;
        return;
    }
    // Connecting waits for the bus's greeting: on a thread of its own, never the window's.
    MBus = bsConnecting;
    MBusAnswer = std::make_shared<TBusAnswer>();
    MConnecting = QThread::create([Answer = MBusAnswer] {
        const QDBusConnection Bus = QDBusConnection::sessionBus();
        Answer->Connected = Bus.isConnected();
        Answer->Error = Bus.lastError().message();
    });
    connect(MConnecting, &QThread::finished, this, &TState::BusConnectionMade);
    MConnecting->start();
}

void TSystemAwake::TState::BusConnectionMade()
{
    MConnecting->wait();
    delete std::exchange(MConnecting, nullptr);
    if (!MBusAnswer->Connected) {
        MBus = bsAbsent;
        TellOnce(MBusAnswer->Error);
        return;
    }
    MBus = bsConnected;
    if (MHolding)
        for (std::size_t Which = 0; Which < Inhibitors.size(); ++Which)
            Inhibit(Which, 0);
}

void TSystemAwake::TState::Inhibit(std::size_t Which, std::size_t Path)
{
    const TInhibitor &Target = Inhibitors[Which];
    QDBusMessage Call = QDBusMessage::createMethodCall(
        QLatin1String(Target.Service), QLatin1String(Target.Paths[Path]),
        QLatin1String(Target.Interface), QStringLiteral("Inhibit"));
    Call << HoldName << HoldReason;
    auto *Watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(Call), this);
    connect(Watcher, &QDBusPendingCallWatcher::finished, this,
            [this, Which, Path, Hold = MHold](QDBusPendingCallWatcher *Answer) {
                Answer->deleteLater();
                const QDBusPendingReply<uint> Reply = *Answer;
                const bool SameHold = MHolding && Hold == MHold;
                if (Reply.isError()) {
                    if (SameHold)
                        InhibitRefused(Which, Path, Reply.error());
                } else if (SameHold) {
                    MCookies[Which] = TCookie{Path, Reply.value()};
                } else {
                    // The run ended before the answer came.
                    UnInhibit(Which, Path, Reply.value());
                }
            });
}

void TSystemAwake::TState::InhibitRefused(std::size_t Which, std::size_t Path,
                                          const QDBusError &Error)
{
    switch (Error.type()) {
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
        if (Path + 1 < Inhibitors[Which].Paths.size() && Inhibitors[Which].Paths[Path + 1])
            Inhibit(Which, Path + 1);
        return;
    case QDBusError::ServiceUnknown:
        // Not served in this session: nothing to say.
        return;
    default:
        TellOnce(Error.message());
    }
}

void TSystemAwake::TState::UnInhibit(std::size_t Which, std::size_t Path, uint Cookie)
{
    const TInhibitor &Target = Inhibitors[Which];
    QDBusMessage Call = QDBusMessage::createMethodCall(
        QLatin1String(Target.Service), QLatin1String(Target.Paths[Path]),
        QLatin1String(Target.Interface), QStringLiteral("UnInhibit"));
    Call << Cookie;
    // No answer is waited for: the service lets the hold go, or ends it as the program leaves.
    QDBusConnection::sessionBus().send(Call);
}

void TSystemAwake::TState::TellOnce(const QString &Why)
{
    if (!std::exchange(MTold, true))
        qWarning().noquote() << "The desktop may blank the screen during a run:" << Why;
}

TSystemAwake::TSystemAwake() : MState(std::make_unique<TState>()) {}

TSystemAwake::~TSystemAwake() = default;

void TSystemAwake::HoldAwake()
{
    MState->Hold();
}

void TSystemAwake::ReleaseAwake()
{
    MState->Release();
}
