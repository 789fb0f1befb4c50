/*
 * Paints a rounded ground with a border that follows a focus flag; the flag is set from outside,
 * and a repaint is asked for only when it changes.
 */
#include "FocusFrame.h"

#include "Paint.h"
#include "Theme.h"

#include <QPainter>

FocusFrame::FocusFrame(qreal radius, const QColor &idleBorder, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_idleBorder(idleBorder)
{ }

void FocusFrame::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    update();
}

void FocusFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF shape = rect();
    Paint::fillRounded(painter, shape, m_radius, Theme::bg0());
    Paint::fieldBorder(painter, shape, m_radius, m_idleBorder, m_focused);
}
