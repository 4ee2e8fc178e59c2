/*
 * Paints the caption button's panel into images and judges it by single pixels. The table test
 * calls DrawPanel directly with a hand-made style option, so a state such as pressed or focused
 * needs no real mouse, keyboard or window. DrawnPanel reduces the picture to two colours and a
 * width, which are compared with the row's values and with a freshly drawn idle panel. The last
 * test goes through a real widget instead, to see that its own painting uses the panel and puts
 * the caption over it.
 */
#include "app/CentredCaptionButton.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// Every role its own colour, and the disabled group apart from the active one.
QPalette DistinctPalette()
{
    QPalette Palette;
    Palette.setColor(QPalette::Active, QPalette::Button, QColor(192, 192, 192));
    Palette.setColor(QPalette::Active, QPalette::Dark, QColor(64, 64, 64));
    Palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 255));
    Palette.setColor(QPalette::Disabled, QPalette::Button, QColor(160, 160, 160));
    Palette.setColor(QPalette::Disabled, QPalette::Dark, QColor(100, 100, 100));
    // No row expects this green, so a disabled default button that kept a highlighted edge would
    // fail the test.
    Palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0, 255, 0));
    return Palette;
}

// What DrawnPanel measures. EdgeWidth is in pixels, or -1 when a corner doesn't have the edge's
// colour.
struct TPanel
{
    QColor Face;
    QColor Edge;
    int EdgeWidth = 0;
};

// The panel as drawn: its edge read from the left, its face from the middle.
TPanel DrawnPanel(QStyle::State State, bool Default)
{
    QStyleOptionButton Option;
    Option.rect = QRect(0, 0, 200, 60);
    Option.palette = DistinctPalette();
    Option.state = State;
    if (Default)
        Option.features |= QStyleOptionButton::DefaultButton;
    QImage Image(Option.rect.size(), QImage::Format_RGB32);
    // Magenta is none of the colours set in DistinctPalette, so a spot the panel leaves unpainted
    // can't pass for edge or face.
    Image.fill(Qt::magenta);
    {
        // The block ends the painter before the pixels are read.
        QPainter Painter(&Image);
        TCentredCaptionButton::DrawPanel(Painter, Option);
    }
    TPanel Panel;
    Panel.Face = Image.pixelColor(100, 30);
    Panel.Edge = Image.pixelColor(0, 30);
    // Counts along the middle row from the left: with a two-pixel edge, pixels 0 and 1 match and
    // pixel 2 is face, giving 2. The limit of 100 stops the count when edge and face have the same
    // colour.
    while (Panel.EdgeWidth < 100 && Image.pixelColor(Panel.EdgeWidth, 30) == Panel.Edge)
        ++Panel.EdgeWidth;
    // Closed all round, and nothing left unpainted.
    for (const QPoint Corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 59), QPoint(199, 59)})
        if (Image.pixelColor(Corner) != Panel.Edge)
            Panel.EdgeWidth = -1;
    return Panel;
}

} // namespace

class TCaptionButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void PanelShowsTheState_data();
    void PanelShowsTheState();
    void ButtonDrawsThePanelBehindItsCaption();
};

void TCaptionButtonTest::PanelShowsTheState_data()
{
    const QStyle::State Enabled = QStyle::State_Enabled;
    const QColor Dark(64, 64, 64), Highlight(0, 0, 255);
    QTest::addColumn<int>("State");
    QTest::addColumn<bool>("Default");
    QTest::addColumn<QColor>("Edge");
    QTest::addColumn<int>("EdgeWidth");
    // How the face compares with the idle button's: -1 darker, 0 the same, 1 lighter; 2 the
    // disabled group's face instead.
    QTest::addColumn<int>("Shade");

    // Columns after the name: state, default button, edge colour, edge width, shade.
    QTest::newRow("idle") << int(Enabled) << false << Dark << 1 << 0;
    QTest::newRow("default") << int(Enabled) << true << Highlight << 1 << 0;
    QTest::newRow("pointer over it")
        << int(Enabled | QStyle::State_MouseOver) << true << Highlight << 1 << 1;
    QTest::newRow("pressed") << int(Enabled | QStyle::State_Sunken) << true << Highlight << 1 << -1;
    QTest::newRow("pressed under the pointer")
        << int(Enabled | QStyle::State_Sunken | QStyle::State_MouseOver) << true << Highlight << 1
        << -1;
    QTest::newRow("focus, given by the mouse")
        << int(Enabled | QStyle::State_HasFocus) << false << Dark << 1 << 0;
    // Needs both flags: focus alone, as in the row above, leaves the thin dark edge.
    QTest::newRow("focus, moved by the keyboard")
        << int(Enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange) << false
        << Highlight << 2 << 0;
    // Disabled is told by State_Enabled being absent.
    QTest::newRow("disabled default, pointer over it")
        << int(QStyle::State_MouseOver) << true << QColor(100, 100, 100) << 1 << 2;
}

void TCaptionButtonTest::PanelShowsTheState()
{
    QFETCH(int, State);
    QFETCH(bool, Default);
    QFETCH(QColor, Edge);
    QFETCH(int, EdgeWidth);
    QFETCH(int, Shade);

    // Lighter and darker are judged against this panel, so the exact shades may change without
    // breaking the test.
    const TPanel Idle = DrawnPanel(QStyle::State_Enabled, false);
    const TPanel Panel = DrawnPanel(QStyle::State(State), Default);
    QCOMPARE(Panel.Edge, Edge);
    QCOMPARE(Panel.EdgeWidth, EdgeWidth);
    switch (Shade) {
    case -1:
        QVERIFY2(Panel.Face.lightness() < Idle.Face.lightness(), "pressed, not darker");
        break;
    case 0:
        QCOMPARE(Panel.Face, Idle.Face);
        break;
    case 1:
        QVERIFY2(Panel.Face.lightness() > Idle.Face.lightness(), "no lighter under the pointer");
        break;
    default:
        // A disabled button neither lightens nor shows the active group's face.
        QCOMPARE(Panel.Face, QColor(160, 160, 160));
    }
}

void TCaptionButtonTest::ButtonDrawsThePanelBehindItsCaption()
{
    TCentredCaptionButton Button(QStringLiteral("開始"), nullptr);
    Button.setPalette(DistinctPalette());
    Button.setDefault(true);
    Button.resize(300, 80);
    // grab() renders the widget without showing it.
    const QImage Idle = Button.grab().toImage();
    QCOMPARE(Idle.pixelColor(0, 40), QColor(0, 0, 255));
    // Three pixels in from the corner is past even the two-pixel focus edge, and far from the
    // caption.
    QCOMPARE(Idle.pixelColor(3, 3), QColor(192, 192, 192));
    // The caption on top of it.
    bool Ink = false;
    // Looks through the middle third of the middle row for a pixel that isn't face; one is enough,
    // whatever the font.
    for (int X = 100; X < 200 && !Ink; ++X)
        Ink = Idle.pixelColor(X, 40) != QColor(192, 192, 192);
    QVERIFY2(Ink, "no caption across the middle");

    Button.setDown(true);
    const QImage Pressed = Button.grab().toImage();
    QVERIFY(Pressed.pixelColor(3, 3).lightness() < Idle.pixelColor(3, 3).lightness());
}

// Widgets need the application object that this main creates.
QTEST_MAIN(TCaptionButtonTest)
#include "tst_captionbutton.moc"
