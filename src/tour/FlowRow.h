#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Wraps children of given sizes into rows, each as wide as fits, centred; `spacing` lies
// between the children of a row and between the rows. A child wider than the rows sits alone
// on its row at its full width; the children of a row are aligned at their tops.
class FlowRow
{
public:
    struct Row
    {
        QList<int> items; // indices of the children, in order
        qreal width = 0;
        qreal height = 0;
    };

    explicit FlowRow(qreal spacing)
        : m_spacing(spacing)
    { }

    [[nodiscard]] qreal spacing() const { return m_spacing; }

    // Rows no wider than `width`, or as wide as the children make them without one.
    [[nodiscard]] QList<Row> arrange(const QList<QSizeF> &children,
                                     std::optional<qreal> width) const;
    // Exactly the width given, or the widest row's without one; the rows' heights and spacing.
    [[nodiscard]] QSizeF sizeThatFits(const QList<QSizeF> &children,
                                      std::optional<qreal> width) const;
    // Where each child goes within `bounds`, in the children's order.
    [[nodiscard]] QList<QRectF> place(const QList<QSizeF> &children, const QRectF &bounds) const;

private:
    qreal m_spacing;
};
