/*
 * Lets coroutines wait for time to pass, on the system clock or on one moved by hand. A sleep
 * suspends in an awaiter (TimerWait or FakeClock::Wait) that lives in the sleeping coroutine's own
 * frame and is reached by address. The timer or advance() resumes it, or else the cancel token,
 * and whichever comes first unregisters the other, so a coroutine is resumed once. The resumed
 * task runs inside the call that woke it, so lists and members may have changed when that call
 * returns.
 */
#include "Clock.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace {

Clock *installed = nullptr;

// A one-shot timer on the boot-time clock, which goes on counting while the computer sleeps:
// QTimer's monotonic clock stops then, and a one-minute wait would last a minute of waking time.
// The descriptor closes with the object.
class BootTimer : public QObject
{
public:
    BootTimer(std::chrono::milliseconds duration, std::function<void()> fired)
        : m_fd(::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        if (m_fd < 0) {
            // A kernel without the boot-time timer: a plain monotonic wait still ends.
            m_fallback = new QTimer(this);
            m_fallback->setSingleShot(true);
            m_fallback->setTimerType(Qt::PreciseTimer);
            connect(m_fallback, &QTimer::timeout, this, std::move(fired));
            m_fallback->start(duration);
            return;
        }
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
        itimerspec spec{};
        // The time is split because tv_nsec must stay below one second: 1500 ms becomes 1 s and
        // 500,000,000 ns. A time of zero would disarm the timer, but await_ready() already lets
        // such sleeps through without one. The interval stays zero, so it expires once.
        spec.it_value.tv_sec = time_t(ns / 1'000'000'000);
        spec.it_value.tv_nsec = long(ns % 1'000'000'000);
        ::timerfd_settime(m_fd, 0, &spec, nullptr);
        m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
        // The descriptor is not read after it expires and so stays readable; the notifier would go
        // on firing if retire() did not switch it off.
        connect(m_notifier, &QSocketNotifier::activated, this, std::move(fired));
    }
    ~BootTimer() override
    {
        // Deleted by hand so that it goes before its descriptor is closed; as a child it would
        // otherwise live until the QObject destructor.
        delete m_notifier;
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Nothing fires any more; the object itself may be the sender of this very call, so it goes
    // once control is back in the event loop.
    void retire()
    {
        if (m_notifier)
            m_notifier->setEnabled(false);
        if (m_fallback)
            m_fallback->stop();
        disconnect();
        if (m_notifier)
            m_notifier->disconnect();
        if (m_fallback)
            m_fallback->disconnect();
        deleteLater();
    }

private:
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_fallback = nullptr;
};

// One system-clock sleep: the boot-time timer, or the cancel, whichever comes first.
struct TimerWait
{
    std::chrono::milliseconds duration;
    Cancellation cancel;
    BootTimer *timer = nullptr;
    quint64 ticket = 0;
    std::coroutine_handle<> waiting;

    bool await_ready() const noexcept { return duration.count() <= 0; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        waiting = handle;
        timer = new BootTimer(duration, [this] { wake(); });
        if (cancel)
            ticket = cancel->onCancel([this] { wake(); });
    }
    void await_resume() const noexcept { }

    void wake()
    {
        // A null timer means this sleep was already woken.
        if (!timer)
            return;
        std::exchange(timer, nullptr)->retire();
        if (cancel)
            cancel->forget(ticket);
        // Comes last: the resumed coroutine may finish and free the frame that holds this awaiter,
        // so no member may be touched afterwards.
        waiting.resume();
    }
};

} // namespace

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds duration)
{
    return sleep(duration, nullptr);
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds duration, Cancellation cancel)
{
    // Needed before waiting: cancel() does nothing the second time, so a wake-up registered on a
    // cancelled token would not run and the sleep would last its full time.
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
    // Breaks ties between equal deadlines: the sleep that began first wakes first.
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
    // Done before the waiters wake, so that a task asking for Clock::shared() gets the system
    // clock and not this dying one.
    if (installed == this)
        installed = nullptr;
    // From here on new sleeps end without suspending, so a woken task that sleeps again cannot add
    // to the list and the loop below comes to an end.
    m_gone = true;
    while (!m_waiters.empty())
        wake(m_waiters.front());
}

QDateTime FakeClock::now() const
{
    return m_now;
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
    // Taken off the list before resuming, because the task may sleep again at once and change
    // m_waiters.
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
        // Searched afresh in each round, since a woken task may have added a sleep that also falls
        // within this advance. A loop of one-minute sleeps begun at 0 and advanced by ten minutes
        // wakes at 60,000, 120,000 and so on up to 600,000.
        const auto first = std::min_element(
            m_waiters.begin(), m_waiters.end(), [](const Wait *a, const Wait *b) {
                return std::pair(a->deadline, a->order) < std::pair(b->deadline, b->order);
            });
        if (first == m_waiters.end() || (*first)->deadline > target)
            break;
        Wait *due = *first;
        // The date moves by the time passed and is not computed from the deadline, as setNow() may
        // have put it anywhere. With a single sleep due at 60,000, an advance of 90,000 from 0
        // moves it by 60,000 here and by the other 30,000 after the loop.
        m_now = m_now.addMSecs(std::max<qint64>(0, due->deadline - m_monotonicMs));
        m_monotonicMs = std::max(m_monotonicMs, due->deadline);
        wake(due);
    }
    m_now = m_now.addMSecs(target - m_monotonicMs);
    m_monotonicMs = target;
    Q_EMIT advanced();
}
