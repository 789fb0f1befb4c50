#pragma once

#include "CancelToken.h"

#include <QDateTime>
#include <QObject>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <vector>

// Time for everything that asks for "now" or waits: the system clock in the app, a FakeClock
// in tests, so that minutes of refreshes and fixed "today"s run instantly and repeatably.
class Clock : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual QDateTime now() const;
    // Waits on a monotonic clock that goes on counting while the computer sleeps (the system
    // clock's boot-time timer); returns early only when the clock itself goes away.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration);
    // The same, but also returns at once when `cancel` is cancelled (or already was). A
    // cancelled sleep is no failure: the caller looks at the token to tell the two apart.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration, Cancellation cancel);

    // The clock in use; the system clock unless a test installed another.
    static Clock &shared();
    // Installs a clock (not owned); nullptr goes back to the system clock.
    static void setShared(Clock *clock);
};

class FakeClock : public Clock
{
    Q_OBJECT
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2025, 3, 5), QTime(10, 0)),
                       QObject *parent = nullptr);
    // Wakes every sleep still waiting (and uninstalls itself), so no waiting task is left behind.
    ~FakeClock() override;

    [[nodiscard]] QDateTime now() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration, Cancellation cancel) override;

    void setNow(const QDateTime &now);
    // Moves time forward and wakes every sleep whose end has come, each at its own moment and in
    // the order of their ends, so one advance of ten minutes runs ten one-minute loops.
    void advance(std::chrono::milliseconds by);
    [[nodiscard]] int sleepers() const { return int(m_waiters.size()); }

Q_SIGNALS:
    void advanced();

private:
    struct Wait;
    void wake(Wait *wait);

    QDateTime m_now;
    qint64 m_monotonicMs = 0;
    bool m_gone = false;
    std::vector<Wait *> m_waiters;
};
