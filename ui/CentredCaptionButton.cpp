#include "ui/CentredCaptionButton.h"

#include "ui/FittedText.h"

#include <QStyleOptionButton>
#include <QStylePainter>

TCentredCaptionButton::TCentredCaptionButton(const QString &Caption, QWidget *Parent)
    : QPushButton(Caption, Parent)
{}

void TCentredCaptionButton::paintEvent(QPaintEvent *Event)
{
    Q_UNUSED(Event);
    QStyleOptionButton Option;
    initStyleOption(&Option);
    const QString Caption = Option.text;
    // The style's own panel and focus frame, as on every other button of the desktop; only the
    // caption is drawn here.
    Option.text.clear();
    QStylePainter Painter(this);
    Painter.drawControl(QStyle::CE_PushButton, Option);

    const QRect Box = style()->subElementRect(QStyle::SE_PushButtonContents, &Option, this);
    const TFittedText Text = FitText(Caption, font(), Box, Qt::AlignCenter);
    QPointF Shift;
    if (isDown() || isChecked())
        Shift = QPointF(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &Option, this),
                        style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &Option, this));
    DrawFittedText(
        Painter, Text,
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText),
        Shift);
}
