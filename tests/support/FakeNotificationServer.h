#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Our own org.freedesktop.Notifications server for tests on a private bus: it records every
// Notify call and can click or close what it shows. Register it on a connection of its own, so
// the code under test reaches it through the bus.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0; // the id this server answered
    };

    explicit FakeNotificationServer(QStringList capabilities
                                    = {QStringLiteral("body"), QStringLiteral("body-markup"),
                                       QStringLiteral("actions")},
                                    QObject *parent = nullptr);

    // Takes the service name and exports the server on `bus`; false when the name is taken.
    bool registerOn(QDBusConnection bus);

    // As if the user clicked the notification (action "default") or closed it.
    void invoke(uint id, const QString &actionKey = QStringLiteral("default"));
    void dismiss(uint id, uint reason = 2);

    QList<Notification> received;
    QList<uint> closed; // by CloseNotification, in order
    QStringList capabilities;

public Q_SLOTS:
    uint Notify(const QString &app_name, uint replaces_id, const QString &app_icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expire_timeout);
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &spec_version);
    void CloseNotification(uint id);

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &action_key);
    void NotificationClosed(uint id, uint reason);

private:
    uint m_lastID = 0;
};

// Listens for the launcher-entry badge signal on a bus and records each Update.
class FakeLauncher : public QObject
{
    Q_OBJECT
public:
    struct Update
    {
        QString appURI;
        QVariantMap properties;
        QString sender;
    };

    bool listenOn(QDBusConnection bus);

    QList<Update> updates;

private Q_SLOTS:
    void onUpdate(const QDBusMessage &message);
};
