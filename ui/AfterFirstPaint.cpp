/*
 * Queues the action with a zero timer, at once if the window is already exposed, otherwise from an
 * event filter on the first expose event that finds it exposed.
 */
#include "ui/AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {

// A widget window paints while it handles its expose event; the action waits until after.
class TFirstExposeFilter : public QObject
{
public:
    TFirstExposeFilter(QWindow *Window, QObject *Context, std::function<void()> Action)
        : QObject(Window), MContext(Context), MAction(std::move(Action))
    {}

    void Fire()
    {
        // The timer also drops the action if the context is destroyed before it fires.
        if (MContext)
            QTimer::singleShot(0, MContext.data(), MAction);
        // Deferred, because eventFilter may still be running on this object.
        deleteLater();
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Expose) {
            auto *Window = static_cast<QWindow *>(Watched);
            // Expose events also arrive when a window stops being visible.
            if (Window->isExposed()) {
                Window->removeEventFilter(this);
                Fire();
            }
        }
        return false;
    }

private:
    QPointer<QObject> MContext;
    std::function<void()> MAction;
};

} // namespace

void RunAfterFirstPaint(QWindow *Window, QObject *Context, std::function<void()> Action)
{
    if (!Window || !Context)
        return;
    auto *Filter = new TFirstExposeFilter(Window, Context, std::move(Action));
    if (Window->isExposed())
        Filter->Fire();
    else
        Window->installEventFilter(Filter);
}
