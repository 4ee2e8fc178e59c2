#include "system/EndRequestWatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler writes to the first, the event loop reads the second.
int SignalSockets[2] = {-1, -1};

void SignalHandler(int Number)
{
    const int SavedErrno = errno;
    const char Byte = char(Number);
    // write() is all a handler may safely do; should the socket be full, a request is waiting
    // to be read anyway.
    [[maybe_unused]] const ssize_t Written = ::write(SignalSockets[0], &Byte, 1);
    errno = SavedErrno;
}

void SetHandler(int Signal, void (*Handler)(int))
{
    struct sigaction Action = {};
    Action.sa_handler = Handler;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    sigaction(Signal, &Action, nullptr);
}

bool IsIgnored(int Signal)
{
    struct sigaction Current = {};
    return sigaction(Signal, nullptr, &Current) == 0 && Current.sa_handler == SIG_IGN;
}

} // namespace

void TEndRequestWatcher::WatchSystemRequests()
{
    if (SignalSockets[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalSockets) != 0)
        return;
    ::fcntl(SignalSockets[0], F_SETFL, ::fcntl(SignalSockets[0], F_GETFL) | O_NONBLOCK);

    auto *Notifier = new QSocketNotifier(SignalSockets[1], QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, [this, Notifier] {
        char Bytes[16];
        [[maybe_unused]] const ssize_t Read = ::read(SignalSockets[1], Bytes, sizeof Bytes);
        Notifier->setEnabled(false);
        // Should the saves hang (a network folder gone away), a second request ends the
        // program as if it had never asked.
        for (const int Signal : EndSignals) {
            if (!IsIgnored(Signal))
                SetHandler(Signal, SIG_DFL);
        }
        emit EndRequested();
    });

    for (const int Signal : EndSignals) {
        // Left ignored by whoever started the program (nohup, a script's background job): that
        // was their wish.
        if (!IsIgnored(Signal))
            SetHandler(Signal, SignalHandler);
    }
}
