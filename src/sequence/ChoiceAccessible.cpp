/*
 * Presents a ChoiceRow to assistive technology as a tab list with one tab per option. install()
 * registers the factory, which wraps only rows carrying the marker property; AccessibleParts then
 * asks the part methods about options by index. Nothing is cached: each answer is read from the
 * row at the time of the call.
 */
#include "ChoiceAccessible.h"

#include "ChoiceRow.h"

namespace {

constexpr char kMarked[] = "veltoChoices";

QAccessibleInterface *choiceFactory(const QString &className, QObject *object)
{
    // Qt asks the factories once for each class name up the object's inheritance chain. Accepting
    // only the object's own class answers on the first round; nullptr leaves the object to other
    // factories. A row that never had the property set reads as false.
    auto *row = qobject_cast<ChoiceRow *>(object);
    if (!row || !row->property(kMarked).toBool()
        || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new ChoiceAccessible(row);
}

} // namespace

ChoiceAccessible::ChoiceAccessible(ChoiceRow *row)
    : AccessibleParts(row, QAccessible::PageTabList, QAccessible::PageTab)
{ }

void ChoiceAccessible::install()
{
    // The static's initialiser runs once, so repeated calls register the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(choiceFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ChoiceRow *ChoiceAccessible::row() const
{
    return static_cast<ChoiceRow *>(object());
}

void ChoiceAccessible::selectionMoved(ChoiceRow *row)
{
    // Reads the index from the row, so call this after the selection has changed.
    AccessibleParts::partFocused(row, row->selectedIndex());
}

QString ChoiceAccessible::text(QAccessible::Text t) const
{
    const QString own = AccessibleParts::text(t);
    if (t != QAccessible::Name || !own.isEmpty())
        return own;
    QStringList labels;
    for (const ChoiceRow::Option &option : row()->options())
        labels << option.label;
    return labels.join(QStringLiteral(" / "));
}

int ChoiceAccessible::partCount() const
{
    return int(row()->options().size());
}

QString ChoiceAccessible::partText(int index, QAccessible::Text t) const
{
    const ChoiceRow::Option &option = row()->options().at(index);
    if (t == QAccessible::Name)
        return option.label;
    // Tests that a count is present, not its value, so a count of 0 is still read out as "0".
    if (t == QAccessible::Value && option.count)
        return QString::number(*option.count);
    return {};
}

QRect ChoiceAccessible::partRect(int index) const
{
    // Rounds outwards to whole pixels, so an option spanning 10.4 to 20.2 is reported as 10 to 21.
    return row()->optionRect(index).toAlignedRect();
}

QAccessible::State ChoiceAccessible::partState(int index) const
{
    QAccessible::State state = AccessibleParts::partState(index);
    const bool chosen = row()->selectedIndex() == index;
    state.selected = chosen;
    state.checkable = true;
    state.checked = chosen;
    // The keyboard focus sits on the row as a whole, so the chosen option stands in for it.
    state.focused = chosen && row()->hasFocus();
    return state;
}

void ChoiceAccessible::partAction(int index)
{
    // A copy, so the value stays valid even if a listener replaces the row's options. The row is
    // updated before the signal, so listeners already find the new selection.
    const QVariant value = row()->options().at(index).value;
    row()->setSelection(value);
    Q_EMIT row()->selectionChanged(value);
}
