#pragma once

#include <QObject>
#include <QString>

#include <memory>

// One Palmora per user: the first start claims the program; a later one hands its start over to
// the first, which comes forward, and ends. Each system claims it its own way, in a file CMake
// picks: the session bus on Linux (a lock in the user's runtime folder without one), a named
// mutex and a window message on Windows. A claim ends with its process, however that ends.
class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    // Id is the application id, which names the claim. Made before the application object, as
    // that takes the start's activation token from the environment.
    explicit TSingleInstance(const QString &Id, QObject *Parent = nullptr);
    ~TSingleInstance() override;

    // Whether this is the first start. If not, the first has been asked to come forward, given
    // the activation token or startup id this start was given. Once the application object
    // exists, before any window is made.
    bool ClaimFirst();

signals:
    // A later start asked this one to come forward; Token is what it was started with (an
    // xdg-activation token or an X11 startup id), or empty.
    void ActivationRequested(const QString &Token);

private:
    struct TSystemClaim;

    QString MId;
    std::unique_ptr<TSystemClaim> MSystem;
};
