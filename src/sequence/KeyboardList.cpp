#include "KeyboardList.h"

#include "ChoiceAccessible.h"
#include "ChoiceRow.h"
#include "FocusRing.h"
#include "MoreMenu.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLayout>
#include <QTextDocument>

namespace {

bool usable(const QAbstractButton *row)
{
    return row && row->isVisibleTo(row->window()) && row->isEnabled();
}

bool isPress(const QKeyEvent *event)
{
    return event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
}

// The ring goes round the chosen option, or the whole row when none is chosen.
void ringChoice(ChoiceRow *row, qreal radius)
{
    FocusRing::attach(row, {radius, [](const QWidget *control) {
                                const auto *choice = static_cast<const ChoiceRow *>(control);
                                const int i = choice->selectedIndex();
                                return i >= 0 ? choice->optionRect(i) : QRectF(control->rect());
                            }});
}

} // namespace

KeyboardList::KeyboardList(Kind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
{ }

void KeyboardList::attach(const QList<QAbstractButton *> &rows)
{
    if (rows.isEmpty())
        return;
    auto *keys = new KeyboardList(Kind::rows, rows.first());
    for (QAbstractButton *row : rows) {
        keys->m_rows.append(row);
        row->setProperty("veltoReturn", true);
        row->installEventFilter(keys);
    }
}

void KeyboardList::pressOnReturn(QAbstractButton *button)
{
    if (button->property("veltoReturn").toBool())
        return;
    button->setProperty("veltoReturn", true);
    button->installEventFilter(new KeyboardList(Kind::press, button));
}

void KeyboardList::choices(ChoiceRow *row, qreal ringRadius)
{
    auto *keys = new KeyboardList(Kind::choices, row);
    keys->m_radius = ringRadius;
    row->setFocusPolicy(Qt::TabFocus);
    row->setProperty("veltoChoices", true);
    row->installEventFilter(keys);
    ringChoice(row, ringRadius);
    ChoiceAccessible::install();
    // A choice made by a click moves the ring with it.
    connect(row, &ChoiceRow::selectionChanged, keys, [row, ringRadius] {
        if (row->hasFocus())
            ringChoice(row, ringRadius);
    });
}

QAbstractButton *KeyboardList::step(const QList<QAbstractButton *> &rows,
                                    const QAbstractButton *current, int key)
{
    QList<QAbstractButton *> open;
    for (QAbstractButton *row : rows) {
        if (usable(row))
            open.append(row);
    }
    if (open.isEmpty())
        return nullptr;
    const qsizetype at = open.indexOf(current);
    switch (key) {
    case Qt::Key_Home:
        return open.first();
    case Qt::Key_End:
        return open.last();
    case Qt::Key_Up:
        return at > 0 ? open[at - 1] : (at < 0 ? open.last() : nullptr);
    case Qt::Key_Down:
        return at >= 0 ? open.value(at + 1, nullptr) : open.first();
    default:
        return nullptr;
    }
}

bool KeyboardList::isMenuKey(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
}

namespace {

void collect(QWidget *widget, QList<QWidget *> &out);

void collectLayout(QLayout *layout, QList<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget())
            collect(w, out);
        else if (QLayout *inner = item->layout())
            collectLayout(inner, out);
    }
}

void collect(QWidget *widget, QList<QWidget *> &out)
{
    if (widget->isWindow() || out.contains(widget))
        return;
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
        out.append(widget);
    if (QLayout *layout = widget->layout())
        collectLayout(layout, out);
    for (QObject *child : widget->children()) {
        if (auto *w = qobject_cast<QWidget *>(child))
            collect(w, out);
    }
}

} // namespace

QList<QWidget *> KeyboardList::readingOrder(QWidget *root)
{
    QList<QWidget *> out;
    if (QLayout *layout = root->layout())
        collectLayout(layout, out);
    for (QObject *child : root->children()) {
        if (auto *w = qobject_cast<QWidget *>(child))
            collect(w, out);
    }
    return out;
}

QList<QWidget *> KeyboardList::chainOrder(QWidget *root)
{
    QList<QWidget *> out;
    if (!root)
        return out;
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            out.append(w);
    }
    return out;
}

void KeyboardList::markButtons(QWidget *root, qreal ringRadius, bool returnPresses)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!(button->focusPolicy() & Qt::TabFocus))
            continue;
        if (!FocusRing::isAttached(button))
            FocusRing::attach(button, ringRadius);
        if (returnPresses)
            pressOnReturn(button);
        // The "…" of a row or a bar says what it holds.
        if (button->accessibleName().isEmpty() && qobject_cast<MoreMenu *>(button))
            button->setAccessibleName(QStringLiteral("More actions"));
        if (button->accessibleName().isEmpty() && button->text().isEmpty()
            && !button->toolTip().isEmpty()) {
            QTextDocument help;
            help.setHtml(button->toolTip());
            button->setAccessibleName(Qt::mightBeRichText(button->toolTip()) ? help.toPlainText()
                                                                             : button->toolTip());
        }
    }
}

void KeyboardList::chain(const QList<QWidget *> &stops)
{
    QWidget *previous = nullptr;
    for (QWidget *stop : stops) {
        if (!stop)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

bool KeyboardList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isPress(key))
        return QObject::eventFilter(watched, event);
    const int k = key->key();

    if (m_kind == Kind::press || m_kind == Kind::rows) {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (button && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        if (m_kind == Kind::rows && button
            && (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Home || k == Qt::Key_End)) {
            QList<QAbstractButton *> rows;
            for (const QPointer<QAbstractButton> &row : std::as_const(m_rows))
                rows.append(row.data());
            if (QAbstractButton *next = step(rows, button, k))
                next->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

    auto *row = qobject_cast<ChoiceRow *>(watched);
    if (!row || row->options().isEmpty())
        return QObject::eventFilter(watched, event);
    const int count = int(row->options().size());
    const int at = row->selectedIndex();
    int next = -1;
    switch (k) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        next = at < 0 ? 0 : qMax(0, at - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        next = at < 0 ? 0 : qMin(count - 1, at + 1);
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = count - 1;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        next = at < 0 ? 0 : at;
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // A press reports the chosen option again, as a click on it does.
    const bool press = k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
    if (next != at || press) {
        const QVariant value = row->options().at(next).value;
        row->setSelection(value);
        Q_EMIT row->selectionChanged(value);
        ringChoice(row, m_radius);
        ChoiceAccessible::selectionMoved(row);
    }
    return true;
}
