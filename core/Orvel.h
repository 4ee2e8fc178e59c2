#pragma once

#include <QChar>
#include <QString>

// Orvel: the small routines Palmora shares with its sibling programs: shell folders, the
// program's data folder and a file test that never makes the system ask for a disk. The
// placement arithmetic is in OrvelPlacement.h, the routines that move windows in
// OrvelWindow.h.

enum TSpecialFolder
{
    sfPersonal,
    sfAppData,
    sfLocalAppData,
    sfCommonAppData,
    sfMyPictures,
    sfCommonDocuments
};

// Absolute, ends in "/"; empty until PrepareDataFolder has run.
extern QString DataFolder;
extern QString CommonDataFolder;

void GetSpecialFolder(TSpecialFolder Kind, QString &Path);
bool PrepareDataFolder(const QString &Name, bool AllUsers);

bool DriveIsReady(QChar Ch);
bool PathDriveIsReady(const QString &Path);
bool SafeFileExists(const QString &Path);
