#include "core/Orvel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

#include <string>

// Where the data folder is on this system, and what PrepareDataFolder makes of it there.
class TOrvelFoldersTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void AskingADriveLeavesTheErrorModeAsItWas();
    void AppDataIsTheRoamingFolder();
    void PrepareDataFolderMakesNoMissingAppData();

private:
    std::unique_ptr<QTemporaryDir> MHome;
};

void TOrvelFoldersTest::init()
{
    MHome = std::make_unique<QTemporaryDir>();
    QVERIFY(MHome->isValid());
    DataFolder.clear();
}

void TOrvelFoldersTest::AskingADriveLeavesTheErrorModeAsItWas()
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

void TOrvelFoldersTest::AppDataIsTheRoamingFolder()
{
    QString Path;
    GetSpecialFolder(sfAppData, Path);
    QCOMPARE(Path, QDir::toNativeSeparators(qEnvironmentVariable("APPDATA")));
    QVERIFY(PrepareDataFolder("Palmora", false));
    QCOMPARE(DataFolder, Path + "/Orvel Project/Palmora/");
    QVERIFY(QFileInfo(DataFolder).isDir());
}

void TOrvelFoldersTest::PrepareDataFolderMakesNoMissingAppData()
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

QTEST_APPLESS_MAIN(TOrvelFoldersTest)
#include "tst_orvelfolders.moc"
