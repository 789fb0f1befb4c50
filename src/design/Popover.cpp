#include "Popover.h"

#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr qreal kRadius = 10;
constexpr int kGap = 6; // between the anchor and the panel
constexpr int kBorder = 1;

} // namespace

Popover::Popover(QWidget *content, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_content(content)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setPalette(Theme::palette());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    layout->addWidget(content);
}

void Popover::open(QWidget *anchor, Side side)
{
    adjustSize();
    const QRect box(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QPoint at;
    if (side == Side::Below)
        at = QPoint(box.center().x() - width() / 2, box.bottom() + 1 + kGap);
    else
        at = QPoint(box.right() + 1 + kGap, box.center().y() - height() / 2);
    if (const QScreen *screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() + 1 - width())));
        at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() + 1 - height())));
    }
    move(at);
    show();
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape(rect());
    Paint::fillRounded(painter, shape, kRadius, Theme::bg());
    Paint::innerBorder(painter, shape, kRadius, Theme::lineStrong());
}

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}
