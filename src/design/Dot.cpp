/*
 * Paints an antialiased circle across a fixed square widget and repaints only when the colour
 * changes.
 */
#include "Dot.h"

#include <QPainter>
#include <QtMath>

Dot::Dot(const QColor &color, qreal diameter, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    // Rounds up to whole pixels: 7.5 gives an 8 by 8 circle.
    setFixedSize(qCeil(diameter), qCeil(diameter));
}

void Dot::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void Dot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}
