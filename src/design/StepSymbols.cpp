/*
 * Turns campaign steps into positioned marks and draws them joined by lines. paint reads the gaps
 * back from the boxes that marks laid out, so it follows a tightened step without being told of
 * it.
 */
#include "StepSymbols.h"

#include "Icons.h"
#include "Theme.h"

#include <QPainter>

QList<StepSymbols::Mark> StepSymbols::marks(const QList<CampaignStep> &steps, qsizetype count,
                                            QPointF origin, const Row &row, qreal step)
{
    const qreal apart = step < 0 ? row.step() : step;
    QList<Mark> out;
    qreal x = origin.x();
    for (qsizetype i = 0; i < qMin(count, steps.size()); ++i) {
        if (i > 0)
            x += apart;
        out.append({QRectF(x, origin.y() - row.box / 2, row.box, row.box), steps[i].type});
        x += row.box;
    }
    return out;
}

qreal StepSymbols::width(qsizetype count, const Row &row)
{
    // Three symbols in the default row take 3 * 20 + 2 * 14 = 88.
    return count <= 0 ? 0 : count * row.box + (count - 1) * row.step();
}

void StepSymbols::paint(QPainter &painter, const QList<Mark> &marks, const Row &row)
{
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const Mark &mark = marks[i];
        if (i > 0) {
            const QRectF &before = marks[i - 1].box;
            const qreal gap = mark.box.left() - before.right();
            const qreal padding = gap * row.padding / row.step();
            const qreal lineY = qRound(mark.box.center().y());
            painter.fillRect(QRectF(before.right() + padding, lineY, gap - 2 * padding, 1),
                             Theme::text4());
        }
        Icons::draw(painter, mark.box, Icons::forStep(mark.type), row.symbolSize, Theme::text2());
    }
}
