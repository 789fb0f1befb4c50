#pragma once

class QWidget;

// Tab goes through a screen in reading order: top to bottom, and left to right along a line,
// whatever order its widgets were made in (rows made later, a screen swapped in, a panel laid
// over it). A region's own order is kept together: a registered widget inside another is one
// block in its parent's order, its stops in their own reading order within it.
namespace TabOrder {

// `root` and every registered region inside it are put in reading order before each Tab.
void byReading(QWidget *root);
[[nodiscard]] bool isRegistered(const QWidget *widget);
// `widget` stays the last stop of its window, after whatever screen is swapped in (a corner
// button laid over every screen).
void keepLast(QWidget *widget);
// Puts the regions round `focus` (or, without one, in `window`) in reading order now.
void arrange(QWidget *focus, QWidget *window = nullptr);

} // namespace TabOrder
