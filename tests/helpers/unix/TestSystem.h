#pragma once

// What the tests may do on this system, and what it does differently from the other: each
// system has its own copy of this header; CMake picks one.

#include <QFile>
#include <QScopeGuard>
#include <QString>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// A path that starts with a letter and a colon names a drive.
constexpr bool HaveDriveLetters = false;
// Symbolic links are followed, rather than being files of their own (shortcuts).
constexpr bool HaveSymbolicLinks = true;
// Bytes with no byte-order mark read as UTF-8, Qt's system encoding here, rather than in the
// system's code page.
constexpr bool UnmarkedBytesAreUtf8 = true;
// The tests may mount a filesystem (tmpfs, a read-only bind) where the system lets them.
constexpr bool HaveMounts = true;

// The box a save that failed at the session's question shows comes within the interaction the
// session manager granted, before the answer.
constexpr bool SessionErrorBoxAfterTheAnswer = false;

// What the tests put where a data file should be, made the way the system allows: a named pipe,
// and files the user may not read or write, which root would pass by.
constexpr bool HaveSpecialFiles = true;

// A named pipe: no regular file, and a plain reader would wait on it for ever.
inline bool MakePipe(const QString &Path)
{
    return mkfifo(QFile::encodeName(Path).constData(), 0600) == 0;
}

// Leaves files to their permission bits: root acts as nobody for this thread's file access
// while the result lives. Folder becomes readable to everyone, so that what is below it can be
// reached.
inline auto ActAsUser(const QString &Folder)
{
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadOther | QFile::ExeOther);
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
}
