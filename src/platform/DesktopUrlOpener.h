#pragma once

#include "UrlOpener.h"

class DesktopUrlOpener : public UrlOpener
{
protected:
    bool openAllowed(const QUrl &url) override;
};
