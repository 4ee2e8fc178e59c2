#include "core/Orvel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#endif

class TOrvelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void DriveReadiness_data();
    void DriveReadiness();
    void SafeFileExistsNeedsAReadyDriveAndAFile_data();
    void SafeFileExistsNeedsAReadyDriveAndAFile();
#ifdef Q_OS_WIN
    void AskingADriveLeavesTheErrorModeAsItWas();
    void AppDataIsTheRoamingFolder();
    void PrepareDataFolderMakesNoMissingAppData();
#else
    void AppDataIsTheXdgDataHome();
    void PrepareDataFolderMakesBothLevels();
    void PrepareDataFolderKeepsAnExistingFolder();
    void PrepareDataFolderMakesAMissingDataHome();
    void PrepareDataFolderFailsWhereNothingCanBeMade();
#endif

private:
    std::unique_ptr<QTemporaryDir> MHome;
};

void TOrvelTest::init()
{
    MHome = std::make_unique<QTemporaryDir>();
    QVERIFY(MHome->isValid());
    qputenv("XDG_DATA_HOME", MHome->filePath("data").toLocal8Bit());
    QDir().mkpath(MHome->filePath("data"));
    DataFolder.clear();
}

void TOrvelTest::DriveReadiness_data()
{
    QTest::addColumn<QString>("Path");
    QTest::addColumn<bool>("Ready");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("rooted") << "/etc/hostname" << true;
    QTest::newRow("network") << "\\\\server\\share\\file" << true;
    QTest::newRow("root of current drive") << "\\file" << true;
#ifdef Q_OS_WIN
    // The test prefix has C: and a Q: that leads to a folder that is not there.
    QTest::newRow("drive letter") << "C:\\x" << true;
    QTest::newRow("lower-case drive letter") << "c:\\x" << true;
    QTest::newRow("drive with no disk") << "Q:\\x" << false;
    QTest::newRow("relative names drive A") << "abc.txt" << false;
#else
    // No drive letters exist here, so every letter names a drive that is not ready.
    QTest::newRow("drive letter") << "C:\\x" << false;
    QTest::newRow("relative names drive A") << "abc.txt" << false;
#endif
    QTest::newRow("digit") << "1.txt" << false;
    QTest::newRow("dot") << "./x" << false;
    QTest::newRow("non-ASCII letter") << "ä/x" << false;
}

void TOrvelTest::DriveReadiness()
{
    QFETCH(QString, Path);
    QFETCH(bool, Ready);
    QCOMPARE(PathDriveIsReady(Path), Ready);
    if (!Path.isEmpty())
        QCOMPARE(DriveIsReady(Path.front()), Ready);
}

void TOrvelTest::SafeFileExistsNeedsAReadyDriveAndAFile_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<bool>("Exists");
    QTest::newRow("file") << "present" << true;
    QTest::newRow("absent") << "absent" << false;
    QTest::newRow("empty path") << "" << false;
    // A relative name starts with a letter, read as a drive that is not ready.
    QTest::newRow("relative") << "tst_orvel" << false;
    // A folder is no file.
    QTest::newRow("folder") << "folder" << false;
#ifndef Q_OS_WIN
    // Symbolic links are followed. (A link made on Windows is a shortcut: a file of its own.)
    QTest::newRow("link to the file") << "link" << true;
    QTest::newRow("dangling link") << "dangling" << false;
    QTest::newRow("link to the folder") << "folder link" << false;
#endif
}

void TOrvelTest::SafeFileExistsNeedsAReadyDriveAndAFile()
{
    QFETCH(QString, Name);
    QFETCH(bool, Exists);
    const QString File = MHome->filePath("present");
    QVERIFY(QFile(File).open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(File, MHome->filePath("link")));
    QVERIFY(QFile::link(MHome->filePath("absent"), MHome->filePath("dangling")));
    QVERIFY(QDir().mkdir(MHome->filePath("folder")));
    QVERIFY(QFile::link(MHome->filePath("folder"), MHome->filePath("folder link")));
    const QString Path = Name.isEmpty() || Name == "tst_orvel" ? Name : MHome->filePath(Name);
    QCOMPARE(SafeFileExists(Path), Exists);
}

#ifdef Q_OS_WIN

void TOrvelTest::AskingADriveLeavesTheErrorModeAsItWas()
{
    // Asking must not make the system show its "no disk" box, and must leave the program's
    // own error mode as it found it.
    for (const UINT Mode : {UINT(0), UINT(SEM_NOGPFAULTERRORBOX)}) {
        SetErrorMode(Mode);
        QVERIFY(!DriveIsReady(u'Q'));
        QCOMPARE(GetErrorMode(), Mode);
        QVERIFY(DriveIsReady(u'C'));
        QCOMPARE(GetErrorMode(), Mode);
    }
}

void TOrvelTest::AppDataIsTheRoamingFolder()
{
    QString Path;
    GetSpecialFolder(sfAppData, Path);
    QCOMPARE(Path, QDir::toNativeSeparators(qEnvironmentVariable("APPDATA")));
    QVERIFY(PrepareDataFolder("Palmora", false));
    QCOMPARE(DataFolder, Path + "/Orvel Project/Palmora/");
    QVERIFY(QFileInfo(DataFolder).isDir());
}

void TOrvelTest::PrepareDataFolderMakesNoMissingAppData()
{
    // AppData redirected to a folder that does not exist: the shell takes it from the
    // registry. Nothing above "Orvel Project" is made, so the program ends.
    const wchar_t *const Key =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY Folders;
    QCOMPARE(RegOpenKeyExW(HKEY_CURRENT_USER, Key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &Folders),
             LONG(ERROR_SUCCESS));
    const auto CloseKey = qScopeGuard([Folders] { RegCloseKey(Folders); });
    DWORD Type = 0;
    wchar_t Old[MAX_PATH * 2] = {};
    DWORD OldSize = sizeof(Old);
    QCOMPARE(RegQueryValueExW(Folders, L"AppData", nullptr, &Type, reinterpret_cast<BYTE *>(Old),
                              &OldSize),
             LONG(ERROR_SUCCESS));
    const auto Restore = qScopeGuard([&] {
        RegSetValueExW(Folders, L"AppData", 0, Type, reinterpret_cast<const BYTE *>(Old), OldSize);
    });

    const QString Missing = QDir::toNativeSeparators(MHome->filePath("missing"));
    const std::wstring Redirected = (Missing + QStringLiteral("\\Roaming")).toStdWString();
    QCOMPARE(RegSetValueExW(Folders, L"AppData", 0, REG_SZ,
                            reinterpret_cast<const BYTE *>(Redirected.c_str()),
                            DWORD((Redirected.size() + 1) * sizeof(wchar_t))),
             LONG(ERROR_SUCCESS));
    QVERIFY(!PrepareDataFolder("Palmora", false));
    QVERIFY(!QFileInfo::exists(Missing));
}

#else

void TOrvelTest::AppDataIsTheXdgDataHome()
{
    QString Path;
    GetSpecialFolder(sfAppData, Path);
    QCOMPARE(Path, MHome->filePath("data"));
}

void TOrvelTest::PrepareDataFolderMakesBothLevels()
{
    QVERIFY(PrepareDataFolder("Palmora", false));
    const QString Expected = MHome->filePath("data/Orvel Project/Palmora/");
    QCOMPARE(DataFolder, Expected);
    QVERIFY(QFileInfo(Expected).isDir());
}

void TOrvelTest::PrepareDataFolderKeepsAnExistingFolder()
{
    const QString Folder = MHome->filePath("data/Orvel Project/Palmora");
    QVERIFY(QDir().mkpath(Folder));
    QFile Kept(Folder + "/DayTime.log");
    QVERIFY(Kept.open(QIODevice::WriteOnly));
    Kept.close();
    QVERIFY(PrepareDataFolder("Palmora", false));
    QCOMPARE(DataFolder, Folder + '/');
    QVERIFY(Kept.exists());
}

void TOrvelTest::PrepareDataFolderMakesAMissingDataHome()
{
    const QString Home = MHome->filePath("fresh/account/share");
    qputenv("XDG_DATA_HOME", Home.toLocal8Bit());
    QVERIFY(PrepareDataFolder("Palmora", false));
    QVERIFY(QFileInfo(Home + "/Orvel Project/Palmora").isDir());
}

void TOrvelTest::PrepareDataFolderFailsWhereNothingCanBeMade()
{
    // A plain file where a folder should be: not even root can make a folder inside it.
    const QString Blocker = MHome->filePath("blocker");
    QFile File(Blocker);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.close();
    qputenv("XDG_DATA_HOME", (Blocker + "/share").toLocal8Bit());
    QVERIFY(!PrepareDataFolder("Palmora", false));
    QCOMPARE(DataFolder, Blocker + "/share/Orvel Project/Palmora/");

    // The root can be made, but the program's folder is taken by a file.
    qputenv("XDG_DATA_HOME", MHome->filePath("data").toLocal8Bit());
    QVERIFY(QDir().mkpath(MHome->filePath("data/Orvel Project")));
    QFile Taken(MHome->filePath("data/Orvel Project/Palmora"));
    QVERIFY(Taken.open(QIODevice::WriteOnly));
    Taken.close();
    QVERIFY(!PrepareDataFolder("Palmora", false));
}

#endif

QTEST_APPLESS_MAIN(TOrvelTest)
#include "tst_orvel.moc"
