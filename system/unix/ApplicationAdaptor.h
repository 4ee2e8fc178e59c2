#pragma once

#include <QDBusAbstractAdaptor>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <utility>

// The freedesktop interface a desktop, or a second start, activates a running program
// through. Palmora has no files to open and no actions: each call only brings it forward.
class TApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    // Each call hands Activated the token it was given. A callback, not a signal: an adaptor's
    // signals are the interface's own.
    TApplicationAdaptor(QObject *Parent, std::function<void(const QString &)> Activated)
        : QDBusAbstractAdaptor(Parent), MActivated(std::move(Activated))
    {}

public slots:
    void Activate(const QVariantMap &PlatformData) { MActivated(TokenOf(PlatformData)); }
    void Open(const QStringList &Uris, const QVariantMap &PlatformData)
    {
        Q_UNUSED(Uris);
        MActivated(TokenOf(PlatformData));
    }
    void ActivateAction(const QString &Name, const QVariantList &Parameter,
                        const QVariantMap &PlatformData)
    {
        Q_UNUSED(Name);
        Q_UNUSED(Parameter);
        MActivated(TokenOf(PlatformData));
    }

private:
    // Wayland's token where there is one, else the X11 startup id.
    static QString TokenOf(const QVariantMap &PlatformData)
    {
        const QString Token = PlatformData.value(QStringLiteral("activation-token")).toString();
        return Token.isEmpty() ? PlatformData.value(QStringLiteral("desktop-startup-id")).toString()
                               : Token;
    }

    std::function<void(const QString &)> MActivated;
};
