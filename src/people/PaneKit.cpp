/*
 * Paints a rounded card ground, border over fill; QPainter on a widget works only inside its paint
 * event.
 */
#include "PaneKit.h"

#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QWidget>

void PaneKit::paintCard(QWidget *widget, qreal radius)
{
    QPainter painter(widget);
    const QRectF shape = widget->rect();
    Paint::fillRounded(painter, shape, radius, Theme::surface());
    Paint::innerBorder(painter, shape, radius, Theme::line());
}
