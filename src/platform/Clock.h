#pragma once

#include <QDateTime>
#include <QObject>

#include <QCoroTask>

#include <chrono>

// Time for everything that asks for "now" or waits: the system clock in the app, a FakeClock
// in tests, so that minutes of refreshes and fixed "today"s run instantly and repeatably.
class Clock : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual QDateTime now() const;
    // Waits on a monotonic clock; returns early only when the clock itself goes away.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration);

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

    [[nodiscard]] QDateTime now() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

    void setNow(const QDateTime &now);
    // Moves time forward and wakes every sleep whose end has come.
    void advance(std::chrono::milliseconds by);
    [[nodiscard]] int sleepers() const { return m_sleepers; }

Q_SIGNALS:
    void advanced();

private:
    QDateTime m_now;
    qint64 m_monotonicMs = 0;
    int m_sleepers = 0;
};
