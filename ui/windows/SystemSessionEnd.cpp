#include "ui/SystemSessionEnd.h"

#include "ui/ErrorBox.h"

#include <QTimer>
#include <QWidget>

#include <windows.h>

namespace {

HWND WindowHandle(QWidget *Window)
{
    return reinterpret_cast<HWND>(Window->window()->winId());
}

} // namespace

// The sign-out screen lists the program with this, and offers to sign out anyway.
void TSystemSessionEnd::SetBlockReason(QWidget *Window, const QString &Reason)
{
    const std::wstring Text = Reason.left(MAX_STR_BLOCKREASON - 1).toStdWString();
    ::ShutdownBlockReasonCreate(WindowHandle(Window), Text.c_str());
}

void TSystemSessionEnd::ClearBlockReason(QWidget *Window)
{
    ::ShutdownBlockReasonDestroy(WindowHandle(Window));
}

// Windows waits five seconds for the answer and then offers to end the program: the box comes
// after the answer, from the event loop.
void TSystemSessionEnd::ShowError(QWidget *Window, const QString &Message)
{
    QTimer::singleShot(0, Window, [Window, Message] { ShowErrorBox(Window, Message); });
}
