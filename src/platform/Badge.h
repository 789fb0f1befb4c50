#pragma once

#include <QDBusConnection>
#include <QString>

// The unread count on the app's launcher icon; zero removes it.
class Badge
{
public:
    virtual ~Badge() = default;
    virtual void setCount(qint64 count) = 0;

    // The badge in use: the launcher's, unless a test installed another.
    static Badge &shared();
    // Installs a badge (not owned); nullptr goes back to the launcher's.
    static void setShared(Badge *badge);
};

// The launcher-entry signal (com.canonical.Unity.LauncherEntry) that docks and panels read.
// They tie the badge to the sending connection, so it is always sent on the one given here
// (the session bus, which lives as long as the app).
class LauncherBadge : public Badge
{
public:
    explicit LauncherBadge(QDBusConnection bus = QDBusConnection::sessionBus(),
                           QString appURI = QStringLiteral("application://velto.desktop"));
    void setCount(qint64 count) override;

private:
    QDBusConnection m_bus;
    QString m_appURI;
};
