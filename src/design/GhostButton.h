#pragma once

#include "PrecisionButtonStyle.h"

// The secondary button: card face with a strong border, an optional symbol in the secondary
// text colour, and the title in the caller's tint.
class GhostButton : public PrecisionButton
{
    Q_OBJECT
public:
    explicit GhostButton(const QString &title = QString(), QWidget *parent = nullptr);
    GhostButton(const QString &title, const QString &symbol, const QColor &tint,
                QWidget *parent = nullptr);

    void setTint(const QColor &tint);
    [[nodiscard]] QColor tint() const { return m_tint; }

private:
    QColor m_tint;
};
