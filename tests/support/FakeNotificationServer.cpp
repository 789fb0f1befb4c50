/*
 * Plays the desktop's side of two D-Bus conversations and keeps what it hears in public lists.
 * FakeNotificationServer owns a bus name and object: its slots answer the method calls, and invoke
 * and dismiss send the signals a user's action would cause. FakeLauncher owns no name and only
 * subscribes to a signal. registerOn and listenOn have to succeed before the code under test
 * starts talking, or its messages are missed.
 */
#include "FakeNotificationServer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

FakeNotificationServer::FakeNotificationServer(QStringList capabilities, QObject *parent)
    : QObject(parent)
    , capabilities(std::move(capabilities))
{ }

bool FakeNotificationServer::registerOn(QDBusConnection bus)
{
    // The object is exported before the name is taken, so whoever sees the name appear also finds
    // the object.
    return bus.registerObject(path, this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        && bus.registerService(service);
}

void FakeNotificationServer::invoke(uint id, const QString &actionKey)
{
    Q_EMIT ActionInvoked(id, actionKey);
}

void FakeNotificationServer::dismiss(uint id, uint reason)
{
    // Leaves `closed` alone, which records only what callers closed through the bus.
    Q_EMIT NotificationClosed(id, reason);
}

uint FakeNotificationServer::Notify(const QString &app_name, uint replaces_id,
                                    const QString &app_icon, const QString &summary,
                                    const QString &body, const QStringList &actions,
                                    const QVariantMap &hints, int expire_timeout)
{
    // New ids count up from 1, since 0 means "replaces nothing". After ids 1 and 2, a call
    // replacing 1 gets 1 back and the next new one gets 3.
    const uint id = replaces_id != 0 ? replaces_id : ++m_lastID;
    received.append(
        {app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout, id});
    return id;
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return capabilities;
}

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version,
                                                     QString &spec_version)
{
    // QtDBus sends non-const reference parameters as further reply values, after the returned
    // name.
    vendor = QStringLiteral("Velto tests");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}

void FakeNotificationServer::CloseNotification(uint id)
{
    closed.append(id);
    // Reason 3 means closed by this call, as opposed to 2, dismissed by the user.
    Q_EMIT NotificationClosed(id, 3);
}

bool FakeLauncher::listenOn(QDBusConnection bus)
{
    // Empty service and path match any sender and any object path.
    if (!bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                     QStringLiteral("Update"), this, SLOT(onUpdate(QDBusMessage))))
        return false;
    // The match rule goes to the bus without waiting for it; a round trip on the same
    // connection makes sure the bus has it before anyone sends the signal.
    const auto ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    return bus.call(ping).type() == QDBusMessage::ReplyMessage;
}

void FakeLauncher::onUpdate(const QDBusMessage &message)
{
    const auto arguments = message.arguments();
    if (arguments.size() != 2)
        return;
    // The nested map arrives as a QDBusArgument still to be unpacked, hence qdbus_cast.
    updates.append(
        {arguments[0].toString(), qdbus_cast<QVariantMap>(arguments[1]), message.service()});
}
