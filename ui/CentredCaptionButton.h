#pragma once

#include <QPushButton>

#include <chrono>
#include <functional>
#include <optional>

// A push button that centres its caption on the glyphs themselves, and makes it smaller where
// the button is too small for it. The styles centre the font's line box, and a CJK face's tall
// line box pushes large glyphs out of the bottom of a button barely taller than its font.
class TCentredCaptionButton : public QPushButton
{
    Q_OBJECT

public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;

    TCentredCaptionButton(const QString &Caption, QWidget *Parent);

    // While clicked() is being emitted for a press or release of the mouse or the keyboard:
    // when that click happened. The button draws itself pressed and released before it emits,
    // and a run's seconds must not start that much late. Empty for any other click.
    std::optional<std::chrono::steady_clock::time_point> ClickMoment() const
    {
        return MClickMoment;
    }

    // The steady clock the moments are read from; tests put in their own.
    void SetClock(TClock Clock);

protected:
    bool event(QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;

private:
    TClock MClock;
    std::chrono::steady_clock::time_point MPressArrived;
    quint64 MPressStamp = 0;
    bool MPressed = false;
    std::optional<std::chrono::steady_clock::time_point> MClickMoment;
};
