#pragma once

// What the tests put where a data file should be, made the way the system allows: a named pipe,
// and files the user may not read or write, which root would pass by.

#include <QFile>
#include <QScopeGuard>
#include <QString>

#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
constexpr bool HaveSpecialFiles = true;
#else
constexpr bool HaveSpecialFiles = false;
#endif

// A named pipe: no regular file, and a plain reader would wait on it for ever.
inline bool MakePipe(const QString &Path)
{
#ifdef Q_OS_LINUX
    return mkfifo(QFile::encodeName(Path).constData(), 0600) == 0;
#else
    Q_UNUSED(Path);
    return false;
#endif
}

// Leaves files to their permission bits: root acts as nobody for this thread's file access
// while the result lives. Folder becomes readable to everyone, so that what is below it can be
// reached.
inline auto ActAsUser(const QString &Folder)
{
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadOther | QFile::ExeOther);
#ifdef Q_OS_LINUX
    const bool Root = geteuid() == 0;
    if (Root) {
        setfsgid(65534);
        setfsuid(65534);
    }
    return qScopeGuard([Root] {
        if (Root) {
            setfsuid(0);
            setfsgid(0);
        }
    });
#else
    return qScopeGuard([] {});
#endif
}
