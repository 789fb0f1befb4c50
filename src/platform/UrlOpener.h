#pragma once

#include <QUrl>

#include <functional>

// Opens web pages in the browser and mail links in the mail program. Only http, https and
// mailto addresses are handed on: an address from elsewhere cannot start another program.
class UrlOpener
{
public:
    // Word from the desktop, after open() has handed an address on, of whether it was shown:
    // false when the program that opens it then failed (no browser, no mail program). It may
    // never come, as while that program stays open.
    using Shown = std::function<void(bool shown)>;

    virtual ~UrlOpener() = default;

    // False when the address is refused or the desktop could not open it; `shown` is then
    // never called.
    [[nodiscard]] bool open(const QUrl &url, Shown shown = {});
    [[nodiscard]] static bool allowed(const QUrl &url);
    // An absolute http or https address with a host: a page the browser can show.
    [[nodiscard]] static bool isWebPage(const QUrl &url);
    // The same, over https only: a page where the user types a password.
    [[nodiscard]] static bool isSecurePage(const QUrl &url);

    // The opener in use: the one installed, else the desktop's (DesktopServices installs it),
    // else one that opens nothing.
    static UrlOpener &shared();
    // Installs an opener (not owned); nullptr goes back to the default.
    static void setShared(UrlOpener *opener);
    // The opener used when none is installed (not owned).
    static void setDefault(UrlOpener *opener);

protected:
    // `shown` may be empty.
    virtual bool openAllowed(const QUrl &url, Shown shown) = 0;
};
