#include "system/SingleInstance.h"

#include "system/unix/ApplicationAdaptor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace {

const QString ApplicationInterface = QStringLiteral("org.freedesktop.Application");
// A first copy that does not answer (stopped, or hung) must not hold up the second for long.
constexpr int ActivateTimeout = 5000;

// org.orvelproject.Palmora is exported at /org/orvelproject/Palmora.
QString ObjectPath(const QString &Id)
{
    return u'/' + QString(Id).replace(u'.', u'/');
}

// Asked only where there is one: without an address libdbus would start a bus of its own for
// the X display (dbus-launch), a daemon for the start to wait for and to leave behind.
bool SessionBusOffered()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !Runtime.isEmpty() && QFileInfo::exists(Runtime + QStringLiteral("/bus"));
}

} // namespace

struct TSingleInstance::TSystemClaim
{
    QObject Exported;
    std::unique_ptr<QLockFile> Lock;
    // What this start was given to pass on: Wayland's token, X11's startup id.
    QString ActivationToken;
    QString StartupId;
};

TSingleInstance::TSingleInstance(const QString &Id, QObject *Parent)
    : QObject(Parent), MId(Id), MSystem(std::make_unique<TSystemClaim>())
{
    // Qt's platforms take these from the environment as the application object is made.
    MSystem->ActivationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    MSystem->StartupId = qEnvironmentVariable("DESKTOP_STARTUP_ID");
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::ClaimFirst()
{
    QDBusConnection Bus =
        SessionBusOffered() ? QDBusConnection::sessionBus() : QDBusConnection(QString());
    if (!Bus.isConnected()) {
        // No session bus: a lock in the runtime folder keeps one copy, with no way to reach the
        // first. A lock whose process is gone is taken over, however old; a live one never.
        MSystem->Lock = std::make_unique<QLockFile>(
            QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + MId +
            QStringLiteral(".lock"));
        MSystem->Lock->setStaleLockTime(0);
        // A lock that can't be made at all (a runtime folder not ours to write) tells nothing
        // of another copy: this one runs.
        return MSystem->Lock->tryLock(0) || MSystem->Lock->error() != QLockFile::LockFailedError;
    }

    // The interface is there before the name, so that a start that finds the name can call it.
    new TApplicationAdaptor(&MSystem->Exported,
                            [this](const QString &Token) { emit ActivationRequested(Token); });
    Bus.registerObject(ObjectPath(MId), &MSystem->Exported);
    // Twice at most: a first copy may end between our asking for the name and our call.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> Reply =
            Bus.interface()->registerService(MId, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        // A bus that does not answer names no first copy either.
        if (!Reply.isValid() || Reply.value() == QDBusConnectionInterface::ServiceRegistered)
            return true;

        QVariantMap PlatformData;
        if (!MSystem->ActivationToken.isEmpty())
            PlatformData.insert(QStringLiteral("activation-token"), MSystem->ActivationToken);
        if (!MSystem->StartupId.isEmpty())
            PlatformData.insert(QStringLiteral("desktop-startup-id"), MSystem->StartupId);
        QDBusMessage Call = QDBusMessage::createMethodCall(
            MId, ObjectPath(MId), ApplicationInterface, QStringLiteral("Activate"));
        Call << PlatformData;
        const QDBusMessage Answer = Bus.call(Call, QDBus::Block, ActivateTimeout);
        if (Answer.type() != QDBusMessage::ErrorMessage ||
            Answer.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
            break;
    }
    Bus.unregisterObject(ObjectPath(MId));
    return false;
}
