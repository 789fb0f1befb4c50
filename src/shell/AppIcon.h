#pragma once

#include <QIcon>

// The brand tile as an icon for the window, the tray and the About box.
namespace AppIcon {

// Drawn at the sizes desktops ask for.
[[nodiscard]] QIcon tile();
// The installed icon theme's "velto" when there is one, else the drawn tile.
[[nodiscard]] QIcon themed();

} // namespace AppIcon
