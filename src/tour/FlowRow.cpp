/*
 * Greedy wrapping into centred rows: sizeThatFits and place both go through arrange, so a height
 * measured at some width matches the rows placed in bounds of that width.
 */
#include "FlowRow.h"

#include <algorithm>

QList<FlowRow::Row> FlowRow::arrange(const QList<QSizeF> &children,
                                     std::optional<qreal> width) const
{
    QList<Row> rows;
    Row row;
    for (int i = 0; i < children.size(); ++i) {
        const QSizeF child = children[i];
        const qreal candidate
            = row.items.isEmpty() ? child.width() : row.width + m_spacing + child.width();
        // An empty row takes its child whatever the width, so no row is ever stored empty. With
        // spacing 6 and width 100, children 40, 50 and 30 wide reach 40 + 6 + 50 = 96, then 96 + 6
        // + 30 = 132, which starts a second row.
        if (!row.items.isEmpty() && width && candidate > *width) {
            rows.append(row);
            row = Row{{i}, child.width(), child.height()};
            continue;
        }
        row.items.append(i);
        row.width = candidate;
        row.height = std::max(row.height, child.height());
    }
    if (!row.items.isEmpty())
        rows.append(row);
    return rows;
}

QSizeF FlowRow::sizeThatFits(const QList<QSizeF> &children, std::optional<qreal> width) const
{
    const QList<Row> rows = arrange(children, width);
    if (rows.isEmpty())
        return QSizeF(width.value_or(0), 0);
    // The gaps number one less than the rows, which is why no rows at all returned earlier.
    qreal height = m_spacing * (rows.size() - 1);
    qreal widest = 0;
    for (const Row &row : rows) {
        height += row.height;
        widest = std::max(widest, row.width);
    }
    return QSizeF(width.value_or(widest), height);
}

QList<QRectF> FlowRow::place(const QList<QSizeF> &children, const QRectF &bounds) const
{
    QList<QRectF> places(children.size());
    qreal y = bounds.top();
    for (const Row &row : arrange(children, bounds.width())) {
        // For a child wider than the bounds the offset is negative, so it sticks out equally on
        // both sides.
        qreal x = bounds.left() + (bounds.width() - row.width) / 2;
        for (const int i : row.items) {
            places[i] = QRectF(QPointF(x, y), children[i]);
            x += children[i].width() + m_spacing;
        }
        y += row.height + m_spacing;
    }
    return places;
}
