/*
 * Sends the unread count to docks as a D-Bus signal. A badge built without a bus stays on an
 * unconnected one until attach() or the first setCount() supplies the real one; without a
 * connection the count is dropped.
 */
#include "LauncherBadge.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

LauncherBadge::LauncherBadge(QDBusConnection bus, QString appURI)
    : m_bus(std::move(bus))
    , m_attached(true)
    , m_appURI(std::move(appURI))
{ }

LauncherBadge::LauncherBadge(Unattached, QString appURI)
    : m_bus(QString())
    , m_appURI(std::move(appURI))
{ }

void LauncherBadge::attach(QDBusConnection bus)
{
    if (m_attached)
        return;
    m_attached = true;
    m_bus = std::move(bus);
}

void LauncherBadge::setCount(qint64 count)
{
    // Changes nothing when a bus was already given.
    attach(QDBusConnection::sessionBus());
    if (!m_bus.isConnected())
        return;
    auto signal = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/velto"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    // A negative count is sent as 0 and hidden: -3 gives count 0 and count-visible false, 5 gives
    // 5 and true. The count goes out as a 64-bit integer.
    signal << m_appURI
           << QVariantMap{{QStringLiteral("count"), qint64(std::max<qint64>(count, 0))},
                          {QStringLiteral("count-visible"), count > 0}};
    m_bus.send(signal);
}
