/*
 * Lays out stat cells side by side in equal shares of the row's width and rules a hairline along
 * its top and bottom edges.
 */
#include "StatStrip.h"

#include "Accessibility.h"
#include "Hairline.h"
#include "StatCell.h"

#include <QHBoxLayout>
#include <QPainter>

StatStrip::StatStrip(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::describe(this, {.role = QAccessible::Grouping});
}

void StatStrip::addCell(StatCell *cell)
{
    // This has to run before the append below: the list is empty just for the first cell, which
    // then goes without divider and leading padding.
    cell->setFirst(m_cells.isEmpty());
    // Equal stretch and an ignored width hint: the cells split the row evenly.
    QSizePolicy policy = cell->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    cell->setSizePolicy(policy);
    m_row->addWidget(cell, 1, Qt::AlignVCenter);
    m_cells.append(cell);
}

void StatStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Hairline::paint(painter, QRectF(0, 0, width(), 1));
    Hairline::paint(painter, QRectF(0, height() - 1, width(), 1));
}
