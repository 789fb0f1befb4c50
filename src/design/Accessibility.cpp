/*
 * Lets a widget that paints its own content describe itself to screen readers through callbacks.
 * describe() files the description in a table keyed by widget; the factory finds it there and
 * gives Qt a DescribedInterface, which in turn makes a PartInterface for a painted part when it is
 * asked for. The interfaces keep no texts or states: they look the description up and run its
 * callbacks on each question. The owner of the widget therefore calls notify() after a change, so
 * that readers know to ask again.
 */
#include "Accessibility.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// The table is created on first use. The widget pointers in it are keys, and describe() arranges
// for an entry to go when its widget is destroyed.
QHash<const QWidget *, Accessibility::Description> &descriptions()
{
    static QHash<const QWidget *, Accessibility::Description> all;
    return all;
}

// Returns null for a widget without a description. The pointer leads into the hash, where a later
// insert or removal can move entries, so look it up again rather than keep it.
const Accessibility::Description *descriptionOf(const QWidget *widget)
{
    const auto found = descriptions().constFind(widget);
    return found == descriptions().cend() ? nullptr : &*found;
}

// Runs the parts callback on every call, so the list reflects the widget as it is now. A hidden
// widget has no parts, whatever its callback would return.
QList<Accessibility::Part> partsOf(const QWidget *widget)
{
    const Accessibility::Description *description = descriptionOf(widget);
    return description && description->parts && !description->hidden ? description->parts()
                                                                     : QList<Accessibility::Part>();
}

// The desktop's reader bridge carries a value only for numbers (sliders, spin boxes); a figure
// or a count in words would go unheard, so the description readers get leads with it.
QString describedForReaders(QAccessible::Role role, const QString &value,
                            const QString &description)
{
    switch (role) {
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ScrollBar:
    case QAccessible::ProgressBar:
    case QAccessible::Dial:
        // These roles have a numeric value that readers announce themselves; adding it here would
        // have it read twice.
        return description;
    default:
        // The comma appears only between two texts: "42" and "Replies" give "42, Replies", while
        // "42" alone stays "42".
        if (value.isEmpty() || description.isEmpty())
            return value.isEmpty() ? description : value;
        return value + QStringLiteral(", ") + description;
    }
}

// One part of a painted widget. It holds no data: it reads its part afresh from the widget's
// description, so it stays right while the widget changes.
class PartInterface : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PartInterface(QWidget *widget, int index)
        : m_widget(widget)
        , m_index(index)
    { }

    // A part stops being valid when its widget is gone or the list has shrunk to its index or
    // below: with 3 parts left, index 2 is valid and index 3 is not.
    bool isValid() const override { return m_widget && m_index < partsOf(m_widget).size(); }
    // A part is only painted and has no QObject behind it, so it is known to Qt by its registered
    // id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        // The handle belongs to the top-level window and is null until that window has a native
        // one.
        return m_widget ? m_widget->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_widget ? QAccessible::queryAccessibleInterface(m_widget) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const Accessibility::Part part = this->part();
        switch (t) {
        case QAccessible::Name:
            return part.name;
        case QAccessible::Value:
            return part.value;
        case QAccessible::Description:
            return describedForReaders(part.role, part.value, part.description);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!m_widget)
            return {};
        const QRect local = part().rect;
        // Part rectangles are in the widget's coordinates, while accessibility asks for screen
        // coordinates. Only the corner is mapped; the size stays.
        return QRect(m_widget->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return part().role; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_widget) {
            state.invalid = true;
            return state;
        }
        const Accessibility::Part part = this->part();
        state.invisible = !m_widget->isVisible();
        state.disabled = !m_widget->isEnabled();
        // Focus belongs to the widget: its parts share the focusable state, and the part marked
        // current counts as focused while the widget has the focus.
        state.focusable = m_widget->focusPolicy() != Qt::NoFocus;
        state.focused = part.current && m_widget->hasFocus();
        state.checkable = part.checkable;
        state.checked = part.checked;
        // A part that is neither selected nor checkable is not reported as selectable, so an item
        // in a selectable row needs one of the two set.
        state.selectable = part.selected || part.checkable;
        state.selected = part.selected;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt asks here before it uses the action methods; without this answer a part could not be
        // pressed through a reader.
        return type == QAccessible::ActionInterface
            ? static_cast<QAccessibleActionInterface *>(this)
            : nullptr;
    }

    QStringList actionNames() const override
    {
        const Accessibility::Description *description
            = m_widget ? descriptionOf(m_widget) : nullptr;
        return description && description->pressPart ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &name) override
    {
        const Accessibility::Description *description
            = m_widget ? descriptionOf(m_widget) : nullptr;
        // A reader may still hold a part that has since disappeared; isValid() keeps its old index
        // from reaching the callback.
        if (name == pressAction() && description && description->pressPart && isValid())
            description->pressPart(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    [[nodiscard]] Accessibility::Part part() const
    {
        // QList::value() returns a default part when the index is out of range, so an outdated
        // part answers with empty texts instead of reading past the list.
        return m_widget ? partsOf(m_widget).value(m_index) : Accessibility::Part();
    }

    QPointer<QWidget> m_widget;
    int m_index;
};

// A described widget: its role, texts and parts come from its description, asked each time.
class DescribedInterface : public QAccessibleWidget
{
public:
    explicit DescribedInterface(QWidget *widget)
        : QAccessibleWidget(widget, descriptionOf(widget)->role)
    { }

    ~DescribedInterface() override
    {
        // The parts were registered with Qt under these ids, so they are released by id and not
        // with delete.
        for (const QAccessible::Id id : std::as_const(m_parts))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::Role role() const override
    {
        const Accessibility::Description *description = descriptionOf(widget());
        return description ? description->role : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override
    {
        const Accessibility::Description *description = descriptionOf(widget());
        if (description) {
            // A callback that is not set falls through to QAccessibleWidget, so a description can
            // cover just some of the texts.
            if (t == QAccessible::Name && description->name)
                return description->name();
            if (t == QAccessible::Value && description->value)
                return description->value();
            // A value alone is enough to answer here, because for most roles the value is heard
            // through the description.
            if (t == QAccessible::Description && (description->description || description->value))
                return describedForReaders(
                    description->role, description->value ? description->value() : QString(),
                    description->description ? description->description() : QString());
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const Accessibility::Description *description = descriptionOf(widget());
        if (description && description->hidden)
            state.invisible = true;
        return state;
    }

    int childCount() const override
    {
        const Accessibility::Description *description = descriptionOf(widget());
        if (description && description->hidden)
            return 0;
        // Once a parts callback is set, the parts replace the child widgets, even when the list is
        // empty. child(), indexOfChild() and childAt() make the same choice, and all of them must
        // agree.
        if (description && description->parts)
            return int(partsOf(widget()).size());
        return QAccessibleWidget::childCount();
    }

    QAccessibleInterface *child(int index) const override
    {
        const Accessibility::Description *description = descriptionOf(widget());
        if (description && description->hidden)
            return nullptr;
        if (!description || !description->parts)
            return QAccessibleWidget::child(index);
        if (index < 0 || index >= partsOf(widget()).size())
            return nullptr;
        // Fills the list in order, so that a part's position in m_parts equals its index: a first
        // request for child 2 makes parts 0, 1 and 2. The list never shrinks; ids past the current
        // count stay for when the parts return, and the check above holds them back until then.
        while (m_parts.size() <= index) {
            auto *part = new PartInterface(widget(), int(m_parts.size()));
            m_parts.append(QAccessible::registerAccessibleInterface(part));
        }
        return QAccessible::accessibleInterface(m_parts.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const Accessibility::Description *description = descriptionOf(widget());
        if (!description || !description->parts)
            return QAccessibleWidget::indexOfChild(child);
        for (qsizetype i = 0; i < m_parts.size(); ++i)
            if (QAccessible::accessibleInterface(m_parts.at(i)) == child)
                return i < partsOf(widget()).size() ? int(i) : -1;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const Accessibility::Description *description = descriptionOf(widget());
        if (!description || !description->parts)
            return QAccessibleWidget::childAt(x, y);
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        const QList<Accessibility::Part> parts = partsOf(widget());
        // Where parts overlap, the first in the list wins. A point on the widget but outside its
        // parts gives null.
        for (int i = 0; i < parts.size(); ++i)
            if (parts.at(i).rect.contains(local))
                return child(i);
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QList<Accessibility::Part> parts = partsOf(widget());
        // With the focus on the widget itself, the first current part stands for it. Otherwise the
        // base class looks for a focused child widget.
        if (widget()->hasFocus())
            for (int i = 0; i < parts.size(); ++i)
                if (parts.at(i).current)
                    return child(i);
        return QAccessibleWidget::focusChild();
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        const Accessibility::Description *description = descriptionOf(widget());
        if (description && description->press)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        const Accessibility::Description *description = descriptionOf(widget());
        // Handled here without calling the base class; other actions, such as setting the focus,
        // go on to it.
        if (name == pressAction() && description && description->press) {
            description->press();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    // Mutable because child() is const but creates parts on demand. It holds ids, while Qt's
    // accessibility cache holds the interfaces.
    mutable QList<QAccessible::Id> m_parts;
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    // The type is checked before the static_cast below. Returning null, here or for a widget
    // without a description, lets Qt go on to its other ways of making an interface.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    return descriptionOf(widget) ? new DescribedInterface(widget) : nullptr;
}

} // namespace

void Accessibility::describe(QWidget *widget, Description description)
{
    // The initializer of a static runs once, so the factory is installed by the first call and not
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    // Read before the insert, which would make it true in every case. Describing a widget again
    // replaces its description without connecting to destroyed a second time.
    const bool known = descriptions().contains(widget);
    descriptions().insert(widget, std::move(description));
    if (!known)
        QObject::connect(widget, &QObject::destroyed, [widget] { descriptions().remove(widget); });
    // Qt makes a widget's interface the first time anything mentions it, even a name set in a
    // constructor before this one ran; an interface of another kind made so is let go.
    QAccessibleInterface *current = QAccessible::queryAccessibleInterface(widget);
    // A DescribedInterface can stay, since it reads the new description by itself. After another
    // kind is deleted, the next query goes through factory() and finds the entry inserted above.
    if (current && !dynamic_cast<DescribedInterface *>(current))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
}

bool Accessibility::isDescribed(const QWidget *widget)
{
    return descriptionOf(widget) != nullptr;
}

// Tells readers that something about the widget changed. A part of 0 or more names the child at
// that index, a negative one the widget as a whole; a value change always concerns the whole
// widget.
void Accessibility::notify(QWidget *widget, QAccessible::Event event, int part)
{
    // With no assistive client active, the events need not be built, nor the value callback run.
    if (!QAccessible::isActive())
        return;
    switch (event) {
    case QAccessible::ValueChanged: {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        // The event carries the new value, so call notify() after the change and not before.
        // Without an interface the value is empty.
        QAccessibleValueChangeEvent change(widget,
                                           iface ? iface->text(QAccessible::Value) : QString());
        QAccessible::updateAccessibility(&change);
        // Where the value is heard as the description, that changed too.
        QAccessibleEvent described(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
        return;
    }
    case QAccessible::StateChanged: {
        // These flags say which states may have changed, not what they are now; the reader asks
        // state() for that. Both are set, so one call covers checking and selecting.
        QAccessible::State states;
        states.checked = true;
        states.selected = true;
        QAccessibleStateChangeEvent change(widget, states);
        if (part >= 0)
            change.setChild(part);
        QAccessible::updateAccessibility(&change);
        return;
    }
    default: {
        // Other events, such as a focus or name change, carry no data beyond their type and the
        // child.
        QAccessibleEvent plain(widget, event);
        if (part >= 0)
            plain.setChild(part);
        QAccessible::updateAccessibility(&plain);
        return;
    }
    }
}
