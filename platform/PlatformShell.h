#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

// The few services that only the Windows shell offers as such. Each system has its own
// implementation file; CMake picks one.

// The current path of the shell folder with identifier Csidl (CSIDL_*), or empty.
QString QueryShellFolderPath(int Csidl);

// The total size in bytes of the drive with letter Drive ("A" to "Z"), or -1 when it can't
// be queried. Never lets the system ask the user to insert a disk.
qint64 QueryDriveTotalSize(QChar Drive);

#ifdef Q_OS_WIN
// The taskbar's rectangle in device pixels, as the shell reports it, and the edge it is docked
// on: 0 top, 1 bottom, 2 left, 3 right, -1 when the shell gives no answer.
int QueryShellTaskbar(int &Left, int &Top, int &Right, int &Bottom);
#endif
