#pragma once

#include "CampaignSteps.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// A sequence's top-level steps as a row of their symbols joined by short lines: the chain on
// ready-made sequences and the campaign table's "Sequence" column draw it the same way.
namespace StepSymbols {

struct Row
{
    qreal box = 20; // the square each symbol is centred in
    qreal symbolSize = 10.5;
    qreal padding = 4; // on each side of a connector
    qreal connector = 6; // the connector's length
    // From one symbol's box to the next.
    [[nodiscard]] qreal step() const { return padding * 2 + connector; }
};

// One drawn symbol and where it sits, for hit tests and tooltips.
struct Mark
{
    QRectF box;
    StepType type;
};

// The first `count` of `steps` from `origin` (the left edge, vertically centred on its y),
// `step` apart from box to box (the row's own step when not given).
[[nodiscard]] QList<Mark> marks(const QList<CampaignStep> &steps, qsizetype count, QPointF origin,
                                const Row &row, qreal step = -1);
// The width of `count` symbols at the row's own step.
[[nodiscard]] qreal width(qsizetype count, const Row &row);
// Draws the marks, each connector keeping its share of a tightened step, on the pixel row
// through the symbols' middle.
void paint(QPainter &painter, const QList<Mark> &marks, const Row &row);

} // namespace StepSymbols
