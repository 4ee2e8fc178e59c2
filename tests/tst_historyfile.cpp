/*
 * Checks the history file from its bytes up to its handling on disk: decoding and encoding in
 * memory, then saving and loading, then loads and saves that must fail. Tests of the disk work in
 * a temporary folder that init() makes anew and cleanup() removes, along with a mount if the test
 * made one. The failing saves need real faults, a read-only mount and a full tmpfs, so they run
 * mount and are skipped, or fail on CI, where that isn't permitted. Files are prepared and read
 * back with plain helpers, not with the storage code under test.
 */
#include "helpers/TestFiles.h"
#include "helpers/TestSkip.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "storage/HistoryFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Adds no byte-order mark; tests that want one put it in front themselves.
QByteArray Utf16LE(const QString &Text)
{
    return QStringEncoder(QStringConverter::Utf16LE).encode(Text);
}

QByteArray Utf16BE(const QString &Text)
{
    return QStringEncoder(QStringConverter::Utf16BE).encode(Text);
}

// A failed QVERIFY returns from this helper only: the test is marked as failed, but its caller
// goes on.
void WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QVERIFY(WriteWholeFile(Path, Bytes));
}

// A file that can't be read gives empty bytes, which can't pass for a saved history, as even an
// empty one has its two-byte mark.
QByteArray ReadFile(const QString &Path)
{
    return ReadWholeFile(Path).value_or(QByteArray());
}

// Entries(3) runs from 2024/03/01 to 2024/03/03, and Entries(14, 10) from 2024/03/11 to
// 2024/03/24, so the two share no line.
QStringList Entries(int Count, int First = 0)
{
    QStringList Lines;
    for (int I = First; I < First + Count; ++I)
        Lines << QStringLiteral("2024/03/%1 21:55").arg(I + 1, 2, 10, QChar(u'0'));
    return Lines;
}

// Runs a command as root would; false when this machine doesn't allow it.
bool Run(const QString &Program, const QStringList &Arguments)
{
    // A program that can't be started, runs for more than ten seconds, crashes or returns non-zero
    // counts as not allowed. The exit code means something only after a normal exit, hence the
    // order of the checks.
    QProcess Process;
    Process.start(Program, Arguments);
    return Process.waitForFinished(10000) && Process.exitStatus() == QProcess::NormalExit &&
           Process.exitCode() == 0;
}

} // namespace

class THistoryFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each row
    // of a table, so no row sees another's files.
    void init();
    void cleanup();

    void Decodes_data();
    void Decodes();
    void BadBytesNeverFail_data();
    void BadBytesNeverFail();
    void EncodesUtf16WithMarkAndCrLf();
    void SaveKeepsTheFourteenNewest();
    void RoundTripKeepsEveryLine();
    void MissingFileIsAnEmptyHistory();
    void WhatIsNoHistoryFileIsAnError_data();
    void WhatIsNoHistoryFileIsAnError();
    void LongLineLoads();
    void FailedSaveLeavesTheOldFileWhole_data();
    void FailedSaveLeavesTheOldFileWhole();

private:
    QString Path() const { return MDir->filePath(HistoryFileName); }
    std::unique_ptr<QTemporaryDir> MDir;
    // The folder a test has mounted over, empty when there is none; cleanup() unmounts it.
    QString MMounted;
};

void THistoryFileTest::init()
{
    MDir = std::make_unique<QTemporaryDir>();
    QVERIFY(MDir->isValid());
}

void THistoryFileTest::cleanup()
{
    // Unmounting comes first: a folder can't be removed while something is mounted on it, so
    // resetting MDir before this would leave it behind. This runs after a failed or skipped test
    // too.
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
    QTest::newRow("no mark: the locale's UTF-8")
        << QString("2024/03/05 21:55\n終了\n").toUtf8() << QStringList{"2024/03/05 21:55", "終了"};
    // CR LF counts as one break, while a CR or LF alone is a break of its own. The last line
    // counts even without a break after it.
    QTest::newRow("mixed breaks, blank lines kept")
        << QByteArray("a\r\n\r\nb\rc\n\nd") << QStringList{"a", "", "b", "c", "", "d"};
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("mark only") << QByteArray("\xFF\xFE") << QStringList{};
    // The size is given because the text holds NUL bytes, at the first of which the array would
    // otherwise end. A break ends a line and doesn't start another, so one break makes one blank
    // line, not two.
    QTest::newRow("one blank line") << QByteArray("\xFF\xFE\r\0\n\0", 6) << QStringList{""};
    QTest::newRow("edited by hand")
        << QByteArray("\xFF\xFE") + Utf16LE("  my note \t\r\n") << QStringList{"  my note \t"};
    // Only the first mark tells the encoding; one more is a character of the first line.
    QTest::newRow("second mark is text") << QByteArray("\xFF\xFE\xFF\xFE") + Utf16LE("a\r\n")
                                         << QStringList{QChar(0xFEFF) + QString("a")};
    QTest::newRow("second UTF-8 mark is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") + "a"
                                               << QStringList{QChar(0xFEFF) + QString("a")};
}

void THistoryFileTest::Decodes()
{
    QFETCH(QByteArray, Bytes);
    QTEST(DecodeHistory(Bytes), "Lines");
}

void THistoryFileTest::BadBytesNeverFail_data()
{
    QTest::addColumn<QByteArray>("Bytes");
    QTest::addColumn<QStringList>("Lines");
    const QString Bad(QChar::ReplacementCharacter);
    // Five bytes: the mark, a whole "a", and half of a "b" that becomes the replacement character.
    // The literal is split because "a" is a hex digit and would be taken into the \xFE escape.
    QTest::newRow("odd UTF-16 length") << QByteArray("\xFF\xFE"
                                                     "a\0b",
                                                     5)
                                       << QStringList{"a" + Bad};
    // Lone surrogates are kept as they are, so that a rewrite gives the same bytes back.
    QTest::newRow("lone high surrogate") << QByteArray("\xFF\xFE"
                                                       "\x3D\xD8"
                                                       "x\0",
                                                       6)
                                         << QStringList{QChar(0xD83D) + QString("x")};
    // Big-endian this time: DE 00 is the unit 0xDE00, and 00 79 is "y".
    QTest::newRow("lone low surrogate") << QByteArray("\xFE\xFF"
                                                      "\xDE\x00"
                                                      "\0y",
                                                      6)
                                        << QStringList{QChar(0xDE00) + QString("y")};
    // C3 opens a two-byte sequence that "(" can't continue, so only C3 is replaced and "(" stays;
    // FF is never valid in UTF-8.
    QTest::newRow("invalid UTF-8")
        << QByteArray("a\xC3(b\xFF\n") << QStringList{"a" + Bad + "(b" + Bad};
    QTest::newRow("NUL bytes") << QByteArray("a\0b\n", 4)
                               << QStringList{QString("a") + QChar(0) + "b"};
}

void THistoryFileTest::BadBytesNeverFail()
{
    QFETCH(QByteArray, Bytes);
    QTEST(DecodeHistory(Bytes), "Lines");
}

void THistoryFileTest::EncodesUtf16WithMarkAndCrLf()
{
    // An empty history is still written with its mark.
    QCOMPARE(EncodeHistory({}), QByteArray("\xFF\xFE"));
    // 38 bytes: 2 for the mark, 32 for the 16 characters and 4 for CR LF. An octal escape takes at
    // most three digits, so "\0000" is a NUL byte followed by the digit 0.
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
    // The newest entry comes first, so the fourteen at the front stay. Saving shortens the
    // caller's list as well, to match the file.
    QStringList Lines = Entries(20);
    SaveHistoryFile(Path(), Lines);
    QCOMPARE(Lines, Entries(14));
    QCOMPARE(ReadFile(Path()), EncodeHistory(Entries(14)));

    // Saving an empty list over an existing history empties the file rather than leaving the old
    // lines.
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

void THistoryFileTest::MissingFileIsAnEmptyHistory()
{
    // Loading must not create the file either.
    QCOMPARE(LoadHistoryFile(Path()), QStringList{});
    QVERIFY(!QFile::exists(Path()));
}

void THistoryFileTest::WhatIsNoHistoryFileIsAnError_data()
{
    QTest::addColumn<QString>("Kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("far too large") << "large";
    QTest::newRow("link to a device") << "device";
}

void THistoryFileTest::WhatIsNoHistoryFileIsAnError()
{
    QFETCH(QString, Kind);
    QByteArray Large;
    if (Kind == "folder") {
        QVERIFY(QDir().mkdir(Path()));
    } else if (Kind == "pipe") {
        // Opening a pipe that has no writer would block a plain reader.
        QCOMPARE(mkfifo(QFile::encodeName(Path()).constData(), 0600), 0);
    } else if (Kind == "large") {
        // One byte over the limit, so this also pins down where the limit lies.
        Large = QByteArray(MaxHistoryFileSize + 1, 'x');
        WriteFile(Path(), Large);
    } else {
        // A read from this device never reaches an end.
        QVERIFY(QFile::link("/dev/zero", Path()));
    }
    // An error to report, never a hang or an endless read.
    QVERIFY_THROWS_EXCEPTION(TFileError, LoadHistoryFile(Path()));
    // Only the "large" row fills this: a file refused for its size must be left as it was.
    if (!Large.isEmpty())
        QCOMPARE(ReadFile(Path()), Large);
}

void THistoryFileTest::LongLineLoads()
{
    // Just within the limit: two bytes a character and two for the mark come to MaxHistoryFileSize
    // - 2 when the limit is even.
    const QString Line(MaxHistoryFileSize / 2 - 2, u'7');
    WriteFile(Path(), QByteArray("\xFF\xFE") + Utf16LE(Line));
    const QStringList Lines = LoadHistoryFile(Path());
    // Checked before front(), which needs a line to be there.
    QCOMPARE(Lines.size(), 1);
    QCOMPARE(Lines.front().size(), Line.size());
}

void THistoryFileTest::FailedSaveLeavesTheOldFileWhole_data()
{
    QTest::addColumn<QString>("Fault");
    QTest::newRow("read-only folder") << "readonly";
    QTest::newRow("full disk") << "full";
    QTest::newRow("path is a folder") << "folder";
}

void THistoryFileTest::FailedSaveLeavesTheOldFileWhole()
{
    QFETCH(QString, Fault);
    const QString Folder = MDir->filePath("data");
    QVERIFY(QDir().mkdir(Folder));
    const QString File = Folder + '/' + HistoryFileName;
    const QByteArray Old = EncodeHistory(Entries(3));

    if (Fault == "readonly") {
        WriteFile(File, Old);
        // Binding the folder to itself makes it a mount of its own, which can then be made
        // read-only without touching the rest of the disk. Unlike permission bits, a read-only
        // mount stops root too.
        if (!Run("mount", {"--bind", Folder, Folder}))
            PALMORA_SKIP("bind mounts are not permitted here");
        // Noted before the remount, so that cleanup() unmounts the folder even if the next step
        // fails.
        MMounted = Folder;
        QVERIFY(Run("mount", {"-o", "remount,bind,ro", Folder}));
    } else if (Fault == "full") {
        if (!Run("mount", {"-t", "tmpfs", "-o", "size=16k", "tmpfs", Folder}))
            PALMORA_SKIP("tmpfs mounts are not permitted here");
        MMounted = Folder;
        // Written after the mount, since the tmpfs hides whatever the folder held before.
        WriteFile(File, Old);
        // Leave less room than the new file needs.
        QFile Filler(Folder + "/filler");
        // Unbuffered, so that a write fails as soon as the disk is full, instead of being held in
        // memory and reported as done.
        QVERIFY(Filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (Filler.write(QByteArray(512, 'f')) > 0) {
        }
        Filler.close();
    } else {
        // A folder in the file's place can't be replaced by a file.
        QVERIFY(QDir().mkdir(File));
    }

    QStringList Lines = Entries(14, 10);
    // Each line becomes 316 characters, or 636 bytes with its CR LF, so the fourteen and the mark
    // need 8906 bytes.
    if (Fault == "full") {
        // Long lines, so that the new file can't fit in what is left.
        for (QString &Line : Lines)
            Line += QString(300, u'x');
    }
    QVERIFY_THROWS_EXCEPTION(TFileError, SaveHistoryFile(File, Lines));
    if (Fault != "folder")
        QCOMPARE(ReadFile(File), Old);
    // Hidden files are listed too, so that a temporary file left by the failed save would show.
    // Folders aren't, which is why the "folder" row expects an empty list.
    QStringList Left = QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    Left.removeAll("filler");
    QCOMPARE(Left, Fault == "folder" ? QStringList{} : QStringList{HistoryFileName});
}

// No application object is needed: QProcess is only waited for, which works without an event loop.
QTEST_APPLESS_MAIN(THistoryFileTest)
#include "tst_historyfile.moc"
