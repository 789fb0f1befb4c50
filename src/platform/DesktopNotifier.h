#pragma once

#include "Notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QStringList>

#include <optional>

// The freedesktop notification service (org.freedesktop.Notifications) on a bus.
class DesktopNotifier : public Notifier
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject *parent = nullptr);

    void post(const QString &identifier, const QString &title, const QString &body) override;
    QCoro::Task<bool> requestPermission() override;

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
    QCoro::Task<bool> bodyMarkup();

    QDBusConnection m_bus;
    std::optional<QStringList> m_capabilities;
    QHash<QString, uint> m_serverIDs;
    // A post for an identifier whose Notify is still unanswered waits here, so that it can
    // replace the first one instead of standing next to it.
    QHash<QString, std::optional<Request>> m_inFlight;
};
