#pragma once

#include "core/Orvel.h"
#include "core/OrvelPlacement.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <optional>

// The few services that only the Windows shell offers as such, in Orvel's own terms. Each
// system has its own implementation file; CMake picks one.

// The current path of the shell folder Kind, or empty when the system has none.
QString QueryShellFolderPath(TSpecialFolder Kind);

// Makes the shell folder Path when the system expects it to exist even though nobody has made
// it yet (an XDG base directory); a missing Windows folder is the user's to make.
void PrepareShellFolder(const QString &Path);

// The total size in bytes of the drive with letter Drive ("A" to "Z"), or -1 when it can't
// be queried. Never lets the system ask the user to insert a disk.
qint64 QueryDriveTotalSize(QChar Drive);

// The taskbar's rectangle in device pixels, as the shell reports it, and the edge it is docked
// on; teUndefined when the shell gives no answer. Nothing where the system has no taskbar to
// ask about: Rect is then left alone, and the taskbar is what the work area leaves out.
std::optional<TTaskbarEdge> QueryShellTaskbar(QRect &Rect);
