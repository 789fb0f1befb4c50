#pragma once

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>

// Our own org.kde.StatusNotifierWatcher for tests on a private bus, so that Qt finds a tray
// under Xvfb. It answers from a thread and a bus connection of its own, since Qt asks it with
// blocking calls from the GUI thread. Make it before anything asks whether a tray exists: Qt
// keeps the first answer for the whole process.
class FakeStatusNotifierWatcher : public QObject
{
    Q_OBJECT
public:
    // Without a host, the watcher is there but no tray shows icons yet (a panel starting up).
    explicit FakeStatusNotifierWatcher(bool hostRegistered = true);
    ~FakeStatusNotifierWatcher() override;

    // The tray host registers with the watcher, which says so on the bus.
    void registerHost();

    // Whether it holds the watcher's name on the bus.
    [[nodiscard]] bool isRunning() const { return m_running; }
    // The bus names of the items registered and still on the bus, in order of registration.
    [[nodiscard]] QStringList items() const;

    // As a click on an item at (x, y) in the tray: its Activate call, sent without waiting.
    static bool activate(const QString &item, int x, int y);

Q_SIGNALS:
    // In the thread that made the watcher, after an item came or went.
    void itemsChanged();

private:
    class Service;
    friend class Service;

    void added(const QString &item);
    void removed(const QString &item);

    QThread m_thread;
    Service *m_service = nullptr;
    bool m_running = false;
    std::atomic<bool> m_hostRegistered;
    mutable QMutex m_mutex;
    QStringList m_items;
};
