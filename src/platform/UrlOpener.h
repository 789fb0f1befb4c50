#pragma once

#include <QUrl>

// Opens an address in the user's browser; tests put a recorder in its place.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // False when nothing was shown.
    [[nodiscard]] virtual bool open(const QUrl &url) = 0;
};

// The desktop's default browser, for https addresses only: anything else is refused, so an
// address from outside can never start another program through a scheme handler.
class DesktopUrlOpener : public UrlOpener
{
public:
    [[nodiscard]] bool open(const QUrl &url) override;
};
