#pragma once

#include "AppStyle.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "KeyboardFocus.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

// A keyboard user's walk through a window, for tests: Tab from stop to stop as the keyboard
// sends it, each stop named as a screen reader names it, on screen, and marked by the focus
// look that the pixels show (the kit's ring round a painted control, the ring inside a stock
// one, the focused border of a text field). Works offscreen and under Xvfb alike.
//
//     const auto stops = KeyboardWalk::walk(&window);
//     QCOMPARE(KeyboardWalk::names(stops), expected);
//     for (const auto &stop : stops) QVERIFY2(stop.seen(), qPrintable(stop.name));
namespace KeyboardWalk {

// The app's style, font and palette, so that stock controls mark their focus as in the app.
inline void useAppLook()
{
    QApplication::setStyle(new AppStyle);
    QApplication::setFont(Fonts::system(AppStyle::menuTextSize));
    QApplication::setPalette(Theme::palette());
}

struct Stop
{
    QPointer<QWidget> widget;
    QString name;
    bool visible = false; // shown, on the window and not scrolled out of sight
    bool ringed = false; // its focus look is painted

    [[nodiscard]] bool seen() const { return visible && ringed; }
};

// The widget keys go to now: a popup's focus, else the application's.
inline QWidget *focus()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// What a reader calls `widget`, else its object name, else its class.
inline QString nameOf(QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget)) {
        const QString name = iface->text(QAccessible::Name).trimmed();
        if (!name.isEmpty())
            return name;
    }
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className());
}

// A key pressed and let go as the keyboard sends it: to the focus, through the shortcuts.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
    QCoreApplication::processEvents();
}

inline void tab(bool backwards = false)
{
    press(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
          backwards ? Qt::ShiftModifier : Qt::NoModifier);
}

// The app's accent, alone or laid thin over a dark ground.
inline bool accent(const QColor &color)
{
    return color.blue() - color.red() > 50 && color.blue() - color.green() > 30;
}

inline bool typing(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget);
}

// Whether the band `outside` pixels out of (negative: inside) `box` shows the accent at the
// middle of at least three of its four sides; a ring clipped on one side still counts.
inline bool bandShows(const QImage &image, const QRect &box, int from, int to)
{
    int sides = 0;
    const QPoint centre = box.center();
    const auto any = [&](auto at) {
        for (int d = from; d <= to; ++d) {
            const QPoint p = at(d);
            if (image.rect().contains(p) && accent(image.pixelColor(p)))
                return true;
        }
        return false;
    };
    sides += any([&](int d) { return QPoint(box.left() - d, centre.y()); });
    sides += any([&](int d) { return QPoint(box.right() + d, centre.y()); });
    sides += any([&](int d) { return QPoint(centre.x(), box.top() - d); });
    sides += any([&](int d) { return QPoint(centre.x(), box.bottom() + d); });
    return sides >= 3;
}

// Whether the focus look of `widget` is on the pixels of its window now.
inline bool ringPainted(QWidget *widget)
{
    if (!widget)
        return false;
    QWidget *window = widget->window();
    const qreal ratio = window->devicePixelRatioF();
    const QImage image = window->grab().toImage();
    const auto inWindow = [&](const QWidget *w, QRectF box) {
        box.translate(w->mapTo(window, QPoint(0, 0)));
        return QRectF(box.topLeft() * ratio, box.size() * ratio).toAlignedRect();
    };
    if (FocusRing *ring = FocusRing::shown(); ring && ring->control() == widget) {
        // The kit's ring: two points just outside the control's shape.
        const QRect area = inWindow(widget, ring->ringArea());
        return bandShows(image, area, 1, qRound(2 * ratio));
    }
    if (bandShows(image, inWindow(widget, widget->rect()), -qRound(2 * ratio), 0))
        return true;
    // A text field inside a frame of the kit's marks its focus in the frame's border.
    if (typing(widget))
        for (QWidget *frame = widget->parentWidget();
             frame && frame != window && frame->width() <= widget->width() + 80;
             frame = frame->parentWidget())
            if (bandShows(image, inWindow(frame, frame->rect()), -qRound(2 * ratio), 0))
                return true;
    return false;
}

inline bool onScreen(QWidget *widget)
{
    if (!widget || !widget->isVisible() || widget->visibleRegion().isEmpty())
        return false;
    const QRect box(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    return widget->window()->rect().intersects(box);
}

inline Stop describe(QWidget *widget)
{
    return {widget, nameOf(widget), onScreen(widget), ringPainted(widget)};
}

// From the focus now, Tab (or Shift+Tab) until the focus comes back to a stop already met,
// leaves for no widget, or `limit` stops were made; the stop the walk started on comes first.
inline QList<Stop> walk(int limit = 80, bool backwards = false)
{
    QList<Stop> stops;
    QList<QWidget *> met;
    QWidget *at = focus();
    for (int i = 0; at && !met.contains(at) && i < limit; ++i) {
        met.append(at);
        stops.append(describe(at));
        tab(backwards);
        at = focus();
    }
    return stops;
}

inline QStringList names(const QList<Stop> &stops)
{
    QStringList out;
    for (const Stop &stop : stops)
        out.append(stop.name);
    return out;
}

// The stops whose focus a user could not see, by name, for a failure message.
inline QStringList unseen(const QList<Stop> &stops)
{
    QStringList out;
    for (const Stop &stop : stops)
        if (!stop.seen())
            out.append(
                stop.name
                + (stop.visible ? QStringLiteral(" (no ring)") : QStringLiteral(" (off screen)")));
    return out;
}

} // namespace KeyboardWalk
