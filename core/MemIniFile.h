#pragma once

#include "core/TextFile.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Settings files are a few lines, but one that others write to may grow: parsing is linear,
// so only an absurd file is refused.
constexpr qint64 MaxIniFileSize = 16 * 1024 * 1024;

// An INI file held in memory: read whole when made, changed in memory, written back whole by
// UpdateFile. Section and key names match without regard to case. Every line that is not
// written to (other sections and keys, comments, blank and stray lines) goes back with its
// text as it was, in the file's own encoding; every line, the last one too, ends in the file's
// first line break.
class TMemIniFile
{
public:
    // Reads FileName; a missing file (or a folder of that name) gives an empty set of values.
    // Throws TFileError when the file exists but can't be read, TFileTooLargeError when it is
    // larger than MaxIniFileSize.
    explicit TMemIniFile(const QString &FileName);
    // The file FileName as if it held Bytes, without reading it.
    TMemIniFile(const QString &FileName, QByteArrayView Bytes);

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const;
    // Decimal, or hexadecimal after "0x" or "$"; anything else gives Default.
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    // An integer, true when not 0.
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;

    void WriteString(const QString &Section, const QString &Ident, const QString &Value);
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    void WriteBool(const QString &Section, const QString &Ident, bool Value);

    // Replaces the file with the text in memory: a file that was read keeps its encoding, a new
    // one is written in the system's code page without a byte-order mark. Atomic: on failure
    // the old file is left whole. Throws TFileError.
    void UpdateFile() const;
    // What UpdateFile writes.
    QByteArray FileBytes() const;

    TTextEncoding Encoding() const { return MEncoding; }

private:
    void ReadBytes(QByteArrayView Bytes);
    qsizetype FindSection(const QString &Section) const;
    qsizetype FindKey(qsizetype Header, const QString &Ident, qsizetype &Equals) const;

    QString MFileName;
    TTextEncoding MEncoding = enSystem;
    QString MLineBreak = QStringLiteral("\r\n");
    QStringList MLines;
};

// The signed 32-bit integer that Text spells in decimal, or in hexadecimal after "0x" or "$",
// with an optional sign; nothing for any other text or a value out of range.
std::optional<int> ParseInteger(QStringView Text);
