#pragma once

#include <QObject>
#include <QSet>

class QAbstractButton;
class QWidget;

// Whether the focus came from the keyboard: a key (Tab among them) was pressed since the last
// click. The focus Qt moves on by itself, from a control that hides, does not count. Every
// control that marks its focus asks here, so the whole app follows the desktop's rule: a mouse
// click does not show the ring, the keyboard does.
class KeyboardFocus : public QObject
{
    Q_OBJECT
public:
    static KeyboardFocus &shared();

    [[nodiscard]] bool fromKeyboard() const { return m_keyboard; }
    // `widget` has the focus, and the keyboard gave it.
    [[nodiscard]] bool shows(const QWidget *widget) const;

    // Return and Enter press `button` as Space does, before any shortcut of its window takes
    // the key: the focused control is the one a key acts on. Qt's push buttons do so already.
    static void pressOnReturn(QAbstractButton *button);
    [[nodiscard]] static bool pressesOnReturn(const QAbstractButton *button);

Q_SIGNALS:
    // The keyboard or the pointer took over.
    void changed(bool fromKeyboard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyboardFocus();
    void set(bool keyboard);

    bool m_keyboard = false;
    QSet<const QObject *> m_pressOnReturn;
};
