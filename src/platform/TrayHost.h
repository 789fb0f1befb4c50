#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

// Whether the desktop has a tray host for an icon now, and word when that changes. A host
// often starts after Velto (both start at login), and Qt answers "is there a tray?" once for the
// whole process: it may be asked only once a host is there, or the icon never comes.
//
// A host is a status-notifier watcher (org.kde.StatusNotifierWatcher) with a host registered, or
// on X11 a legacy (XEmbed) tray holding its selection.
class TrayHost : public QObject
{
    Q_OBJECT
public:
    explicit TrayHost(QDBusConnection bus = QDBusConnection::sessionBus(),
                      QObject *parent = nullptr);

    [[nodiscard]] bool ready() const { return m_watcherHost || legacyTray(); }

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void hostRegistered();

private:
    void watcherCame();
    void watcherWent();
    // Asks the watcher whether a host has registered with it.
    [[nodiscard]] bool askWatcher() const;
    [[nodiscard]] static bool legacyTray();

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_names = nullptr;
    bool m_watcherHost = false;
};
