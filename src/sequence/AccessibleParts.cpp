/*
 * Presents the parts that one widget paints as children of its accessible interface. child() makes
 * a Part on demand, registers it with QAccessible and keeps its id in m_parts at the same index. A
 * Part holds only its owner and index, and asks the owner for text, place and state at each call.
 * The list does not shrink before the destructor, so a Part can outlast the row it stood for.
 */
#include "AccessibleParts.h"

#include <QWidget>

// Since the widget may have lost parts, the index is checked against partCount() at each use:
// after a drop from five parts to three, the Part with index 4 answers with empty values and its
// action does nothing.
class AccessibleParts::Part : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    Part(const AccessibleParts *owner, int index)
        : m_owner(owner)
        , m_index(index)
    { }

    bool isValid() const override { return m_owner->isValid(); }
    // No QObject stands behind a part, so partFocused() names the widget and a child index
    // instead.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_owner->window(); }
    QAccessibleInterface *parent() const override { return const_cast<AccessibleParts *>(m_owner); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return m_index < m_owner->partCount() ? m_owner->partText(m_index, t) : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        const auto *widget = static_cast<QWidget *>(m_owner->object());
        if (m_index >= m_owner->partCount())
            return {};
        const QRect box = m_owner->partRect(m_index);
        // A box at (0, 40) in a widget whose corner is at (100, 200) on the screen gives (100,
        // 240), with the size unchanged.
        return QRect(widget->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return m_owner->m_partRole; }
    QAccessible::State state() const override
    {
        return m_index < m_owner->partCount() ? m_owner->partState(m_index) : QAccessible::State();
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed because the action interface is the second base and lies at another
        // address than the object itself.
        return type == QAccessible::ActionInterface
            ? static_cast<QAccessibleActionInterface *>(this)
            : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && m_index < m_owner->partCount())
            const_cast<AccessibleParts *>(m_owner)->partAction(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    const AccessibleParts *m_owner;
    int m_index;
};

AccessibleParts::AccessibleParts(QWidget *widget, QAccessible::Role role,
                                 QAccessible::Role partRole)
    : QAccessibleWidget(widget, role)
    , m_partRole(partRole)
{ }

AccessibleParts::~AccessibleParts()
{
    // Registered interfaces stay in QAccessible's cache until deleted; left there, they would
    // point to an owner that is gone.
    for (const QAccessible::Id id : std::as_const(m_parts))
        QAccessible::deleteAccessibleInterface(id);
}

// Says what a part can do, not whether it is selected or focused now.
QAccessible::State AccessibleParts::partState(int) const
{
    QAccessible::State state;
    state.selectable = true;
    state.focusable = true;
    return state;
}

void AccessibleParts::partAction(int) { }

int AccessibleParts::childCount() const
{
    return partCount();
}

QAccessibleInterface *AccessibleParts::child(int index) const
{
    if (index < 0 || index >= partCount())
        return nullptr;
    // Fills every gap up to the index, so that position and index agree: with one id stored,
    // asking for child 3 makes Parts 1, 2 and 3. Later calls give the same interface again.
    while (m_parts.size() <= index) {
        auto *part = new Part(this, int(m_parts.size()));
        m_parts.append(QAccessible::registerAccessibleInterface(part));
    }
    return QAccessible::accessibleInterface(m_parts.at(index));
}

int AccessibleParts::indexOfChild(const QAccessibleInterface *child) const
{
    // Only Parts that child() has made can match; those beyond the current count are passed over
    // and give -1.
    for (int i = 0; i < m_parts.size() && i < partCount(); ++i) {
        if (QAccessible::accessibleInterface(m_parts.at(i)) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface *AccessibleParts::childAt(int x, int y) const
{
    const auto *widget = static_cast<QWidget *>(object());
    const QPoint at = widget->mapFromGlobal(QPoint(x, y));
    // The point is now in the widget's coordinates, as partRect() is; where two parts overlap, the
    // lower index wins.
    for (int i = 0; i < partCount(); ++i) {
        if (partRect(i).contains(at))
            return child(i);
    }
    return nullptr;
}

void AccessibleParts::partFocused(QWidget *widget, int index)
{
    // Skips the event when no assistive tool is active, or when a negative index means no part.
    if (!QAccessible::isActive() || index < 0)
        return;
    QAccessibleEvent focus(widget, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
}
