#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// Keys for the controls this room and the campaign screens paint themselves: a column of rows
// that Up/Down/Home/End walk and Return/Space pick, and buttons that Return presses as Space
// does. Option rows (tabs, switches) bring their own keys.
class KeyboardList : public QObject
{
    Q_OBJECT
public:
    // `rows` in reading order; the arrows skip hidden and disabled ones.
    static void attach(const QList<QAbstractButton *> &rows);
    // Return and Enter press `button`, as Space does.
    static void pressOnReturn(QAbstractButton *button);

    // The next row from `current` by `key` (Up, Down, Home, End), or nullptr when none.
    [[nodiscard]] static QAbstractButton *step(const QList<QAbstractButton *> &rows,
                                               const QAbstractButton *current, int key);
    // `area` (in `control`'s coordinates) brought in so the ring round it stays inside the
    // parent, which would cut it off: for controls that sit on their parent's edge.
    [[nodiscard]] static QRectF fitRing(const QWidget *control, const QRectF &area);
    // Whether the key asks for a context menu: the menu key, or Shift+F10.
    [[nodiscard]] static bool isMenuKey(const QKeyEvent *event);

    // The controls under `root` that Tab stops at, in the order its layouts read (a widget
    // outside any layout after those that are in one), hidden ones included.
    [[nodiscard]] static QList<QWidget *> readingOrder(QWidget *root);
    // Space, Return, Delete and Backspace reach `control` only while its ring already shows:
    // the key that brings the ring back after a click only shows where the focus is, so a
    // destructive key never acts on a focus the user could not see.
    static void guardUnseen(QWidget *control);
    [[nodiscard]] static bool isArmed(const QWidget *control);

    // The controls under `root` that Tab stops at, in the focus chain's present order.
    [[nodiscard]] static QList<QWidget *> chainOrder(QWidget *root);
    // Every button under `root` that Tab reaches wears the ring, presses on Return (unless its
    // host gives Return to an action of its own) and, when it has no name of its own, is named
    // by its tooltip.
    static void markButtons(QWidget *root, qreal ringRadius, bool returnPresses = true);
    // Once `popup` has closed, the focus is back on `opener` when nothing else took it.
    static void returnFocus(QWidget *popup, QWidget *opener);
    // Tab goes through `stops` in this order.
    static void chain(const QList<QWidget *> &stops);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { rows, press, guard, returner };
    void arm(bool armed);
    KeyboardList(Kind kind, QObject *parent);

    Kind m_kind;
    QList<QPointer<QAbstractButton>> m_rows;
    bool m_armed = false;
    QPointer<QWidget> m_opener;
};
