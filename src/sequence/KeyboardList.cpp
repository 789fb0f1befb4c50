/*
 * Gives widgets keyboard behaviour from outside, through event filters, so the widgets need no
 * subclass. The static functions create a filter object of one kind, make it a child of a widget
 * it serves and install it; from then on eventFilter handles the keys or focus events according to
 * that kind. The "veltoReturn" property on a button records that a filter already answers Return
 * there, so a later pressOnReturn or markButtons adds no second one. The remaining functions keep
 * no state: they compute tab orders, ring areas and the next row from the widgets as they are at
 * the call.
 */
#include "KeyboardList.h"

#include "FocusRing.h"
#include "KeyboardFocus.h"
#include "MoreMenu.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QTextDocument>
#include <QTimer>

namespace {

// Visibility is measured up to the window, so a row counts even before its window is shown, but
// not when a container between them is hidden. Null is accepted because a destroyed row leaves a
// null pointer behind.
bool usable(const QAbstractButton *row)
{
    return row && row->isVisibleTo(row->window()) && row->isEnabled();
}

// Keypad keys carry KeypadModifier, so keypad Enter and arrows count as plain presses; Shift, Ctrl
// or Alt combinations do not.
bool isPress(const QKeyEvent *event)
{
    return event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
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
    // One filter serves the whole column, because moving needs the full list. It belongs to the
    // first row, so the other rows lose these keys when that row is destroyed.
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

// Qt runs the filter installed last first, so call this after attach, pressOnReturn or
// markButtons; otherwise their filter clicks on Return before the guard can hold the key back.
void KeyboardList::guardUnseen(QWidget *control)
{
    auto *guard = new KeyboardList(Kind::guard, control);
    guard->setObjectName(QStringLiteral("veltoGuard"));
    control->installEventFilter(guard);
    QPointer<KeyboardList> self(guard);
    connect(&KeyboardFocus::shared(), &KeyboardFocus::changed, guard, [self, control](bool keys) {
        if (!keys) {
            self->arm(false);
            return;
        }
        // Shown by this very key press: armed once it has been seen.
        QTimer::singleShot(0, self, [self, control] {
            if (self)
                self->arm(KeyboardFocus::shared().shows(control));
        });
    });
}

bool KeyboardList::isArmed(const QWidget *control)
{
    const auto *guard = control->findChild<KeyboardList *>(QStringLiteral("veltoGuard"),
                                                           Qt::FindDirectChildrenOnly);
    // A control without a guard counts as armed, since nothing holds its keys back.
    return !guard || guard->m_armed;
}

void KeyboardList::arm(bool armed)
{
    m_armed = armed;
}

// Nothing wraps round: Up on the first usable row and Down on the last give nullptr. With rows A,
// B (disabled) and C, Up from C finds C at 1 in the open list and returns A at 0. When the current
// row is null or not usable, Up enters at the last row and Down at the first.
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

QRectF KeyboardList::fitRing(const QWidget *control, const QRectF &area)
{
    const QWidget *parent = control->parentWidget();
    if (!parent)
        return area;
    const qreal room = Theme::focusRingWidth + 1;
    // The parent's rectangle is moved into the control's coordinates before it shrinks. For a
    // control at (10, 5) in a 100 by 50 parent it starts at (-10, -5); with a room of 3, x then
    // runs from -7 to 87.
    const QRectF inside = QRectF(parent->rect())
                              .translated(-QPointF(control->pos()))
                              .adjusted(room, room, -room, -room);
    const QRectF fitted = area.intersected(inside);
    // With no overlap left, as in a very small parent, the unfitted area is better than an empty
    // ring.
    return fitted.isEmpty() ? area : fitted;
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
    // Child windows such as dialogs have a tab order of their own. A widget already listed was
    // walked together with its contents, so it can be skipped whole.
    if (widget->isWindow() || out.contains(widget))
        return;
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
        out.append(widget);
    // The layout goes first because children() follows creation order; the second pass then adds
    // just what no layout holds, as repeats are refused.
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
    // Repeats the two passes of collect rather than calling it, because collect turns away windows
    // and would list the root itself.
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
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // root and drops widgets outside it.
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            out.append(w);
    }
    return out;
}

// Can be called again after buttons were added: rings, Return filters and names go only to buttons
// that lack them.
void KeyboardList::markButtons(QWidget *root, qreal ringRadius, bool returnPresses)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!(button->focusPolicy() & Qt::TabFocus))
            continue;
        if (!FocusRing::isAttached(button)) {
            FocusRing::attach(button, {ringRadius, [](const QWidget *control) {
                                           return fitRing(control, QRectF(control->rect()));
                                       }});
        }
        if (returnPresses)
            pressOnReturn(button);
        // The "…" of a row or a bar says what it holds.
        if (button->accessibleName().isEmpty() && qobject_cast<MoreMenu *>(button))
            button->setAccessibleName(QStringLiteral("More actions"));
        if (button->accessibleName().isEmpty() && button->text().isEmpty()
            && !button->toolTip().isEmpty()) {
            QTextDocument help;
            help.setHtml(button->toolTip());
            // A rich tooltip loses its markup, so "<b>Cut</b>" is read out as "Cut"; a plain one
            // is used unchanged.
            button->setAccessibleName(Qt::mightBeRichText(button->toolTip()) ? help.toPlainText()
                                                                             : button->toolTip());
        }
    }
}

void KeyboardList::returnFocus(QWidget *popup, QWidget *opener)
{
    auto *keys = new KeyboardList(Kind::returner, popup);
    keys->m_opener = opener;
    popup->installEventFilter(keys);
}

void KeyboardList::chain(const QList<QWidget *> &stops)
{
    QWidget *previous = nullptr;
    for (QWidget *stop : stops) {
        if (!stop)
            continue;
        // Each call places one stop right after the previous, so A, B, C needs (A, B) and then (B,
        // C), in that order. A null stop is passed over and its neighbours are joined.
        if (previous)
            QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

bool KeyboardList::eventFilter(QObject *watched, QEvent *event)
{
    if (m_kind == Kind::returner) {
        if (event->type() == QEvent::Hide) {
            // Looked at once the popup is gone: the application gives the focus back to the
            // window only when nothing in it changed meanwhile.
            QTimer::singleShot(0, m_opener, [back = m_opener] {
                if (back && back->isVisible() && back->window()->isActiveWindow()
                    && !QApplication::focusWidget() && !QApplication::activePopupWidget())
                    back->setFocus(Qt::PopupFocusReason);
            });
        }
        return QObject::eventFilter(watched, event);
    }
    if (m_kind == Kind::guard) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Arriving by Tab arms at once and a mouse click never does; for other reasons, such
            // as focus set by code, KeyboardFocus decides.
            arm(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || (reason != Qt::MouseFocusReason && KeyboardFocus::shared().fromKeyboard()));
            break;
        }
        case QEvent::FocusOut:
            arm(false);
            break;
        case QEvent::KeyPress: {
            const int k = static_cast<QKeyEvent *>(event)->key();
            const bool acts = k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter
                || k == Qt::Key_Delete || k == Qt::Key_Backspace;
            // After a click, the first Space is swallowed here, and the guard arms once that event
            // is over if the ring now shows; the second Space then reaches the control. Arming
            // directly would let the same press through to other filters' checks too early.
            if (acts && !m_armed) {
                QTimer::singleShot(0, this, [this, w = static_cast<QWidget *>(watched)] {
                    arm(KeyboardFocus::shared().shows(w));
                });
                return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            // A Space held back on its press must not click on its release.
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Space && !m_armed)
                return true;
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isPress(key))
        return QObject::eventFilter(watched, event);
    const int k = key->key();

    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (button && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        if (button->isEnabled())
            button->click();
        // Eaten on a disabled button too, so Return does not travel on to a parent.
        return true;
    }
    if (m_kind == Kind::rows && button
        && (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Home || k == Qt::Key_End)) {
        QList<QAbstractButton *> rows;
        // Rows destroyed since attach come through as null, and step drops them.
        for (const QPointer<QAbstractButton> &row : std::as_const(m_rows))
            rows.append(row.data());
        if (QAbstractButton *next = step(rows, button, k))
            next->setFocus(Qt::OtherFocusReason);
        // Eaten even when there is no next row, or the button would move the focus by its own
        // arrow handling.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
