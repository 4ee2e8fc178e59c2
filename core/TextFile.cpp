#include "core/TextFile.h"

#include "core/FileError.h"
#include "core/FileTooLargeError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QStringConverter::Encoding ToQtEncoding(TTextEncoding Encoding)
{
    switch (Encoding) {
    case enUtf8:
        return QStringConverter::Utf8;
    case enUtf16LE:
        return QStringConverter::Utf16LE;
    case enUtf16BE:
        return QStringConverter::Utf16BE;
    case enSystem:
        break;
    }
    return QStringConverter::System;
}

QString Tr(const char *Text)
{
    return QCoreApplication::translate("TextFile", Text);
}

QString NativePath(const QString &Path)
{
    return QDir::toNativeSeparators(Path);
}

} // namespace

TDecodedText DecodeText(QByteArrayView Bytes)
{
    TDecodedText Result;
    qsizetype Skip = 0;
    // UTF-32 is none of these files' encodings: its little-endian mark starts with UTF-16's and
    // is read as that; its big-endian one is no mark at all.
    switch (QStringConverter::encodingForData(Bytes).value_or(QStringConverter::System)) {
    case QStringConverter::Utf8:
        Result.Encoding = enUtf8;
        Skip = 3;
        break;
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf32LE:
        Result.Encoding = enUtf16LE;
        Skip = 2;
        break;
    case QStringConverter::Utf16BE:
        Result.Encoding = enUtf16BE;
        Skip = 2;
        break;
    default:
        break;
    }
    QByteArrayView Body = Bytes.sliced(Skip);
    // Half a code unit is no character: it would come back as U+FFFD and be saved from then on.
    if ((Result.Encoding == enUtf16LE || Result.Encoding == enUtf16BE) && Body.size() % 2)
        Body.chop(1);
    // The mark is skipped above; a decoder left to itself would eat a second one as well.
    QStringDecoder Decoder(ToQtEncoding(Result.Encoding),
                           QStringConverter::Flag::Stateless |
                               QStringConverter::Flag::ConvertInitialBom);
    Result.Text = Decoder.decode(Body);
    return Result;
}

QByteArray EncodeText(QStringView Text, TTextEncoding Encoding)
{
    const auto Flags =
        Encoding == enSystem ? QStringConverter::Flag::Default : QStringConverter::Flag::WriteBom;
    QStringEncoder Encoder(ToQtEncoding(Encoding), Flags);
    QByteArray Bytes = Encoder.encode(Text);
    // An empty text still carries its mark, so the file says what it is.
    if (Text.isEmpty()) {
        if (Encoding == enUtf8)
            Bytes = QByteArray("\xEF\xBB\xBF");
        else if (Encoding == enUtf16LE)
            Bytes = QByteArray("\xFF\xFE");
        else if (Encoding == enUtf16BE)
            Bytes = QByteArray("\xFE\xFF");
    }
    return Bytes;
}

QStringList SplitLines(QStringView Text)
{
    QString Breaks = Text.toString();
    Breaks.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList Lines = Breaks.split(u'\n');
    // A final break ends the last line rather than starting an empty one; an empty text has none.
    if (Lines.constLast().isEmpty())
        Lines.removeLast();
    return Lines;
}

bool FileExists(const QString &Path)
{
    const QFileInfo Info(Path);
    return Info.exists() && !Info.isDir();
}

QByteArray ReadFileHead(const QString &Path, qint64 MaxSize, bool &Whole)
{
    const QFileInfo Info(Path);
    if (Info.exists() && !Info.isFile())
        throw TFileError(
            Tr("Cannot open file \"%1\". It is not a regular file.").arg(NativePath(Path)));

    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        throw TFileError(
            Tr("Cannot open file \"%1\". %2").arg(NativePath(Path), File.errorString()));
    // One byte past the limit tells a longer file, also one that grows while we read.
    QByteArray Bytes = File.read(MaxSize + 1);
    if (File.error() != QFileDevice::NoError)
        throw TFileError(
            Tr("Cannot read file \"%1\". %2").arg(NativePath(Path), File.errorString()));
    Whole = Bytes.size() <= MaxSize;
    if (!Whole)
        Bytes.truncate(MaxSize);
    return Bytes;
}

QByteArray ReadFileBytes(const QString &Path, qint64 MaxSize)
{
    bool Whole = false;
    // An absurd file is refused by its size, before anything of it is read.
    QByteArray Bytes =
        QFileInfo(Path).size() > MaxSize ? QByteArray() : ReadFileHead(Path, MaxSize, Whole);
    if (!Whole)
        throw TFileTooLargeError(Tr("Cannot read file \"%1\". It is larger than the %2 bytes "
                                    "such a file can hold, so it was not read.")
                                     .arg(NativePath(Path))
                                     .arg(MaxSize));
    return Bytes;
}

void ReplaceFile(const QString &Path, QByteArrayView Bytes)
{
    QSaveFile File(Path);
    // Only where the folder refuses a new file and the file itself takes writes; everywhere
    // else the file is replaced whole or not at all.
    File.setDirectWriteFallback(true);
    // Unbuffered, so that a full disk shows in write() rather than as an empty commit.
    if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw TFileError(
            Tr("Cannot create file \"%1\". %2").arg(NativePath(Path), File.errorString()));
    qsizetype Written = 0;
    while (Written < Bytes.size()) {
        const qint64 Chunk = File.write(Bytes.data() + Written, Bytes.size() - Written);
        if (Chunk <= 0) {
            const QString Reason = File.errorString();
            File.cancelWriting();
            throw TFileError(Tr("Cannot write file \"%1\". %2").arg(NativePath(Path), Reason));
        }
        Written += Chunk;
    }
    if (!File.commit())
        throw TFileError(
            Tr("Cannot write file \"%1\". %2").arg(NativePath(Path), File.errorString()));
}
