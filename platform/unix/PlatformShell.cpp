#include "platform/PlatformShell.h"

#include <QStandardPaths>

QString QueryShellFolderPath(int Csidl)
{
    switch (Csidl) {
    case 0x05: // documents
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case 0x1A: // roaming application data: the XDG data home
    case 0x1C: // local application data: nothing roams here, so the same folder
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case 0x23: { // shared application data: the first system-wide XDG data folder
        const QStringList All =
            QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        return All.size() > 1 ? All.at(1) : QString();
    }
    case 0x27: // pictures
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case 0x2E: // shared documents
        return QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation);
    default:
        return QString();
    }
}

qint64 QueryDriveTotalSize(QChar)
{
    // No drive letters here.
    return -1;
}
