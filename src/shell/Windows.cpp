/*
 * Shows, restores and focuses windows, finding them by object name among the top-level widgets.
 */
#include "Windows.h"

#include <QApplication>
#include <QWidget>

namespace Windows {

void bringForward(QWidget *window)
{
    window->show();
    // Clears just the minimised bit, so a maximised window stays maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

bool open(const QString &identifier)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == identifier) {
            bringForward(window);
            return true;
        }
    }
    return false;
}

} // namespace Windows
