#pragma once

#include <QPoint>
#include <QRect>

class QScreen;

// Screen pixels are the virtual desktop's device pixels: what the window system counts in and
// what Palmora.ini holds, whatever a monitor's scale. Qt places windows in device-independent
// pixels; each screen keeps its top-left corner in both and scales from there by its own
// ratio, and a rectangle goes by the screen its top-left corner is on, as Qt's own scaling
// does.

// Rect in device-independent pixels on Screen, in screen pixels.
QRect ConvertToScreenPixelsOn(const QScreen *Screen, const QRect &Rect);
// Rect in device-independent pixels, by the screen its top-left corner is on (else the
// primary one), in screen pixels; and back.
QRect ConvertToScreenPixels(const QRect &Rect);
QRect ConvertFromScreenPixels(const QRect &Rect);

// The whole of Screen and the part of it windows may take, in screen pixels.
QRect ReadScreenGeometry(const QScreen *Screen);
QRect ReadWorkArea(const QScreen *Screen);

// The screen ScreenPoint lies on, or none: no fallback to the nearest.
const QScreen *FindScreenHolding(QPoint ScreenPoint);
