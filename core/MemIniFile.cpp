#include "core/MemIniFile.h"

#include <limits>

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
qsizetype EqualsOf(QStringView Line)
{
    const QStringView Trimmed = Line.trimmed();
    if (Trimmed.isEmpty() || IsComment(Trimmed) || SectionName(Line))
        return -1;
    return Line.indexOf(u'=');
}

// The first line break of Text, so that a rewrite keeps the file's own; CR LF for none.
QString LineBreakOf(QStringView Text)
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

int DigitValue(QChar Ch)
{
    const char16_t C = Ch.unicode();
    if (C >= u'0' && C <= u'9')
        return C - u'0';
    if (C >= u'a' && C <= u'f')
        return C - u'a' + 10;
    if (C >= u'A' && C <= u'F')
        return C - u'A' + 10;
    return 16;
}

} // namespace

std::optional<int> ParseInteger(QStringView Text)
{
    qsizetype I = 0;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == u'-' || Text[I] == u'+')) {
        Negative = Text[I] == u'-';
        ++I;
    }
    int Base = 10;
    if (Text.sliced(I).startsWith(u"0x", Qt::CaseInsensitive)) {
        Base = 16;
        I += 2;
    } else if (I < Text.size() && Text[I] == u'$') {
        Base = 16;
        ++I;
    }
    if (I == Text.size())
        return std::nullopt;
    // Past every magnitude an int can hold; checked at each digit, so nothing overflows.
    constexpr qint64 Limit = qint64(std::numeric_limits<int>::max()) + 2;
    qint64 Value = 0;
    for (; I < Text.size(); ++I) {
        const int Digit = DigitValue(Text[I]);
        if (Digit >= Base)
            return std::nullopt;
        Value = Value * Base + Digit;
        if (Value >= Limit)
            return std::nullopt;
    }
    if (Negative)
        Value = -Value;
    if (Value < std::numeric_limits<int>::min() || Value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(Value);
}

TMemIniFile::TMemIniFile(const QString &FileName) : MFileName(FileName)
{
    if (!FileExists(FileName))
        return;
    const TDecodedText Decoded = DecodeText(ReadFileBytes(FileName, MaxIniFileSize));
    MEncoding = Decoded.Encoding;
    MLineBreak = LineBreakOf(Decoded.Text);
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
        const qsizetype At = EqualsOf(MLines[I]);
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
        if (EqualsOf(MLines[I]) >= 0)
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
    QString Text;
    for (const QString &Line : MLines)
        Text += Line + MLineBreak;
    ReplaceFile(MFileName, EncodeText(Text, MEncoding));
}
