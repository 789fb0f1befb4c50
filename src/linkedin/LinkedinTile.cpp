/*
 * Paints a rounded square in LinkedIn's colour, an account symbol over it and a small "in" in the
 * corner, all scaled by the metrics given at construction.
 */
#include "LinkedinTile.h"

#include "Brand.h"
#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"

#include <QPainter>

LinkedinTile::LinkedinTile(QWidget *parent)
    : LinkedinTile(Metrics{}, parent)
{ }

LinkedinTile::LinkedinTile(Metrics metrics, QWidget *parent)
    : QWidget(parent)
    , m_metrics(metrics)
{
    setFixedSize(metrics.side, metrics.side);
    // Clicks pass through to whatever lies beneath the tile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LinkedinTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = rect();
    Paint::fillRounded(painter, tile, m_metrics.radius, Brand::linkedin());
    Icons::draw(painter, tile, QStringLiteral("person.crop.square.fill"), m_metrics.symbolSize,
                Qt::white);

    // The badge is the text's own box plus its padding, tucked into the corner.
    QFont heavy = Fonts::system(m_metrics.badgeSize, Fonts::Weight::Bold);
    heavy.setWeight(QFont::ExtraBold);
    const QString in = QStringLiteral("in");
    const qreal width = Paint::textWidth(heavy, in);
    const qreal height = Paint::lineHeight(heavy);
    // The box is measured back from the corner: with a side of 34, a padding of 1.5 and a text 9
    // wide, its left edge is at 34 - 1.5 - 9 = 23.5.
    const QRectF box(tile.right() - m_metrics.badgePadding - width,
                     tile.bottom() - m_metrics.badgePadding - height, width, height);
    Paint::textLine(painter, box, heavy, Qt::white, in, Qt::AlignCenter);
}
