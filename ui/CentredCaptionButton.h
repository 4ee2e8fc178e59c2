#pragma once

#include <QPushButton>

// A push button that centres its caption on the glyphs themselves, and makes it smaller where
// the button is too small for it. The styles centre the font's line box, and a CJK face's tall
// line box pushes large glyphs out of the bottom of a button barely taller than its font.
class TCentredCaptionButton : public QPushButton
{
    Q_OBJECT

public:
    TCentredCaptionButton(const QString &Caption, QWidget *Parent);

protected:
    void paintEvent(QPaintEvent *Event) override;
};
