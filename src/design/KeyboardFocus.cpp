/*
 * Filters the application's events to remember whether the keyboard or the pointer was used last.
 * Presses and touches clear the flag, while keys and Tab focus set it. Widgets combine it with
 * their own focus through shows, and changed tells listeners when the flag flips.
 */
#include "KeyboardFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

KeyboardFocus &KeyboardFocus::shared()
{
    // The first call must come after the application object exists, because only the constructor
    // installs the filter. The application then owns the object and deletes it.
    static KeyboardFocus *focus = new KeyboardFocus;
    return *focus;
}

KeyboardFocus::KeyboardFocus()
{
    // Lives as long as the application; without one there is nothing to watch.
    if (qApp) {
        setParent(qApp);
        qApp->installEventFilter(this);
    }
}

bool KeyboardFocus::shows(const QWidget *widget) const
{
    return m_keyboard && widget && widget->hasFocus();
}

void KeyboardFocus::set(bool keyboard)
{
    if (keyboard == m_keyboard)
        return;
    // Stored before the signal, so a slot that calls shows already sees the new state.
    m_keyboard = keyboard;
    Q_EMIT changed(keyboard);
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        set(false);
        break;
    case QEvent::KeyPress: {
        // A modifier alone (the start of a shortcut, Alt for the mnemonics) moves nothing.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt
            && key != Qt::Key_Meta && key != Qt::Key_AltGr && key != Qt::Key_Super_L
            && key != Qt::Key_Super_R)
            set(true);
        break;
    }
    case QEvent::FocusIn: {
        // Focus gained for other reasons, such as a click or a call from code, leaves the flag as
        // it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            set(true);
        break;
    }
    default:
        break;
    }
    // The base class returns false, so watched events still reach their receivers.
    return QObject::eventFilter(watched, event);
}
