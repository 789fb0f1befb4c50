/*
 * Tells whether a tray can take an icon, from two sources: a flag kept current over D-Bus, and an
 * X11 query made afresh when ready() finds the flag unset. One blocking question in the
 * constructor sets the flag; after that it follows the watcher service coming or going and its
 * signal that a host registered. changed() is emitted only when the flag flips after construction.
 */
#include "TrayHost.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

// The screen of the display the app is on: ":0.1" is screen 1 of display 0.
int screenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // The search starts after the last colon, so a dot in a host name, as in "my.host:0", is not
    // taken for the screen; without a dot the screen is 0.
    const qsizetype dot = display.indexOf('.', colon + 1);
    return colon >= 0 && dot > colon ? display.mid(dot + 1).toInt() : 0;
}

} // namespace

TrayHost::TrayHost(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // Without a bus the flag stays false and legacyTray() alone decides.
    if (!m_bus.isConnected())
        return;
    // Subscribed before the first question, so that a host appearing in between is not missed.
    m_names = new QDBusServiceWatcher(watcherService, m_bus,
                                      QDBusServiceWatcher::WatchForRegistration
                                          | QDBusServiceWatcher::WatchForUnregistration,
                                      this);
    connect(m_names, &QDBusServiceWatcher::serviceRegistered, this, &TrayHost::watcherCame);
    connect(m_names, &QDBusServiceWatcher::serviceUnregistered, this, &TrayHost::watcherWent);
    // A watcher that comes before any host says so when the host registers with it.
    m_bus.connect(watcherService, watcherPath, watcherInterface,
                  QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(hostRegistered()));
    // Asked at once, so that a host already there is ready from the start.
    const QDBusConnectionInterface *names = m_bus.interface();
    if (names && names->isServiceRegistered(watcherService))
        m_watcherHost = askWatcher();
}

bool TrayHost::askWatcher() const
{
    auto call = QDBusMessage::createMethodCall(watcherService, watcherPath,
                                               QStringLiteral("org.freedesktop.DBus.Properties"),
                                               QStringLiteral("Get"));
    call << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // Blocks for up to two seconds; an error, a timeout or an empty reply counts as no host.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

void TrayHost::watcherCame()
{
    // A new watcher may already have a host or still be waiting for one; in the second case
    // hostRegistered() follows later.
    const bool host = askWatcher();
    if (host == m_watcherHost)
        return;
    m_watcherHost = host;
    Q_EMIT changed();
}

void TrayHost::watcherWent()
{
    if (!m_watcherHost)
        return;
    m_watcherHost = false;
    Q_EMIT changed();
}

void TrayHost::hostRegistered()
{
    // Further hosts may register with the same watcher; they change nothing.
    if (m_watcherHost)
        return;
    m_watcherHost = true;
    Q_EMIT changed();
}

bool TrayHost::legacyTray()
{
    // Null on platforms other than X11, where there is no such tray to find.
    const auto *x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // On screen 0 the name is _NET_SYSTEM_TRAY_S0. The argument 1 below looks the atom up without
    // creating it, so a name no client has used gives XCB_ATOM_NONE.
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber());
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()),
        nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    // Read before the reply is freed: xcb leaves its replies to the caller, and free() accepts
    // null.
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    return owned;
}
