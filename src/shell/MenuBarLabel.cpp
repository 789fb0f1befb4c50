#include "MenuBarLabel.h"

#include "Brand.h"
#include "Fonts.h"
#include "Icons.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The count's pill, in parts of the icon's side.
constexpr qreal pillHeight = 0.56;
constexpr qreal pillPadding = 0.14; // left and right of the digits
constexpr qreal digitsSize = 0.46; // the text size
// The clear ring around the pill, so it stands off the tile on any tray colour.
constexpr qreal ringWidth = 0.06;

} // namespace

QString MenuBarLabel::countText(qint64 unread)
{
    return unread < 1 ? QString() : QString::number(unread);
}

QImage MenuBarLabel::image(qint64 unread, int side, qreal devicePixelRatio)
{
    QImage picture(QSize(side, side) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    VeltoTile::paint(painter, QRectF(0, 0, side, side), side);

    const QString digits = countText(unread);
    if (digits.isEmpty())
        return picture;
    const qreal height = side * pillHeight;
    const qreal padding = side * pillPadding;
    QFont font = Fonts::system(side * digitsSize, Fonts::Weight::Bold);
    qreal textWidth = Paint::textWidth(font, digits);
    // Many digits shrink until the pill fits across the icon.
    const qreal room = side - 2 * padding;
    if (textWidth > room) {
        font.setPointSizeF(font.pointSizeF() * room / textWidth);
        textWidth = Paint::textWidth(font, digits);
    }
    const qreal width = qBound(height, textWidth + 2 * padding, qreal(side));
    const QRectF pill(side - width, side - height, width, height);

    const qreal ring = qMax<qreal>(1, side * ringWidth);
    QPainterPath clear;
    clear.addRoundedRect(pill.adjusted(-ring, -ring, ring, ring), height / 2 + ring,
                         height / 2 + ring);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(clear, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Paint::fillRounded(painter, pill, height / 2, Theme::red());
    Paint::textLine(painter, pill, font, Qt::white, digits, Qt::AlignCenter);
    return picture;
}

QIcon MenuBarLabel::icon(const OrvaneStore *store)
{
    QIcon icon;
    for (const int side : sides) {
        if (!store) {
            icon.addPixmap(Icons::pixmap(QStringLiteral("dot.radiowaves.left.and.right"), side,
                                         Brand::accent()));
            continue;
        }
        icon.addPixmap(QPixmap::fromImage(image(store->unreadCount(), side)));
    }
    return icon;
}
