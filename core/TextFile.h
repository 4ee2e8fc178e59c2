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

// Takes the encoding from a UTF-8 or UTF-16 byte-order mark, else the system code page (on
// Windows the ANSI code page; elsewhere Qt's system encoding is always UTF-8). Invalid sequences
// become U+FFFD; a stray last byte of UTF-16 is dropped; nothing here fails.
TDecodedText DecodeText(QByteArrayView Bytes);

// The text in Encoding; the Unicode encodings begin with their byte-order mark.
QByteArray EncodeText(QStringView Text, TTextEncoding Encoding);

// Lines split at CR LF, CR or LF; a final line break adds no empty line.
QStringList SplitLines(QStringView Text);

// The system's file test: true for anything at Path that is not a folder (symbolic links
// followed), so that a folder of that name counts as no file.
bool FileExists(const QString &Path);

// The first MaxSize bytes of a regular file; Whole tells whether that was all of it. Throws
// TFileError when the file can't be read or is not a regular file, so that a device or a pipe
// can't hang us.
QByteArray ReadFileHead(const QString &Path, qint64 MaxSize, bool &Whole);

// The whole of a regular file. Throws TFileError as ReadFileHead does, and TFileTooLargeError
// when it holds more than MaxSize bytes.
QByteArray ReadFileBytes(const QString &Path, qint64 MaxSize);

// Replaces Path with Bytes atomically: afterwards the file holds either all of Bytes or, on
// any failure, exactly what it held before. Where no new file can be made beside it (a folder
// the user may not write to) but the file itself may be written, it is written in place.
// Throws TFileError on failure.
void ReplaceFile(const QString &Path, QByteArrayView Bytes);
