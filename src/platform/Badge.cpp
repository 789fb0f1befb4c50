#include "Badge.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

namespace {
Badge *installed = nullptr;
}

Badge &Badge::shared()
{
    if (installed)
        return *installed;
    static LauncherBadge launcher;
    return launcher;
}

void Badge::setShared(Badge *badge)
{
    installed = badge;
}

LauncherBadge::LauncherBadge(QDBusConnection bus, QString appURI)
    : m_bus(std::move(bus))
    , m_appURI(std::move(appURI))
{ }

void LauncherBadge::setCount(qint64 count)
{
    if (!m_bus.isConnected())
        return;
    auto signal = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/velto"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    signal << m_appURI
           << QVariantMap{{QStringLiteral("count"), qint64(std::max<qint64>(count, 0))},
                          {QStringLiteral("count-visible"), count > 0}};
    m_bus.send(signal);
}
