#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// "DayTime.log": the completed runs, newest first, one per line.

inline const QString HistoryFileName = QStringLiteral("DayTime.log");
constexpr int MaxHistoryLines = 14;
// Fourteen lines take well under a kilobyte; a file far larger is not a history, and a
// longer line would only slow the first paint of the list.
constexpr qint64 MaxHistoryFileSize = 64 * 1024;

QStringList DecodeHistory(QByteArrayView Bytes);
// UTF-16 little-endian with its mark, every line ending in CR LF.
QByteArray EncodeHistory(const QStringList &Lines);

// The lines of the file at Path, or an empty list when there is no such file or its drive is
// not ready. Throws TFileError when it exists but can't be read.
QStringList LoadHistoryFile(const QString &Path);

// Cuts Lines to the newest MaxHistoryLines and replaces the file at Path with them.
// Throws TFileError when the file can't be written; the old file is then left whole.
void SaveHistoryFile(const QString &Path, QStringList &Lines);
