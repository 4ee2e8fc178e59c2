#include "system/SingleInstance.h"

#include <QMetaObject>

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace {

// A first copy may hold the mutex a moment before its window exists, or not answer at once.
constexpr auto WindowWait = std::chrono::seconds(5);
constexpr auto WindowPoll = std::chrono::milliseconds(50);
constexpr UINT AnswerTimeout = 5000;

UINT ActivateMessage(const std::wstring &Id)
{
    static const UINT Message = RegisterWindowMessageW((Id + L".Activate").c_str());
    return Message;
}

} // namespace

struct TSingleInstance::TSystemClaim
{
    std::wstring Id;
    HANDLE Mutex = nullptr;
    // A message-only window of the program's own class: what a later start finds and calls.
    HWND Window = nullptr;

    static LRESULT CALLBACK WindowProc(HWND Wnd, UINT Message, WPARAM WParam, LPARAM LParam)
    {
        auto *Owner = reinterpret_cast<TSingleInstance *>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
        if (Owner && Message == ActivateMessage(Owner->MSystem->Id)) {
            // Answered at once; the window comes forward once the caller has let go.
            QMetaObject::invokeMethod(
                Owner, [Owner] { emit Owner->ActivationRequested(QString()); },
                Qt::QueuedConnection);
            return 1;
        }
        return DefWindowProcW(Wnd, Message, WParam, LParam);
    }
};

TSingleInstance::TSingleInstance(const QString &Id, QObject *Parent)
    : QObject(Parent), MId(Id), MSystem(std::make_unique<TSystemClaim>())
{
    MSystem->Id = Id.toStdWString();
}

TSingleInstance::~TSingleInstance()
{
    if (MSystem->Window)
        DestroyWindow(MSystem->Window);
    if (MSystem->Mutex)
        CloseHandle(MSystem->Mutex);
}

bool TSingleInstance::ClaimFirst()
{
    // In the session's own namespace: one copy per user and session.
    MSystem->Mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + MSystem->Id).c_str());
    // A mutex that can't be made tells nothing of another copy: this one runs.
    if (!MSystem->Mutex || GetLastError() != ERROR_ALREADY_EXISTS) {
        const HINSTANCE Instance = GetModuleHandleW(nullptr);
        WNDCLASSW Class = {};
        Class.lpfnWndProc = &TSystemClaim::WindowProc;
        Class.hInstance = Instance;
        Class.lpszClassName = MSystem->Id.c_str();
        RegisterClassW(&Class);
        ActivateMessage(MSystem->Id);
        MSystem->Window = CreateWindowExW(0, MSystem->Id.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, Instance, nullptr);
        if (MSystem->Window)
            SetWindowLongPtrW(MSystem->Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return true;
    }

    const auto Deadline = std::chrono::steady_clock::now() + WindowWait;
    HWND First = nullptr;
    while (!(First = FindWindowExW(HWND_MESSAGE, nullptr, MSystem->Id.c_str(), nullptr)) &&
           std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(WindowPoll);
    if (First) {
        // Only a program the user is working with may give another the foreground.
        DWORD Process = 0;
        GetWindowThreadProcessId(First, &Process);
        AllowSetForegroundWindow(Process);
        DWORD_PTR Result = 0;
        SendMessageTimeoutW(First, ActivateMessage(MSystem->Id), 0, 0, SMTO_ABORTIFHUNG,
                            AnswerTimeout, &Result);
    }
    CloseHandle(std::exchange(MSystem->Mutex, nullptr));
    return false;
}
