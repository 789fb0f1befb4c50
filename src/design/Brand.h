#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <array>

class QPainter;

// The brand's own colours, made once on first use. They feed the tile, the sky and a few
// accents; everything else names a Theme entry.
namespace Brand {

const QColor &sky(); // tile fill, sky
const QColor &skyLight(); // sky
const QColor &skyDeep(); // sky
// Theme::blue itself: icons and dots that mark an available update or unread replies.
const QColor &accent();
// LinkedIn's own blue, only on the LinkedIn tile.
const QColor &linkedin();

} // namespace Brand

// The mark's artwork: four closed polygons in design units (y down) around the design centre,
// in the order top, right, bottom, left, with the direction each piece flies in from.
namespace VeltoMarkGeometry {

inline constexpr qreal width = 349; // the span of all pieces across
inline constexpr qreal height = 348;
inline constexpr QPointF centre{257.5, 256};

const std::array<QList<QPointF>, 4> &pieces();
// Unit vectors from the centre towards each piece: up, right, down, left.
const std::array<QPointF, 4> &directions();

} // namespace VeltoMarkGeometry

// One piece of the mark, placed within the frame of the whole mark so that the four filled in
// one rectangle form the mark.
class VeltoMarkPiece
{
public:
    explicit VeltoMarkPiece(int index)
        : m_index(index)
    { }

    [[nodiscard]] int index() const { return m_index; }
    // Scaled so the mark's width equals the rectangle's shorter side, centred in it; an index
    // outside 0 to 3 gives an empty path.
    [[nodiscard]] QPainterPath path(const QRectF &rect) const;

private:
    int m_index;
};

// The whole mark as one shape: the four pieces in order.
class VeltoMark
{
public:
    [[nodiscard]] QPainterPath path(const QRectF &rect) const;
    static void fill(QPainter &painter, const QRectF &rect, const QColor &color);
};

// The square app tile: the white mark on the brand blue, exactly `size` across.
class VeltoTile : public QWidget
{
    Q_OBJECT
public:
    explicit VeltoTile(qreal size, QWidget *parent = nullptr);

    void setTileSize(qreal size);
    [[nodiscard]] qreal tileSize() const { return m_size; }

    // Draws a tile of `size` centred in `rect`.
    static void paint(QPainter &painter, const QRectF &rect, qreal size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
};
