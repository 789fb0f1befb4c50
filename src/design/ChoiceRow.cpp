/*
 * Keeps a list of options and one selected value, and turns clicks, keys and presses from
 * assistive technology into picks. All three end in pick(), which stores the value, refreshes what
 * is shown and emits selectionChanged(); setSelection() takes the same path without the signal.
 * The selection is held as a value, not an index, so it outlives a change of the options, and the
 * indexes are looked up again each time. Subclasses supply the geometry through optionRect(),
 * which hit testing, the focus ring and the accessible parts share.
 */
#include "ChoiceRow.h"

#include "Accessibility.h"
#include "FocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>

ChoiceRow::ChoiceRow(QWidget *parent)
    : ChoiceRow(QAccessible::Grouping, QAccessible::RadioButton, 4, parent)
{ }

ChoiceRow::ChoiceRow(QAccessible::Role rowRole, QAccessible::Role optionRole, qreal ringRadius,
                     QWidget *parent)
    : QWidget(parent)
    , m_optionRole(optionRole)
{
    // Tab alone brings the focus here; a click picks an option without moving the focus to the
    // row.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::attach(this, {.radius = ringRadius, .area = [](const QWidget *control) {
                                 const auto *row = static_cast<const ChoiceRow *>(control);
                                 // An empty row has no option to ring, so the ring takes the whole
                                 // row. The options are also empty during construction, when the
                                 // subclass's focusRect() cannot be reached yet.
                                 const int current = row->currentIndex();
                                 return current < 0 ? QRectF(row->rect()) : row->focusRect(current);
                             }});
    Accessibility::describe(this,
                            {.role = rowRole,
                             // Unnamed, the row reads as its options: "Edit / Preview".
                             .name =
                                 [this] {
                                     if (!accessibleName().isEmpty())
                                         return accessibleName();
                                     QStringList labels;
                                     for (const Option &option : m_options)
                                         labels << option.label;
                                     return labels.join(QStringLiteral(" / "));
                                 },
                             .parts =
                                 [this] {
                                     QList<Accessibility::Part> parts;
                                     const int selected = selectedIndex();
                                     const int current = currentIndex();
                                     // Parts are listed in option order, so the index that
                                     // pressPart receives can go straight to pick().
                                     for (int i = 0; i < m_options.size(); ++i) {
                                         const Option &option = m_options.at(i);
                                         Accessibility::Part part;
                                         part.role = m_optionRole;
                                         part.name = option.label;
                                         if (option.count)
                                             part.value = QString::number(*option.count);
                                         part.rect = optionRect(i).toAlignedRect();
                                         part.selected = i == selected;
                                         // Only radio buttons carry a checked state; for other
                                         // roles the selection is told by `selected` alone.
                                         part.checkable = m_optionRole == QAccessible::RadioButton;
                                         part.checked = part.checkable && i == selected;
                                         part.current = i == current;
                                         parts.append(part);
                                     }
                                     return parts;
                                 },
                             .pressPart = [this](int index) { pick(index); }});
}

void ChoiceRow::setOptions(const QList<Option> &options)
{
    // The count is compared too, so a list that differs only in a count still replaces the old
    // one.
    const bool same
        = std::equal(options.begin(), options.end(), m_options.begin(), m_options.end(),
                     [](const Option &a, const Option &b) {
                         return a.value == b.value && a.label == b.label && a.count == b.count;
                     });
    if (same)
        return;
    // The selection stays untouched: if the new list holds its value, that option shows as
    // selected, otherwise none does.
    m_options = options;
    updateGeometry();
    update();
    FocusRing::refresh(this);
    Accessibility::notify(this, QAccessible::ObjectReorder);
}

void ChoiceRow::setSelection(const QVariant &value)
{
    if (value == m_selection)
        return;
    // The value is stored before selectionShown(), which works out the current option from it.
    m_selection = value;
    update();
    selectionShown();
}

void ChoiceRow::selectionShown()
{
    FocusRing::refresh(this);
    const int current = currentIndex();
    Accessibility::notify(this, QAccessible::StateChanged, current);
    // The row keeps the widget focus while the current option changes, so the move has to be
    // announced separately, and only while the row really has the focus.
    if (hasFocus() && current >= 0)
        Accessibility::notify(this, QAccessible::Focus, current);
}

int ChoiceRow::selectedIndex() const
{
    // If two options share a value, the first one counts as selected.
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options.at(i).value == m_selection)
            return i;
    return -1;
}

int ChoiceRow::currentIndex() const
{
    const int selected = selectedIndex();
    // With three options and no match this gives 0, so the keys have a place to start; with no
    // options it gives -1.
    return selected >= 0 ? selected : m_options.isEmpty() ? -1 : 0;
}

void ChoiceRow::setCount(const QVariant &value, std::optional<qint64> count)
{
    // There is no early exit: each option with this value gets the count. A count of 0 differs
    // from no count, so going from one to the other also repaints.
    for (Option &option : m_options) {
        if (option.value != value || option.count == count)
            continue;
        option.count = count;
        updateGeometry();
        update();
        FocusRing::refresh(this);
    }
}

int ChoiceRow::optionAt(QPointF point) const
{
    // QRectF::contains() includes the edges, so a point on an edge shared by two options goes to
    // the earlier one. Gaps give -1.
    for (int i = 0; i < m_options.size(); ++i)
        if (optionRect(i).contains(point))
            return i;
    return -1;
}

void ChoiceRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only the index is remembered here; the pick waits for a release over the same option, so
    // dragging away cancels it.
    m_pressed = optionAt(event->position());
    event->accept();
}

void ChoiceRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The press is cleared before anything else, so no way out of this method leaves an old index
    // for a later release.
    const int pressed = m_pressed;
    m_pressed = -1;
    if (event->button() != Qt::LeftButton || pressed < 0
        || optionAt(event->position()) != pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    pick(pressed);
}

void ChoiceRow::pick(int index)
{
    if (index < 0 || index >= m_options.size())
        return;
    // A copy, because a slot connected to the signal may call setOptions() and replace the list
    // this value came from.
    const QVariant value = m_options.at(index).value;
    if (value != m_selection) {
        m_selection = value;
        update();
        selectionShown();
    }
    Q_EMIT selectionChanged(value);
}

void ChoiceRow::keyPressEvent(QKeyEvent *event)
{
    const int current = currentIndex();
    // Keypad keys carry a modifier of their own, which must not make them count as modified;
    // Shift, Control and the like do.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool reversed = layoutDirection() == Qt::RightToLeft;
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        // Left moves to the option drawn on the left. In a right-to-left layout that is the next
        // index: from option 1 of 3, Left goes to 2 there and to 0 otherwise.
        target = reversed ? current + 1 : current - 1;
        break;
    case Qt::Key_Right:
        target = reversed ? current - 1 : current + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = int(m_options.size()) - 1;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        target = current;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (!plain || current < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // At either end the key is still the row's: it does not leak to the page around it.
    event->accept();
    // Holding Space would otherwise report the same option again with each repeat. A held arrow
    // still moves on, since its target differs from the current option.
    if (target < 0 || target >= m_options.size() || (target == current && event->isAutoRepeat()))
        return;
    pick(target);
}

bool ChoiceRow::event(QEvent *event)
{
    // Qt sends this event before it tries shortcuts; accepting it makes the key arrive in
    // keyPressEvent(). The keys listed here have to match the ones handled there.
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys the row answers are its own, whatever the window binds them to.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (plain) {
                key->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void ChoiceRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    const int current = currentIndex();
    // The focus lands on the row as a widget; this points a reader to the option the keys will act
    // on.
    if (current >= 0)
        Accessibility::notify(this, QAccessible::Focus, current);
}
