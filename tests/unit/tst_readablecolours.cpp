/*
 * Tests three functions: the contrast measure, the choice of a readable text colour, and the
 * form's whole set of colours. Qt Test runs each test once for every row that the _data method of
 * the same name adds. The tests build on one another: the second and third also measure their
 * results with MeasureContrast, so an error in the measure can fail all three. Palettes are built
 * here from listed colours, so the results don't depend on the desktop the tests run on.
 */
#include "ui/ReadableColours.h"

#include <QTest>

// Tells Qt's meta-type system about TFormColours, which a test table's column goes through. It
// specialises a Qt template, so it has to stay outside the unnamed namespace.
Q_DECLARE_METATYPE(TFormColours)

namespace {

// The rows fill this by position, so changing the order of the members silently changes what each
// desktop's list means.
struct TDesktop
{
    QColor Window, WindowText, Button, ButtonText, ToolTipBase, ToolTipText, Base, Text,
        DisabledBase, DisabledText;
};

// The roles the form's colours are chosen from, as each desktop's palette reads on Qt 6.4.
QPalette MakePalette(const TDesktop &D)
{
    QPalette Palette;
    Palette.setColor(QPalette::Window, D.Window);
    Palette.setColor(QPalette::WindowText, D.WindowText);
    Palette.setColor(QPalette::Button, D.Button);
    Palette.setColor(QPalette::ButtonText, D.ButtonText);
    Palette.setColor(QPalette::ToolTipBase, D.ToolTipBase);
    Palette.setColor(QPalette::ToolTipText, D.ToolTipText);
    Palette.setColor(QPalette::Base, D.Base);
    Palette.setColor(QPalette::Text, D.Text);
    // A call without a group sets the role for all groups, so the two disabled colours must come
    // after the plain Base and Text, which would otherwise overwrite them.
    Palette.setColor(QPalette::Disabled, QPalette::Base, D.DisabledBase);
    Palette.setColor(QPalette::Disabled, QPalette::Text, D.DisabledText);
    return Palette;
}

QColor Grey(int Level)
{
    return QColor(Level, Level, Level);
}

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

} // namespace

class TReadableColoursTest : public QObject
{
    Q_OBJECT

private slots:
    void MeasureContrast_data();
    void MeasureContrast();
    void ChooseReadableColour_data();
    void ChooseReadableColour();
    void ChooseFormColours_data();
    void ChooseFormColours();
};

void TReadableColoursTest::MeasureContrast_data()
{
    QTest::addColumn<QColor>("First");
    QTest::addColumn<QColor>("Second");
    QTest::addColumn<double>("Ratio");
    // White's luminance is 1 and black's 0, and 0.05 is added to each: 1.05 / 0.05 = 21, the
    // largest ratio there is.
    QTest::newRow("black on white") << Black << White << 21.0;
    QTest::newRow("either way round") << White << Black << 21.0;
    QTest::newRow("a colour on itself") << Cream << Cream << 1.0;
    QTest::newRow("black on cream") << Black << Cream << 20.31;
    QTest::newRow("black on sky blue") << Black << SkyBlue << 12.33;
    // Black's ratio on a background times white's is always 21, here 12.33 x 1.70 but for
    // rounding.
    QTest::newRow("white on sky blue") << White << SkyBlue << 1.70;
    // Below 0.03928 a channel is linear.
    QTest::newRow("darkest greys") << Grey(10) << Black << 1.06;
    QTest::newRow("Fusion's disabled list text") << Grey(190) << Grey(239) << 1.62;
}

void TReadableColoursTest::MeasureContrast()
{
    QFETCH(QColor, First);
    QFETCH(QColor, Second);
    QFETCH(double, Ratio);
    // The table gives ratios to two decimals, hence the tolerance of half a hundredth. The leading
    // :: is needed because the slot of the same name hides the function.
    QVERIFY2(qAbs(::MeasureContrast(First, Second) - Ratio) < 0.005,
             qPrintable(QString::number(::MeasureContrast(First, Second))));
}

void TReadableColoursTest::ChooseReadableColour_data()
{
    QTest::addColumn<QColor>("Wanted");
    QTest::addColumn<QColor>("Background");
    QTest::addColumn<QColor>("Chosen");
    QTest::newRow("reads: kept") << QColor(0, 0, 128) << Cream << QColor(0, 0, 128);
    QTest::newRow("white on cream: black") << Grey(252) << Cream << Black;
    QTest::newRow("light grey on sky blue: black") << Grey(240) << SkyBlue << Black;
    QTest::newRow("dark grey on black: white") << Grey(60) << Black << White;
    // On the one narrow band of greys where both read, the one on the wanted colour's side.
    QTest::newRow("both read, a dark wanted") << Grey(100) << Grey(118) << Black;
    // On grey 118 black measures about 4.62 and white about 4.54, so both read. The higher ratio
    // doesn't decide: grey 140 is lighter than the background, so white is expected.
    QTest::newRow("both read, a light wanted") << Grey(140) << Grey(118) << White;
    // The most middling background, where only one of the two reads.
    QTest::newRow("only black reads") << Grey(118) << Grey(119) << Black;
    // Black on grey 116 measures about 4.49, just short, while on grey 117 it reaches about 4.56.
    // The band where both read is greys 117 and 118.
    QTest::newRow("only white reads") << Grey(117) << Grey(116) << White;
    // Grey 118 on white measures about 4.54, just enough for the wanted colour to be kept.
    QTest::newRow("exactly 4.5 reads") << Grey(118) << White << Grey(118);
}

void TReadableColoursTest::ChooseReadableColour()
{
    QFETCH(QColor, Wanted);
    QFETCH(QColor, Background);
    QFETCH(QColor, Chosen);
    const QColor Colour = ::ChooseReadableColour(Wanted, Background);
    QCOMPARE(Colour, Chosen);
    // Holds for whatever colour was chosen. Black or white can always reach 4.5: their ratios
    // multiply to 21, so the larger is at least the root of 21, about 4.58.
    QVERIFY(::MeasureContrast(Colour, Background) >= ReadableContrast);
}

void TReadableColoursTest::ChooseFormColours_data()
{
    QTest::addColumn<QPalette>("Desktop");
    QTest::addColumn<QColor>("ButtonFace"); // invalid: the palette's own button colour
    QTest::addColumn<bool>("HighContrast");
    QTest::addColumn<TFormColours>("Expected");

    const TDesktop Fusion{Grey(239), Black, Grey(239), Black,     QColor(255, 255, 220),
                          Black,     White, Black,     Grey(239), Grey(190)};
    const TDesktop AdwaitaDark{Grey(50), Grey(240), Grey(50),  Grey(240), QColor(255, 255, 220),
                               Black,    Grey(36),  Grey(240), Grey(50),  Grey(130)};
    const TDesktop BreezeDark{QColor(42, 46, 50),  Grey(252),          QColor(49, 54, 59),
                              Grey(252),           QColor(49, 54, 59), Grey(252),
                              QColor(27, 30, 32),  Grey(252),          QColor(49, 54, 59),
                              QColor(98, 108, 118)};
    // Windows' own schemes, as its system colours give Qt's palette.
    const TDesktop HighContrastBlack{Black, White, Black, White, Black,
                                     White, Black, White, Black, QColor(63, 242, 63)};
    const TDesktop HighContrastWhite{White, Black, White, Black, White,
                                     Black, White, Black, White, QColor(96, 0, 0)};
    // Each text role has a colour of its own here, so the expected row shows which role feeds
    // which text. The history takes the ordinary Text on the disabled Base, even though the
    // disabled text would read there too.
    const TDesktop Reads{Grey(236),
                         QColor(0, 0, 64),
                         Grey(236),
                         Black,
                         QColor(250, 250, 210),
                         QColor(64, 0, 0),
                         White,
                         QColor(0, 48, 0),
                         Grey(244),
                         QColor(70, 70, 90)};

    // The caption's face, step text on, in, time band on, in, caption, history on, in.
    QTest::newRow("Fusion, the default look")
        << MakePalette(Fusion) << QColor() << false
        << TFormColours{Grey(239), Cream, Black, SkyBlue, Black, Black, Grey(239), Black};
    QTest::newRow("Adwaita dark") << MakePalette(AdwaitaDark) << QColor() << false
                                  << TFormColours{Grey(50), Cream,     Black,    SkyBlue,
                                                  Black,    Grey(240), Grey(50), Grey(240)};
    // The one desktop here whose Window and Button colours differ; the form is expected in the
    // Button colour.
    QTest::newRow("Breeze Dark")
        << MakePalette(BreezeDark) << QColor() << false
        << TFormColours{QColor(49, 54, 59), Cream,    Black, SkyBlue, Black, Grey(252),
                        QColor(49, 54, 59), Grey(252)};
    // With the switch on, the step text and the time stand on the scheme's own background instead
    // of cream and sky blue.
    QTest::newRow("High Contrast Black")
        << MakePalette(HighContrastBlack) << QColor() << true
        << TFormColours{Black, Black, White, Black, White, White, Black, White};
    QTest::newRow("High Contrast White")
        << MakePalette(HighContrastWhite) << QColor() << true
        << TFormColours{White, White, Black, White, Black, Black, White, Black};
    // Under Wine the switch always reads off: the scheme's colours on cream and sky blue.
    QTest::newRow("High Contrast Black, the switch unread")
        << MakePalette(HighContrastBlack) << QColor() << false
        << TFormColours{Black, Cream, Black, SkyBlue, Black, White, Black, White};
    // Wine's theme draws the button's face white whatever the scheme's colours.
    QTest::newRow("High Contrast Black, a themed face")
        << MakePalette(HighContrastBlack) << White << false
        << TFormColours{White, Cream, Black, SkyBlue, Black, Black, Black, White};
    QTest::newRow("a palette whose text reads")
        << MakePalette(Reads) << QColor() << false
        << TFormColours{Grey(236),        Cream, QColor(64, 0, 0), SkyBlue,
                        QColor(0, 0, 64), Black, Grey(244),        QColor(0, 48, 0)};
}

void TReadableColoursTest::ChooseFormColours()
{
    QFETCH(QPalette, Desktop);
    QFETCH(QColor, ButtonFace);
    QFETCH(bool, HighContrast);
    QFETCH(TFormColours, Expected);
    // The one row that gives a face has white, on which the scheme's white caption can't be read,
    // so it expects black.
    const QColor Face = ButtonFace.isValid() ? ButtonFace : Desktop.color(QPalette::Button);
    const TFormColours Colours = ::ChooseFormColours(Desktop, Desktop, Face, HighContrast);
    const struct
    {
        const char *Name;
        QColor Text, Back, ExpectedText, ExpectedBack;
    } Texts[] = {
        {"step text", Colours.CountText, Colours.CountBack, Expected.CountText, Expected.CountBack},
        {"time", Colours.TimeText, Colours.TimeBack, Expected.TimeText, Expected.TimeBack},
        {"caption", Colours.ButtonText, Face, Expected.ButtonText, Expected.Form},
        {"history", Colours.HistoryText, Colours.HistoryBack, Expected.HistoryText,
         Expected.HistoryBack},
    };
    // Compared with the palette, not with Expected.Form, which holds the face behind the caption.
    // In the themed row the two differ: the form is black, the face white.
    QCOMPARE(Colours.Form, Desktop.color(QPalette::Button));
    for (const auto &Text : Texts) {
        const qreal Ratio = ::MeasureContrast(Text.Text, Text.Back);
        // Logged before the checks, since a failing check leaves the function and the measured
        // ratio would be lost.
        qInfo("%s: %s on %s, %.2f:1", Text.Name, qPrintable(Text.Text.name()),
              qPrintable(Text.Back.name()), Ratio);
        QCOMPARE(Text.Back, Text.ExpectedBack);
        QCOMPARE(Text.Text, Text.ExpectedText);
        // Guards the table as well: an expected colour that can't be read fails here even when the
        // function returns it.
        QVERIFY2(Ratio >= ReadableContrast, Text.Name);
    }
}

QTEST_GUILESS_MAIN(TReadableColoursTest)
#include "tst_readablecolours.moc"
