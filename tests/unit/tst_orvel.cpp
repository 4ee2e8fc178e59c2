#include "TestSystem.h"
#include "core/Orvel.h"
#include "helpers/TestDataHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

class TOrvelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void DriveReadiness_data();
    void DriveReadiness();
    void SafeFileExistsNeedsAReadyDriveAndAFile_data();
    void SafeFileExistsNeedsAReadyDriveAndAFile();

private:
    TTestDataHome MHome;
};

void TOrvelTest::init()
{
    QVERIFY(MHome.Renew());
}

void TOrvelTest::DriveReadiness_data()
{
    QTest::addColumn<QString>("Path");
    QTest::addColumn<bool>("Ready");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("rooted") << "/etc/hostname" << true;
    QTest::newRow("network") << "\\\\server\\share\\file" << true;
    QTest::newRow("root of current drive") << "\\file" << true;
    if (HaveDriveLetters) {
        // The test prefix has C: and a Q: that leads to a folder that is not there.
        QTest::newRow("drive letter") << "C:\\x" << true;
        QTest::newRow("lower-case drive letter") << "c:\\x" << true;
        QTest::newRow("drive with no disk") << "Q:\\x" << false;
    } else {
        // No drive letters exist here, so every letter names a drive that is not ready.
        QTest::newRow("drive letter") << "C:\\x" << false;
    }
    QTest::newRow("relative names drive A") << "abc.txt" << false;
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
    // Symbolic links are followed. (A link made on Windows is a shortcut: a file of its own.)
    if (HaveSymbolicLinks) {
        QTest::newRow("link to the file") << "link" << true;
        QTest::newRow("dangling link") << "dangling" << false;
        QTest::newRow("link to the folder") << "folder link" << false;
    }
}

void TOrvelTest::SafeFileExistsNeedsAReadyDriveAndAFile()
{
    QFETCH(QString, Name);
    QFETCH(bool, Exists);
    const QString File = MHome.FilePath("present");
    QVERIFY(QFile(File).open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(File, MHome.FilePath("link")));
    QVERIFY(QFile::link(MHome.FilePath("absent"), MHome.FilePath("dangling")));
    QVERIFY(QDir().mkdir(MHome.FilePath("folder")));
    QVERIFY(QFile::link(MHome.FilePath("folder"), MHome.FilePath("folder link")));
    const QString Path = Name.isEmpty() || Name == "tst_orvel" ? Name : MHome.FilePath(Name);
    QCOMPARE(SafeFileExists(Path), Exists);
}

QTEST_APPLESS_MAIN(TOrvelTest)
#include "tst_orvel.moc"
