#include "app/CentredCaptionButton.h"

#include "app/FittedText.h"

#include <QPainter>
#include <QStyleOptionButton>

TCentredCaptionButton::TCentredCaptionButton(const QString &Caption, QWidget *Parent)
    : QPushButton(Caption, Parent)
{
    // The face lightens under the pointer, whatever the style.
    setAttribute(Qt::WA_Hover);
}

void TCentredCaptionButton::paintEvent(QPaintEvent *Event)
{
    Q_UNUSED(Event);
    QStyleOptionButton Option;
    initStyleOption(&Option);
    QPainter Painter(this);
    DrawPanel(Painter, Option);

    const QRect Box = style()->subElementRect(QStyle::SE_PushButtonContents, &Option, this);
    const TFittedText Text = FitText(Option.text, font(), Box, Qt::AlignCenter);
    QPointF Shift;
    if (isDown() || isChecked())
        Shift = QPointF(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &Option, this),
                        style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &Option, this));
    DrawFittedText(
        Painter, Text,
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText),
        Shift);
}

void TCentredCaptionButton::DrawPanel(QPainter &Painter, const QStyleOptionButton &Option)
{
    // Flat and opaque, in the palette's colours: the styles' panels are gradients and rounded
    // outlines rendered into a cache, which at this size cost more than the rest of the first
    // paint, and again the first time the button is pressed, just before a run's timer starts.
    const bool Enabled = Option.state & QStyle::State_Enabled;
    const bool Down = Option.state & (QStyle::State_Sunken | QStyle::State_On);
    const bool KeyboardFocus = (Option.state & QStyle::State_HasFocus) &&
                               (Option.state & QStyle::State_KeyboardFocusChange);
    const bool Default = Enabled && (Option.features & QStyleOptionButton::DefaultButton);
    const QPalette::ColorGroup Group = Enabled ? QPalette::Active : QPalette::Disabled;

    QColor Face = Option.palette.color(Group, QPalette::Button);
    if (Down)
        Face = Face.darker(110);
    else if (Enabled && (Option.state & QStyle::State_MouseOver))
        Face = Face.lighter(104);
    const QColor Edge = Option.palette.color(Group, Default || KeyboardFocus ? QPalette::Highlight
                                                                             : QPalette::Dark);
    // Wider once the keyboard has moved the focus, so that it shows where Space goes.
    const int EdgeWidth = KeyboardFocus ? 2 : 1;

    Painter.fillRect(Option.rect, Edge);
    Painter.fillRect(Option.rect.adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth), Face);
}
