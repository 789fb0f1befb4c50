#pragma once

#include "Notifier.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

// The freedesktop notification service (org.freedesktop.Notifications) on a bus. A click on
// one of our notifications needs this process, so none outlives it: they are withdrawn at quit.
class DesktopNotifier : public Notifier
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject *parent = nullptr);
    // On no bus yet: attach() gives it one. A post before then attaches it to the session bus
    // at once; a permission request waits for the bus instead.
    struct Unattached
    {
    };
    explicit DesktopNotifier(Unattached, QObject *parent = nullptr);

    // Puts it on `bus`, once; later calls change nothing.
    void attach(QDBusConnection bus);
    [[nodiscard]] bool isAttached() const { return m_attached; }

    void post(const QString &identifier, const QString &title, const QString &body) override;
    QCoro::Task<bool> requestPermission() override;
    void withdrawAll() override;
    // Withdraws everything before the process ends: posts still unanswered are waited for
    // (briefly) so that they can be closed too, and the closing requests have left when it
    // returns. Runs by itself when the application is about to quit.
    void withdrawBeforeQuit();

Q_SIGNALS:
    void attached();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onClosed(uint id, uint reason);

private:
    struct Request
    {
        QString title;
        QString body;
    };
    void subscribe();
    QCoro::Task<> send(QString identifier, Request request);
    void close(uint id);
    QCoro::Task<bool> bodyMarkup();

    QDBusConnection m_bus;
    bool m_attached = false;
    // While quitting, the closing requests to wait for.
    std::optional<QList<QDBusPendingCall>> m_closing;
    std::optional<QStringList> m_capabilities;
    QHash<QString, uint> m_serverIDs;
    // A post for an identifier whose Notify is still unanswered waits here, so that it can
    // replace the first one instead of standing next to it.
    QHash<QString, std::optional<Request>> m_inFlight;
    // Posts in flight when everything was withdrawn: closed as soon as they are numbered.
    QSet<QString> m_withdrawing;
};
