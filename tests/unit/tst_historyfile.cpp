#include "TestSystem.h"
#include "core/FileError.h"
#include "core/HistoryFile.h"
#include "core/TextFile.h"
#include "helpers/TestFiles.h"
#include "helpers/TestSkip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

QByteArray Utf16LE(const QString &Text)
{
    return QStringEncoder(QStringConverter::Utf16LE).encode(Text);
}

QByteArray Utf16BE(const QString &Text)
{
    return QStringEncoder(QStringConverter::Utf16BE).encode(Text);
}

void WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QVERIFY(WriteWholeFile(Path, Bytes));
}

QByteArray ReadFile(const QString &Path)
{
    return ReadWholeFile(Path).value_or(QByteArray());
}

QStringList Entries(int Count, int First = 0)
{
    QStringList Lines;
    for (int I = First; I < First + Count; ++I)
        Lines << QStringLiteral("2024/03/%1 21:55").arg(I + 1, 2, 10, QChar(u'0'));
    return Lines;
}

// The head of a large history: Lines, then padding lines up to where a line made of Cut is cut
// by the end of the head, then more padding up to Size bytes. Head gives the lines a bounded
// reader keeps.
QByteArray LargeHistory(TTextEncoding Encoding, const QStringList &Lines, const QString &Cut,
                        int CutInto, qint64 Size, QStringList &Head)
{
    const auto Encode = [Encoding](const QString &Text) {
        return EncodeText(Text, Encoding).sliced(EncodeText(QString(), Encoding).size());
    };
    QByteArray Bytes = EncodeText(QString(), Encoding);
    Head = Lines;
    for (const QString &Line : Lines)
        Bytes += Encode(Line + "\r\n");
    const QString Padding(40, u'#');
    const qint64 CutAt = HistoryHeadSize - CutInto;
    while (Bytes.size() + Encode(Padding + "\r\n").size() * 2 <= CutAt) {
        Bytes += Encode(Padding + "\r\n");
        Head << Padding;
    }
    // One line that ends the padding exactly where the cut line begins.
    const qint64 Unit = Encode("#").size();
    const QString Last((CutAt - Bytes.size()) / Unit - 2, u'#');
    Bytes += Encode(Last + "\r\n");
    Head << Last;
    if (Bytes.size() != CutAt)
        return QByteArray();
    Bytes += Encode(Cut);
    const QByteArray More = Encode(Padding + "\r\n").repeated(1000);
    while (Bytes.size() < Size)
        Bytes += More;
    return Bytes;
}

// Puts something at Path where a history file should be; false when it couldn't.
using TMakeFile = std::function<bool(const QString &Path)>;

enum TFaultKind
{
    fkReadOnlyFolder,
    fkFullDisk,
    fkPathIsAFolder
};

// Runs a command as root would; false when this machine doesn't allow it.
bool Run(const QString &Program, const QStringList &Arguments)
{
    QProcess Process;
    Process.start(Program, Arguments);
    return Process.waitForFinished(10000) && Process.exitStatus() == QProcess::NormalExit &&
           Process.exitCode() == 0;
}

} // namespace

Q_DECLARE_METATYPE(TMakeFile)

class THistoryFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void Decodes_data();
    void Decodes();
    void EncodesUtf16WithMarkAndCrLf();
    void SaveKeepsTheFourteenNewest();
    void RoundTripKeepsEveryLine();
    void NoFileIsAnEmptyHistory_data();
    void NoFileIsAnEmptyHistory();
    void WhatCantBeReadIsAnError_data();
    void WhatCantBeReadIsAnError();
    void ARelativePathIsNoMissingFile();
    void LargeFileKeepsItsNewestLines_data();
    void LargeFileKeepsItsNewestLines();
    void LongLineLoads();
    void WritesInPlaceWhereOnlyTheFileIsWritable_data();
    void WritesInPlaceWhereOnlyTheFileIsWritable();
    void FailedSaveLeavesTheOldFileWhole_data();
    void FailedSaveLeavesTheOldFileWhole();

private:
    QString Path() const { return MDir->filePath(HistoryFileName); }
    std::unique_ptr<QTemporaryDir> MDir;
    QString MMounted;
};

void THistoryFileTest::init()
{
    MDir = std::make_unique<QTemporaryDir>();
    QVERIFY(MDir->isValid());
}

void THistoryFileTest::cleanup()
{
    if (!MMounted.isEmpty())
        Run("umount", {MMounted});
    MMounted.clear();
    MDir.reset();
}

void THistoryFileTest::Decodes_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QStringList>("Lines");

    const QStringList Two{"2024/03/05 21:55", "2024/03/04 07:00"};
    QTest::newRow("UTF-16 LE, CR LF")
        << QByteArray("\xFF\xFE") + Utf16LE("2024/03/05 21:55\r\n2024/03/04 07:00\r\n") << Two;
    QTest::newRow("UTF-16 BE, LF")
        << QByteArray("\xFE\xFF") + Utf16BE("2024/03/05 21:55\n2024/03/04 07:00\n") << Two;
    QTest::newRow("UTF-8 mark, CR")
        << QByteArray("\xEF\xBB\xBF") + "2024/03/05 21:55\r2024/03/04 07:00" << Two;
    if (UnmarkedBytesAreUtf8)
        QTest::newRow("no mark: UTF-8, Qt's system encoding here")
            << QString("2024/03/05 21:55\n終了\n").toUtf8()
            << QStringList{"2024/03/05 21:55", "終了"};
    else // the system's ANSI code page: ASCII reads the same in every one of them
        QTest::newRow("no mark: the ANSI code page")
            << QByteArray("2024/03/05 21:55\nend\n") << QStringList{"2024/03/05 21:55", "end"};
    QTest::newRow("mixed breaks, blank lines kept")
        << QByteArray("a\r\n\r\nb\rc\n\nd") << QStringList{"a", "", "b", "c", "", "d"};
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("mark only") << QByteArray("\xFF\xFE") << QStringList{};
    QTest::newRow("one blank line") << QByteArray("\xFF\xFE\r\0\n\0", 6) << QStringList{""};
    QTest::newRow("edited by hand")
        << QByteArray("\xFF\xFE") + Utf16LE("  my note \t\r\n") << QStringList{"  my note \t"};
    // Only the first mark tells the encoding; one more is a character of the first line.
    QTest::newRow("second mark is text") << QByteArray("\xFF\xFE\xFF\xFE") + Utf16LE("a\r\n")
                                         << QStringList{QChar(0xFEFF) + QString("a")};
    QTest::newRow("second UTF-8 mark is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") + "a"
                                               << QStringList{QChar(0xFEFF) + QString("a")};

    // Bad bytes never fail: each gives what a reader can make of it.
    const QString Bad(QChar::ReplacementCharacter);
    // Half a code unit is no character: dropped, not kept as U+FFFD from then on.
    QTest::newRow("odd UTF-16 length") << QByteArray("\xFF\xFE"
                                                     "a\0b",
                                                     5)
                                       << QStringList{"a"};
    // What starts like a UTF-32 mark is still UTF-16's: a NUL character follows it.
    QTest::newRow("UTF-32 LE mark")
        << QByteArray("\xFF\xFE\0\0a\0", 6) << QStringList{QString(QChar(0)) + "a"};
    QTest::newRow("stray byte after the last line")
        << QByteArray("\xFE\xFF") + Utf16BE("2024/03/05 21:55\r\n") + "\n"
        << QStringList{"2024/03/05 21:55"};
    // Lone surrogates are kept as they are, so that a rewrite gives the same bytes back.
    QTest::newRow("lone high surrogate") << QByteArray("\xFF\xFE"
                                                       "\x3D\xD8"
                                                       "x\0",
                                                       6)
                                         << QStringList{QChar(0xD83D) + QString("x")};
    QTest::newRow("lone low surrogate") << QByteArray("\xFE\xFF"
                                                      "\xDE\x00"
                                                      "\0y",
                                                      6)
                                        << QStringList{QChar(0xDE00) + QString("y")};
    if (UnmarkedBytesAreUtf8) // elsewhere the system's code page decides what a byte means
        QTest::newRow("invalid UTF-8")
            << QByteArray("a\xC3(b\xFF\n") << QStringList{"a" + Bad + "(b" + Bad};
    QTest::newRow("NUL bytes") << QByteArray("a\0b\n", 4)
                               << QStringList{QString("a") + QChar(0) + "b"};
}

void THistoryFileTest::Decodes()
{
    QFETCH(QByteArray, Bytes);
    QTEST(DecodeHistory(Bytes), "Lines");
}

void THistoryFileTest::EncodesUtf16WithMarkAndCrLf()
{
    QCOMPARE(EncodeHistory({}), QByteArray("\xFF\xFE"));
    QCOMPARE(EncodeHistory({"2024/03/05 21:55"}),
             QByteArray(
                 "\xFF\xFE"
                 "2\0000\0002\0004\000/\0000\0003\000/\0000\0005\000 \0002\0001\000:\0005\0005\000"
                 "\r\0\n\0",
                 38));
    QCOMPARE(EncodeHistory({"", "終了"}), QByteArray("\xFF\xFE\r\0\n\0", 6) + Utf16LE("終了\r\n"));
}

void THistoryFileTest::SaveKeepsTheFourteenNewest()
{
    QStringList Lines = Entries(20);
    SaveHistoryFile(Path(), Lines);
    QCOMPARE(Lines, Entries(14));
    QCOMPARE(ReadFile(Path()), EncodeHistory(Entries(14)));

    QStringList Empty;
    SaveHistoryFile(Path(), Empty);
    QCOMPARE(ReadFile(Path()), QByteArray("\xFF\xFE"));
}

void THistoryFileTest::RoundTripKeepsEveryLine()
{
    // A first line that begins with U+FEFF must not pass for a second byte-order mark.
    QStringList Lines{QChar(0xFEFF) + QString("2024/03/05 21:55"), "", "  spaced  ", "終了",
                      QString("nul") + QChar(0)};
    SaveHistoryFile(Path(), Lines);
    QCOMPARE(LoadHistoryFile(Path()), Lines);
}

void THistoryFileTest::NoFileIsAnEmptyHistory_data()
{
    QTest::addColumn<bool>("Folder");    // a folder of the file's name
    QTest::addColumn<QString>("LinkTo"); // a link of that name to this, in the test's folder
    QTest::newRow("no file") << false << "";
    QTest::newRow("a folder of that name") << true << "";
    if (HaveSymbolicLinks) { // a link made on Windows is a shortcut: a file of its own
        QTest::newRow("a link to a folder") << false << ".";
        QTest::newRow("a dangling link") << false << "absent";
    }
}

void THistoryFileTest::NoFileIsAnEmptyHistory()
{
    QFETCH(bool, Folder);
    QFETCH(QString, LinkTo);
    if (Folder)
        QVERIFY(QDir().mkdir(Path()));
    if (!LinkTo.isEmpty())
        QVERIFY(QFile::link(MDir->filePath(LinkTo), Path()));
    QCOMPARE(LoadHistoryFile(Path()), QStringList{});
}

void THistoryFileTest::WhatCantBeReadIsAnError_data()
{
    QTest::addColumn<TMakeFile>("Make");
    QTest::newRow("pipe") << TMakeFile(MakePipe);
    QTest::newRow("link to a device")
        << TMakeFile([](const QString &Path) { return QFile::link("/dev/zero", Path); });
    QTest::newRow("no permission") << TMakeFile([](const QString &Path) {
        return WriteWholeFile(Path, EncodeHistory(Entries(3))) &&
               QFile::setPermissions(Path, QFile::WriteOwner);
    });
}

void THistoryFileTest::WhatCantBeReadIsAnError()
{
    QFETCH(TMakeFile, Make);
    if (!HaveSpecialFiles)
        QSKIP("no named pipes or file owners here");
    QVERIFY(Make(Path()));
    const auto User = ActAsUser(MDir->path());
    // An error to report, never a hang or an endless read.
    QVERIFY_THROWS_EXCEPTION(TFileError, LoadHistoryFile(Path()));
}

void THistoryFileTest::ARelativePathIsNoMissingFile()
{
    // As a data home left unexpanded names it: its drive can't be told, and the file there
    // must not pass for no history, which a close would save over it.
    QVERIFY(WriteWholeFile(Path(), EncodeHistory(Entries(3))));
    const QString Old = QDir::currentPath();
    QVERIFY(QDir::setCurrent(MDir->path()));
    const auto Back = qScopeGuard([&Old] { QDir::setCurrent(Old); });
    QVERIFY_THROWS_EXCEPTION(TFileError, LoadHistoryFile(HistoryFileName));
}

void THistoryFileTest::LargeFileKeepsItsNewestLines_data()
{
    QTest::addColumn<int>("Encoding");
    QTest::addColumn<QString>("Cut");
    QTest::addColumn<int>("CutInto");
    QTest::addColumn<qint64>("Size");
    QTest::addColumn<bool>("CutLineKept");
    const qint64 MB = 1024 * 1024;
    QTest::newRow("50 MB") << int(enUtf16LE) << "2024/01/01 00:00\r\n" << 10 << 50 * MB << false;
    QTest::newRow("UTF-16 cut inside a surrogate pair")
        << int(enUtf16LE) << QString::fromUtf8("\xF0\x9F\x98\x80\r\n") << 2 << MB << false;
    QTest::newRow("UTF-16 big-endian cut inside CR LF") << int(enUtf16BE) << "x\r\n"
                                                        << 4 << MB << true;
    QTest::newRow("UTF-8 cut inside a character") << int(enUtf8) << "終了\n" << 4 << MB << false;
    QTest::newRow("no mark, cut right after a line") << int(enSystem) << "x\n" << 2 << MB << true;
}

void THistoryFileTest::LargeFileKeepsItsNewestLines()
{
    QFETCH(int, Encoding);
    QFETCH(QString, Cut);
    QFETCH(int, CutInto);
    QFETCH(qint64, Size);
    QFETCH(bool, CutLineKept);
    QStringList Head;
    const QByteArray Bytes =
        LargeHistory(TTextEncoding(Encoding), Entries(14), Cut, CutInto, Size, Head);
    QVERIFY(!Bytes.isEmpty());
    if (CutLineKept)
        Head << Cut.trimmed();
    WriteFile(Path(), Bytes);

    QStringList Lines = LoadHistoryFile(Path());
    QCOMPARE(Lines, Head);
    // What a reader of the whole file would have saved, byte for byte.
    QStringList Unbounded = DecodeHistory(Bytes);
    SaveHistoryFile(Path(), Unbounded);
    const QByteArray Expected = ReadFile(Path());
    SaveHistoryFile(Path(), Lines);
    QCOMPARE(ReadFile(Path()), Expected);
    QCOMPARE(Lines, Entries(14));
}

void THistoryFileTest::LongLineLoads()
{
    const QString Line(HistoryHeadSize / 2 - 2, u'7');
    WriteFile(Path(), QByteArray("\xFF\xFE") + Utf16LE(Line));
    const QStringList Lines = LoadHistoryFile(Path());
    QCOMPARE(Lines.size(), 1);
    QCOMPARE(Lines.front().size(), Line.size());
}

void THistoryFileTest::FailedSaveLeavesTheOldFileWhole_data()
{
    QTest::addColumn<int>("Fault");
    // Lines too long for what is left on a full disk.
    QTest::addColumn<int>("LineLength");
    // Where the path is a folder there is no old file to keep.
    QTest::addColumn<bool>("OldFile");
    QTest::newRow("read-only folder") << int(fkReadOnlyFolder) << 16 << true;
    QTest::newRow("full disk") << int(fkFullDisk) << 316 << true;
    QTest::newRow("path is a folder") << int(fkPathIsAFolder) << 16 << false;
}

void THistoryFileTest::FailedSaveLeavesTheOldFileWhole()
{
    QFETCH(int, Fault);
    QFETCH(int, LineLength);
    QFETCH(bool, OldFile);
    const QString Folder = MDir->filePath("data");
    QVERIFY(QDir().mkdir(Folder));
    const QString File = Folder + '/' + HistoryFileName;
    const QByteArray Old = EncodeHistory(Entries(3));

    if (!HaveMounts && Fault != fkPathIsAFolder)
        QSKIP("no mounts on this system");
    if (Fault == fkReadOnlyFolder) {
        WriteFile(File, Old);
        if (!Run("mount", {"--bind", Folder, Folder}))
            PALMORA_SKIP("bind mounts are not permitted here");
        MMounted = Folder;
        QVERIFY(Run("mount", {"-o", "remount,bind,ro", Folder}));
    } else if (Fault == fkFullDisk) {
        if (!Run("mount", {"-t", "tmpfs", "-o", "size=16k", "tmpfs", Folder}))
            PALMORA_SKIP("tmpfs mounts are not permitted here");
        MMounted = Folder;
        WriteFile(File, Old);
        // Leave less room than the new file needs.
        QFile Filler(Folder + "/filler");
        QVERIFY(Filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (Filler.write(QByteArray(512, 'f')) > 0) {
        }
        Filler.close();
    } else {
        QVERIFY(QDir().mkdir(File));
    }

    QStringList Lines = Entries(14, 10);
    for (QString &Line : Lines)
        Line = Line.leftJustified(LineLength, u'x');
    QVERIFY_THROWS_EXCEPTION(TFileError, SaveHistoryFile(File, Lines));
    if (OldFile)
        QCOMPARE(ReadFile(File), Old);
    QStringList Left = QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    Left.removeAll("filler");
    QCOMPARE(Left, OldFile ? QStringList{HistoryFileName} : QStringList{});
}

void THistoryFileTest::WritesInPlaceWhereOnlyTheFileIsWritable_data()
{
    QTest::addColumn<bool>("FileWritable");
    QTest::newRow("writable file") << true;
    QTest::newRow("read-only file") << false;
}

void THistoryFileTest::WritesInPlaceWhereOnlyTheFileIsWritable()
{
    QFETCH(bool, FileWritable);
    if (!HaveSpecialFiles)
        QSKIP("no file owners here");
    const QString Folder = MDir->filePath("data");
    QVERIFY(QDir().mkdir(Folder));
    const QString File = Folder + '/' + HistoryFileName;
    const QByteArray Old = EncodeHistory(Entries(3));
    WriteFile(File, Old);
    const auto Read = QFile::ReadOwner | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(File, FileWritable ? Read | QFile::WriteOther : Read));
    QVERIFY(QFile::setPermissions(Folder, Read | QFile::ExeOwner | QFile::ExeOther));
    const auto User = ActAsUser(MDir->path());

    QStringList Lines = Entries(5, 10);
    if (FileWritable) {
        SaveHistoryFile(File, Lines);
        QCOMPARE(ReadFile(File), EncodeHistory(Lines));
    } else {
        QVERIFY_THROWS_EXCEPTION(TFileError, SaveHistoryFile(File, Lines));
        QCOMPARE(ReadFile(File), Old);
    }
    QCOMPARE(QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{HistoryFileName});
}

QTEST_APPLESS_MAIN(THistoryFileTest)
#include "tst_historyfile.moc"
