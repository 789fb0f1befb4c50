#include "DotGrid.h"

#include "Theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kFirst = 8;
constexpr qreal kPitch = 16;
constexpr qreal kDiameter = 1.5;
constexpr qreal kOpacity = 0.07;

// How many rows (or columns) fit: positions 8, 24, ... strictly below `extent`.
int countBelow(qreal extent)
{
    return extent <= kFirst ? 0 : qCeil((extent - kFirst) / kPitch);
}

} // namespace

DotGrid::DotGrid(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
}

QList<QPointF> DotGrid::dots(QSizeF size)
{
    QList<QPointF> out;
    const int rows = countBelow(size.height());
    const int columns = countBelow(size.width());
    out.reserve(rows * columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            out.append(QPointF(kFirst + c * kPitch, kFirst + r * kPitch));
    }
    return out;
}

void DotGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Theme::bg());

    // Thousands of dots cost more than one tile drawn over and over.
    const qreal ratio = devicePixelRatioF();
    if (m_tile.isNull() || !qFuzzyCompare(m_tile.devicePixelRatio(), ratio)) {
        m_tile = QPixmap(qCeil(kPitch * ratio), qCeil(kPitch * ratio));
        m_tile.setDevicePixelRatio(ratio);
        m_tile.fill(Qt::transparent);
        QPainter tile(&m_tile);
        tile.setRenderHint(QPainter::Antialiasing);
        tile.setPen(Qt::NoPen);
        QColor dot(Qt::white);
        dot.setAlphaF(float(kOpacity));
        tile.setBrush(dot);
        const qreal r = kDiameter / 2;
        tile.drawEllipse(QRectF(kFirst - r, kFirst - r, kDiameter, kDiameter));
    }
    // Only whole periods whose dot lies inside the area.
    const QRectF pattern(0, 0, countBelow(width()) * kPitch, countBelow(height()) * kPitch);
    painter.setClipRect(pattern.intersected(QRectF(rect())) & QRectF(event->rect()));
    painter.drawTiledPixmap(pattern, m_tile);
}
