#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// Local notifications, shown at once with the default sound. Our identifiers ("reply-…",
// "reconnect", "support-…") name a notification: posting again under the same identifier
// replaces the one on screen instead of adding another.
class Notifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Title and body are plain text. Outcome unchecked: a missing server shows nothing.
    virtual void post(const QString &identifier, const QString &title, const QString &body) = 0;
    // Whether notifications can be shown at all: true when a notification server answers.
    virtual QCoro::Task<bool> requestPermission() = 0;
    // Takes every notification we posted off the screen (the account they spoke of is gone),
    // those still on their way too.
    virtual void withdrawAll() = 0;

    // The notifier in use: the desktop's, unless a test installed another.
    static Notifier &shared();
    // Installs a notifier (not owned); nullptr goes back to the desktop's.
    static void setShared(Notifier *notifier);

Q_SIGNALS:
    // The user clicked a notification we posted.
    void activated(const QString &identifier);
};

// The freedesktop notification service (org.freedesktop.Notifications) on a bus.
class DesktopNotifier : public Notifier
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject *parent = nullptr);

    void post(const QString &identifier, const QString &title, const QString &body) override;
    QCoro::Task<bool> requestPermission() override;
    void withdrawAll() override;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onClosed(uint id, uint reason);

private:
    struct Request
    {
        QString title;
        QString body;
    };
    QCoro::Task<> send(QString identifier, Request request);
    void close(uint id);
    QCoro::Task<bool> bodyMarkup();

    QDBusConnection m_bus;
    std::optional<QStringList> m_capabilities;
    QHash<QString, uint> m_serverIDs;
    // A post for an identifier whose Notify is still unanswered waits here, so that it can
    // replace the first one instead of standing next to it.
    QHash<QString, std::optional<Request>> m_inFlight;
    // Posts in flight when everything was withdrawn: closed as soon as they are numbered.
    QSet<QString> m_withdrawing;
};
