#pragma once

class QScrollArea;
class QWidget;

// The scrolling page of a campaign screen: a vertical scroll view whose content is a column at
// most 1080 points wide against the leading edge, so a wide window leaves its room on the
// right. The caller lays the column out.
struct ScrollColumn
{
    static constexpr int maxWidth = 1080;

    QScrollArea *scroll;
    QWidget *column;

    [[nodiscard]] static ScrollColumn make(QWidget *parent);
};
