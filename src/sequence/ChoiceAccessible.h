#pragma once

#include "AccessibleParts.h"

class ChoiceRow;

// An option row (tabs, the Edit/Preview switch) as a list of page tabs, the chosen one
// selected. Only rows given keys by KeyboardList::choices() are answered for here.
class ChoiceAccessible : public AccessibleParts
{
public:
    explicit ChoiceAccessible(ChoiceRow *row);

    static void install();
    static void selectionMoved(ChoiceRow *row);

    // The row's own name, else its options' labels: "Edit / Preview".
    QString text(QAccessible::Text t) const override;
    int partCount() const override;
    QString partText(int index, QAccessible::Text t) const override;
    QRect partRect(int index) const override;
    QAccessible::State partState(int index) const override;
    void partAction(int index) override;

private:
    [[nodiscard]] ChoiceRow *row() const;
};
