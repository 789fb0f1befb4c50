#pragma once

#include <QAccessible>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// What a widget that paints its own content says to a screen reader (Orca reads the app
// through AT-SPI, which Qt serves from QAccessible). Qt's own widgets say it themselves; a
// painted one describes itself once, and its texts are asked for each time a reader looks.
namespace Accessibility {

// One part of a painted widget a reader can step through: a tab, a segment, a row.
struct Part
{
    QAccessible::Role role = QAccessible::StaticText;
    QString name;
    QString value;
    QString description;
    QRect rect; // in the widget's coordinates
    bool checkable = false;
    bool checked = false;
    bool selected = false;
    // The part the keys act on: it holds the reader's focus while the widget has the focus.
    bool current = false;
};

struct Description
{
    QAccessible::Role role = QAccessible::StaticText;
    // Unset texts fall back to the widget's accessibleName() and accessibleDescription().
    std::function<QString()> name;
    std::function<QString()> value;
    std::function<QString()> description;
    // The parts in reading order; without them the widget's children are its child widgets.
    std::function<QList<Part>()> parts;
    // What a reader's press does, on the widget or on one of its parts.
    std::function<void()> press;
    std::function<void(int part)> pressPart;
    // Decoration a reader passes over: shown to it as not visible, without children.
    bool hidden = false;
};

// `widget` reads out as `description` says from now on.
void describe(QWidget *widget, Description description);
[[nodiscard]] bool isDescribed(const QWidget *widget);

// Tells readers that what `widget` says changed: `NameChanged`, `ValueChanged`,
// `DescriptionChanged`, `StateChanged`, `ObjectReorder` (its parts), or `Focus` with the part
// that now holds the focus.
void notify(QWidget *widget, QAccessible::Event event, int part = -1);

} // namespace Accessibility
