#include "ui/ErrorBox.h"

#include <QCoreApplication>
#include <QWidget>

#include <windows.h>

// The system's own box: Windows draws it in the user's font and language, Narrator reads it and
// Ctrl+C copies it. Before the window exists (an error as it is made) it has no owner, and holds
// up the program's other windows instead.
void ShowSystemErrorBox(QWidget *Parent, const QString &Message)
{
    QWidget *Window = Parent ? Parent->window() : nullptr;
    HWND Owner = nullptr;
    if (Window && Window->testAttribute(Qt::WA_WState_Created))
        Owner = reinterpret_cast<HWND>(Window->winId());
    const QString Title = QCoreApplication::applicationName();
    ::MessageBoxW(Owner, reinterpret_cast<LPCWSTR>(Message.utf16()),
                  reinterpret_cast<LPCWSTR>(Title.utf16()),
                  MB_ICONERROR | MB_OK | (Owner ? MB_APPLMODAL : MB_TASKMODAL));
}
