#include "MoreMenu.h"

#include "Menus.h"

#include <QMenu>

MoreMenu::MoreMenu(QWidget *parent)
    : IconButton(QStringLiteral("ellipsis"), QString(), parent)
    , m_menu(new QMenu(this))
{
    setToolTip(QString());
    connect(this, &QAbstractButton::clicked, this, &MoreMenu::openMenu);
    // The pointer may leave while the menu holds the mouse; no stale hover afterwards.
    connect(m_menu, &QMenu::aboutToHide, this, [this] { setHovered(underMouse()); });
}

void MoreMenu::openMenu()
{
    if (m_menu->isEmpty())
        return;
    Menus::openUnder(m_menu, this);
    Q_EMIT menuOpened();
}
