/*
 * Computes the canvas geometry in two passes. The first runs down the column and fixes each top
 * and height; the total then tells whether a vertical scroll bar narrows the area, which the
 * second pass needs to place everything across.
 */
#include "ColumnPlan.h"

#include <algorithm>

ColumnPlan ColumnPlan::lay(const Input &input)
{
    const int nodeW = input.nodeWidth;
    const bool branched = std::any_of(input.steps.cbegin(), input.steps.cend(),
                                      [](const Step &step) { return step.branchHeight; });
    // Room for a branch is reserved once for the whole column, so all cards share one left edge.
    // Nodes of 300 with a branch of 236 take 300 + 236 + 48 = 584.
    const int columnW = nodeW + (branched ? input.branchWidth : 0) + 2 * side;

    // Heights first: whether the vertical bar shows decides the room across.
    struct Span
    {
        int top;
        int height;
    };
    int y = top;
    std::optional<Span> problem;
    if (input.problemHeight) {
        problem = Span{y, *input.problemHeight};
        y += problem->height + problemGap;
    }
    const Span start{y, input.start.height()};
    y += start.height;
    QList<Span> cards;
    int branchBottom = 0;
    for (const Step &step : input.steps) {
        y += edgeHeight;
        cards.append({y, step.cardHeight});
        // A branch hangs beside the cards and does not push later steps down; it only makes the
        // content taller when it reaches below the end node.
        if (step.branchHeight)
            branchBottom = std::max(branchBottom, y + *step.branchHeight);
        y += step.cardHeight;
    }
    const int lastEdge = y;
    y += edgeHeight;
    const Span end{y, input.end.height()};
    y += end.height;
    const int contentH = std::max(y, branchBottom) + bottom;

    int room = input.canvas.width();
    if (contentH > input.canvas.height())
        room -= input.scrollBarWidth;
    // A column of 584 in a room of 800 starts its cards at (800 - 584) / 2 + 24 = 132. In a room
    // of 500 the content stays 584 wide, the cards start at 24 and the canvas scrolls.
    const int contentW = std::max(columnW, room);
    const int x0 = (contentW - columnW) / 2 + side;

    ColumnPlan plan;
    plan.content = QSize(contentW, contentH);
    if (problem)
        plan.problem = QRect(x0, problem->top, nodeW, problem->height);
    // Centred on the node width alone, so the start and end nodes line up with the cards even when
    // a branch widens the column.
    const auto centred = [&](const QSize &size, const Span &span) {
        return QRect(x0 + (nodeW - size.width()) / 2, span.top, size.width(), span.height);
    };
    plan.start = centred(input.start, start);
    for (qsizetype i = 0; i < input.steps.size(); ++i) {
        const Step &step = input.steps[i];
        Placed placed;
        placed.edge = QRect(x0, cards[i].top - edgeHeight, nodeW, edgeHeight);
        placed.card = QRect(x0, cards[i].top, nodeW, cards[i].height);
        if (step.branchHeight)
            placed.branch = QRect(x0 + nodeW, cards[i].top, input.branchWidth, *step.branchHeight);
        plan.steps.append(placed);
    }
    plan.lastEdge = QRect(x0, lastEdge, nodeW, edgeHeight);
    plan.end = centred(input.end, end);
    return plan;
}
