/*
 * Painting draws whatever Fitted() returns, which is laid out again only when the text, contents
 * box, font or alignment has changed.
 */
#include "ui/FittedTextLabel.h"

#include <QPainter>

TFittedTextLabel::TFittedTextLabel(QWidget *Parent) : QLabel(Parent) {}

QSize TFittedTextLabel::sizeHint() const
{
    return QSize();
}

QSize TFittedTextLabel::minimumSizeHint() const
{
    return QSize();
}

TFittedText TFittedTextLabel::Fitted() const
{
    const QRect Box = contentsRect();
    // Comparing the inputs at each call catches a resize or new font without any setter clearing
    // the stored fit.
    if (MFittedText != text() || MFittedBox != Box || MFittedFont != font() ||
        MFittedAlignment != alignment()) {
        MFitted = FitText(text(), font(), Box, alignment());
        MFittedText = text();
        MFittedBox = Box;
        MFittedFont = font();
        MFittedAlignment = alignment();
    }
    return MFitted;
}

void TFittedTextLabel::paintEvent(QPaintEvent *Event)
{
    Q_UNUSED(Event);
    const TFittedText Text = Fitted();
    QPainter Painter(this);
    // A window without focus keeps the Active colour; only disabling the label changes the group.
    DrawFittedText(
        Painter, Text,
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
}
