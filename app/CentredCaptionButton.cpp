#include "app/CentredCaptionButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

TCentredCaptionButton::TCentredCaptionButton(const QString &Caption, QWidget *Parent)
    : QPushButton(Caption, Parent)
{}

void TCentredCaptionButton::paintEvent(QPaintEvent *Event)
{
    Q_UNUSED(Event);
    QStylePainter Painter(this);
    QStyleOptionButton Option;
    initStyleOption(&Option);
    const QString Caption = Option.text;
    Option.text.clear();
    Painter.drawControl(QStyle::CE_PushButton, Option);

    const QRectF Ink = QFontMetricsF(font()).tightBoundingRect(Caption);
    QPointF Origin = QRectF(rect()).center() - Ink.center();
    if (isDown() || isChecked())
        Origin += QPointF(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &Option, this),
                          style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &Option, this));
    Painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    Painter.drawText(Origin, Caption);
}
