#include "StartingView.h"

#include "Brand.h"

#include <QPainter>

StartingView::StartingView(QWidget *parent)
    : SkyMesh(skySpeed, false, parent)
{ }

void StartingView::paintEvent(QPaintEvent *event)
{
    SkyMesh::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF mark(QPointF(0, 0), QSizeF(markSize, markSize));
    VeltoMark::fill(painter, mark.translated(QRectF(rect()).center() - mark.center()), Qt::white);
}
