/*
 * Checks that the carried fonts have a glyph for the window's texts and that FitText shrinks a
 * text only as far as its box demands. The fonts are loaded once, before the other tests, which
 * ask for them by family name. The fitting tests start from one bold design font and read back the
 * chosen size, the lines, their baselines and the rectangle of the ink.
 */
#include "core/WorkoutStep.h"
#include "ui/CarriedFonts.h"
#include "ui/FittedText.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

namespace {

// The design's boxes: the step label, the time band.
const QRectF StepBox(0, 0, 1142, 208);
const QRectF TimeBox(0, 0, 1142, 136);

// The size fitting starts from: 113 pixels is the upper limit, and a result below it means the
// text was reduced.
QFont BigFont()
{
    QFont Font(CarriedFontFamily);
    Font.setPixelSize(113);
    Font.setBold(true);
    return Font;
}

// Every text the window can show.
QStringList ShownTexts()
{
    QStringList Texts = {QStringLiteral("まずは右：1回目"), QStringLiteral("開始"),
                         QStringLiteral("計測中…"), QStringLiteral("0123456789:/ .-")};
    // A step may have no text and is then passed over. Line breaks are taken out because they are
    // not drawn, so no glyph is to be asked for them.
    for (int Mode = FirstStep; Mode <= LastStep; ++Mode)
        if (const char16_t *Text = FindWorkoutStep(Mode)->Text)
            Texts.append(QString::fromUtf16(Text).remove(u'\r').remove(u'\n'));
    return Texts;
}

} // namespace

class TFittedTextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void CarriedFacesHoldEveryText_data();
    void CarriedFacesHoldEveryText();
    void TextIsReducedJustEnough_data();
    void TextIsReducedJustEnough();
    void LinesFollowAtOneEm();
    void BelowTheFloorTheTextIsNotWhole();
};

void TFittedTextTest::initTestCase()
{
    QVERIFY(LoadCarriedFonts());
    // Once is enough: a second call adds nothing.
    QVERIFY(LoadCarriedFonts());
    QCOMPARE(QFontDatabase::applicationFontFamilies(0), QStringList{CarriedFontFamily});
}

void TFittedTextTest::CarriedFacesHoldEveryText_data()
{
    QTest::addColumn<bool>("Bold");
    QTest::newRow("regular") << false;
    QTest::newRow("bold") << true;
}

void TFittedTextTest::CarriedFacesHoldEveryText()
{
    QFETCH(bool, Bold);
    QFont Font(CarriedFontFamily);
    Font.setBold(Bold);
    // The face asked for is the face drawn with, in the weight asked for.
    QCOMPARE(QFontInfo(Font).family(), CarriedFontFamily);
    QCOMPARE(QFontInfo(Font).bold(), Bold);
    // Measured only after the match is confirmed: with a substituted family, inFont would answer
    // for the wrong face.
    const QFontMetricsF Metrics(Font);
    for (const QString &Text : ShownTexts())
        for (const QChar Ch : Text)
            QVERIFY2(Metrics.inFont(Ch), qPrintable(Text + u' ' + Ch));
}

void TFittedTextTest::TextIsReducedJustEnough_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QRectF>("Box");
    QTest::addColumn<Qt::Alignment>("Alignment");
    // True where the text must keep its 113 pixels, false where it must come out smaller yet not
    // below ReadableFloor.
    QTest::addColumn<bool>("DesignSize");
    QTest::newRow("one line, design box")
        << "まずは右：1回目" << StepBox << Qt::Alignment(Qt::AlignRight) << true;
    // At 113 pixels the second baseline lies 113 below the first, which leaves 95 of the box's 208
    // for the ink of a line, so the text must shrink. In the next row's 499 it need not.
    QTest::newRow("two lines, design box")
        << "次は右：1回目\r\n休憩" << StepBox << Qt::Alignment(Qt::AlignRight) << false;
    QTest::newRow("two lines, larger box") << "次は左：1回目\r\n休憩" << QRectF(0, 0, 1550, 499)
                                           << Qt::Alignment(Qt::AlignLeft) << true;
    // Seven full-width characters at 113 pixels take about 791, far over 500. The box starts away
    // from the origin, so ink placed without regard to its corner would fall outside.
    QTest::newRow("too wide") << "お疲れ様でした" << QRectF(10, 20, 500, 208)
                              << Qt::Alignment(Qt::AlignHCenter) << false;
    QTest::newRow("time, centred") << "01:59" << TimeBox << Qt::Alignment(Qt::AlignCenter) << true;
    QTest::newRow("time, narrow") << "01:59" << QRectF(0, 0, 200, 136)
                                  << Qt::Alignment(Qt::AlignCenter) << false;
}

void TFittedTextTest::TextIsReducedJustEnough()
{
    QFETCH(QString, Text);
    QFETCH(QRectF, Box);
    QFETCH(Qt::Alignment, Alignment);
    QFETCH(bool, DesignSize);
    const TFittedText Fitted = FitText(Text, BigFont(), Box, Alignment);
    QVERIFY(Fitted.Whole);
    QVERIFY2(Box.contains(Fitted.Ink), "the glyphs reach out of the box");
    const int Size = Fitted.Font.pixelSize();
    // A row at design size ends here; the checks below are for reduced text.
    if (DesignSize) {
        QCOMPARE(Size, 113);
        return;
    }
    QVERIFY(Size < 113);
    QVERIFY(Size >= ReadableFloor);
    // Just enough: one pixel larger no longer fits.
    QFont Larger = BigFont();
    // If 90 was chosen, starting from 91 must come back to 90; a result of 91 would show that the
    // first fit gave away a pixel.
    Larger.setPixelSize(Size + 1);
    QCOMPARE(FitText(Text, Larger, Box, Alignment).Font.pixelSize(), Size);

    // Aligned as asked, within a few pixels of the side.
    constexpr qreal Near = 12;
    // No absolute value is needed at the sides, since the ink is already known to lie inside the
    // box. Both centred alignments reach the last branch.
    if (Alignment & Qt::AlignRight)
        QVERIFY(Box.right() - Fitted.Ink.right() < Near);
    else if (Alignment & Qt::AlignLeft)
        QVERIFY(Fitted.Ink.left() - Box.left() < Near);
    else
        QVERIFY(qAbs(Fitted.Ink.center().x() - Box.center().x()) < 1);
}

void TFittedTextTest::LinesFollowAtOneEm()
{
    const TFittedText Fitted =
        FitText(QStringLiteral("次は右：1回目\r\n休憩"), BigFont(), StepBox, Qt::AlignRight);
    // CR LF counts as one break: no empty line between the two, and no CR left on the first.
    QCOMPARE(Fitted.Lines, (QStringList{QStringLiteral("次は右：1回目"), QStringLiteral("休憩")}));
    QCOMPARE(Fitted.Baselines.size(), 2);
    // The step is the pixel size itself, not the line spacing the face suggests.
    QCOMPARE(Fitted.Baselines[1].y() - Fitted.Baselines[0].y(), Fitted.Font.pixelSize());
    // Both lines end at the right.
    QVERIFY(Fitted.Baselines[1].x() > Fitted.Baselines[0].x());
}

void TFittedTextTest::BelowTheFloorTheTextIsNotWhole()
{
    // Two lines in a height of 40 cannot fit at a readable size: the reduction stops at the floor
    // and Whole reports that the text does not fit.
    const TFittedText Fitted = FitText(QStringLiteral("次は右：1回目\r\n休憩"), BigFont(),
                                       QRectF(0, 0, 300, 40), Qt::AlignRight);
    QVERIFY(!Fitted.Whole);
    QCOMPARE(Fitted.Font.pixelSize(), ReadableFloor);
}

QTEST_MAIN(TFittedTextTest)
#include "tst_fittedtext.moc"
