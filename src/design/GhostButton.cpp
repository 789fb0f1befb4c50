/*
 * Dresses a PrecisionButton in default style: the tint colours only the title, the symbol keeps
 * the secondary text colour, and the short constructor passes an empty symbol and the plain text
 * colour.
 */
#include "GhostButton.h"

#include "Theme.h"

GhostButton::GhostButton(const QString &title, QWidget *parent)
    : GhostButton(title, QString(), Theme::text(), parent)
{ }

GhostButton::GhostButton(const QString &title, const QString &symbol, const QColor &tint,
                         QWidget *parent)
    : PrecisionButton(PrecisionButtonStyle{}, title, parent)
    , m_tint(tint)
{
    setSymbol(symbol);
    setSymbolColor(Theme::text2());
    setTitleColor(tint);
}

void GhostButton::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    setTitleColor(tint);
}
