/*
 * Scales rectangles about their screen's top-left corner, which is the same point in both pixel
 * systems, so a conversion first has to settle which screen's corner and ratio apply.
 */
#include "ui/ScreenPixels.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

QRect ScaleFromScreenOrigin(const QScreen *Screen, const QRect &Rect, qreal Ratio)
{
    const QPoint Origin = Screen ? Screen->geometry().topLeft() : QPoint();
    // At ratio 1.5 on a screen starting at x 1920, x 2020 is 100 in and becomes 1920 + 150 = 2070.
    const QPointF Offset = QPointF(Rect.topLeft() - Origin) * Ratio;
    return QRect(Origin + Offset.toPoint(),
                 QSize(qRound(Rect.width() * Ratio), qRound(Rect.height() * Ratio)));
}

qreal ReadPixelRatio(const QScreen *Screen)
{
    // With no screen the ratio is 1 and the origin zero, so the rectangle comes back unchanged.
    return Screen ? Screen->devicePixelRatio() : 1.0;
}

} // namespace

QRect ConvertToScreenPixelsOn(const QScreen *Screen, const QRect &Rect)
{
    return ScaleFromScreenOrigin(Screen, Rect, ReadPixelRatio(Screen));
}

QRect ConvertToScreenPixels(const QRect &Rect)
{
    const QScreen *Screen = QGuiApplication::screenAt(Rect.topLeft());
    return ConvertToScreenPixelsOn(Screen ? Screen : QGuiApplication::primaryScreen(), Rect);
}

QRect ConvertFromScreenPixels(const QRect &Rect)
{
    // Rect is in screen pixels already, so the screen is sought by its scaled geometry;
    // QGuiApplication::screenAt takes device-independent points.
    const QScreen *Screen = FindScreenHolding(Rect.topLeft());
    if (!Screen)
        Screen = QGuiApplication::primaryScreen();
    return ScaleFromScreenOrigin(Screen, Rect, 1.0 / ReadPixelRatio(Screen));
}

QRect ReadScreenGeometry(const QScreen *Screen)
{
    return ConvertToScreenPixelsOn(Screen, Screen->geometry());
}

QRect ReadWorkArea(const QScreen *Screen)
{
    return ConvertToScreenPixelsOn(Screen, Screen->availableGeometry());
}

const QScreen *FindScreenHolding(QPoint ScreenPoint)
{
    for (const QScreen *Screen : QGuiApplication::screens())
        if (ReadScreenGeometry(Screen).contains(ScreenPoint))
            return Screen;
    return nullptr;
}
