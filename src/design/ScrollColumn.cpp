/*
 * Builds a scroll area around a canvas that follows its width, and returns it with the column
 * inside.
 */
#include "ScrollColumn.h"

#include <QHBoxLayout>
#include <QScrollArea>

ScrollColumn ScrollColumn::make(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(canvas);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *column = new QWidget(canvas);
    column->setMaximumWidth(maxWidth);
    // The column grows first, and past its maximum the empty stretch takes the rest: a canvas 1400
    // wide leaves 320 on the right.
    row->addWidget(column, 1, Qt::AlignTop);
    row->addStretch(0);
    scroll->setWidget(canvas);
    return {scroll, column};
}
