#include "core/Orvel.h"
#include "helpers/TestDataHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

// Where the data folder is on this system, and what PrepareDataFolder makes of it there.
class TOrvelFoldersTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void AppDataIsTheXdgDataHome();
    void ARelativeDataHomeIsIgnored();
    void PrepareDataFolderMakesBothLevels();
    void PrepareDataFolderKeepsAnExistingFolder();
    void PrepareDataFolderMakesAMissingDataHome();
    void PrepareDataFolderFailsWhereNothingCanBeMade();

private:
    TTestDataHome MHome;
};

void TOrvelFoldersTest::init()
{
    QVERIFY(MHome.Renew());
}

void TOrvelFoldersTest::AppDataIsTheXdgDataHome()
{
    QString Path;
    GetSpecialFolder(sfAppData, Path);
    QCOMPARE(Path, MHome.FilePath("data"));
}

void TOrvelFoldersTest::ARelativeDataHomeIsIgnored()
{
    // Left unexpanded by a session's script: the default folder, not one under wherever the
    // program was started.
    const QByteArray Home = qgetenv("HOME");
    const auto Restore = qScopeGuard([&Home] { qputenv("HOME", Home); });
    qputenv("HOME", MHome.FilePath("home").toLocal8Bit());
    for (const char *Relative : {"~/.local/share", ".local/share", "data"}) {
        qputenv("XDG_DATA_HOME", Relative);
        QString Path;
        GetSpecialFolder(sfAppData, Path);
        QCOMPARE(Path, MHome.FilePath("home/.local/share"));
    }
}

void TOrvelFoldersTest::PrepareDataFolderMakesBothLevels()
{
    QVERIFY(PrepareDataFolder("Palmora", false));
    const QString Expected = MHome.FilePath("data/Orvel Project/Palmora/");
    QCOMPARE(DataFolder, Expected);
    QVERIFY(QFileInfo(Expected).isDir());
}

void TOrvelFoldersTest::PrepareDataFolderKeepsAnExistingFolder()
{
    const QString Folder = MHome.FilePath("data/Orvel Project/Palmora");
    QVERIFY(QDir().mkpath(Folder));
    QFile Kept(Folder + "/DayTime.log");
    QVERIFY(Kept.open(QIODevice::WriteOnly));
    Kept.close();
    QVERIFY(PrepareDataFolder("Palmora", false));
    QCOMPARE(DataFolder, Folder + '/');
    QVERIFY(Kept.exists());
}

void TOrvelFoldersTest::PrepareDataFolderMakesAMissingDataHome()
{
    const QString Home = MHome.FilePath("fresh/account/share");
    qputenv("XDG_DATA_HOME", Home.toLocal8Bit());
    QVERIFY(PrepareDataFolder("Palmora", false));
    QVERIFY(QFileInfo(Home + "/Orvel Project/Palmora").isDir());
}

void TOrvelFoldersTest::PrepareDataFolderFailsWhereNothingCanBeMade()
{
    // A plain file where a folder should be: not even root can make a folder inside it.
    const QString Blocker = MHome.FilePath("blocker");
    QFile File(Blocker);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.close();
    qputenv("XDG_DATA_HOME", (Blocker + "/share").toLocal8Bit());
    QVERIFY(!PrepareDataFolder("Palmora", false));
    QCOMPARE(DataFolder, Blocker + "/share/Orvel Project/Palmora/");

    // The root can be made, but the program's folder is taken by a file.
    qputenv("XDG_DATA_HOME", MHome.FilePath("data").toLocal8Bit());
    QVERIFY(QDir().mkpath(MHome.FilePath("data/Orvel Project")));
    QFile Taken(MHome.FilePath("data/Orvel Project/Palmora"));
    QVERIFY(Taken.open(QIODevice::WriteOnly));
    Taken.close();
    QVERIFY(!PrepareDataFolder("Palmora", false));
}

QTEST_APPLESS_MAIN(TOrvelFoldersTest)
#include "tst_orvelfolders.moc"
