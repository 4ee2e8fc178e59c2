#include "ui/SessionEnd.h"

#include "ui/ErrorBox.h"
#include "ui/SystemSessionEnd.h"

#include <QApplication>
#include <QDebug>
#include <QSessionManager>
#include <QWidget>

#include <utility>

TSessionEnd::TSessionEnd(QWidget *Window, std::function<void()> Save)
    : QObject(Window), MWindow(Window), MSave(std::move(Save)),
      MService(std::make_unique<TSystemSessionEnd>())
{
#if QT_CONFIG(sessionmanager)
    // Log-off and shut-down: the question whether the session may end.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            &TSessionEnd::ApplicationCommitDataRequest);
#endif
}

TSessionEnd::~TSessionEnd() = default;

void TSessionEnd::SetService(std::unique_ptr<TSessionEndService> Service)
{
    MService = std::move(Service);
}

void TSessionEnd::ApplicationCommitDataRequest(QSessionManager &Manager)
{
    // The session asks whether it may end: saved as closing saves, and yes. Another program may
    // still cancel the log-off, so the workout and the window go on; the end itself comes later,
    // if at all.
    const std::optional<QString> Error = RunHandlerCatchingError(MSave);
    if (!Error) {
        ReleaseSession();
        return;
    }
    // A failed save holds up the log-off as it holds up a close, where the session lets the box
    // be shown. Where it does not, nobody may be there to dismiss one: the error goes to stderr,
    // which the session keeps in its log, and the answer is yes.
    if (!MService->AllowsInteraction(Manager)) {
        qWarning().noquote() << *Error;
        return;
    }
    MService->SetBlockReason(MWindow, *Error);
    MHoldingSession = true;
    MService->Cancel(Manager);
    MService->ShowError(MWindow, *Error);
}

void TSessionEnd::ReleaseSession()
{
    if (std::exchange(MHoldingSession, false))
        MService->ClearBlockReason(MWindow);
}

void TSessionEnd::EndSession()
{
    if (MEnding)
        return;
    MEnding = true;
    // Saved again: a run finished after a cancelled log-off must not be lost. Nobody may be
    // there to dismiss a box while the session ends: a failed save is told on stderr, which the
    // session keeps in its log.
    RunHandlerLoggingErrors(MSave);
    // Not quit(): that would close the window, and closing would save once more.
    QCoreApplication::exit(0);
}

void TSessionEnd::WindowClosed()
{
    MEnding = true;
    ReleaseSession();
}
