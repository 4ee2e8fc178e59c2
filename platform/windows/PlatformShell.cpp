#include "platform/PlatformShell.h"

#include <windows.h>

#include <shlobj.h>

QString QueryShellFolderPath(int Csidl)
{
    wchar_t Buffer[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, Csidl, nullptr, SHGFP_TYPE_CURRENT, Buffer);
    return QString::fromWCharArray(Buffer);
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
