#include "core/MemIniFile.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsComment(QStringView Trimmed)
{
    return Trimmed.startsWith(u';') || Trimmed.startsWith(u'#');
}

// The name of the section that Line opens, or nothing.
std::optional<QStringView> SectionName(QStringView Line)
{
    const QStringView Trimmed = Line.trimmed();
    if (!Trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype Close = Trimmed.indexOf(u']');
    if (Close < 0)
        return std::nullopt;
    return Trimmed.sliced(1, Close - 1).trimmed();
}

// Where the "=" of a key line is, or -1 for a line that holds no key.
qsizetype FindEquals(QStringView Line)
{
    const QStringView Trimmed = Line.trimmed();
    if (Trimmed.isEmpty() || IsComment(Trimmed) || SectionName(Line))
        return -1;
    return Line.indexOf(u'=');
}

// The first line break of Text, so that a rewrite keeps the file's own; CR LF for none.
QString DetectLineBreak(QStringView Text)
{
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] == u'\n')
            return QStringLiteral("\n");
        if (Text[I] == u'\r')
            return I + 1 < Text.size() && Text[I + 1] == u'\n' ? QStringLiteral("\r\n")
                                                               : QStringLiteral("\r");
    }
    return QStringLiteral("\r\n");
}

} // namespace

std::optional<int> ParseInteger(QStringView Text)
{
    // Qt reads the sign, the "0x" and the digits; "$" is the other mark of hexadecimal here.
    // Qt would also take spaces, a second "0x" or a second sign, and base 0 a leading 0 as
    // octal: only digits may follow the prefix, and the base is said.
    QString Spelled = Text.toString();
    const qsizetype Sign = Spelled.startsWith(u'-') || Spelled.startsWith(u'+') ? 1 : 0;
    if (QStringView(Spelled).sliced(Sign).startsWith(u'$'))
        Spelled.replace(Sign, 1, QStringLiteral("0x"));
    const bool Hexadecimal =
        QStringView(Spelled).sliced(Sign).startsWith(u"0x", Qt::CaseInsensitive);
    const QStringView Digits = QStringView(Spelled).sliced(Sign + (Hexadecimal ? 2 : 0));
    const auto IsDigit = [](QChar Ch) {
        return Ch.unicode() < 128 && std::isxdigit(Ch.unicode());
    };
    if (!std::all_of(Digits.begin(), Digits.end(), IsDigit))
        return std::nullopt;
    bool Ok = false;
    const int Value = Spelled.toInt(&Ok, Hexadecimal ? 16 : 10);
    if (!Ok)
        return std::nullopt;
    return Value;
}

TMemIniFile::TMemIniFile(const QString &FileName) : MFileName(FileName)
{
    if (FileExists(FileName))
        ReadBytes(ReadFileBytes(FileName, MaxIniFileSize));
}

TMemIniFile::TMemIniFile(const QString &FileName, QByteArrayView Bytes) : MFileName(FileName)
{
    ReadBytes(Bytes);
}

void TMemIniFile::ReadBytes(QByteArrayView Bytes)
{
    const TDecodedText Decoded = DecodeText(Bytes);
    MEncoding = Decoded.Encoding;
    MLineBreak = DetectLineBreak(Decoded.Text);
    MLines = SplitLines(Decoded.Text);
}

qsizetype TMemIniFile::FindSection(const QString &Section) const
{
    for (qsizetype I = 0; I < MLines.size(); ++I) {
        const std::optional<QStringView> Name = SectionName(MLines[I]);
        if (Name && Name->compare(Section, Qt::CaseInsensitive) == 0)
            return I;
    }
    return -1;
}

qsizetype TMemIniFile::FindKey(qsizetype Header, const QString &Ident, qsizetype &Equals) const
{
    for (qsizetype I = Header + 1; I < MLines.size() && !SectionName(MLines[I]); ++I) {
        const qsizetype At = FindEquals(MLines[I]);
        if (At >= 0 &&
            QStringView(MLines[I]).first(At).trimmed().compare(Ident, Qt::CaseInsensitive) == 0) {
            Equals = At;
            return I;
        }
    }
    return -1;
}

QString TMemIniFile::ReadString(const QString &Section, const QString &Ident,
                                const QString &Default) const
{
    const qsizetype Header = FindSection(Section);
    if (Header < 0)
        return Default;
    qsizetype Equals = -1;
    const qsizetype Line = FindKey(Header, Ident, Equals);
    if (Line < 0)
        return Default;
    return QStringView(MLines[Line]).sliced(Equals + 1).trimmed().toString();
}

int TMemIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    return ParseInteger(ReadString(Section, Ident, QString())).value_or(Default);
}

bool TMemIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    qsizetype Header = FindSection(Section);
    if (Header < 0) {
        if (!MLines.isEmpty() && !MLines.last().trimmed().isEmpty())
            MLines.append(QString());
        MLines.append(u'[' + Section + u']');
        MLines.append(Ident + u'=' + Value);
        return;
    }
    qsizetype Equals = -1;
    const qsizetype Line = FindKey(Header, Ident, Equals);
    if (Line >= 0) {
        // The key keeps its own spelling and layout; only the value changes.
        QString &Text = MLines[Line];
        qsizetype Start = Equals + 1;
        while (Start < Text.size() && Text[Start].isSpace())
            ++Start;
        Text = Text.first(Start) + Value;
        return;
    }
    // A new key goes after the section's last key, ahead of any blank lines or comments that
    // lead into the next section.
    qsizetype After = Header;
    for (qsizetype I = Header + 1; I < MLines.size() && !SectionName(MLines[I]); ++I) {
        if (FindEquals(MLines[I]) >= 0)
            After = I;
    }
    MLines.insert(After + 1, Ident + u'=' + Value);
}

void TMemIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TMemIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::UpdateFile() const
{
    ReplaceFile(MFileName, FileBytes());
}

QByteArray TMemIniFile::FileBytes() const
{
    QString Text;
    for (const QString &Line : MLines)
        Text += Line + MLineBreak;
    return EncodeText(Text, MEncoding);
}
