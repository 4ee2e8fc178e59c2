#include "core/HistoryFile.h"

#include "core/FileError.h"
#include "core/Orvel.h"
#include "core/TextFile.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

QStringList DecodeHistory(QByteArrayView Bytes, bool Whole)
{
    QString Text = DecodeText(Bytes).Text;
    if (!Whole) {
        // A cut through a UTF-16 code unit, a surrogate pair or a UTF-8 sequence lies in the
        // cut line, so it goes with it. The lines before it are those the whole file begins
        // with: a CR at the cut ends its line whether or not an LF follows.
        const qsizetype Break = std::max(Text.lastIndexOf(u'\r'), Text.lastIndexOf(u'\n'));
        Text.truncate(Break + 1);
    }
    return SplitLines(Text);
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
    // A drive not ready, or a relative path, says nothing of whether the file is there: an empty
    // list for it would be saved over the runs it holds.
    if (!PathDriveIsReady(Path))
        throw TFileError(QCoreApplication::translate("TextFile",
                                                     "Cannot open file \"%1\". Its drive is not "
                                                     "ready.")
                             .arg(QDir::toNativeSeparators(Path)));
    if (!FileExists(Path))
        return {};
    bool Whole = false;
    const QByteArray Head = ReadFileHead(Path, HistoryHeadSize, Whole);
    return DecodeHistory(Head, Whole);
}

void SaveHistoryFile(const QString &Path, QStringList &Lines)
{
    while (Lines.size() > MaxHistoryLines)
        Lines.removeLast();
    ReplaceFile(Path, EncodeHistory(Lines));
}
