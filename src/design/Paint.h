#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QImage;
class QPainter;
class QRegion;

// Drawing steps the components share, so every border sits inside its shape the same way and
// every text is set as plain text on one line.
namespace Paint {

void fillRounded(QPainter &painter, const QRectF &shape, qreal radius, const QColor &color);
// A border of `width` drawn inside `shape`, so it never changes the shape's size.
void innerBorder(QPainter &painter, const QRectF &shape, qreal radius, const QColor &color,
                 qreal width = 1);

// The focus ring round `shape` (a rounded rectangle of `radius`), in the accent, just outside
// it: every control the keyboard reaches is marked this one way.
void focusRing(QPainter &painter, const QRectF &shape, qreal radius);
// The same ring drawn inside `box`, for stock controls that cannot paint beyond themselves.
void focusRingInside(QPainter &painter, const QRectF &box, qreal radius);
// The border of a text field: the focused look while typing goes there, else `idle`.
void fieldBorder(QPainter &painter, const QRectF &shape, qreal radius, const QColor &idle,
                 bool focused);

// Draws the parts of `image`, placed at `at`, that `region` names. Each rectangle is copied on
// its own: clipped to many rectangles at once, the raster engine leaves its fast copy for a
// general path that costs many times more.
void blit(QPainter &painter, const QRegion &region, const QImage &image, QPoint at = {});
// Fills the part of `rect` that `region` (a paint event's) names, one rectangle at a time as
// blit does: an opaque colour then goes straight to the pixels, and a see-through one is
// blended in bands lower than the 96 rows from which the raster engine hands a fill to its
// thread pool and waits for every thread, which costs more than a panel's pixels.
void fill(QPainter &painter, const QRegion &region, const QRect &rect, const QColor &color);

// One line of text, cut with an ellipsis when it does not fit `box`; never rich text.
void textLine(QPainter &painter, const QRectF &box, const QFont &font, const QColor &color,
              const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// The y of the baseline that centres a line of `font` in a box starting at `top`.
[[nodiscard]] qreal centredBaseline(const QFont &font, qreal top, qreal height);
[[nodiscard]] qreal textWidth(const QFont &font, const QString &text);
[[nodiscard]] qreal lineHeight(const QFont &font);

// `rect` moved and sized to whole device pixels, so that thin bars and rules are drawn sharp
// instead of blurred across two pixel rows.
[[nodiscard]] QRectF snapped(const QRectF &rect, qreal devicePixelRatio);

// A tooltip that shows `text` exactly as written, even when it looks like markup.
[[nodiscard]] QString plainToolTip(const QString &text);

} // namespace Paint
