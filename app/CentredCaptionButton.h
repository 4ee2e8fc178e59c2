#pragma once

#include <QPushButton>

class QStyleOptionButton;

// A push button that centres its caption on the glyphs themselves, and makes it smaller where
// the button is too small for it. The styles centre the font's line box, and a CJK face's tall
// line box pushes large glyphs out of the bottom of a button barely taller than its font.
class TCentredCaptionButton : public QPushButton
{
    Q_OBJECT

public:
    TCentredCaptionButton(const QString &Caption, QWidget *Parent);

    // The panel behind the caption, for the button's state in Option.
    static void DrawPanel(QPainter &Painter, const QStyleOptionButton &Option);

protected:
    void paintEvent(QPaintEvent *Event) override;
};
