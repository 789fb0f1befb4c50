#pragma once

class QMenu;
class QWidget;

// Where the menus of the app's own buttons open: from the button's leading edge, under it, or
// over it for a button at the foot of a column. The menu keeps to the button's screen.
namespace Menus {

void openUnder(QMenu *menu, const QWidget *button);
void openAbove(QMenu *menu, const QWidget *button);

} // namespace Menus
