#include "system/EndRequestWatcher.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace {

// WM_ENDSESSION with TRUE: the log-off or shut-down goes ahead, and Windows ends the process as
// soon as the message is answered, before the event loop could return.
class TSessionEndFilter final : public QAbstractNativeEventFilter
{
public:
    explicit TSessionEndFilter(TEndRequestWatcher &Watcher) : MWatcher(Watcher) {}

    bool nativeEventFilter(const QByteArray &EventType, void *Message, qintptr *Result) override
    {
        Q_UNUSED(EventType);
        const MSG *Msg = static_cast<const MSG *>(Message);
        if (Msg->message != WM_ENDSESSION || !Msg->wParam)
            return false;
        emit MWatcher.EndRequested();
        // Saved: end here, with the code that says so, rather than be ended by the system.
        Q_UNUSED(Result);
        ::ExitProcess(0);
    }

private:
    TEndRequestWatcher &MWatcher;
};

} // namespace

// A windowed program gets no console signals: log-off and shut-down arrive as the session's
// messages. The question (WM_QUERYENDSESSION) is Qt's commitDataRequest; the end is this.
void TEndRequestWatcher::WatchSystemRequests()
{
    auto *Filter = new TSessionEndFilter(*this);
    QCoreApplication::instance()->installNativeEventFilter(Filter);
    connect(this, &QObject::destroyed, [Filter] {
        QCoreApplication::instance()->removeNativeEventFilter(Filter);
        delete Filter;
    });
}
