#include "core/PlatformShell.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString DataHome()
{
    // The base directory rules call a relative path in XDG_DATA_HOME invalid, to be ignored;
    // Qt takes it as it stands, relative to wherever the program was started.
    const QString Given = qEnvironmentVariable("XDG_DATA_HOME");
    if (!Given.isEmpty() && QDir::isRelativePath(Given))
        return QDir::homePath() + QStringLiteral("/.local/share");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace

QString QueryShellFolderPath(TSpecialFolder Kind)
{
    switch (Kind) {
    case sfPersonal:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case sfAppData:      // the XDG data home
    case sfLocalAppData: // nothing roams here, so the same folder
        return DataHome();
    case sfCommonAppData: { // the first system-wide XDG data folder
        const QStringList All =
            QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        return All.size() > 1 ? All.at(1) : QString();
    }
    case sfMyPictures:
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case sfCommonDocuments:
        return QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation);
    }
    return QString();
}

void PrepareShellFolder(const QString &Path)
{
    // A fresh account may not have its XDG data home yet, and the base directory rules ask
    // for it to be made.
    if (!QFileInfo(Path).isDir())
        QDir().mkpath(Path);
}

qint64 QueryDriveTotalSize(QChar)
{
    // No drive letters here.
    return -1;
}

std::optional<TTaskbarEdge> QueryShellTaskbar(QRect &)
{
    // No shell to ask: a panel shows only in what the work area leaves out.
    return std::nullopt;
}
