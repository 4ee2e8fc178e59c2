#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// "DayTime.log": the completed runs, newest first, one per line.

inline const QString HistoryFileName = QStringLiteral("DayTime.log");
constexpr int MaxHistoryLines = 14;
// How much of the file is read. Fourteen lines take well under a kilobyte; of a larger file
// only its head matters, since only its newest lines are kept, and more would only slow the
// first paint of the list.
constexpr qint64 HistoryHeadSize = 64 * 1024;

// The lines of Bytes. When Bytes is only the head of the file (Whole false), the last line
// may be cut anywhere, even inside a character: only the lines ended by a line break count.
QStringList DecodeHistory(QByteArrayView Bytes, bool Whole = true);
// UTF-16 little-endian with its mark, every line ending in CR LF.
QByteArray EncodeHistory(const QStringList &Lines);

// The lines of the file at Path, or of its first HistoryHeadSize bytes; an empty list when
// there is no such file. Throws TFileError when it exists but can't be read, or when its drive
// is not ready, since a file may still be there.
QStringList LoadHistoryFile(const QString &Path);

// Cuts Lines to the newest MaxHistoryLines and replaces the file at Path with them.
// Throws TFileError when the file can't be written; the old file is then left whole.
void SaveHistoryFile(const QString &Path, QStringList &Lines);
