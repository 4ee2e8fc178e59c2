// Any bytes as "Palmora.ini", then the settings save on top of them: reading never fails,
// the values written read back the same, every other value in the file survives, and a file
// written and read again writes back the very same bytes.
//
// The input is the file followed by the values to write; a few names to look up before and
// after come from the input too.

#include "core/FileError.h"
#include "core/MemIniFile.h"
#include "helpers/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

const QString WindowSection = QStringLiteral("Window");
const QStringList WindowKeys{"Top", "Left", "Height", "Width", "MAX"};

const QString &Folder()
{
    // In memory where the system has such a place: every input is a file written and read.
    static QTemporaryDir Dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/fuzz-ini-XXXXXX")
                                                       : QDir::tempPath() + "/fuzz-ini-XXXXXX");
    static const QString Path = Dir.path();
    return Path;
}

QByteArray ReadAll(const QString &Path)
{
    const std::optional<QByteArray> Bytes = ReadWholeFile(Path);
    if (!Bytes)
        std::abort();
    return *Bytes;
}

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    FuzzedDataProvider Input(Data, Size);
    const std::string Names = Input.ConsumeRandomLengthString(64);
    const std::string FileBytes = Input.ConsumeRandomLengthString(MaxIniFileSize + 16);
    const QString Path = Folder() + QStringLiteral("/Palmora.ini");
    Check(WriteWholeFile(Path, QByteArray::fromStdString(FileBytes)));

    std::optional<TMemIniFile> Ini;
    try {
        Ini.emplace(Path);
    } catch (const TFileError &) {
        Check(FileBytes.size() > size_t(MaxIniFileSize));
        return 0;
    }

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
    const QStringList Before = Watched(*Ini);

    QList<int> Values;
    for (const QString &Key : WindowKeys) {
        Values << Input.ConsumeIntegral<int>();
        Ini->WriteInteger(WindowSection, Key, Values.last());
    }
    try {
        Ini->UpdateFile();
    } catch (const TFileError &) {
        std::abort();
    }

    const TMemIniFile Again(Path);
    for (qsizetype I = 0; I < WindowKeys.size(); ++I)
        Check(Again.ReadInteger(WindowSection, WindowKeys[I], ~Values[I]) == Values[I]);
    if (!OtherIsWritten)
        Check(Watched(Again) == Before);

    // Read back and written again unchanged, the file is the same to the byte.
    const QByteArray Written = ReadAll(Path);
    Again.UpdateFile();
    Check(ReadAll(Path) == Written);
    return 0;
}
