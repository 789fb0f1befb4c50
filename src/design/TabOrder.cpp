#include "TabOrder.h"

#include "KeyboardFocus.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSet>
#include <QTextEdit>
#include <QWidget>

namespace {

QSet<const QWidget *> &regions()
{
    static QSet<const QWidget *> all;
    return all;
}

QSet<QWidget *> &lasts()
{
    static QSet<QWidget *> all;
    return all;
}

// Widgets whose insides are their own business: Tab stops at the widget, not in it.
bool closed(const QWidget *widget)
{
    return qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

bool isStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()
        && !qobject_cast<const QScrollArea *>(widget);
}

// The focus proxy `widget` hands its focus to inside itself (a frame round its field).
const QWidget *compound(const QWidget *widget)
{
    const QWidget *inner = widget->focusProxy();
    while (inner && inner->focusProxy())
        inner = inner->focusProxy();
    return inner && widget->isAncestorOf(inner) ? inner : nullptr;
}

struct Unit
{
    QWidget *widget;
    QRect box; // in the root's coordinates
    bool region;
};

// Reading order: the higher first, unless the two share a line, then the one on the left.
bool before(const QRect &a, const QRect &b)
{
    const bool sameLine = (a.center().y() >= b.top() && a.center().y() <= b.bottom())
        || (b.center().y() >= a.top() && b.center().y() <= a.bottom());
    return sameLine ? a.left() < b.left() : a.top() < b.top();
}

// Where `widget` lies in `root` as laid out, scrolling aside: the order must not change as a
// list scrolls to the stop with the focus.
QPoint laidAt(const QWidget *widget, const QWidget *root)
{
    QPoint at;
    for (const QWidget *w = widget; w && w != root; w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        const bool scrolled
            = parent && parent->objectName() == QLatin1String("qt_scrollarea_viewport");
        if (!scrolled)
            at += w->pos();
    }
    return at;
}

void collect(QWidget *root, QWidget *under, QList<Unit> &units)
{
    for (QObject *object : under->children()) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (!widget || widget->isWindow() || !widget->isVisibleTo(root))
            continue;
        const QRect box(laidAt(widget, root), widget->size());
        // A scrolled list is a block too: its rows in their order, the list in the page's.
        if (regions().contains(widget) || qobject_cast<const QScrollArea *>(widget)) {
            units.append({widget, box, true});
            continue;
        }
        if (const QWidget *inner = compound(widget)) {
            // Tab meets the field by its frame, wherever the frame is in the chain: the frame
            // takes the field's place, or Tab from the last stop would jump back to the field.
            if (isStop(inner))
                units.append({widget, box, false});
            continue;
        }
        if (isStop(widget))
            units.append({widget, box, false});
        if (!closed(widget))
            collect(root, widget, units);
    }
}

// The stops of `root` in reading order, its regions' stops in theirs.
void order(QWidget *root, QList<QWidget *> &out)
{
    QList<Unit> units;
    collect(root, root, units);
    // Insertion sort: the order is not a strict weak one across lines, and the lists are short.
    for (qsizetype i = 1; i < units.size(); ++i) {
        for (qsizetype j = i; j > 0 && before(units[j].box, units[j - 1].box); --j)
            std::swap(units[j], units[j - 1]);
    }
    for (const Unit &unit : std::as_const(units)) {
        if (unit.region)
            order(unit.widget, out);
        else
            out.append(unit.widget);
    }
}

} // namespace

void TabOrder::byReading(QWidget *root)
{
    // The order is made as each Tab arrives, which the shared keyboard watch sees first.
    Q_UNUSED(KeyboardFocus::shared());
    if (regions().contains(root))
        return;
    regions().insert(root);
    QObject::connect(root, &QObject::destroyed, [root] { regions().remove(root); });
}

bool TabOrder::isRegistered(const QWidget *widget)
{
    return regions().contains(widget);
}

void TabOrder::keepLast(QWidget *widget)
{
    if (lasts().contains(widget))
        return;
    lasts().insert(widget);
    QObject::connect(widget, &QObject::destroyed, [widget] { lasts().remove(widget); });
}

void TabOrder::arrange(QWidget *focus, QWidget *window)
{
    QWidget *home = focus ? focus->window() : window;
    for (QWidget *last : std::as_const(lasts())) {
        if (last->window() != home)
            continue;
        // The window's chain is a ring through the window itself: its end is just before it.
        // Widgets that take no focus (a ring, a box made after the button) may sit there, and
        // setTabOrder() ignores them, so the button goes after the last that takes focus.
        QWidget *end = home->previousInFocusChain();
        while (end != home && end != last && end->focusPolicy() == Qt::NoFocus)
            end = end->previousInFocusChain();
        if (end != home && end != last && !last->isAncestorOf(end))
            QWidget::setTabOrder(end, last);
    }
    QWidget *outermost = nullptr;
    for (QWidget *w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (regions().contains(w))
            outermost = w;
    if (!outermost && window)
        for (const QWidget *region : std::as_const(regions()))
            if (region->window() == window && region->isVisible()
                && (!outermost || region->isAncestorOf(outermost)))
                outermost = const_cast<QWidget *>(region);
    if (!outermost)
        return;
    while (outermost->parentWidget() && !outermost->isWindow()) {
        QWidget *up = outermost->parentWidget();
        bool found = false;
        for (QWidget *w = up; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (regions().contains(w)) {
                outermost = w;
                found = true;
                break;
            }
        if (!found)
            break;
    }
    QList<QWidget *> stops;
    order(outermost, stops);
    // The first stop keeps its place in the window's chain and the others follow it. (Not the
    // region itself: one with a focus proxy counts its whole chain as its own in setTabOrder.)
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}
