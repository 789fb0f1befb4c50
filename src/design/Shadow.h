#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QImage;
class QPainter;

// A soft drop shadow under a rounded rectangle: the shape's blurred silhouette, cached per
// size, radius and blur so a repaint only draws a pixmap.
namespace Shadow {

// How far the shadow of a shape reaches beyond it on each side, before the offset.
[[nodiscard]] qreal reach(qreal blur);
// Blurs an Alpha8 `mask` in place the way the shadows are blurred; `blur` in the mask's pixels.
void blurAlpha(QImage &mask, qreal blur);
void paint(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QColor &color,
           qreal blur, QPointF offset);

} // namespace Shadow
