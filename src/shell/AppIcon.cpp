#include "AppIcon.h"

#include "Brand.h"
#include "LazyIcon.h"

#include <QPainter>
#include <QPixmap>

namespace AppIcon {

QIcon tile()
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        VeltoTile::paint(painter, QRectF(0, 0, side, side), side);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon themed()
{
    // Looked up and drawn when a window or the tray first shows it, not while Velto starts.
    return LazyIcon::make([] { return QIcon::fromTheme(QStringLiteral("velto"), tile()); });
}

} // namespace AppIcon
