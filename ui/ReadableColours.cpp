/*
 * Settles each background first, then measures the text meant for it and swaps in black or white
 * where the contrast falls short. No state is kept: luminance feeds the contrast ratio, the ratio
 * decides the choice, and the choice is made for each text in turn.
 */
#include "ui/ReadableColours.h"

#include <QtMath>

namespace {

qreal LinearChannel(int Value)
{
    const qreal C = Value / 255.0;
    // Channels 0 to 10 fall on the straight part; 128 gives about 0.216, so a middle grey has far
    // less than half of white's light.
    return C <= 0.03928 ? C / 12.92 : qPow((C + 0.055) / 1.055, 2.4);
}

qreal MeasureLuminance(const QColor &Colour)
{
    const QColor Rgb = Colour.toRgb();
    return 0.2126 * LinearChannel(Rgb.red()) + 0.7152 * LinearChannel(Rgb.green()) +
           0.0722 * LinearChannel(Rgb.blue());
}

} // namespace

qreal MeasureContrast(const QColor &First, const QColor &Second)
{
    const qreal A = MeasureLuminance(First);
    const qreal B = MeasureLuminance(Second);
    // The 0.05 keeps the divisor above zero: white on black is 1.05 / 0.05 = 21, and equal colours
    // give 1.
    return (qMax(A, B) + 0.05) / (qMin(A, B) + 0.05);
}

QColor ChooseReadableColour(const QColor &Wanted, const QColor &Background)
{
    if (MeasureContrast(Wanted, Background) >= ReadableContrast)
        return Wanted;
    const QColor Black(0, 0, 0);
    const QColor White(255, 255, 255);
    // Both pass only for a background luminance between 0.175 and about 0.183; elsewhere the
    // larger ratio is the one that reads.
    const qreal OnBlack = MeasureContrast(Black, Background);
    const qreal OnWhite = MeasureContrast(White, Background);
    // One of the two always reads: on the most middling background the better gives 4.58:1.
    if (OnBlack >= ReadableContrast && OnWhite >= ReadableContrast)
        return MeasureContrast(Wanted, White) > MeasureContrast(Wanted, Black) ? Black : White;
    return OnBlack >= OnWhite ? Black : White;
}

TFormColours ChooseFormColours(const QPalette &Desktop, const QPalette &List,
                               const QColor &ButtonFace, bool HighContrast)
{
    TFormColours Colours;
    Colours.Form = Desktop.color(QPalette::Active, QPalette::Button);
    if (HighContrast) {
        // Each background is the palette partner of the text role read below, so a theme's own
        // pair stays together where it reads.
        Colours.CountBack = Desktop.color(QPalette::Active, QPalette::ToolTipBase);
        Colours.TimeBack = Desktop.color(QPalette::Active, QPalette::Window);
    } else {
        Colours.CountBack = Cream;
        Colours.TimeBack = SkyBlue;
    }
    Colours.CountText = ChooseReadableColour(Desktop.color(QPalette::Active, QPalette::ToolTipText),
                                             Colours.CountBack);
    Colours.TimeText = ChooseReadableColour(Desktop.color(QPalette::Active, QPalette::WindowText),
                                            Colours.TimeBack);
    Colours.ButtonText =
        ChooseReadableColour(Desktop.color(QPalette::Active, QPalette::ButtonText), ButtonFace);
    // The list is disabled only so that it cannot be used; its lines are read all the same,
    // in the desktop's list text where that reads rather than its faded disabled one.
    Colours.HistoryBack = List.color(QPalette::Disabled, QPalette::Base);
    Colours.HistoryText =
        ChooseReadableColour(List.color(QPalette::Active, QPalette::Text), Colours.HistoryBack);
    return Colours;
}
