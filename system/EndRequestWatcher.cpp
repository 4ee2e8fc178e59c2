#include "system/EndRequestWatcher.h"

#include <QCoreApplication>
#include <QEvent>

TEndRequestWatcher::TEndRequestWatcher(QObject *Parent) : QObject(Parent)
{
    QCoreApplication::instance()->installEventFilter(this);
    WatchSystemRequests();
}

bool TEndRequestWatcher::eventFilter(QObject *Watched, QEvent *Event)
{
    // The window system's end comes as a spontaneous Quit; Qt posts one of its own once the
    // last window has closed, which must go on to end the event loop. Left to the application,
    // the end would close the window as the user does, and a failed save would then hold the
    // session up with a box nobody may be there to dismiss.
    if (Watched == QCoreApplication::instance() && Event->type() == QEvent::Quit &&
        Event->spontaneous()) {
        emit EndRequested();
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}
