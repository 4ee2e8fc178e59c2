/*
 * Checks which window platform PreferredWindowPlatform picks from an earlier choice, the X display
 * and the program's arguments. The rows expect "xcb;wayland" only where a display is given and
 * neither the choice nor a platform option with a value settles the matter.
 */
#include "system/WindowPlatform.h"

#include <QTest>

class TWindowPlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void XWhereOffered_data();
    void XWhereOffered();
};

void TWindowPlatformTest::XWhereOffered_data()
{
    QTest::addColumn<QByteArray>("Chosen");
    QTest::addColumn<QByteArray>("Display");
    QTest::addColumn<QByteArrayList>("Arguments");
    QTest::addColumn<QByteArray>("Platform"); // empty: left to Qt

    const QByteArrayList Plain{"palmora"};
    QTest::newRow("an X server") << QByteArray() << QByteArray(":0") << Plain
                                 << QByteArray("xcb;wayland");
    QTest::newRow("no X server") << QByteArray() << QByteArray() << Plain << QByteArray();
    QTest::newRow("the user's choice")
        << QByteArray("wayland") << QByteArray(":0") << Plain << QByteArray();
    // Qt ignores both.
    QTest::newRow("an empty choice")
        << QByteArray("") << QByteArray(":0") << Plain << QByteArray("xcb;wayland");
    // An option without a value chooses nothing, so the display decides as if it weren't there.
    QTest::newRow("-platform with nothing after it")
        << QByteArray() << QByteArray(":0") << QByteArrayList{"palmora", "-platform"}
        << QByteArray("xcb;wayland");
    QTest::newRow("-platform") << QByteArray() << QByteArray(":0")
                               << QByteArrayList{"palmora", "-platform", "wayland"} << QByteArray();
    // Two dashes count like one, and the option is found behind others.
    QTest::newRow("--platform after another option")
        << QByteArray() << QByteArray(":0")
        << QByteArrayList{"palmora", "-style", "fusion", "--platform", "wayland"} << QByteArray();
    // The first argument is the program's own name: a search that began there would take "x" for
    // the user's platform.
    QTest::newRow("a program named -platform")
        << QByteArray() << QByteArray(":0") << QByteArrayList{"-platform", "x"}
        << QByteArray("xcb;wayland");
}

void TWindowPlatformTest::XWhereOffered()
{
    QFETCH(QByteArray, Chosen);
    QFETCH(QByteArray, Display);
    QFETCH(QByteArrayList, Arguments);
    QFETCH(QByteArray, Platform);
    // No result compares as an empty array, which is how the rows write it.
    QCOMPARE(PreferredWindowPlatform(Chosen, Display, Arguments).value_or(QByteArray()), Platform);
}

QTEST_APPLESS_MAIN(TWindowPlatformTest)
#include "tst_windowplatform.moc"
