// Saves the history file over and over through the program's own storage code, for a test
// that kills it at random moments. Every line of a version carries the version's number, and
// the lines are long, so that a save lasts long enough to be caught halfway.
//
//   save_loop write FOLDER   saves versions N+1, N+2, ... where N is the version in the file
//   save_loop check FOLDER   prints the version in the file (0 for none); fails unless the
//                            file is exactly one whole version

#include "platform/FileError.h"
#include "storage/HistoryFile.h"

#include <QFile>
#include <QTextStream>

namespace {

constexpr int LineLength = 20000;

QStringList Version(qint64 N)
{
    QStringList Lines;
    for (int I = 0; I < MaxHistoryLines; ++I)
        Lines << QStringLiteral("%1 %2 ").arg(N).arg(I).leftJustified(LineLength, u'#');
    return Lines;
}

// The version the file holds, 0 when there is none, -1 when it is no whole version.
qint64 FindVersion(const QString &Path)
{
    if (!QFile::exists(Path))
        return 0;
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray Bytes = File.readAll();
    const QStringList Lines = DecodeHistory(Bytes);
    if (Lines.isEmpty())
        return -1;
    bool Ok = false;
    const qint64 N = Lines.first().section(u' ', 0, 0).toLongLong(&Ok);
    if (!Ok || N <= 0 || Bytes != EncodeHistory(Version(N)))
        return -1;
    return N;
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
    const QString Path = QString::fromLocal8Bit(argv[2]) + u'/' + HistoryFileName;

    const qint64 Found = FindVersion(Path);
    if (Mode == u"check") {
        if (Found < 0) {
            Err << "torn: " << Path << " is no whole version\n";
            return 1;
        }
        Out << Found << '\n';
        return 0;
    }
    if (Mode != u"write" || Found < 0) {
        Err << "save_loop: nothing whole to start from\n";
        return 2;
    }
    try {
        for (qint64 N = Found + 1;; ++N) {
            QStringList Lines = Version(N);
            SaveHistoryFile(Path, Lines);
        }
    } catch (const TFileError &Error) {
        Err << Error.Message() << '\n';
    }
    return 1;
}
