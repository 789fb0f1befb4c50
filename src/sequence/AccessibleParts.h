#pragma once

#include <QAccessibleWidget>
#include <QList>

// The accessible face of a widget that paints several parts of its own (rows, tabs): each part
// is a child with a role, a name, a state and a place, read from the widget when asked.
class AccessibleParts : public QAccessibleWidget
{
public:
    AccessibleParts(QWidget *widget, QAccessible::Role role, QAccessible::Role partRole);
    ~AccessibleParts() override;

    [[nodiscard]] virtual int partCount() const = 0;
    [[nodiscard]] virtual QString partText(int index, QAccessible::Text t) const = 0;
    [[nodiscard]] virtual QRect partRect(int index) const = 0; // in the widget's coordinates
    [[nodiscard]] virtual QAccessible::State partState(int index) const;
    // The part's action ("press" or "select"), run as a click would.
    virtual void partAction(int index);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // Tells assistive tools that the part at `index` took the focus or was chosen.
    static void partFocused(QWidget *widget, int index);

private:
    class Part;
    QAccessible::Role m_partRole;
    mutable QList<QAccessible::Id> m_parts;
};
