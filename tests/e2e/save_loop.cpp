// Saves the history file and the settings file over and over through the program's own
// storage code, in the order the program saves them at close, for a test that kills it at
// random moments. Every line of a version carries the version's number, and the files are
// padded, so that a save lasts long enough to be caught halfway.
//
//   save_loop write FOLDER   saves versions N+1, N+2, ... where N is the version of the history,
//                            and tells on stdout, line by line, before each save begins and once
//                            both files are saved: "history N", "settings N", "saved N"
//   save_loop check FOLDER   prints the versions of the history and of the settings (0 for no
//                            file); fails unless each file is exactly one whole version

#include "core/FileError.h"
#include "core/HistoryFile.h"
#include "core/MemIniFile.h"
#include "ui/WindowSettings.h"

#include <QFile>
#include <QTextStream>

namespace {

constexpr int LineLength = 20000;
constexpr int PadLength = 40000;
const QStringList SettingsKeys{"Top", "Left", "Height", "Width", "MAX"};

QStringList Version(qint64 N)
{
    QStringList Lines;
    for (int I = 0; I < MaxHistoryLines; ++I)
        Lines << QStringLiteral("%1 %2 ").arg(N).arg(I).leftJustified(LineLength, u'#');
    return Lines;
}

QString Pad(qint64 N)
{
    return QString::number(N).leftJustified(PadLength, u'#');
}

void SaveSettings(const QString &Path, qint64 N)
{
    TMemIniFile Ini(Path);
    for (const QString &Key : SettingsKeys)
        Ini.WriteInteger(WindowSection, Key, int(N));
    Ini.WriteString(WindowSection, QStringLiteral("Pad"), Pad(N));
    Ini.UpdateFile();
}

QByteArray SettingsText(qint64 N)
{
    QString Text = u'[' + WindowSection + QStringLiteral("]\r\n");
    for (const QString &Key : SettingsKeys)
        Text += Key + u'=' + QString::number(N) + QStringLiteral("\r\n");
    Text += QStringLiteral("Pad=") + Pad(N) + QStringLiteral("\r\n");
    return Text.toUtf8();
}

QByteArray ReadAll(const QString &Path, bool &Ok)
{
    QFile File(Path);
    Ok = File.open(QIODevice::ReadOnly);
    return Ok ? File.readAll() : QByteArray();
}

// The version a file holds, 0 when there is none, -1 when it is no whole version.
qint64 HistoryVersion(const QString &Path)
{
    if (!QFile::exists(Path))
        return 0;
    bool Ok = false;
    const QByteArray Bytes = ReadAll(Path, Ok);
    const QStringList Lines = DecodeHistory(Bytes);
    if (!Ok || Lines.isEmpty())
        return -1;
    const qint64 N = Lines.first().section(u' ', 0, 0).toLongLong(&Ok);
    return Ok && N > 0 && Bytes == EncodeHistory(Version(N)) ? N : -1;
}

qint64 SettingsVersion(const QString &Path)
{
    if (!QFile::exists(Path))
        return 0;
    bool Ok = false;
    const QByteArray Bytes = ReadAll(Path, Ok);
    if (!Ok)
        return -1;
    try {
        const int N = TMemIniFile(Path).ReadInteger(WindowSection, QStringLiteral("Top"), -1);
        return N > 0 && Bytes == SettingsText(N) ? N : -1;
    } catch (const TFileError &) {
        return -1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QTextStream Out(stdout);
    QTextStream Err(stderr);
    if (argc != 3) {
        Err << "usage: save_loop write|check FOLDER\n";
        return 2;
    }
    const QString Mode = QString::fromLocal8Bit(argv[1]);
    const QString Folder = QString::fromLocal8Bit(argv[2]) + u'/';
    const QString HistoryPath = Folder + HistoryFileName;
    const QString SettingsPath = Folder + SettingsFileName;

    const qint64 History = HistoryVersion(HistoryPath);
    const qint64 Settings = SettingsVersion(SettingsPath);
    if (Mode == u"check") {
        if (History < 0 || Settings < 0) {
            Err << "torn: " << (History < 0 ? HistoryPath : SettingsPath)
                << " is no whole version\n";
            return 1;
        }
        Out << History << ' ' << Settings << '\n';
        return 0;
    }
    if (Mode != u"write" || History < 0 || Settings < 0) {
        Err << "save_loop: nothing whole to start from\n";
        return 2;
    }
    try {
        const auto Report = [&Out](const char *What, qint64 N) {
            Out << What << ' ' << N << '\n';
            Out.flush();
        };
        for (qint64 N = History + 1;; ++N) {
            QStringList Lines = Version(N);
            Report("history", N);
            SaveHistoryFile(HistoryPath, Lines);
            Report("settings", N);
            SaveSettings(SettingsPath, N);
            Report("saved", N);
        }
    } catch (const TFileError &Error) {
        Err << Error.Message() << '\n';
    }
    return 1;
}
