#pragma once

#include "ChoiceRow.h"

// A small segmented control that picks one of a few values; each segment may show a count.
class PillPicker : public ChoiceRow
{
    Q_OBJECT
public:
    explicit PillPicker(QWidget *parent = nullptr);
    PillPicker(const QList<Option> &options, const QVariant &selection, QWidget *parent = nullptr);
    // Read as `rowRole` with `optionRole` options (page tabs for a switch between views)
    // rather than as a group of radio buttons.
    PillPicker(QAccessible::Role rowRole, QAccessible::Role optionRole, QWidget *parent = nullptr);

    [[nodiscard]] QRectF optionRect(int index) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] qreal segmentWidth(const Option &option) const;
};
