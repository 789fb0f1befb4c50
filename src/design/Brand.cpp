/*
 * Supplies the brand colours and turns the mark's polygons into paths and paint. VeltoMarkPiece
 * maps one polygon from design units into a rectangle, VeltoMark joins all four, and VeltoTile
 * fills the joined path in white over a rounded square. Each piece is placed by the whole mark's
 * centre and width, so pieces made separately for the same rectangle still fit together.
 */
#include "Brand.h"

#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal tileCornerRadius = 0.24; // of the size
// A tile of 100 loses 22 on each side, which leaves 56 for the mark.
constexpr qreal tileMarkInset = 0.22; // of the size, on every side

} // namespace

const QColor &Brand::sky()
{
    static const QColor colour = QColor::fromRgb(1, 101, 237);
    return colour;
}

const QColor &Brand::skyLight()
{
    static const QColor colour = QColor::fromRgb(76, 150, 255);
    return colour;
}

const QColor &Brand::skyDeep()
{
    static const QColor colour = QColor::fromRgb(0, 64, 170);
    return colour;
}

const QColor &Brand::accent()
{
    return Theme::blue();
}

const QColor &Brand::linkedin()
{
    static const QColor colour = QColor::fromRgbF(0.04f, 0.40f, 0.76f);
    return colour;
}

const std::array<QList<QPointF>, 4> &VeltoMarkGeometry::pieces()
{
    // Four sides of a frame with mitred gaps between them: thin bevelled bands above and below,
    // and on each side a thick band whose inner edge points at the centre.
    static const std::array<QList<QPointF>, 4> table{{
        {{143, 82}, {371, 82}, {343, 143}, {171, 143}},
        {{372, 143}, {432, 143}, {432, 369}, {372, 369}, {316, 256}},
        {{171, 370}, {343, 370}, {371, 430}, {143, 430}},
        {{83, 143}, {143, 143}, {199, 256}, {143, 369}, {83, 369}},
    }};
    return table;
}

const std::array<QPointF, 4> &VeltoMarkGeometry::directions()
{
    // Entry i belongs to entry i of pieces(), so the two tables must keep the same order.
    static const std::array<QPointF, 4> table{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
    return table;
}

QPainterPath VeltoMarkPiece::path(const QRectF &rect) const
{
    QPainterPath path;
    if (m_index < 0 || m_index >= int(VeltoMarkGeometry::pieces().size()))
        return path;
    const QList<QPointF> &points = VeltoMarkGeometry::pieces()[m_index];
    // One scale serves both axes, and the mark is slightly wider than high, so fitting the width
    // fits the height too. A shorter side of 698 gives a scale of 2, which puts the design point
    // (143, 82) at 229 left of and 348 above the middle.
    const qreal scale = qMin(rect.width(), rect.height()) / VeltoMarkGeometry::width;
    const QPointF mid = rect.center();
    const auto map = [&](QPointF p) { return mid + (p - VeltoMarkGeometry::centre) * scale; };
    path.moveTo(map(points.first()));
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(map(points[i]));
    path.closeSubpath();
    return path;
}

QPainterPath VeltoMark::path(const QRectF &rect) const
{
    QPainterPath path;
    for (int i = 0; i < int(VeltoMarkGeometry::pieces().size()); ++i)
        path.addPath(VeltoMarkPiece(i).path(rect));
    // Setting the rule on an empty path would give it a stray point at the origin.
    if (!path.isEmpty())
        path.setFillRule(Qt::WindingFill);
    return path;
}

void VeltoMark::fill(QPainter &painter, const QRectF &rect, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(VeltoMark().path(rect), color);
    painter.restore();
}

VeltoTile::VeltoTile(qreal size, QWidget *parent)
    : QWidget(parent)
    , m_size(qMax(size, 0.0))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Gives the tile its proper size even when no layout manages it.
    resize(sizeHint());
}

void VeltoTile::setTileSize(qreal size)
{
    size = qMax(size, 0.0);
    // qFuzzyCompare is relative and does not work against zero, which is an allowed size here, so
    // both values are shifted by 1.
    if (qFuzzyCompare(size + 1, m_size + 1))
        return;
    m_size = size;
    updateGeometry();
    update();
}

QSize VeltoTile::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void VeltoTile::paint(QPainter &painter, const QRectF &rect, qreal size)
{
    if (size <= 0)
        return;
    // Uses the exact size rather than the widget's rounded one: a tile of 20.5 in a widget of 21
    // leaves 0.25 on each side.
    const QRectF tile(rect.center() - QPointF(size, size) / 2, QSizeF(size, size));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen left on the painter would outline the tile and make it larger than `size`.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Brand::sky());
    const qreal radius = tileCornerRadius * size;
    painter.drawRoundedRect(tile, radius, radius);
    const qreal inset = tileMarkInset * size;
    painter.fillPath(VeltoMark().path(tile.adjusted(inset, inset, -inset, -inset)), Qt::white);
    painter.restore();
}

void VeltoTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_size);
}
