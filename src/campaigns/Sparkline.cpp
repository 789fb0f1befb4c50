/*
 * Scales a list of daily counts to a rectangle and strokes it as a polyline. The setters ignore an
 * equal value; a changed one is stored and a repaint requested. paintEvent() then hands the stored
 * values to the static paint(), which needs no widget, so other painting code can draw the same
 * line.
 */
#include "Sparkline.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

QPainterPath SparkShape::path(const QRectF &rect) const
{
    QPainterPath line;
    const qsizetype n = values.size();
    if (n < 2)
        return line;
    const qint64 largest = *std::max_element(values.cbegin(), values.cend());
    // Counts that are all 0 are divided by 1 and lie on the base line. In an 88 by 20 rect at the
    // origin, the values 0, 2, 4 give a top of 4 and the points (0, 19), (44, 10) and (88, 1).
    const double top = largest >= 2 ? double(largest) : 1.0;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF point(rect.left() + double(i) * rect.width() / double(n - 1),
                            rect.bottom() - 1 - (rect.height() - 2) * double(values[i]) / top);
        if (i == 0)
            line.moveTo(point);
        else
            line.lineTo(point);
    }
    return line;
}

Sparkline::Sparkline(const QList<qint64> &values, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_values(values)
    , m_color(color)
{
    setAccessibleName(label(m_values));
}

void Sparkline::setValues(const QList<qint64> &values)
{
    if (values == m_values)
        return;
    m_values = values;
    setAccessibleName(label(m_values));
    update();
}

void Sparkline::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QString Sparkline::label(const QList<qint64> &values)
{
    const qint64 sum = std::accumulate(values.cbegin(), values.cend(), qint64(0));
    return QString::number(sum) + QStringLiteral(" actions in 14 days");
}

void Sparkline::paint(QPainter &painter, const QRectF &rect, const QList<qint64> &values,
                      const QColor &color)
{
    const QPainterPath line = SparkShape{values}.path(rect);
    if (line.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The path is open, but a brush left on the caller's painter would still fill it.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    painter.restore();
}

void Sparkline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_values, m_color);
}
