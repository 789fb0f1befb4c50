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
    // Thousands of dots, or one large fill under them, cost more than one opaque tile copied
    // over and over.
    const qreal ratio = devicePixelRatioF();
    if (m_tile.isNull() || !qFuzzyCompare(m_tile.devicePixelRatio(), ratio)) {
        m_tile = QPixmap(qCeil(kPitch * ratio), qCeil(kPitch * ratio));
        m_tile.setDevicePixelRatio(ratio);
        m_tile.fill(Theme::bg());
        QPainter tile(&m_tile);
        tile.setRenderHint(QPainter::Antialiasing);
        tile.setPen(Qt::NoPen);
        QColor dot(Qt::white);
        dot.setAlphaF(float(kOpacity));
        tile.setBrush(dot);
        const qreal r = kDiameter / 2;
        tile.drawEllipse(QRectF(kFirst - r, kFirst - r, kDiameter, kDiameter));
    }
    // Whole periods where their dot lies inside the area, the plain ground beyond them.
    const QRect area = rect();
    const QRect pattern
        = QRect(0, 0, countBelow(width()) * int(kPitch), countBelow(height()) * int(kPitch))
              .intersected(area);
    const QRect dirty = event->rect();
    painter.setClipRect(dirty);
    painter.drawTiledPixmap(pattern.intersected(dirty), m_tile,
                            pattern.intersected(dirty).topLeft());
    const QRegion rest = QRegion(dirty) - QRegion(pattern);
    for (const QRect &r : rest)
        painter.fillRect(r, Theme::bg());
}
