/*
 * Locates shell folders, makes the data folder two levels beneath one of them, and asks whether a
 * drive answers before a file on it is looked for. The platform's own part is behind the Query and
 * Prepare calls.
 */
#include "core/Orvel.h"

#include "PalmoraIdentity.h"
#include "core/PlatformShell.h"
#include "core/TextFile.h"

#include <QDir>
#include <QFileInfo>

QString DataFolder;
QString CommonDataFolder;

namespace {

bool IsDirectory(const QString &Path)
{
    return QFileInfo(Path).isDir();
}

} // namespace

void GetSpecialFolder(TSpecialFolder Kind, QString &Path)
{
    Path = QueryShellFolderPath(Kind);
    // The last character stays, so that a bare "/" isn't cut to an empty path.
    while (Path.size() > 1 && (Path.endsWith(u'/') || Path.endsWith(u'\\')))
        Path.chop(1);
}

bool PrepareDataFolder(const QString &Name, bool AllUsers)
{
    QString &Target = AllUsers ? CommonDataFolder : DataFolder;

    QString Base;
    GetSpecialFolder(AllUsers ? sfCommonAppData : sfAppData, Base);
    if (Base.isEmpty()) {
        // No folder from the system: never fall back to the filesystem root.
        Target.clear();
        return false;
    }
    PrepareShellFolder(Base);

    const QString Root = Base + u'/' + QStringLiteral(PALMORA_ORGANISATION);
    // QDir::mkdir makes one level only, so this folder must come before the one inside it.
    if (!IsDirectory(Root))
        QDir().mkdir(Root);

    const QString Folder = Root + u'/' + Name;
    if (!IsDirectory(Folder))
        QDir().mkdir(Folder);

    Target = Folder + u'/';
    // The results of mkdir are not looked at: this test alone decides, and Target stays set even
    // when it fails.
    return IsDirectory(Target);
}

bool DriveIsReady(QChar Ch)
{
    const char16_t C = Ch.unicode();
    const char16_t Upper = (C >= u'a' && C <= u'z') ? char16_t(C - u'a' + u'A') : C;
    if (Upper >= u'A' && Upper <= u'Z')
        return QueryDriveTotalSize(QChar(Upper)) != -1;
    // A rooted or network path: nothing to ask.
    return Upper == u'\\' || Upper == u'/';
}

bool PathDriveIsReady(const QString &Path)
{
    // Only the first character is looked at, so the path has to be absolute.
    return !Path.isEmpty() && DriveIsReady(Path.front());
}

bool SafeFileExists(const QString &Path)
{
    // The drive comes first: FileExists isn't reached when it isn't ready.
    return PathDriveIsReady(Path) && FileExists(Path);
}
