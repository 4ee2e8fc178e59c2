#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// Whole files as the tests put them down and read them back: plain QFile, so that what the
// program's own file code does is what is tested.

inline bool WriteWholeFile(const QString &Path, const QByteArray &Bytes)
{
    QFile File(Path);
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           File.write(Bytes) == Bytes.size();
}

inline std::optional<QByteArray> ReadWholeFile(const QString &Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return std::nullopt;
    return File.readAll();
}
