#include "DesktopServices.h"

#include "DesktopNotifier.h"
#include "DesktopUrlOpener.h"
#include "LauncherBadge.h"

void DesktopServices::install()
{
    static DesktopNotifier notifier;
    static LauncherBadge badge;
    static DesktopUrlOpener opener;
    Notifier::setDefault(&notifier);
    Badge::setDefault(&badge);
    UrlOpener::setDefault(&opener);
}
