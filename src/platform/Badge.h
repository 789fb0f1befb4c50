#pragma once

#include <QString>
#include <QtGlobal>

// The unread count on the app's launcher icon; zero removes it.
class Badge
{
public:
    virtual ~Badge() = default;
    virtual void setCount(qint64 count) = 0;

    // The badge in use: the one installed, else the launcher's (DesktopServices installs it),
    // else none.
    static Badge &shared();
    // Installs a badge (not owned); nullptr goes back to the default.
    static void setShared(Badge *badge);
    // The badge used when none is installed (not owned).
    static void setDefault(Badge *badge);
};
