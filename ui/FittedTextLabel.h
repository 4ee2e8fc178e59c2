#pragma once

#include "ui/FittedText.h"

#include <QLabel>

// A label that shows its text whole: at its font's size where that fits, smaller where the
// label is too small for it; only below the readable floor is it cut at its edges (see
// FitText). Only the horizontal alignment and top or vertical centre are honoured.
class TFittedTextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TFittedTextLabel(QWidget *Parent);

    // The text as it is drawn now.
    TFittedText Fitted() const;

    // The text fits whatever room it is given, so the label asks for none; QLabel's own hints
    // would lay the whole text out at its full size for nothing.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    // Fitting measures the text at several sizes; a tick repaints only the time.
    mutable TFittedText MFitted;
    mutable QString MFittedText;
    mutable QRect MFittedBox;
    mutable QFont MFittedFont;
    mutable Qt::Alignment MFittedAlignment;
};
