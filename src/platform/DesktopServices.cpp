/*
 * Builds the desktop notifier, badge and URL opener as function statics, so the addresses given to
 * setDefault() stay valid after install() returns. The first two start without a bus and get it
 * from attachBus().
 */
#include "DesktopServices.h"

#include "DesktopNotifier.h"
#include "DesktopUrlOpener.h"
#include "LauncherBadge.h"

namespace {

DesktopNotifier &notifier()
{
    static DesktopNotifier notifier{DesktopNotifier::Unattached{}};
    return notifier;
}

LauncherBadge &badge()
{
    static LauncherBadge badge{LauncherBadge::Unattached{}};
    return badge;
}

} // namespace

void DesktopServices::install()
{
    static DesktopUrlOpener opener;
    Notifier::setDefault(&notifier());
    Badge::setDefault(&badge());
    UrlOpener::setDefault(&opener);
}

void DesktopServices::attachBus()
{
    notifier().attach(QDBusConnection::sessionBus());
    badge().attach(QDBusConnection::sessionBus());
}
