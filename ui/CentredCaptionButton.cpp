#include "ui/CentredCaptionButton.h"

#include "ui/FittedText.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

TCentredCaptionButton::TCentredCaptionButton(const QString &Caption, QWidget *Parent)
    : QPushButton(Caption, Parent), MClock(&std::chrono::steady_clock::now)
{}

void TCentredCaptionButton::SetClock(TClock Clock)
{
    MClock = std::move(Clock);
}

bool TCentredCaptionButton::event(QEvent *Event)
{
    using namespace std::chrono;
    const QEvent::Type Type = Event->type();
    const bool Press = Type == QEvent::MouseButtonPress || Type == QEvent::KeyPress;
    const bool Release = Type == QEvent::MouseButtonRelease || Type == QEvent::KeyRelease;
    if (!Press && !Release)
        return QPushButton::event(Event);
    const auto *Input = static_cast<QInputEvent *>(Event);
    if ((Type == QEvent::KeyPress || Type == QEvent::KeyRelease) &&
        static_cast<QKeyEvent *>(Event)->isAutoRepeat())
        return QPushButton::event(Event);

    const steady_clock::time_point Now = MClock();
    if (Press) {
        // Enter clicks on the press itself.
        MPressArrived = Now;
        MPressStamp = Input->timestamp();
        MPressed = true;
        MClickMoment = Now;
    } else if (!MPressed) {
        MClickMoment = Now;
    } else {
        // The press arrived when the program first heard of the click; the window system's
        // own stamps tell how long the button was held after that.
        const quint64 Stamp = Input->timestamp();
        const milliseconds Held(Stamp >= MPressStamp ? Stamp - MPressStamp : 0);
        MClickMoment = std::min(MPressArrived + Held, Now);
        MPressed = false;
    }
    const bool Handled = QPushButton::event(Event);
    MClickMoment.reset();
    return Handled;
}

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
