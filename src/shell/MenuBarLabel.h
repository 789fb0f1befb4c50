#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

class OrvaneStore;

// The tray icon's picture: the brand tile with the number of conversations that have unread
// replies painted into its corner, the tile alone when everything is read. A tray has no room
// for text beside its icon, so the count goes into the picture itself.
class MenuBarLabel
{
public:
    // The sizes trays ask for.
    static constexpr int sides[] = {16, 22, 24, 32, 48, 64};

    // Empty below 1, else plain decimal digits.
    [[nodiscard]] static QString countText(qint64 unread);
    // One square picture `side` logical pixels across.
    [[nodiscard]] static QImage image(qint64 unread, int side, qreal devicePixelRatio = 1);
    // The icon over a store; without one, the radio-waves symbol.
    [[nodiscard]] static QIcon icon(const OrvaneStore *store);
};
