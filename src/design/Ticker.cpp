/*
 * Emits tick() from a repeating frame timer and from a single wake-up slept in a coroutine, each
 * independent of the other. The token in m_wake stands for the pending wake-up: cancelling it ends
 * the coroutine without a tick.
 */
#include "Ticker.h"

#include "Clock.h"

#include <chrono>

Ticker::Ticker(QObject *parent, int intervalMs)
    : QObject(parent)
{
    m_frames.setInterval(intervalMs);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &Ticker::tick);
}

Ticker::~Ticker()
{
    cancelWake();
}

qint64 Ticker::nowMs()
{
    return Clock::shared().nowMSecsSinceEpoch();
}

void Ticker::setRunning(bool running)
{
    // Starting an active QTimer again would restart its interval and delay the next frame.
    if (running == m_frames.isActive())
        return;
    if (running)
        m_frames.start();
    else
        m_frames.stop();
}

void Ticker::wakeAt(qint64 momentMs)
{
    if (m_wake && momentMs == m_wakeMs)
        return;
    cancelWake();
    if (momentMs <= nowMs())
        return;
    m_wake = makeCancellation();
    m_wakeMs = momentMs;
    sleepUntil(this, m_wake, momentMs);
}

void Ticker::cancelWake()
{
    if (!m_wake)
        return;
    // Cleared first: a sleep woken by the cancel must find itself no longer wanted.
    const Cancellation wake = std::move(m_wake);
    wake->cancel();
}

// Static, with a QPointer, because the ticker may be destroyed during the sleep; it is checked
// after each one.
QCoro::Task<> Ticker::sleepUntil(QPointer<Ticker> ticker, Cancellation cancel, qint64 momentMs)
{
    // Again while the moment is still ahead: a timer may fire a hair early.
    for (;;) {
        const qint64 left = momentMs - nowMs();
        if (left <= 0)
            break;
        co_await Clock::shared().sleep(std::chrono::milliseconds(left), cancel);
        if (!ticker || cancel->isCancelled())
            co_return;
    }
    if (!ticker || cancel->isCancelled())
        co_return;
    // Cleared before the signal, so a slot can set the next wake-up from within tick().
    ticker->m_wake.reset();
    Q_EMIT ticker->tick();
}
