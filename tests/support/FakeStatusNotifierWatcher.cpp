#include "FakeStatusNotifierWatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSemaphore>

namespace {
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString connectionName = QStringLiteral("velto-fake-status-notifier-watcher");
} // namespace

// The exported object; it lives in the watcher's thread.
class FakeStatusNotifierWatcher::Service : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit Service(FakeStatusNotifierWatcher &owner)
        : m_owner(owner)
    { }

    bool start()
    {
        QDBusConnection bus
            = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        m_names = new QDBusServiceWatcher(QString(), bus,
                                          QDBusServiceWatcher::WatchForUnregistration, this);
        connect(m_names, &QDBusServiceWatcher::serviceUnregistered, this,
                [this](const QString &name) {
                    m_names->removeWatchedService(name);
                    m_owner.removed(name);
                    Q_EMIT StatusNotifierItemUnregistered(name);
                });
        return bus.isConnected()
            && bus.registerObject(watcherPath, this,
                                  QDBusConnection::ExportAllSlots
                                      | QDBusConnection::ExportAllSignals
                                      | QDBusConnection::ExportAllProperties)
            && bus.registerService(watcherService);
    }
    void finish()
    {
        QDBusConnection bus(connectionName);
        bus.unregisterService(watcherService);
        bus.unregisterObject(watcherPath);
        delete m_names;
        m_names = nullptr;
    }

    [[nodiscard]] bool isHostRegistered() const { return m_owner.m_hostRegistered; }
    [[nodiscard]] QStringList registeredItems() const { return m_owner.items(); }
    [[nodiscard]] int protocolVersion() const { return 0; }

public Q_SLOTS:
    // Items name themselves by bus name, or by an object path on the caller's connection.
    void RegisterStatusNotifierItem(const QString &service)
    {
        const QString name = service.startsWith(QLatin1Char('/')) ? message().service() : service;
        m_names->addWatchedService(name);
        m_owner.added(name);
        Q_EMIT StatusNotifierItemRegistered(name);
    }
    void RegisterStatusNotifierHost(const QString &) { }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    FakeStatusNotifierWatcher &m_owner;
    QDBusServiceWatcher *m_names = nullptr;
};

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(bool hostRegistered)
    : m_hostRegistered(hostRegistered)
{
    m_thread.setObjectName(QStringLiteral("fake-status-notifier-watcher"));
    m_thread.start();
    m_service = new Service(*this);
    m_service->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_service, [this] { m_running = m_service->start(); }, Qt::BlockingQueuedConnection);
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher()
{
    QMetaObject::invokeMethod(
        m_service,
        [this] {
            m_service->finish();
            delete m_service;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    QDBusConnection::disconnectFromBus(connectionName);
}

void FakeStatusNotifierWatcher::registerHost()
{
    QMetaObject::invokeMethod(
        m_service,
        [this] {
            m_hostRegistered = true;
            Q_EMIT m_service->StatusNotifierHostRegistered();
        },
        Qt::BlockingQueuedConnection);
}

QStringList FakeStatusNotifierWatcher::items() const
{
    const QMutexLocker lock(&m_mutex);
    return m_items;
}

bool FakeStatusNotifierWatcher::activate(const QString &item, int x, int y)
{
    QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.kde.StatusNotifierItem"),
                                                       QStringLiteral("Activate"));
    call << x << y;
    return QDBusConnection::sessionBus().send(call);
}

// Both run in the watcher's thread; the signal reaches the tests' thread as an event, which
// also wakes a wait for events there.
void FakeStatusNotifierWatcher::added(const QString &item)
{
    {
        const QMutexLocker lock(&m_mutex);
        if (!m_items.contains(item))
            m_items.append(item);
    }
    QMetaObject::invokeMethod(this, &FakeStatusNotifierWatcher::itemsChanged, Qt::QueuedConnection);
}

void FakeStatusNotifierWatcher::removed(const QString &item)
{
    {
        const QMutexLocker lock(&m_mutex);
        m_items.removeAll(item);
    }
    QMetaObject::invokeMethod(this, &FakeStatusNotifierWatcher::itemsChanged, Qt::QueuedConnection);
}

#include "FakeStatusNotifierWatcher.moc"
