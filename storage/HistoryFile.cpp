/*
 * Converts the history between lines and file bytes, and loads and saves it through the shared
 * text-file routines.
 */
#include "storage/HistoryFile.h"

#include "platform/TextFile.h"
#include "support/Orvel.h"

QStringList DecodeHistory(QByteArrayView Bytes)
{
    return SplitLines(DecodeText(Bytes).Text);
}

QByteArray EncodeHistory(const QStringList &Lines)
{
    QString Text;
    for (const QString &Line : Lines)
        Text += Line + QStringLiteral("\r\n");
    return EncodeText(Text, enUtf16LE);
}

QStringList LoadHistoryFile(const QString &Path)
{
    if (!SafeFileExists(Path))
        return {};
    return DecodeHistory(ReadFileBytes(Path, MaxHistoryFileSize));
}

void SaveHistoryFile(const QString &Path, QStringList &Lines)
{
    // The newest come first, so cutting from the end drops the oldest; the caller's list stays cut
    // even if the write fails.
    while (Lines.size() > MaxHistoryLines)
        Lines.removeLast();
    ReplaceFile(Path, EncodeHistory(Lines));
}
