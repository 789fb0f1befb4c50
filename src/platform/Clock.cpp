#include "Clock.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QPointer>

namespace {
Clock *installed = nullptr;
}

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

Clock &Clock::shared()
{
    static Clock system;
    return installed ? *installed : system;
}

void Clock::setShared(Clock *clock)
{
    installed = clock;
}

FakeClock::FakeClock(QDateTime start, QObject *parent)
    : Clock(parent)
    , m_now(std::move(start))
{
}

QDateTime FakeClock::now() const
{
    return m_now;
}

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration)
{
    const qint64 deadline = m_monotonicMs + duration.count();
    QPointer<FakeClock> self(this);
    ++m_sleepers;
    while (self && m_monotonicMs < deadline)
        co_await qCoro(this, &FakeClock::advanced);
    if (self)
        --m_sleepers;
}

void FakeClock::setNow(const QDateTime &now)
{
    m_now = now;
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    m_now = m_now.addMSecs(by.count());
    m_monotonicMs += by.count();
    Q_EMIT advanced();
}
