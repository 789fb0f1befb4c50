/*
 * Each maps a point of the button to global coordinates and pops the menu up there.
 */
#include "Menus.h"

#include <QMenu>
#include <QWidget>

void Menus::openUnder(QMenu *menu, const QWidget *button)
{
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void Menus::openAbove(QMenu *menu, const QWidget *button)
{
    menu->popup(button->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
}
