#include "Clock.h"

#include <QTimer>

#include <algorithm>

namespace {

Clock *installed = nullptr;

// One system-clock sleep: a precise single-shot timer, or the cancel, whichever comes first.
struct TimerWait
{
    std::chrono::milliseconds duration;
    Cancellation cancel;
    QTimer *timer = nullptr;
    quint64 ticket = 0;
    std::coroutine_handle<> waiting;

    bool await_ready() const noexcept { return duration.count() <= 0; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        waiting = handle;
        timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, [this] { wake(); });
        if (cancel)
            ticket = cancel->onCancel([this] { wake(); });
        timer->start(duration);
    }
    void await_resume() const noexcept { }

    void wake()
    {
        if (!timer)
            return;
        // The timer may be the sender of this very call: it goes once control is back home.
        timer->stop();
        timer->disconnect();
        timer->deleteLater();
        timer = nullptr;
        if (cancel)
            cancel->forget(ticket);
        waiting.resume();
    }
};

} // namespace

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 Clock::nowMSecsSinceEpoch() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds duration)
{
    return sleep(duration, nullptr);
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds duration, Cancellation cancel)
{
    if (cancel && cancel->isCancelled())
        co_return;
    // A named awaiter: g++ 12 mishandles the members of a braced temporary in co_await.
    TimerWait wait{duration, cancel};
    co_await wait;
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

struct FakeClock::Wait
{
    FakeClock *clock;
    qint64 deadline;
    quint64 order;
    Cancellation cancel;
    quint64 ticket = 0;
    std::coroutine_handle<> waiting;

    bool await_ready() const noexcept { return clock->m_gone || clock->m_monotonicMs >= deadline; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        waiting = handle;
        clock->m_waiters.push_back(this);
        if (cancel)
            ticket = cancel->onCancel([this] { clock->wake(this); });
    }
    void await_resume() const noexcept { }
};

FakeClock::FakeClock(QDateTime start, QObject *parent)
    : Clock(parent)
    , m_now(std::move(start))
{ }

FakeClock::~FakeClock()
{
    if (installed == this)
        installed = nullptr;
    m_gone = true;
    while (!m_waiters.empty())
        wake(m_waiters.front());
}

QDateTime FakeClock::now() const
{
    return m_now;
}

qint64 FakeClock::nowMSecsSinceEpoch() const
{
    return m_now.toMSecsSinceEpoch();
}

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration)
{
    return sleep(duration, nullptr);
}

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration, Cancellation cancel)
{
    if (cancel && cancel->isCancelled())
        co_return;
    static quint64 order = 0;
    Wait wait{this, m_monotonicMs + duration.count(), ++order, cancel};
    co_await wait;
}

void FakeClock::wake(Wait *wait)
{
    const auto found = std::find(m_waiters.begin(), m_waiters.end(), wait);
    if (found == m_waiters.end())
        return;
    m_waiters.erase(found);
    if (wait->cancel)
        wait->cancel->forget(wait->ticket);
    wait->waiting.resume();
}

void FakeClock::setNow(const QDateTime &now)
{
    m_now = now;
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_monotonicMs + by.count();
    for (;;) {
        const auto first = std::min_element(
            m_waiters.begin(), m_waiters.end(), [](const Wait *a, const Wait *b) {
                return std::pair(a->deadline, a->order) < std::pair(b->deadline, b->order);
            });
        if (first == m_waiters.end() || (*first)->deadline > target)
            break;
        Wait *due = *first;
        m_now = m_now.addMSecs(std::max<qint64>(0, due->deadline - m_monotonicMs));
        m_monotonicMs = std::max(m_monotonicMs, due->deadline);
        wake(due);
    }
    m_now = m_now.addMSecs(target - m_monotonicMs);
    m_monotonicMs = target;
    Q_EMIT advanced();
}
