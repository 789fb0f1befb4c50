/*
 * Posts, replaces and withdraws desktop notifications over D-Bus, blocking only for a short wait
 * at quit. A post runs through send(), which keeps one Notify per identifier on its way and goes
 * round again if a newer request came in meanwhile. The number the server answers with is kept in
 * m_serverIDs, which later posts use to replace, withdrawals to close, and clicks to find the
 * identifier. The notifier may be destroyed while a coroutine waits, so a QPointer is checked
 * before members are used again.
 */
#include "DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include <QCoroSignal>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// How long quitting waits for the server: posts still unanswered, then the closing requests.
constexpr int quitWaitMs = 1000;

// Waits for a D-Bus answer without blocking the event loop.
QCoro::Task<QDBusMessage> answer(QDBusConnection bus, QDBusMessage call)
{
    QDBusPendingCallWatcher watcher(bus.asyncCall(call));
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    co_return watcher.reply();
}

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject *parent)
    : Notifier(parent)
    , m_bus(QString())
{
    attach(std::move(bus));
}

DesktopNotifier::DesktopNotifier(Unattached, QObject *parent)
    : Notifier(parent)
    , m_bus(QString())
{ }

void DesktopNotifier::attach(QDBusConnection bus)
{
    if (m_attached)
        return;
    m_attached = true;
    m_bus = std::move(bus);
    subscribe();
    // Resumes the permission requests that were waiting for a bus. It is sent even if the bus is
    // not connected, so that they can answer false instead of waiting on.
    Q_EMIT attached();
}

void DesktopNotifier::subscribe()
{
    if (!m_bus.isConnected())
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DesktopNotifier::withdrawBeforeQuit);
    // Only the owner of the service name can send these (QtDBus matches the sender).
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
}

void DesktopNotifier::post(const QString &identifier, const QString &title, const QString &body)
{
    attach(QDBusConnection::sessionBus());
    if (!m_bus.isConnected())
        return;
    Request request{title, body};
    // Only the newest waiting request is kept: with A, B and C posted in quick succession under
    // one identifier, A is sent, then C, and B is dropped.
    if (m_inFlight.contains(identifier)) {
        m_inFlight[identifier] = request;
        return;
    }
    // An entry without a request means that a Notify is on its way and nothing waits behind it.
    m_inFlight.insert(identifier, std::nullopt);
    send(identifier, std::move(request));
}

QCoro::Task<> DesktopNotifier::send(QString identifier, Request request)
{
    QPointer<DesktopNotifier> self(this);
    for (;;) {
        const bool markup = co_await bodyMarkup();
        if (!self)
            co_return;
        auto call
            = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
        const QVariantMap hints{
            {QStringLiteral("desktop-entry"), QStringLiteral("velto")},
            {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
        };
        // A server ID of 0 asks for a new notification, any other replaces the one with that
        // number. The "default" action is the one a click on the notification itself invokes, and
        // -1 leaves the expiry time to the server.
        call << QStringLiteral("Velto") << m_serverIDs.value(identifier, 0u)
             << QStringLiteral("velto") << request.title
             << (markup ? request.body.toHtmlEscaped() : request.body)
             << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints
             << qint32(-1);
        const QDBusMessage reply = co_await answer(m_bus, call);
        if (!self)
            co_return;
        // True if withdrawAll() ran while this post was unanswered. The notification is then
        // closed and its ID not stored, so a request posted after the withdrawal goes out in the
        // next round as a new one.
        const bool withdrawn = m_withdrawing.remove(identifier);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const uint id = reply.arguments().constFirst().toUInt();
            if (withdrawn)
                close(id);
            else
                m_serverIDs.insert(identifier, id);
        }
        // Taking the entry out frees the identifier for a fresh send(). If a request was waiting,
        // an empty entry goes back in before the next round, so that further posts queue behind
        // it.
        const std::optional<Request> waiting = m_inFlight.take(identifier);
        if (!waiting)
            co_return;
        request = *waiting;
        m_inFlight.insert(identifier, std::nullopt);
    }
}

QCoro::Task<bool> DesktopNotifier::bodyMarkup()
{
    // Only a good answer is stored, so after a failure the next post asks again.
    if (!m_capabilities) {
        QPointer<DesktopNotifier> self(this);
        const QDBusMessage reply
            = co_await answer(m_bus,
                              QDBusMessage::createMethodCall(service, path, interface,
                                                             QStringLiteral("GetCapabilities")));
        if (!self)
            co_return true;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            co_return true; // unknown server: escaping is the safe side
        // Another send() may have asked at the same time and stored its answer first.
        if (!m_capabilities)
            m_capabilities = reply.arguments().constFirst().toStringList();
    }
    co_return m_capabilities->contains(QStringLiteral("body-markup"));
}

QCoro::Task<bool> DesktopNotifier::requestPermission()
{
    if (!m_attached) {
        QPointer<DesktopNotifier> self(this);
        co_await qCoro(this, &DesktopNotifier::attached);
        if (!self)
            co_return false;
    }
    if (!m_bus.isConnected())
        co_return false;
    const QDBusMessage reply
        = co_await answer(m_bus,
                          QDBusMessage::createMethodCall(service, path, interface,
                                                         QStringLiteral("GetServerInformation")));
    // What the server says about itself does not matter: a reply counts as permission, an error as
    // none.
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

void DesktopNotifier::withdrawAll()
{
    for (const uint id : std::as_const(m_serverIDs))
        close(id);
    m_serverIDs.clear();
    for (auto waiting = m_inFlight.begin(); waiting != m_inFlight.end(); ++waiting) {
        // Only the waiting request is dropped. The entry itself must stay, because send() is still
        // waiting for its answer and removes it then; withdrawBeforeQuit() watches for that.
        waiting.value().reset();
        m_withdrawing.insert(waiting.key());
    }
}

void DesktopNotifier::withdrawBeforeQuit()
{
    if (!m_bus.isConnected())
        return;
    // While this list exists, close() adds its calls to it, both those from withdrawAll() and
    // those from posts answered during the loop below.
    m_closing.emplace();
    withdrawAll();
    // A post still on its way is closed as soon as the server has numbered it.
    const QDeadlineTimer deadline(quitWaitMs);
    QTimer wake;
    wake.setSingleShot(true);
    while (!m_inFlight.isEmpty() && !deadline.hasExpired()) {
        // processEvents() would sleep on past the deadline if no event came; the timer provides
        // one. The answers handled there let send() go on and empty m_inFlight.
        wake.start(int(std::max<qint64>(1, deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents
                                        | QEventLoop::ExcludeUserInputEvents);
    }
    // The requests leave before the process does.
    for (QDBusPendingCall &closing : *m_closing)
        closing.waitForFinished();
    m_closing.reset();
}

void DesktopNotifier::close(uint id)
{
    if (!m_bus.isConnected())
        return;
    auto call = QDBusMessage::createMethodCall(service, path, interface,
                                               QStringLiteral("CloseNotification"));
    call << id;
    // Nothing to wait for: a notification already gone is no failure. Only quitting waits
    // until the request has left.
    QDBusPendingCall pending = m_bus.asyncCall(call, quitWaitMs);
    if (m_closing)
        m_closing->append(pending);
}

void DesktopNotifier::onActionInvoked(uint id, const QString &actionKey)
{
    if (actionKey != u"default")
        return;
    // An ID that is not in the map, such as that of another program's notification, gives an empty
    // identifier and is ignored.
    const QString identifier = m_serverIDs.key(id);
    if (!identifier.isEmpty())
        Q_EMIT activated(identifier);
}

void DesktopNotifier::onClosed(uint id, uint)
{
    const QString identifier = m_serverIDs.key(id);
    // With the ID forgotten, the next post under this identifier asks for a new notification
    // instead of replacing a closed one.
    if (!identifier.isEmpty())
        m_serverIDs.remove(identifier);
}
