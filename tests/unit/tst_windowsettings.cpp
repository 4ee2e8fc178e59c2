#include "TestSystem.h"
#include "core/FileError.h"
#include "core/MemIniFile.h"
#include "core/Orvel.h"
#include "helpers/RecordingSoundService.h"
#include "helpers/TestFiles.h"
#include "helpers/TestSkip.h"
#include "ui/ErrorBox.h"
#include "ui/FrameExtents.h"
#include "ui/MainForm.h"
#include "ui/OrvelWindow.h"
#include "ui/WindowSettings.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

// Runs on the offscreen screens of screens.json: the primary monitor, 1920 x 1080 at 1280, 0;
// "Left", 1280 x 1024 at 0, 0; "Negative", 1024 x 768 at -1024, 0. The offscreen platform puts
// a 2-pixel frame around every window, so outer and client sizes differ as under a window
// manager.

namespace {

const QRect Primary(1280, 0, 1920, 1080);

// Places a window as the window system does: one that has a position of its own keeps it, any
// other is centred on the primary monitor by the size it has then. Windows places a window as
// it makes it, an X11 window manager when it maps it. The offscreen platform's frame is 2
// pixels on each side. Made after the settings are applied, it sees each event first.
class TWindowManagerStandIn : public QObject
{
public:
    explicit TWindowManagerStandIn(QWidget *Wnd) : MWnd(Wnd) { Wnd->installEventFilter(this); }

    // Where it put the frame; nothing while it has placed nothing.
    QPoint Placed;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        const QEvent::Type Placing =
            WindowSystemPlacesAtCreation() ? QEvent::WinIdChange : QEvent::Show;
        if (Watched == MWnd && Event->type() == Placing && !MWnd->testAttribute(Qt::WA_Moved)) {
            const QSize Frame = MWnd->size() + QSize(4, 4);
            Placed = Primary.topLeft() + QPoint((Primary.width() - Frame.width()) / 2,
                                                (Primary.height() - Frame.height()) / 2);
            MWnd->windowHandle()->setPosition(Placed + QPoint(2, 2));
        }
        return false;
    }

private:
    QWidget *MWnd;
};

const QSize DesktopExtent(4224, 1080);

} // namespace

class TWindowSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void RoundTrip_data();
    void RoundTrip();
    void StoredBoundsFromTheFirstShow();
    void MaximisedAtCloseWritesOnlyMax();
    void MinimisedAtCloseWritesOnlyMaxZero_data();
    void MinimisedAtCloseWritesOnlyMaxZero();
    void NothingStoredLeavesThePlacementToTheWindowSystem_data();
    void NothingStoredLeavesThePlacementToTheWindowSystem();
    void UnreadableValuesKeepTheWindowsOwn_data();
    void UnreadableValuesKeepTheWindowsOwn();
    void UnknownPositionStaysAsStored_data();
    void UnknownPositionStaysAsStored();
    void UnreadableValueKeepsTheWindowSystemsPlacement_data();
    void UnreadableValueKeepsTheWindowSystemsPlacement();
    void BoundsOnAMonitorThatIsGone_data();
    void BoundsOnAMonitorThatIsGone();
    void AbsurdValuesLeaveAUsableWindow_data();
    void AbsurdValuesLeaveAUsableWindow();
    void LargeFileNeverHoldsTheWindowOpen_data();
    void LargeFileNeverHoldsTheWindowOpen();
    void UnreadableFileIsReportedAndTheWindowOpens();
    void FailedSaveKeepsTheOldFileAndTheWindowOpen();

private:
    QString SettingsPath() const { return DataFolder + SettingsFileName; }
    void WriteSettings(const QByteArray &Bytes);
    QByteArray SettingsBytes() const;
    std::unique_ptr<TMainForm> OpenForm();

    QTemporaryDir MHome;
    TRecordingSoundService MSound;
    QStringList MErrors;
};

void TWindowSettingsTest::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), Primary);
    QVERIFY(MHome.isValid());
    qputenv("XDG_DATA_HOME", MHome.path().toLocal8Bit());
    QVERIFY(PrepareDataFolder(ApplicationTitle, false));
    SetErrorBoxHook([this](const QString &Message) { MErrors.append(Message); });
}

void TWindowSettingsTest::init()
{
    QFile::remove(SettingsPath());
    MErrors.clear();
}

void TWindowSettingsTest::cleanup()
{
    QCOMPARE(MErrors, QStringList());
}

void TWindowSettingsTest::WriteSettings(const QByteArray &Bytes)
{
    QVERIFY(WriteWholeFile(SettingsPath(), Bytes));
}

QByteArray TWindowSettingsTest::SettingsBytes() const
{
    return ReadWholeFile(SettingsPath()).value_or("<no file>");
}

std::unique_ptr<TMainForm> TWindowSettingsTest::OpenForm()
{
    auto Form = std::make_unique<TMainForm>(MSound);
    Form->show();
    if (!QTest::qWaitForWindowExposed(Form.get()))
        qWarning("the window was not shown");
    return Form;
}

void TWindowSettingsTest::RoundTrip_data()
{
    QTest::addColumn<QRect>("Frame");
    QTest::newRow("on the primary monitor") << QRect(1500, 100, 900, 500);
    QTest::newRow("on the monitor beside it") << QRect(100, 200, 800, 400);
    QTest::newRow("across both") << QRect(1000, 100, 700, 500);
    QTest::newRow("in the corner of the desktop") << QRect(0, 0, 640, 480);
}

void TWindowSettingsTest::RoundTrip()
{
    QFETCH(QRect, Frame);
    auto Form = OpenForm();
    // Moved and sized through the window system, as the user would.
    SetWindowBounds(Form.get(), Frame.x(), Frame.y(), Frame.width(), Frame.height());
    QTRY_COMPARE(Form->frameGeometry(), Frame);
    QVERIFY(Form->close());
    Form.reset();
    QCOMPARE(SettingsBytes(), QStringLiteral("[Window]\r\nTop=%1\r\nLeft=%2\r\nHeight=%3\r\n"
                                             "Width=%4\r\nMAX=0\r\n")
                                  .arg(Frame.y())
                                  .arg(Frame.x())
                                  .arg(Frame.height())
                                  .arg(Frame.width())
                                  .toLatin1());

    // Twice: a window that drifts by its frame at every start shows at the latest here.
    for (int Start = 0; Start < 2; ++Start) {
        Form = OpenForm();
        QVERIFY(!Form->isMaximized());
        QTRY_COMPARE(Form->frameGeometry(), Frame);
        QVERIFY(Form->close());
    }
}

void TWindowSettingsTest::StoredBoundsFromTheFirstShow()
{
    // A window manager frames a window only once it has mapped it: there the size can only be
    // put right afterwards.
    if (!WindowSystemPlacesAtCreation())
        QSKIP("the window system frames a window only once it is shown");
    const QRect Frame(1500, 100, 900, 500);
    WriteSettings("[Window]\r\nTop=100\r\nLeft=1500\r\nHeight=500\r\nWidth=900\r\nMAX=0\r\n");
    TMainForm Form(MSound);
    Form.show();
    // As it is mapped, before any event: not by its frame too large for a moment.
    QCOMPARE(Form.frameGeometry(), Frame);
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QVERIFY(Form.close());
}

void TWindowSettingsTest::MaximisedAtCloseWritesOnlyMax()
{
    const QByteArray Normal = "[Window]\r\nTop=100\r\nLeft=1400\r\nHeight=500\r\nWidth=900\r\n";
    WriteSettings(Normal + "MAX=0\r\n");
    auto Form = OpenForm();
    QTRY_COMPARE(Form->frameGeometry(), QRect(1400, 100, 900, 500));
    Form->setWindowState(Qt::WindowMaximized);
    QTRY_COMPARE(Form->frameGeometry(), Primary);
    QVERIFY(Form->close());
    QCOMPARE(SettingsBytes(), Normal + "MAX=1\r\n");

    // Read through the key "Max": the older normal bounds, then maximised over them.
    Form = OpenForm();
    QVERIFY(Form->isMaximized());
    QTRY_COMPARE(Form->frameGeometry(), Primary);
    Form->setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(Form->frameGeometry(), QRect(1400, 100, 900, 500));
}

void TWindowSettingsTest::MinimisedAtCloseWritesOnlyMaxZero_data()
{
    QTest::addColumn<QByteArray>("Max");
    QTest::newRow("from the normal state") << QByteArray("0");
    // Qt keeps the maximised flag under the minimised one.
    QTest::newRow("from the maximised state") << QByteArray("1");
}

void TWindowSettingsTest::MinimisedAtCloseWritesOnlyMaxZero()
{
    QFETCH(QByteArray, Max);
    const QByteArray Normal = "[Window]\r\nTop=100\r\nLeft=1400\r\nHeight=500\r\nWidth=900\r\n";
    WriteSettings(Normal + "MAX=" + Max + "\r\n");
    auto Form = OpenForm();
    QCOMPARE(Form->isMaximized(), Max == "1");
    Form->setWindowState(Form->windowState() | Qt::WindowMinimized);
    QVERIFY(Form->isMinimized());
    QVERIFY(Form->close());
    QCOMPARE(SettingsBytes(), Normal + "MAX=0\r\n");

    Form = OpenForm();
    QVERIFY(!Form->isMaximized());
    QTRY_COMPARE(Form->frameGeometry(), QRect(1400, 100, 900, 500));
}

void TWindowSettingsTest::NothingStoredLeavesThePlacementToTheWindowSystem_data()
{
    QTest::addColumn<QByteArray>("File");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("only MAX=0") << QByteArray("[Window]\r\nMAX=0\r\n");
    QTest::newRow("another section") << QByteArray("[Other]\r\nTop=5\r\nLeft=5\r\n");
    // A folder is no file: nothing to report.
    QTest::newRow("a folder of that name") << QByteArray("folder");
    QTest::newRow("values that are no numbers")
        << QByteArray("[Window]\r\nTop=abc\r\nLeft=\r\nHeight=1.5\r\nWidth=x\r\n");
}

void TWindowSettingsTest::NothingStoredLeavesThePlacementToTheWindowSystem()
{
    QFETCH(QByteArray, File);
    if (File == "folder")
        QVERIFY(QDir().mkdir(SettingsPath()));
    else if (!File.isNull())
        WriteSettings(File);
    const auto RemoveFolder = qScopeGuard([this] { QDir().rmdir(SettingsPath()); });
    TMainForm Form(MSound);
    QVERIFY(!Form.testAttribute(Qt::WA_Moved));
    QVERIFY(!Form.testAttribute(Qt::WA_Resized) || Form.size() == QSize(1392, 469));
    QVERIFY(!Form.isMaximized());
}

void TWindowSettingsTest::UnreadableValuesKeepTheWindowsOwn_data()
{
    QTest::addColumn<QByteArray>("File");
    QTest::addColumn<QRect>("Frame");
    // The window system put the window at 1500, 333 with a client area of 500 x 350.
    QTest::newRow("Top=abc") << QByteArray("[Window]\nTop=abc\nLeft=1400\nHeight=400\nWidth=600\n")
                             << QRect(1400, 333, 600, 400);
    QTest::newRow("no Left") << QByteArray("[Window]\nTop=100\nHeight=400\nWidth=600\n")
                             << QRect(1500, 100, 600, 400);
    // The window's own width is that of its client area, framed once it is shown.
    QTest::newRow("Width out of range")
        << QByteArray("[Window]\nTop=100\nLeft=1400\nHeight=400\nWidth=99999999999\n")
        << QRect(1400, 100, 504, 400);
    QTest::newRow("hexadecimal, other case")
        << QByteArray("[WINDOW]\ntop=0x64\nLEFT=$578\nheight=400\nwidth=600\n")
        << QRect(1400, 100, 600, 400);
}

void TWindowSettingsTest::UnreadableValuesKeepTheWindowsOwn()
{
    QFETCH(QByteArray, File);
    QFETCH(QRect, Frame);
    WriteSettings(File);
    QWidget Wnd;
    Wnd.move(1500, 333);
    Wnd.resize(500, 350);
    RestoreWindowSettings(&Wnd, SettingsPath());
    Wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Wnd));
    QTRY_COMPARE(Wnd.frameGeometry(), Frame);
}

void TWindowSettingsTest::UnknownPositionStaysAsStored_data()
{
    QTest::addColumn<QByteArray>("File");
    QTest::addColumn<QByteArray>("Saved");
    // Closed at 1600, 150, 800 x 400 as far as Qt can tell, unless maximised.
    QTest::newRow("normal")
        << QByteArray("[Window]\r\nTop=200\r\nLeft=300\r\nHeight=450\r\nWidth=1000\r\nMAX=0\r\n")
        << QByteArray("[Window]\r\nTop=200\r\nLeft=300\r\nHeight=400\r\nWidth=800\r\nMAX=0\r\n");
    QTest::newRow("maximised")
        << QByteArray("[Window]\r\nTop=200\r\nLeft=300\r\nHeight=450\r\nWidth=1000\r\nMAX=1\r\n")
        << QByteArray("[Window]\r\nTop=200\r\nLeft=300\r\nHeight=450\r\nWidth=1000\r\nMAX=1\r\n");
    QTest::newRow("never placed") << QByteArray("[Window]\r\nHeight=450\r\nWidth=1000\r\n")
                                  << QByteArray("[Window]\r\nHeight=400\r\nWidth=800\r\nMAX=0\r\n");
}

void TWindowSettingsTest::UnknownPositionStaysAsStored()
{
    QFETCH(QByteArray, File);
    QFETCH(QByteArray, Saved);
    const bool Maximised = File.contains("MAX=1");
    WriteSettings(File);
    QWidget Wnd;
    // Where the window system put it.
    Wnd.move(1500, 333);
    Wnd.resize(500, 350);
    RestoreWindowSettings(&Wnd, SettingsPath(), false);
    Wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Wnd));
    QCOMPARE(Wnd.isMaximized(), Maximised);
    if (Maximised) {
        QTRY_COMPARE(Wnd.frameGeometry(), Primary);
        Wnd.setWindowState(Qt::WindowNoState);
    }
    // The stored size, where the window system put it.
    QTRY_COMPARE(Wnd.frameGeometry(), QRect(1500, 333, 1000, 450));
    if (Maximised) {
        Wnd.setWindowState(Qt::WindowMaximized);
    } else {
        SetWindowBounds(&Wnd, 1600, 150, 800, 400);
        QTRY_COMPARE(Wnd.frameGeometry(), QRect(1600, 150, 800, 400));
    }
    SaveWindowSettings(&Wnd, SettingsPath(), false);
    QCOMPARE(SettingsBytes(), Saved);
}

void TWindowSettingsTest::UnreadableValueKeepsTheWindowSystemsPlacement_data()
{
    QTest::addColumn<QByteArray>("File");
    QTest::addColumn<QRect>("Stored");
    QTest::addColumn<QString>("Kept");
    const QRect Stored(1400, 100, 600, 400);
    QTest::newRow("Top=abc") << QByteArray("[Window]\nTop=abc\nLeft=1400\nHeight=400\nWidth=600\n")
                             << Stored << "Top";
    QTest::newRow("Left=abc") << QByteArray("[Window]\nTop=100\nLeft=abc\nHeight=400\nWidth=600\n")
                              << Stored << "Left";
    QTest::newRow("Height=abc") << QByteArray(
                                       "[Window]\nTop=100\nLeft=1400\nHeight=abc\nWidth=600\n")
                                << Stored << "Height";
    QTest::newRow("Width=abc") << QByteArray(
                                      "[Window]\nTop=100\nLeft=1400\nHeight=400\nWidth=abc\n")
                               << Stored << "Width";
}

void TWindowSettingsTest::UnreadableValueKeepsTheWindowSystemsPlacement()
{
    QFETCH(QByteArray, File);
    QFETCH(QRect, Stored);
    QFETCH(QString, Kept);
    WriteSettings(File);
    QWidget Wnd;
    // The window's own client size, 500 x 300 once framed.
    Wnd.resize(496, 296);
    RestoreWindowSettings(&Wnd, SettingsPath());
    TWindowManagerStandIn Manager(&Wnd);
    Wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Wnd));

    // A coordinate alone must not take the window's placement from the window system.
    if (Kept == "Top" || Kept == "Left")
        QVERIFY(!Manager.Placed.isNull());
    QRect Expected = Stored;
    if (Kept == "Height")
        Expected.setHeight(300);
    else if (Kept == "Width")
        Expected.setWidth(500);
    else if (Kept == "Top")
        Expected.moveTop(Manager.Placed.y());
    else
        Expected.moveLeft(Manager.Placed.x());
    QTRY_COMPARE(Wnd.frameGeometry(), Expected);
}

void TWindowSettingsTest::BoundsOnAMonitorThatIsGone_data()
{
    QTest::addColumn<QByteArray>("Max");
    QTest::newRow("normal") << QByteArray("0");
    // Maximised, the window returns to its normal bounds when the user restores it: they are
    // brought back too.
    QTest::newRow("maximised") << QByteArray("1");
}

void TWindowSettingsTest::BoundsOnAMonitorThatIsGone()
{
    QFETCH(QByteArray, Max);
    // Where a monitor right of the primary one used to be.
    WriteSettings("[Window]\r\nTop=100\r\nLeft=3500\r\nHeight=600\r\nWidth=800\r\nMAX=" + Max +
                  "\r\n");
    auto Form = OpenForm();
    QCOMPARE(Form->isMaximized(), Max == "1");
    Form->setWindowState(Qt::WindowNoState);
    // Centred on the primary monitor, the same outer size.
    QTRY_COMPARE(Form->frameGeometry(), QRect(1840, 240, 800, 600));
}

void TWindowSettingsTest::AbsurdValuesLeaveAUsableWindow_data()
{
    QTest::addColumn<QByteArray>("Values");
    QTest::newRow("zero size") << QByteArray("Top=100\nLeft=1400\nHeight=0\nWidth=0");
    QTest::newRow("negative size") << QByteArray("Top=100\nLeft=1400\nHeight=-300\nWidth=-1");
    QTest::newRow("a million pixels")
        << QByteArray("Top=100\nLeft=1400\nHeight=1000000\nWidth=1000000");
    QTest::newRow("far off every monitor")
        << QByteArray("Top=2147483647\nLeft=-2147483648\nHeight=500\nWidth=900");
    QTest::newRow("far off and as large as can be")
        << QByteArray("Top=-2147483648\nLeft=2147483647\nHeight=$7FFFFFFF\nWidth=2147483647");
}

void TWindowSettingsTest::AbsurdValuesLeaveAUsableWindow()
{
    QFETCH(QByteArray, Values);
    WriteSettings("[Window]\n" + Values + "\n");
    auto Form = OpenForm();
    QVERIFY(Form->isVisible());
    QTRY_VERIFY(Form->frameGeometry().width() <= DesktopExtent.width() &&
                Form->frameGeometry().height() <= DesktopExtent.height());
    const QRect Frame = Form->frameGeometry();
    QVERIFY(!IsOffAllMonitors(Frame.x(), Frame.y(), Frame.width(), Frame.height()));
    QVERIFY(Form->width() >= Form->minimumSizeHint().width());
    QVERIFY(Form->height() >= Form->minimumSizeHint().height());
    // What it saves opens again where it was.
    QVERIFY(Form->close());
    Form = OpenForm();
    QTRY_COMPARE(Form->frameGeometry(), Frame);
}

void TWindowSettingsTest::LargeFileNeverHoldsTheWindowOpen_data()
{
    QTest::addColumn<qint64>("Size");
    QTest::addColumn<bool>("Read");
    QTest::newRow("megabytes: read and kept") << qint64(3 * 1024 * 1024) << true;
    QTest::newRow("absurd: not read, left alone") << MaxIniFileSize + 1 << false;
}

void TWindowSettingsTest::LargeFileNeverHoldsTheWindowOpen()
{
    QFETCH(qint64, Size);
    QFETCH(bool, Read);
    const QByteArray Window = "[Window]\r\nTop=100\r\nLeft=1400\r\nHeight=500\r\nWidth=900\r\n";
    QByteArray Others = "[Others]\r\n";
    while (Others.size() < Size - Window.size())
        Others += "Key=" + QByteArray(60, 'v') + "\r\n";
    const QByteArray Old = Others + Window;
    QVERIFY(Old.size() >= Size);
    WriteSettings(Old);

    auto Form = OpenForm();
    if (Read) {
        QTRY_COMPARE(Form->frameGeometry(), QRect(1400, 100, 900, 500));
        SetWindowBounds(Form.get(), 1500, 200, 800, 400);
        QTRY_COMPARE(Form->frameGeometry(), QRect(1500, 200, 800, 400));
    } else {
        // Reported as the window opens, which it does where the window system puts it.
        QCOMPARE(MErrors.size(), 1);
        QVERIFY(MErrors.first().contains(SettingsFileName));
        MErrors.clear();
        QVERIFY(!Form->testAttribute(Qt::WA_Moved));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(SettingsFileName));
    }
    QVERIFY(Form->close());
    QCOMPARE(SettingsBytes(),
             Read ? Others + "[Window]\r\nTop=200\r\nLeft=1500\r\nHeight=400\r\nWidth=800\r\n"
                             "MAX=0\r\n"
                  : Old);
}

void TWindowSettingsTest::UnreadableFileIsReportedAndTheWindowOpens()
{
    // A pipe where the file should be.
    if (!HaveSpecialFiles)
        QSKIP("no named pipes here");
    QVERIFY(MakePipe(SettingsPath()));
    auto Form = OpenForm();
    QFile::remove(SettingsPath());
    QCOMPARE(MErrors.size(), 1);
    QVERIFY(MErrors.first().contains(SettingsFileName));
    MErrors.clear();
    QVERIFY(Form->isVisible());
    QVERIFY(!Form->testAttribute(Qt::WA_Moved));
}

void TWindowSettingsTest::FailedSaveKeepsTheOldFileAndTheWindowOpen()
{
    // A tiny filesystem, filled up: the new file can't be written.
    if (!HaveMounts)
        QSKIP("no mounts on this system");
    QTemporaryDir Mount;
    QVERIFY(Mount.isValid());
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", Mount.path()}) != 0)
        PALMORA_SKIP("mounting a tmpfs is not permitted here");
    const QString SavedFolder = DataFolder;
    auto Unmount = qScopeGuard([&] {
        DataFolder = SavedFolder;
        QProcess::execute("umount", {Mount.path()});
    });
    DataFolder = Mount.path() + u'/';
    const QByteArray Old =
        "[Window]\r\nTop=100\r\nLeft=1400\r\nHeight=500\r\nWidth=900\r\nMAX=0\r\n";
    WriteSettings(Old);
    auto Form = OpenForm();
    QTRY_COMPARE(Form->frameGeometry(), QRect(1400, 100, 900, 500));
    SetWindowBounds(Form.get(), 1500, 200, 800, 400);
    QFile Filler(Mount.filePath("filler"));
    QVERIFY(Filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray Block(4096, 'x');
    while (Filler.write(Block) == Block.size()) {
    }

    QVERIFY(!Form->close());
    QCOMPARE(MErrors.size(), 1);
    MErrors.clear();
    QVERIFY(Form->isVisible());
    QCOMPARE(SettingsBytes(), Old);
}

QTEST_MAIN(TWindowSettingsTest)
#include "tst_windowsettings.moc"
