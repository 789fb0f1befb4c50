#pragma once

#include "Badge.h"

#include <QDBusConnection>
#include <QString>

// The launcher-entry signal (com.canonical.Unity.LauncherEntry) that docks and panels read.
// They tie the badge to the sending connection, so it is always sent on the one given here
// (the session bus, which lives as long as the app).
class LauncherBadge : public Badge
{
public:
    explicit LauncherBadge(QDBusConnection bus = QDBusConnection::sessionBus(),
                           QString appURI = QStringLiteral("application://velto.desktop"));
    // On no bus yet: attach() gives it one, or the first count it shows, the session bus.
    struct Unattached
    {
    };
    explicit LauncherBadge(Unattached,
                           QString appURI = QStringLiteral("application://velto.desktop"));

    // Puts it on `bus`, once; later calls change nothing.
    void attach(QDBusConnection bus);
    void setCount(qint64 count) override;

private:
    QDBusConnection m_bus;
    bool m_attached = false;
    QString m_appURI;
};
