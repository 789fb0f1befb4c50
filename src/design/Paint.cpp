/*
 * Helpers for painting shapes, images and single lines of text, and for measuring text. Where a
 * function here sets the pen, brush, hints or clip, it saves the painter first and restores it
 * after, so the caller's state survives. Focus rings and field borders all end in innerBorder and
 * differ only in the shape, colour and width they pass to it.
 */
#include "Paint.h"

#include "TextLayout.h"
#include "Theme.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTextDocument>

void Paint::fillRounded(QPainter &painter, const QRectF &shape, qreal radius, const QColor &color)
{
    if (color.alpha() == 0 || shape.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(shape, radius, radius);
    painter.restore();
}

void Paint::innerBorder(QPainter &painter, const QRectF &shape, qreal radius, const QColor &color,
                        qreal width)
{
    if (color.alpha() == 0 || shape.isEmpty() || width <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so the path moves in by half the width: a border of 1 on a radius
    // of 6 runs 0.5 inside with a radius of 5.5.
    const qreal inset = width / 2;
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    const qreal r = qMax<qreal>(0, radius - inset);
    painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), r, r);
    painter.restore();
}

void Paint::fill(QPainter &painter, const QRegion &region, const QRect &rect, const QColor &color)
{
    constexpr int band = 64;
    for (const QRect &part : region.intersected(rect)) {
        // The bands never overlap, so a see-through colour is blended once per pixel. A part 150
        // rows high is filled as 64, 64 and 22.
        for (int y = part.top(); y <= part.bottom(); y += band)
            painter.fillRect(QRect(part.left(), y, part.width(), qMin(band, part.bottom() + 1 - y)),
                             color);
    }
}

void Paint::focusRing(QPainter &painter, const QRectF &shape, qreal radius)
{
    const qreal width = Theme::focusRingWidth;
    // The shape grows by the ring's width first, so the ring's inner edge lies on the original
    // outline; the radius grows equally to keep the corners parallel.
    innerBorder(painter, shape.adjusted(-width, -width, width, width), radius + width,
                Theme::blue(), width);
}

void Paint::focusRingInside(QPainter &painter, const QRectF &box, qreal radius)
{
    innerBorder(painter, box, radius, Theme::blue(), Theme::focusRingWidth);
}

void Paint::fieldBorder(QPainter &painter, const QRectF &shape, qreal radius, const QColor &idle,
                        bool focused)
{
    innerBorder(painter, shape, radius, focused ? Theme::blueLine() : idle);
}

void Paint::blit(QPainter &painter, const QRegion &region, const QImage &image, QPoint at)
{
    if (image.isNull())
        return;
    painter.save();
    for (const QRect &rect : region) {
        // Each clip replaces the one before it, the caller's included, which comes back with the
        // restore.
        painter.setClipRect(rect);
        painter.drawImage(at, image);
    }
    painter.restore();
}

void Paint::textLine(QPainter &painter, const QRectF &box, const QFont &font, const QColor &color,
                     const QString &text, Qt::Alignment alignment)
{
    if (text.isEmpty() || box.width() <= 0)
        return;
    TextLayout line;
    line.layout(text, {.font = font, .color = color, .alignment = alignment}, box.width());
    line.draw(painter, box);
}

qreal Paint::centredBaseline(const QFont &font, qreal top, qreal height)
{
    const QFontMetricsF metrics(font);
    // With a top of 2, a height of 22, and a font 16 high with an ascent of 12, the baseline is 2
    // + 3 + 12 = 17.
    return top + (height - metrics.height()) / 2 + metrics.ascent();
}

qreal Paint::textWidth(const QFont &font, const QString &text)
{
    // Layouts ask for the same few texts many times over (size hints, then each paint), and
    // every measure shapes the text anew.
    static QHash<std::pair<QFont, QString>, qreal> known;
    const std::pair<QFont, QString> key(font, text);
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    // Bounds the memory: past 4096 entries the whole table is dropped and fills again from later
    // calls.
    if (known.size() > 4096)
        known.clear();
    known.insert(key, width);
    return width;
}

qreal Paint::lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

QString Paint::plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping makes the markup literal, and the pre style keeps the line breaks and runs of
    // spaces that rich text would fold.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

QRectF Paint::snapped(const QRectF &rect, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const auto snap = [ratio](qreal v) { return std::round(v * ratio) / ratio; };
    const qreal left = snap(rect.left());
    const qreal top = snap(rect.top());
    // A rule never vanishes: at least one device pixel stays in each direction it had extent.
    const qreal minimum = 1.0 / ratio;
    // The edges are snapped, not the width, so rectangles that share an edge still meet. At ratio
    // 2, a left of 10.3 and a right of 10.6 both snap to 10.5, and the minimum makes the width
    // 0.5.
    const qreal width = rect.width() > 0 ? std::max(minimum, snap(rect.right()) - left) : 0.0;
    const qreal height = rect.height() > 0 ? std::max(minimum, snap(rect.bottom()) - top) : 0.0;
    return {left, top, width, height};
}
