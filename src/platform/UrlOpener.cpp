/*
 * Checks an address and passes it to the opener in charge. open() asks allowed() before it calls
 * the virtual openAllowed(), so a refused address never reaches the desktop through it, and
 * shared() picks the installed opener, then the fallback, then one that refuses everything.
 */
#include "UrlOpener.h"

namespace {

UrlOpener *installed = nullptr;
UrlOpener *fallback = nullptr;

class NoOpener : public UrlOpener
{
protected:
    bool openAllowed(const QUrl &, Shown) override { return false; }
};

} // namespace

bool UrlOpener::open(const QUrl &url, Shown shown)
{
    return allowed(url) && openAllowed(url, std::move(shown));
}

bool UrlOpener::allowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mail address sits in the path and has no host, so a bare "mailto:" is refused here.
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return isWebPage(url);
}

bool UrlOpener::isWebPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

bool UrlOpener::isSecurePage(const QUrl &url)
{
    return isWebPage(url) && url.scheme().toLower() == u"https";
}

UrlOpener &UrlOpener::shared()
{
    if (installed)
        return *installed;
    if (fallback)
        return *fallback;
    static NoOpener none;
    return none;
}

void UrlOpener::setShared(UrlOpener *opener)
{
    installed = opener;
}

void UrlOpener::setDefault(UrlOpener *opener)
{
    fallback = opener;
}
