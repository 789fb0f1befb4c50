#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// The desktop's own look, kept from before the dark palette is set for the main window: the
// Settings window and the tray panel follow the system's appearance, not the app's dark one.
namespace SystemLook {

// Takes the application's palette as the desktop gave it; call once, before the dark palette
// replaces it. Without a capture the palette is Qt's standard one.
void capture();
[[nodiscard]] const QPalette &palette();
// Gives a window the desktop's palette, every role set, so it keeps it over the dark one.
void apply(QWidget *window);

// The system's primary and secondary text styles over a palette.
[[nodiscard]] QColor primary(const QPalette &palette);
[[nodiscard]] QColor secondary(const QPalette &palette);
// A faint line on the palette's ground: dividers and the borders of grouped boxes.
[[nodiscard]] QColor separator(const QPalette &palette);

} // namespace SystemLook
