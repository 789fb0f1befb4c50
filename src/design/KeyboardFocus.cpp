#include "KeyboardFocus.h"

#include "TabOrder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTextDocumentFragment>
#include <QWidget>

KeyboardFocus &KeyboardFocus::shared()
{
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
    m_keyboard = keyboard;
    Q_EMIT changed(keyboard);
}

void KeyboardFocus::pressOnReturn(QAbstractButton *button)
{
    KeyboardFocus &focus = shared();
    if (focus.m_pressOnReturn.contains(button))
        return;
    focus.m_pressOnReturn.insert(button);
    QObject::connect(button, &QObject::destroyed, &focus,
                     [button] { shared().m_pressOnReturn.remove(button); });
}

bool KeyboardFocus::pressesOnReturn(const QAbstractButton *button)
{
    return shared().m_pressOnReturn.contains(button);
}

namespace {

bool isReturn(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isSpace(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
}

// A button that shows only a symbol is named by its tooltip, as a reader would otherwise say
// nothing for it; a name of its own stays.
void nameByToolTip(QObject *watched)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !button->text().isEmpty())
        return;
    const QString tip = QTextDocumentFragment::fromHtml(button->toolTip()).toPlainText();
    const QVariant given = button->property("veltoNamedByTip");
    if (button->accessibleName().isEmpty() || button->accessibleName() == given.toString()) {
        button->setAccessibleName(tip);
        button->setProperty("veltoNamedByTip", tip);
    }
}

} // namespace

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress)
        && m_pressOnReturn.contains(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *button = static_cast<QAbstractButton *>(watched);
        const bool live = button->isEnabled() && button->isVisible();
        if (type == QEvent::ShortcutOverride && live && (isReturn(key) || isSpace(key))) {
            // The button wants the key, so no shortcut of the window fires instead.
            key->accept();
            return true;
        }
        if (type == QEvent::KeyPress && live && isReturn(key)) {
            set(true);
            if (!key->isAutoRepeat())
                button->click();
            return true;
        }
    }
    if (type == QEvent::ToolTipChange)
        nameByToolTip(watched);
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        set(false);
        break;
    case QEvent::KeyPress: {
        const auto *press = static_cast<QKeyEvent *>(event);
        if ((press->key() == Qt::Key_Tab || press->key() == Qt::Key_Backtab)
            && watched->isWidgetType()) {
            // Once per press, where it first arrives: the order is made for the keys now.
            auto *widget = static_cast<QWidget *>(watched);
            QWidget *focus = QApplication::focusWidget();
            if (widget == focus || (!focus && widget->isWindow()))
                TabOrder::arrange(focus, widget->window());
        }
        // A modifier alone (the start of a shortcut, Alt for the mnemonics) moves nothing.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt
            && key != Qt::Key_Meta && key != Qt::Key_AltGr && key != Qt::Key_Super_L
            && key != Qt::Key_Super_R)
            set(true);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
