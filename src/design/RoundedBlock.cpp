/*
 * Fills the widget's whole rectangle first and draws the border second, so the fill cannot cover
 * it. Radius, colours and border width are fixed at construction.
 */
#include "RoundedBlock.h"

#include "Paint.h"

#include <QPainter>

RoundedBlock::RoundedBlock(qreal radius, QColor fill, std::optional<QColor> border, QWidget *parent,
                           qreal borderWidth)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(std::move(fill))
    , m_border(std::move(border))
    , m_borderWidth(borderWidth)
{ }

void RoundedBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint::fillRounded(painter, rect(), m_radius, m_fill);
    if (m_border)
        Paint::innerBorder(painter, rect(), m_radius, *m_border, m_borderWidth);
}
