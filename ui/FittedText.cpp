#include "ui/FittedText.h"

#include "core/TextFile.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <ranges>

namespace {

// Clear space around the glyphs, in em: the antialiased edge and a little air.
constexpr qreal MarginEm = 1.0 / 16;
constexpr qreal LineAdvanceEm = 1.0;

struct TBlock
{
    QList<QPainterPath> Outlines; // each line's glyphs, relative to its own baseline
    QList<QRectF> LineInk;        // their bounds
    QRectF Ink;                   // all of them, relative to the first baseline
    qreal Margin = 0;
};

QFont SizedFont(const QFont &Design, int PixelSize)
{
    QFont Font = Design;
    Font.setPixelSize(PixelSize);
    return Font;
}

TBlock MeasureBlock(const QStringList &Lines, const QFont &Font)
{
    const qreal Em = Font.pixelSize();
    TBlock Block;
    Block.Margin = std::max(2.0, Em * MarginEm);
    for (qsizetype I = 0; I < Lines.size(); ++I) {
        // The outlines themselves: the metrics' tight box runs wide on some strings.
        QPainterPath Outline;
        Outline.addText(0, 0, Font, Lines[I]);
        const QRectF Ink = Outline.boundingRect();
        Block.Outlines.append(Outline);
        Block.LineInk.append(Ink);
        // An empty line adds no ink but still takes its place: the lines below it keep theirs.
        if (!Ink.isEmpty())
            Block.Ink |= Ink.translated(0, I * Em * LineAdvanceEm);
    }
    return Block;
}

// A label keeps the empty line after a final break, and an empty text is one empty line,
// where a file has no line there.
QStringList SplitLabelLines(const QString &Text)
{
    QStringList Lines = SplitLines(Text);
    if (Text.isEmpty() || Text.endsWith(u'\n') || Text.endsWith(u'\r'))
        Lines.append(QString());
    return Lines;
}

bool Fits(const TBlock &Block, const QSizeF &Room)
{
    return Block.Ink.width() + 2 * Block.Margin <= Room.width() &&
           Block.Ink.height() + 2 * Block.Margin <= Room.height();
}

} // namespace

TFittedText FitText(const QString &Text, const QFont &Design, const QRectF &Box,
                    Qt::Alignment Alignment)
{
    TFittedText Fitted;
    Fitted.Lines = SplitLabelLines(Text);
    const int DesignSize = Design.pixelSize();
    const int Floor = std::min(ReadableFloor, DesignSize);

    // Most texts fit at the design size: measured once, no other size is made.
    TBlock Block = MeasureBlock(Fitted.Lines, Design);
    Fitted.Font = Design;
    if (!Fits(Block, Box.size())) {
        // The first size, counting down from the design's, that fits; smaller ones fit too.
        const auto Sizes = std::views::iota(Floor, DesignSize) | std::views::reverse;
        const auto Found = std::ranges::partition_point(Sizes, [&](int Size) {
            return !Fits(MeasureBlock(Fitted.Lines, SizedFont(Design, Size)), Box.size());
        });
        Fitted.Whole = Found != Sizes.end();
        Fitted.Font = SizedFont(Design, Fitted.Whole ? *Found : Floor);
        Block = MeasureBlock(Fitted.Lines, Fitted.Font);
    }

    const qreal Em = Fitted.Font.pixelSize();
    const qreal Top = Alignment & Qt::AlignVCenter ? Box.center().y() - Block.Ink.height() / 2
                                                   : Box.top() + Block.Margin;
    const qreal FirstBaseline = Top - Block.Ink.top();
    for (qsizetype I = 0; I < Fitted.Lines.size(); ++I) {
        const QRectF &Ink = Block.LineInk[I];
        qreal Left = Box.left() + Block.Margin;
        if (Alignment & Qt::AlignRight)
            Left = Box.right() - Block.Margin - Ink.width();
        else if (Alignment & Qt::AlignHCenter)
            Left = Box.center().x() - Ink.width() / 2;
        const QPointF Baseline(Left - Ink.left(), FirstBaseline + I * Em * LineAdvanceEm);
        Fitted.Baselines.append(Baseline);
        Fitted.Outlines.append(Block.Outlines[I]);
        if (!Ink.isEmpty())
            Fitted.Ink |= Ink.translated(Baseline);
    }
    return Fitted;
}

void DrawFittedText(QPainter &Painter, const TFittedText &Text, const QColor &Colour, QPointF Shift)
{
    // Qt's raster engine draws glyphs over 64 device pixels from their outlines anyway: those
    // are drawn from the outlines already made. Smaller text goes through drawText, which
    // hints it and keeps its glyphs.
    constexpr qreal LargestCachedGlyph = 64;
    const qreal DeviceSize = Text.Font.pixelSize() * Painter.device()->devicePixelRatioF();
    Painter.save();
    if (DeviceSize > LargestCachedGlyph) {
        Painter.setRenderHint(QPainter::Antialiasing);
        for (qsizetype I = 0; I < Text.Outlines.size(); ++I) {
            const QPointF Origin = Text.Baselines[I] + Shift;
            Painter.translate(Origin);
            Painter.fillPath(Text.Outlines[I], Colour);
            Painter.translate(-Origin);
        }
    } else {
        Painter.setFont(Text.Font);
        Painter.setPen(Colour);
        for (qsizetype I = 0; I < Text.Lines.size(); ++I)
            Painter.drawText(Text.Baselines[I] + Shift, Text.Lines[I]);
    }
    Painter.restore();
}
