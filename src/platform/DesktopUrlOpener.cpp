#include "DesktopUrlOpener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::openAllowed(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
