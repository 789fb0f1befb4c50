/*
 * Paints one-pixel rules, horizontal and vertical, that let the mouse through and are described to
 * accessibility as hidden separators. Both widgets fill their whole rectangle through the static
 * Hairline::paint(), which other painting code can call too.
 */
#include "Hairline.h"

#include "Accessibility.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>

Hairline::Hairline(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Accessibility::describe(this, {.role = QAccessible::Separator, .hidden = true});
}

void Hairline::paint(QPainter &painter, const QRectF &rule)
{
    // The painter's own device decides the ratio used for snapping; without a device it counts as
    // 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.fillRect(Paint::snapped(rule, ratio), Theme::line());
}

void Hairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect());
}

VHairline::VHairline(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Accessibility::describe(this, {.role = QAccessible::Separator, .hidden = true});
}

void VHairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Hairline::paint(painter, rect());
}
