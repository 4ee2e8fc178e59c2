#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QStringList>

class QPainter;

// A text laid out in a box at the largest size, up to its design size, at which every line
// shows whole. The lines are the text's own (CR LF, LF or CR); none is wrapped, so a step
// reads as written. Lines follow each other at one em, the line box of the design's face,
// rather than at the CJK face's own, about 1.45 em: two lines of big text fit the step label.
struct TFittedText
{
    QFont Font;
    QStringList Lines;
    QList<QPointF> Baselines;
    // Each line's glyphs as measured, relative to its baseline: drawn as they are, the text
    // lands exactly where it was fitted, and its outlines are not made twice.
    QList<QPainterPath> Outlines;
    QRectF Ink;        // where the glyphs are expected to reach
    bool Whole = true; // false when even the floor size does not fit
};

// Below this many pixels a text is not reduced further: the list's size, still readable at a
// glance. A window too small for it cuts the text at its edges.
constexpr int ReadableFloor = 27;

// Box: where the text may go. Alignment: horizontal, and top or vertical centre.
TFittedText FitText(const QString &Text, const QFont &Design, const QRectF &Box,
                    Qt::Alignment Alignment);

// Draws the fitted text in Colour, moved by Shift (a pressed button's offset).
void DrawFittedText(QPainter &Painter, const TFittedText &Text, const QColor &Colour,
                    QPointF Shift = {});
