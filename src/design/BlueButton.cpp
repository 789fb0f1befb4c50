/*
 * Merges the caller's enabled flag and the busy flag in apply() into the one enabled state that
 * QWidget knows, so the two can change in any order.
 */
#include "BlueButton.h"

#include <QKeyEvent>

BlueButton::BlueButton(const QString &title, QWidget *parent)
    : BlueButton(title, QString(), QString(), parent)
{ }

BlueButton::BlueButton(const QString &title, const QString &symbol, const QString &shortcut,
                       QWidget *parent)
    : PrecisionButton(PrecisionButtonStyle{.primary = true}, title, parent)
{
    setSymbol(symbol);
    setShortcutText(shortcut);
}

void BlueButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    setShowsSpinner(busy);
    apply();
}

void BlueButton::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    apply();
}

void BlueButton::apply()
{
    // The qualified name is needed, as the plain one would call this class's own setter. Enabling
    // during a busy spell is remembered and takes effect at setBusy(false).
    QWidget::setEnabled(m_enabled && !m_busy);
    update();
}

bool BlueButton::looksEnabled() const
{
    return isEnabled() && !m_busy;
}

// Even when someone enables the widget behind our back, a busy button must not run twice.
bool BlueButton::hitButton(const QPoint &pos) const
{
    return !m_busy && PrecisionButton::hitButton(pos);
}

void BlueButton::keyPressEvent(QKeyEvent *event)
{
    if (m_busy) {
        // An ignored key event goes on to the parent widget.
        event->ignore();
        return;
    }
    PrecisionButton::keyPressEvent(event);
}
