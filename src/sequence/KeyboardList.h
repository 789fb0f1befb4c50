#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class ChoiceRow;
class QAbstractButton;
class QKeyEvent;
class QWidget;

// Keys for the controls this room and the campaign screens paint themselves: a column of rows
// that Up/Down/Home/End walk and Return/Space pick, buttons that Return presses as Space does,
// and option rows (tabs, switches) that the arrows move along.
class KeyboardList : public QObject
{
    Q_OBJECT
public:
    // `rows` in reading order; the arrows skip hidden and disabled ones.
    static void attach(const QList<QAbstractButton *> &rows);
    // Return and Enter press `button`, as Space does.
    static void pressOnReturn(QAbstractButton *button);
    // The row takes the keyboard's focus, wears the ring round its chosen option, and Left,
    // Right, Home and End choose as a click does.
    static void choices(ChoiceRow *row, qreal ringRadius);

    // The next row from `current` by `key` (Up, Down, Home, End), or nullptr when none.
    [[nodiscard]] static QAbstractButton *step(const QList<QAbstractButton *> &rows,
                                               const QAbstractButton *current, int key);
    // Whether the key asks for a context menu: the menu key, or Shift+F10.
    [[nodiscard]] static bool isMenuKey(const QKeyEvent *event);

    // The controls under `root` that Tab stops at, in the order its layouts read (a widget
    // outside any layout after those that are in one), hidden ones included.
    [[nodiscard]] static QList<QWidget *> readingOrder(QWidget *root);
    // The controls under `root` that Tab stops at, in the focus chain's present order.
    [[nodiscard]] static QList<QWidget *> chainOrder(QWidget *root);
    // Every button under `root` that Tab reaches wears the ring, presses on Return (unless its
    // host gives Return to an action of its own) and, when it has no name of its own, is named
    // by its tooltip.
    static void markButtons(QWidget *root, qreal ringRadius, bool returnPresses = true);
    // Tab goes through `stops` in this order.
    static void chain(const QList<QWidget *> &stops);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { rows, press, choices };
    KeyboardList(Kind kind, QObject *parent);

    Kind m_kind;
    QList<QPointer<QAbstractButton>> m_rows;
    qreal m_radius = 0;
};
