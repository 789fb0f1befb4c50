#pragma once

// Walking a screen with the keyboard alone, for the editor's and the campaign screens' tests:
// the Tab stops in order, whether each wears a painted ring, and the accessible names.
#include "FocusRing.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>

namespace KeyWalk {

inline QWidget *focused()
{
    return QApplication::focusWidget();
}

// One Tab (or Shift+Tab) from wherever the focus is; the widget it lands on.
inline QWidget *tab(QWidget *window, bool back = false)
{
    QWidget *from = focused();
    QTest::keyClick(from ? from : window, back ? Qt::Key_Backtab : Qt::Key_Tab);
    return focused();
}

// The stops of one round of Tab, starting with the present focus, until one comes back.
inline QList<QWidget *> round(QWidget *window, int limit = 300)
{
    QList<QWidget *> stops;
    if (QWidget *start = focused())
        stops.append(start);
    for (int i = 0; i < limit; ++i) {
        QWidget *w = tab(window);
        if (!w || stops.contains(w))
            break;
        stops.append(w);
    }
    return stops;
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The ring shows round `control`, and its accent is on screen at the middle of each side
// that the window shows.
inline bool ringPainted(QWidget *control)
{
    const FocusRing *ring = FocusRing::shown();
    if (!ring || ring->control() != control)
        return false;
    QWidget *window = control->window();
    const QImage image = window->grab().toImage();
    const QRectF area = ring->ringArea().translated(QPointF(control->mapTo(window, QPoint())));
    const int x = int(area.center().x());
    const int y = int(area.center().y());
    const QList<QPoint> sides{{x, int(std::floor(area.top())) - 1},
                              {x, int(std::ceil(area.bottom()))},
                              {int(std::floor(area.left())) - 1, y},
                              {int(std::ceil(area.right())), y}};
    int seen = 0;
    for (const QPoint &at : sides) {
        if (image.rect().contains(at) && near(image.pixelColor(at), Theme::blue()))
            ++seen;
    }
    return seen == sides.size();
}

// What a screen reader hears for a widget: its accessible name, else its text.
inline QString spoken(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Every accessible text under `root`, parts included, depth first.
inline QStringList texts(QAccessibleInterface *root, int depth = 0)
{
    QStringList out;
    if (!root || depth > 40)
        return out;
    for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Value}) {
        const QString text = root->text(t);
        if (!text.isEmpty())
            out << text;
    }
    for (int i = 0; i < root->childCount(); ++i)
        out << texts(root->child(i), depth + 1);
    return out;
}

} // namespace KeyWalk
