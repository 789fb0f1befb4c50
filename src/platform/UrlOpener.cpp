#include "UrlOpener.h"

#include <QDesktopServices>

namespace {
UrlOpener *installed = nullptr;
}

bool UrlOpener::open(const QUrl &url)
{
    return allowed(url) && openAllowed(url);
}

bool UrlOpener::allowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return isWebPage(url);
}

bool UrlOpener::isWebPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

UrlOpener &UrlOpener::shared()
{
    if (installed)
        return *installed;
    static DesktopUrlOpener desktop;
    return desktop;
}

void UrlOpener::setShared(UrlOpener *opener)
{
    installed = opener;
}

bool DesktopUrlOpener::openAllowed(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
