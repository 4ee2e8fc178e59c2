#include "core/PlatformShell.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

namespace {

// The shell's folder identifiers, indexed by TSpecialFolder.
constexpr int SpecialFolderIds[] = {CSIDL_PERSONAL,       CSIDL_APPDATA,    CSIDL_LOCAL_APPDATA,
                                    CSIDL_COMMON_APPDATA, CSIDL_MYPICTURES, CSIDL_COMMON_DOCUMENTS};

} // namespace

QString QueryShellFolderPath(TSpecialFolder Kind)
{
    wchar_t Buffer[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, SpecialFolderIds[Kind], nullptr, SHGFP_TYPE_CURRENT, Buffer);
    return QString::fromWCharArray(Buffer);
}

void PrepareShellFolder(const QString &)
{
    // A missing or redirected AppData is not made here: the data folder is made one level at
    // a time under it, and fails without it.
}

qint64 QueryDriveTotalSize(QChar Drive)
{
    const wchar_t Root[] = {wchar_t(Drive.unicode()), L':', L'\\', L'\0'};
    const UINT Previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    ULARGE_INTEGER Total;
    const BOOL Ok = GetDiskFreeSpaceExW(Root, nullptr, &Total, nullptr);
    SetErrorMode(Previous);
    return Ok ? qint64(Total.QuadPart) : -1;
}

std::optional<TTaskbarEdge> QueryShellTaskbar(QRect &Rect)
{
    APPBARDATA Data = {};
    // The record's own size: 36 bytes is its size in a 32-bit program only.
    Data.cbSize = sizeof(Data);
    const bool Answered = SHAppBarMessage(ABM_GETTASKBARPOS, &Data) != 0;
    Rect = QRect(Data.rc.left, Data.rc.top, Data.rc.right - Data.rc.left,
                 Data.rc.bottom - Data.rc.top);
    if (!Answered)
        return teUndefined;
    switch (Data.uEdge) {
    case ABE_TOP:
        return teTop;
    case ABE_BOTTOM:
        return teBottom;
    case ABE_LEFT:
        return teLeft;
    case ABE_RIGHT:
        return teRight;
    default:
        return teUndefined;
    }
}
