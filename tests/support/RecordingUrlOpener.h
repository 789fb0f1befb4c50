#pragma once

#include "UrlOpener.h"

#include <QList>

// A browser for tests: it remembers what it was asked to open and shows nothing.
class RecordingUrlOpener : public UrlOpener
{
public:
    [[nodiscard]] bool open(const QUrl &url) override
    {
        opened.append(url);
        return opens;
    }

    QList<QUrl> opened;
    bool opens = true;
};
