// The system's floor under Qt: a plain Win32 window as large as Palmora's, its background
// painted at WM_PAINT, and nothing else.

#include <windows.h>

namespace {

LRESULT CALLBACK WindowProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_PAINT: {
        PAINTSTRUCT Paint;
        const HDC Context = BeginPaint(Window, &Paint);
        FillRect(Context, &Paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(Window, &Paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR, int Show)
{
    WNDCLASSW Class{};
    Class.lpfnWndProc = WindowProcedure;
    Class.hInstance = Instance;
    Class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    Class.lpszClassName = L"Win32Window";
    if (RegisterClassW(&Class) == 0)
        return 1;
    // The client area as large as the Qt windows': the frame comes on top of it.
    RECT Bounds{0, 0, 1392, 469};
    AdjustWindowRect(&Bounds, WS_OVERLAPPEDWINDOW, FALSE);
    const HWND Window =
        CreateWindowW(Class.lpszClassName, L"Win32 window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top,
                      nullptr, nullptr, Instance, nullptr);
    if (Window == nullptr)
        return 1;
    ShowWindow(Window, Show);
    UpdateWindow(Window);
    MSG Message;
    while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
        TranslateMessage(&Message);
        DispatchMessageW(&Message);
    }
    return static_cast<int>(Message.wParam);
}
