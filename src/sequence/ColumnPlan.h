#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

// Where everything of the sequence editor's canvas goes, worked out from sizes alone: the
// problem card, the start node, each step's connector and card with the branch column beside a
// connection request, the last connector and the end node, in one column centred in the canvas
// area (or as wide as it needs, scrolling, when the area is narrower).
struct ColumnPlan
{
    static constexpr int top = 24;
    static constexpr int bottom = 64;
    static constexpr int side = 24;
    static constexpr int problemGap = 16;
    static constexpr int edgeHeight = 44;

    struct Step
    {
        int cardHeight = 0;
        std::optional<int> branchHeight; // a connection request's column beside its card
    };
    struct Input
    {
        int nodeWidth = 0;
        int branchWidth = 0; // the branch column with its connector
        QSize canvas; // the area the column is shown in
        int scrollBarWidth = 0; // what a vertical scroll bar takes of the area
        std::optional<int> problemHeight; // the problem card, while it shows
        QSize start;
        QSize end;
        QList<Step> steps;
    };
    struct Placed
    {
        QRect edge; // the connector above the card
        QRect card;
        std::optional<QRect> branch;
    };

    QSize content; // the scrolled content, column and margins
    std::optional<QRect> problem;
    QRect start;
    QList<Placed> steps;
    QRect lastEdge;
    QRect end;

    [[nodiscard]] static ColumnPlan lay(const Input &input);
};
