#include "FocusFrame.h"

#include "Hairline.h"
#include "Paint.h"
#include "PlainLabel.h"
#include "Theme.h"

#include <QLabel>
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
    Paint::innerBorder(painter, shape, m_radius, m_focused ? Theme::blueLine() : m_idleBorder);
}

void RuledBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Hairline::paint(painter, QRectF(0, height() - 1, width(), 1));
}
