#pragma once

#include "UrlOpener.h"

// Opens addresses through xdg-open, whose exit status tells whether the desktop found a
// program to show them; Qt's own opener reports success as soon as xdg-open has started.
// Without xdg-open, Qt's opener is used.
class DesktopUrlOpener : public UrlOpener
{
protected:
    bool openAllowed(const QUrl &url, Shown shown) override;
};
