/*
 * Answers folder, drive and taskbar queries with direct Windows calls, each telling of failure
 * through its return value.
 */
#include "platform/PlatformShell.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

QString QueryShellFolderPath(int Csidl)
{
    // Zeroed, so a call that writes nothing yields an empty string.
    wchar_t Buffer[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, Csidl, nullptr, SHGFP_TYPE_CURRENT, Buffer);
    return QString::fromWCharArray(Buffer);
}

qint64 QueryDriveTotalSize(QChar Drive)
{
    const wchar_t Root[] = {wchar_t(Drive.unicode()), L':', L'\\', L'\0'};
    // The mode is process-wide, so the old one is put back right after the query.
    const UINT Previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    ULARGE_INTEGER Total;
    const BOOL Ok = GetDiskFreeSpaceExW(Root, nullptr, &Total, nullptr);
    SetErrorMode(Previous);
    return Ok ? qint64(Total.QuadPart) : -1;
}

int QueryShellTaskbar(int &Left, int &Top, int &Right, int &Bottom)
{
    APPBARDATA Data = {};
    // The record's own size: 36 bytes is its size in a 32-bit program only.
    Data.cbSize = sizeof(Data);
    const bool Answered = SHAppBarMessage(ABM_GETTASKBARPOS, &Data) != 0;
    Left = Data.rc.left;
    Top = Data.rc.top;
    Right = Data.rc.right;
    Bottom = Data.rc.bottom;
    // ABE_LEFT is 0: without this check an unanswered, still zeroed record would pass for a
    // taskbar on the left and give 2.
    if (!Answered)
        return -1;
    switch (Data.uEdge) {
    case ABE_TOP:
        return 0;
    case ABE_BOTTOM:
        return 1;
    case ABE_LEFT:
        return 2;
    case ABE_RIGHT:
        return 3;
    default:
        return -1;
    }
}
