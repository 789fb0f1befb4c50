#pragma once

#include <QObject>

class QWidget;

// Whether the focus came from the keyboard: a Tab or Backtab moved it, or a key was pressed
// since the last click. Every control that marks its focus asks here, so the whole app
// follows the desktop's rule: a mouse click does not show the ring, the keyboard does.
class KeyboardFocus : public QObject
{
    Q_OBJECT
public:
    static KeyboardFocus &shared();

    [[nodiscard]] bool fromKeyboard() const { return m_keyboard; }
    // `widget` has the focus, and the keyboard gave it.
    [[nodiscard]] bool shows(const QWidget *widget) const;

Q_SIGNALS:
    // The keyboard or the pointer took over.
    void changed(bool fromKeyboard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyboardFocus();
    void set(bool keyboard);

    bool m_keyboard = false;
};
