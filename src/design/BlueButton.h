#pragma once

#include "PrecisionButtonStyle.h"

// The primary call to action: a blue button with an optional symbol and key chip. While busy
// it shows a spinner in place of the symbol and ignores clicks.
class BlueButton : public PrecisionButton
{
    Q_OBJECT
public:
    explicit BlueButton(const QString &title = QString(), QWidget *parent = nullptr);
    BlueButton(const QString &title, const QString &symbol, const QString &shortcut,
               QWidget *parent = nullptr);

    void setBusy(bool busy);
    [[nodiscard]] bool isBusy() const { return m_busy; }
    // The caller's enabled flag; the button is also disabled while busy. Hides
    // QWidget::setEnabled so the two flags cannot undo each other.
    void setEnabled(bool enabled);
    [[nodiscard]] bool enabledFlag() const { return m_enabled; }

protected:
    bool hitButton(const QPoint &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    [[nodiscard]] bool looksEnabled() const override;

private:
    void apply();

    bool m_busy = false;
    bool m_enabled = true;
};
