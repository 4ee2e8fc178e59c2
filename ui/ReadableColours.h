#pragma once

#include <QColor>
#include <QPalette>

// The window's colours chosen from the desktop's palette so that every text reads. The step
// text and the time keep their own light backgrounds; their text is the desktop's colour where
// that reads on them, else black or white, whichever does.

inline const QColor Cream(255, 251, 240);
inline const QColor SkyBlue(166, 202, 240);

// What WCAG 2 asks of body text (AA).
constexpr qreal ReadableContrast = 4.5;

// WCAG 2's contrast ratio of two colours, 1 to 21, whichever is the lighter.
qreal MeasureContrast(const QColor &First, const QColor &Second);

// Wanted where it reads on Background; otherwise black or white, the one that reads, the one
// nearer Wanted's lightness where both do.
QColor ChooseReadableColour(const QColor &Wanted, const QColor &Background);

struct TFormColours
{
    QColor Form;      // behind everything: the desktop's button face
    QColor CountBack; // the step text's background
    QColor CountText;
    QColor TimeBack; // the time band's
    QColor TimeText;
    QColor ButtonText;  // the button's caption, on its face
    QColor HistoryBack; // what the history list, disabled, is drawn on
    QColor HistoryText; // its lines
};

// Desktop: the palette the form takes; List: the one the history list takes, which a platform
// theme may give a palette of its own; ButtonFace: the button's face as the style draws it,
// which a themed style takes from its theme rather than from the palette. In high contrast the
// desktop's own colours throughout, the cream and the sky blue dropped.
TFormColours ChooseFormColours(const QPalette &Desktop, const QPalette &List,
                               const QColor &ButtonFace, bool HighContrast);
