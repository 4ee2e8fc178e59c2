#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// The system's text files: the encoding told by a byte-order mark, the system code page
// without one, and files replaced as a whole or not at all.

enum TTextEncoding
{
    enSystem,
    enUtf8,
    enUtf16LE,
    enUtf16BE
};

struct TDecodedText
{
    QString Text;
    TTextEncoding Encoding = enSystem;
};

// Takes the encoding from a UTF-8 or UTF-16 byte-order mark, else the system code page.
// Invalid sequences become U+FFFD; nothing here fails.
TDecodedText DecodeText(QByteArrayView Bytes);

// The text in Encoding; the Unicode encodings begin with their byte-order mark.
QByteArray EncodeText(QStringView Text, TTextEncoding Encoding);

// Lines split at CR LF, CR or LF; a final line break adds no empty line.
QStringList SplitLines(QStringView Text);

// The whole of a regular file, at most MaxSize bytes. Throws TFileError when the file can't
// be read, is not a regular file or is larger, so that a device or a pipe can't hang us.
QByteArray ReadFileBytes(const QString &Path, qint64 MaxSize);

// Replaces Path with Bytes atomically: afterwards the file holds either all of Bytes or, on
// any failure, exactly what it held before. Throws TFileError on failure.
void ReplaceFile(const QString &Path, QByteArrayView Bytes);
