/*
 * Fills the exposed rectangle with the theme's background colour on each paint, and declares
 * itself opaque so Qt clears nothing beforehand.
 */
#include "AmbientBackground.h"

#include "Theme.h"

#include <QPaintEvent>
#include <QPainter>

AmbientBackground::AmbientBackground(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void AmbientBackground::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Theme::bg());
}
