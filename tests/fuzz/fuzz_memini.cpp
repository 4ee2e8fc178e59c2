// Any bytes as "Palmora.ini", then the settings save on top of them, all in memory: reading
// never fails, the values written read back the same, every other value in the file survives,
// every line the save does not write goes back as it was and in its place, and a file written
// and read again writes back the very same bytes. Reading and replacing the real file is left
// to the unit tests: through the file system a fuzzer explores a hundredth as much.
//
// The input is the file followed by the values to write; a few names to look up before and
// after come from the input too.

#include "core/MemIniFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

namespace {

const QString FileName = QStringLiteral("Palmora.ini");
const QString WindowSection = QStringLiteral("Window");
const QStringList WindowKeys{"Top", "Left", "Height", "Width", "MAX"};

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

QStringList LinesOf(QByteArrayView Bytes)
{
    return SplitLines(DecodeText(Bytes).Text);
}

// The written key that Line sets, as "Key=Value" with any spaces after the "=", or -1.
qsizetype WrittenKeyOf(QStringView Line)
{
    const qsizetype Equals = Line.indexOf(u'=');
    if (Equals < 0)
        return -1;
    const QStringView Key = Line.first(Equals).trimmed();
    for (qsizetype I = 0; I < WindowKeys.size(); ++I) {
        if (Key.compare(WindowKeys[I], Qt::CaseInsensitive) == 0)
            return I;
    }
    return -1;
}

// Before against After, the file's lines before and after the save: After is Before with some
// of the written keys' lines given new values in place, and the others added, with at most a
// new section header and a blank line before it.
bool KeepsEveryOtherLine(const QStringList &Before, const QStringList &After)
{
    qsizetype I = 0;
    qsizetype Written = 0;
    for (const QString &Line : After) {
        if (I < Before.size() && Line == Before[I]) {
            ++I;
            continue;
        }
        const qsizetype Key = WrittenKeyOf(Line);
        if (Key >= 0) {
            ++Written;
            // A key line changed in place takes the place of the old one.
            if (I < Before.size() && WrittenKeyOf(Before[I]) == Key)
                ++I;
            continue;
        }
        if (Line.trimmed().isEmpty() || Line == u'[' + WindowSection + u']')
            continue;
        return false;
    }
    return I == Before.size() && Written <= WindowKeys.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    FuzzedDataProvider Input(Data, Size);
    const std::string Names = Input.ConsumeRandomLengthString(64);
    const std::string FileBytes = Input.ConsumeRandomLengthString(64 * 1024);
    const QByteArrayView Bytes(FileBytes.data(), qsizetype(FileBytes.size()));
    TMemIniFile Ini(FileName, Bytes);

    // Names to watch: a section and a key taken from the input, and the section the program
    // writes under other keys.
    const QStringList Parts = QString::fromUtf8(Names.data(), qsizetype(Names.size())).split(u'|');
    const QString OtherSection = Parts.value(0);
    const QString OtherKey = Parts.value(1);
    const auto Watched = [&](const TMemIniFile &File) {
        return QStringList{File.ReadString(OtherSection, OtherKey, QStringLiteral("\x01")),
                           File.ReadString(WindowSection, OtherKey, QStringLiteral("\x01"))};
    };
    const bool OtherIsWritten = WindowKeys.contains(OtherKey, Qt::CaseInsensitive);
    const QStringList Before = Watched(Ini);

    // Read and written back with nothing changed, every line is as it was.
    const QStringList Lines = LinesOf(Bytes);
    Check(LinesOf(Ini.FileBytes()) == Lines);

    QList<int> Values;
    for (const QString &Key : WindowKeys) {
        Values << Input.ConsumeIntegral<int>();
        Ini.WriteInteger(WindowSection, Key, Values.last());
    }
    const QByteArray Written = Ini.FileBytes();
    const TMemIniFile Again(FileName, Written);
    for (qsizetype I = 0; I < WindowKeys.size(); ++I)
        Check(Again.ReadInteger(WindowSection, WindowKeys[I], ~Values[I]) == Values[I]);
    if (!OtherIsWritten)
        Check(Watched(Again) == Before);
    Check(Again.Encoding() == Ini.Encoding());
    Check(KeepsEveryOtherLine(Lines, LinesOf(Written)));

    // Read back and written again unchanged, the file is the same to the byte.
    Check(Again.FileBytes() == Written);
    return 0;
}
