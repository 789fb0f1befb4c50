#pragma once

#include <QString>

class QWidget;

// Opening the app's windows by their identifier (the object name of a top-level window, such
// as the main window's "main").
namespace Windows {

// Shows the window, out of its minimised state, in front, with the focus.
void bringForward(QWidget *window);
// The top-level window with that identifier, brought forward; false when there is none.
bool open(const QString &identifier);

} // namespace Windows
