// What the checks of palmora.exe ask of Windows itself, run in the same Wine prefix:
//   wine_probe hold PATH   opens PATH sharing nothing, as a program that locks a file does;
//                          prints "held" and keeps it until its standard input ends
//   wine_probe windows     the visible top-level windows, a line each: class, the program
//                          that owns it, title, and the texts of a dialog's labels
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const wchar_t *Text)
{
    const int Size = ::WideCharToMultiByte(CP_UTF8, 0, Text, -1, nullptr, 0, nullptr, nullptr);
    std::string Bytes(Size > 0 ? Size - 1 : 0, '\0');
    if (Size > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, Text, -1, Bytes.data(), Size, nullptr, nullptr);
    return Bytes;
}

int Hold(const wchar_t *Path)
{
    const HANDLE File = ::CreateFileW(Path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        std::printf("cannot open: error %lu\n", ::GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char Byte;
    DWORD Read = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &Byte, 1, &Read, nullptr) && Read) {
    }
    ::CloseHandle(File);
    return 0;
}

std::string OwnerName(HWND Window)
{
    DWORD Process = 0;
    ::GetWindowThreadProcessId(Window, &Process);
    const HANDLE Handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, Process);
    if (!Handle)
        return "?";
    wchar_t Path[MAX_PATH] = L"";
    DWORD Size = MAX_PATH;
    const bool Known = ::QueryFullProcessImageNameW(Handle, 0, Path, &Size);
    ::CloseHandle(Handle);
    if (!Known)
        return "?";
    const wchar_t *Name = std::wcsrchr(Path, L'\\');
    return Utf8(Name ? Name + 1 : Path);
}

BOOL CALLBACK PrintLabel(HWND Child, LPARAM)
{
    wchar_t Class[64] = L"", Text[1024] = L"";
    ::GetClassNameW(Child, Class, 64);
    if (std::wcscmp(Class, L"Static") == 0 && ::GetWindowTextW(Child, Text, 1024) > 0)
        std::printf("\t%s", Utf8(Text).c_str());
    return TRUE;
}

BOOL CALLBACK PrintWindow(HWND Window, LPARAM)
{
    if (!::IsWindowVisible(Window))
        return TRUE;
    wchar_t Class[256] = L"", Title[256] = L"";
    ::GetClassNameW(Window, Class, 256);
    ::GetWindowTextW(Window, Title, 256);
    std::printf("%s\t%s\t%s", Utf8(Class).c_str(), OwnerName(Window).c_str(), Utf8(Title).c_str());
    if (std::wcscmp(Class, L"#32770") == 0)
        ::EnumChildWindows(Window, PrintLabel, 0);
    std::printf("\n");
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc == 3 && std::wcscmp(argv[1], L"hold") == 0)
        return Hold(argv[2]);
    if (argc == 2 && std::wcscmp(argv[1], L"windows") == 0) {
        ::EnumWindows(PrintWindow, 0);
        return 0;
    }
    std::fprintf(stderr, "usage: wine_probe hold PATH | wine_probe windows\n");
    return 2;
}
