#pragma once

// What the tests may do on this system, and what it does differently from the other: each
// system has its own copy of this header; CMake picks one.

#include <QFile>
#include <QScopeGuard>
#include <QString>

// A path that starts with a letter and a colon names a drive.
constexpr bool HaveDriveLetters = true;
// A link made here is a shortcut: a file of its own.
constexpr bool HaveSymbolicLinks = false;
// Bytes with no byte-order mark are read in the system's ANSI code page.
constexpr bool UnmarkedBytesAreUtf8 = false;
// No mounts here.
constexpr bool HaveMounts = false;

// The box a save that failed at the session's question shows comes after the answer: Windows
// waits five seconds for it, then offers to end the program.
constexpr bool SessionErrorBoxAfterTheAnswer = true;

// No named pipes or permission bits that the tests could make a data file of.
constexpr bool HaveSpecialFiles = false;

inline bool MakePipe(const QString &)
{
    return false;
}

inline auto ActAsUser(const QString &Folder)
{
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadOther | QFile::ExeOther);
    return qScopeGuard([] {});
}
