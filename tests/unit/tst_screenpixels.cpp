#include "helpers/TestFiles.h"
#include "ui/OrvelWindow.h"
#include "ui/WindowSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// Runs on the offscreen screens of screens_scaled.json: three 1920 x 1080 monitors side by side
// in screen pixels, at 100 %, 150 % and 200 %. Each keeps its top-left corner in Qt's
// device-independent pixels and shrinks by its scale from there, as Qt lays out monitors of
// mixed scale: 0, 0 at 100 %; 1920, 0 and 1280 x 720 at 150 %; 3840, 0 and 960 x 540 at 200 %.
// The offscreen platform's frame is 2 device-independent pixels on each side.

class TScreenPixelsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void SaveWritesScreenPixels_data();
    void SaveWritesScreenPixels();
    void RestoreReadsScreenPixels_data();
    void RestoreReadsScreenPixels();

private:
    QString SettingsPath() const { return MFolder.filePath(SettingsFileName); }

    QTemporaryDir MFolder;
};

namespace {

void AddScaleRows()
{
    // The frame in Qt's pixels and the same frame in screen pixels: 300, 210 and 900 x 510
    // from each monitor's corner.
    QTest::addColumn<QRect>("Frame");
    QTest::addColumn<QRect>("Stored");
    QTest::newRow("100 %") << QRect(300, 210, 900, 510) << QRect(300, 210, 900, 510);
    QTest::newRow("150 %") << QRect(1920 + 200, 140, 600, 340) << QRect(1920 + 300, 210, 900, 510);
    QTest::newRow("200 %") << QRect(3840 + 150, 105, 450, 255) << QRect(3840 + 300, 210, 900, 510);
}

QByteArray SettingsFor(const QRect &Stored)
{
    return QStringLiteral("[Window]\r\nTop=%1\r\nLeft=%2\r\nHeight=%3\r\nWidth=%4\r\nMAX=0\r\n")
        .arg(Stored.y())
        .arg(Stored.x())
        .arg(Stored.height())
        .arg(Stored.width())
        .toLatin1();
}

} // namespace

void TScreenPixelsTest::initTestCase()
{
    QVERIFY(MFolder.isValid());
    const QList<QScreen *> Screens = QGuiApplication::screens();
    QCOMPARE(Screens.size(), 3);
    QCOMPARE(Screens.at(1)->devicePixelRatio(), 1.5);
    QCOMPARE(Screens.at(2)->geometry(), QRect(3840, 0, 960, 540));
}

void TScreenPixelsTest::init()
{
    QFile::remove(SettingsPath());
}

void TScreenPixelsTest::SaveWritesScreenPixels_data()
{
    AddScaleRows();
}

void TScreenPixelsTest::SaveWritesScreenPixels()
{
    QFETCH(QRect, Frame);
    QFETCH(QRect, Stored);
    QWidget Wnd;
    Wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Wnd));
    // Moved and sized in Qt's own pixels, as the user's dragging would.
    Wnd.setGeometry(Frame.marginsRemoved(QMargins(2, 2, 2, 2)));
    QTRY_COMPARE(Wnd.frameGeometry(), Frame);
    SaveWindowSettings(&Wnd, SettingsPath());
    QCOMPARE(ReadWholeFile(SettingsPath()).value_or("<no file>"), SettingsFor(Stored));
}

void TScreenPixelsTest::RestoreReadsScreenPixels_data()
{
    AddScaleRows();
}

void TScreenPixelsTest::RestoreReadsScreenPixels()
{
    QFETCH(QRect, Frame);
    QFETCH(QRect, Stored);
    QVERIFY(WriteWholeFile(SettingsPath(), SettingsFor(Stored)));
    QWidget Wnd;
    RestoreWindowSettings(&Wnd, SettingsPath());
    Wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Wnd));
    QTRY_COMPARE(Wnd.frameGeometry(), Frame);
    // And back: the same file, not one that drifts by a scale at every start.
    QVERIFY(QFile::remove(SettingsPath()));
    SaveWindowSettings(&Wnd, SettingsPath());
    QCOMPARE(ReadWholeFile(SettingsPath()).value_or("<no file>"), SettingsFor(Stored));
}

QTEST_MAIN(TScreenPixelsTest)
#include "tst_screenpixels.moc"
