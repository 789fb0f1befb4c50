/*
 * Paints a hairline one unit high, under any child widgets.
 */
#include "RuledRow.h"

#include "Hairline.h"

#include <QPainter>

void RuledRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Hairline::paint(painter, QRectF(0, height() - 1, width(), 1));
}
