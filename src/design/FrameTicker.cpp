/*
 * Runs two kinds of callback for member objects: repeated beats from one single-shot timer, and
 * one-time wakes slept on the shared Clock. join() and leave() rearm the timer through schedule(),
 * and fire() calls the members that are due, then rearms it. wakeAt() stores an entry and starts
 * the coroutine sleepUntil(), which finds that entry again by member and token before it calls
 * back. Both lists drop a member when it is destroyed.
 */
#include "FrameTicker.h"

#include "Clock.h"

#include <algorithm>
#include <chrono>

FrameTicker &FrameTicker::shared()
{
    static FrameTicker ticker;
    return ticker;
}

FrameTicker::FrameTicker()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameTicker::fire);
    m_clock.start();
}

qint64 FrameTicker::beatNow() const
{
    // Whole beats since the start, rounded down: 50 ms in, 50,000,000 * 60 / 1,000,000,000 gives
    // beat 3.
    return m_clock.nsecsElapsed() * beatsPerSecond / 1'000'000'000;
}

void FrameTicker::join(QObject *member, int every, std::function<void()> onBeat)
{
    // Leaving first keeps one entry and one destroyed connection per member.
    leave(member);
    const QMetaObject::Connection gone
        = connect(member, &QObject::destroyed, this, [this, member] { leave(member); });
    // At least 1, since schedule() and fire() divide by it and every() uses 0 for "not joined".
    m_members.push_back({member, std::max(1, every), std::move(onBeat), gone});
    schedule();
}

void FrameTicker::leave(QObject *member)
{
    const auto at = std::find_if(m_members.begin(), m_members.end(),
                                 [member](const Member &m) { return m.object == member; });
    if (at == m_members.end())
        return;
    disconnect(at->gone);
    m_members.erase(at);
    schedule();
}

bool FrameTicker::hasJoined(const QObject *member) const
{
    return every(member) > 0;
}

int FrameTicker::every(const QObject *member) const
{
    const auto at = std::find_if(m_members.cbegin(), m_members.cend(),
                                 [member](const Member &m) { return m.object == member; });
    return at == m_members.cend() ? 0 : at->every;
}

void FrameTicker::schedule()
{
    if (m_members.empty()) {
        m_timer.stop();
        return;
    }
    const qint64 now = std::max(beatNow(), m_lastBeat);
    qint64 next = -1;
    for (const Member &member : m_members) {
        // The first multiple of the member's rate strictly after now: at beat 7 a member on every
        // third beat is due at (7 / 3 + 1) * 3 = 9.
        const qint64 due = (now / member.every + 1) * member.every;
        next = next < 0 ? due : std::min(next, due);
    }
    const qint64 atNs = next * 1'000'000'000 / beatsPerSecond;
    // Rounded up to whole milliseconds so the timer does not aim short of the beat: beat 1 lies at
    // 16,666,666 ns, so from zero the wait is 17 ms.
    const qint64 waitMs
        = std::max<qint64>(0, (atNs - m_clock.nsecsElapsed() + 999'999) / 1'000'000);
    m_timer.start(int(waitMs));
}

void FrameTicker::fire()
{
    const qint64 beat = beatNow();
    // A member may leave, join or go away while the beat runs; a late timer still hands each
    // member the beat it was waiting for.
    std::vector<QObject *> due;
    // Comparing quotients finds a multiple passed since the last beat, even if this beat is not
    // one: from 5 to 7 at every 3, 7 / 3 = 2 exceeds 5 / 3 = 1, so beat 6 is handed out late.
    // Several missed multiples make one call.
    for (const Member &member : m_members)
        if (beat / member.every > m_lastBeat / member.every)
            due.push_back(member.object);
    m_lastBeat = beat;
    for (QObject *object : due) {
        // Looked up afresh each time, as an earlier callback may have changed the vector and left
        // iterators into it invalid.
        const auto at = std::find_if(m_members.begin(), m_members.end(),
                                     [object](const Member &m) { return m.object == object; });
        if (at == m_members.end())
            continue;
        // A copy, since the beat may replace the member's own entry.
        const std::function<void()> onBeat = at->onBeat;
        onBeat();
    }
    // The timer is single-shot, so without this the beats would stop here.
    schedule();
}

qint64 FrameTicker::nowMs()
{
    return Clock::shared().nowMSecsSinceEpoch();
}

void FrameTicker::wakeAt(QObject *member, qint64 momentMs, std::function<void()> onWake)
{
    const auto at = std::find_if(m_wakes.begin(), m_wakes.end(),
                                 [member](const Wake &w) { return w.member == member; });
    // The sleep under way already ends at this moment, so only the callback is swapped.
    if (at != m_wakes.end() && at->atMs == momentMs) {
        at->onWake = std::move(onWake);
        return;
    }
    cancelWake(member);
    if (momentMs <= nowMs())
        return;
    const Cancellation cancel = makeCancellation();
    const QMetaObject::Connection gone
        = connect(member, &QObject::destroyed, this, [this, member] { cancelWake(member); });
    m_wakes.push_back({member, momentMs, cancel, std::move(onWake), gone});
    // Started after the entry is stored, because the coroutine looks for it when its wait is over.
    sleepUntil(this, member, cancel, momentMs);
}

void FrameTicker::cancelWake(QObject *member)
{
    const auto at = std::find_if(m_wakes.begin(), m_wakes.end(),
                                 [member](const Wake &w) { return w.member == member; });
    if (at == m_wakes.end())
        return;
    // Taken out first: a sleep woken by the cancel must find itself no longer wanted.
    const Cancellation cancel = at->cancel;
    disconnect(at->gone);
    m_wakes.erase(at);
    cancel->cancel();
}

bool FrameTicker::hasWake(const QObject *member) const
{
    return std::any_of(m_wakes.cbegin(), m_wakes.cend(),
                       [member](const Wake &w) { return w.member == member; });
}

// The guarded ticker pointer and the token are held by value, so both can be checked after a
// suspension. `member` serves only as an address to compare and is not dereferenced here.
QCoro::Task<> FrameTicker::sleepUntil(QPointer<FrameTicker> ticker, QObject *member,
                                      Cancellation cancel, qint64 momentMs)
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
    const auto at = std::find_if(ticker->m_wakes.begin(), ticker->m_wakes.end(),
                                 [member](const Wake &w) { return w.member == member; });
    // A newer wake of the same member carries another token, and this sleep must not fire it.
    if (at == ticker->m_wakes.end() || at->cancel != cancel)
        co_return;
    // Moved out and its entry erased before the call, so the callback can set the member's next
    // wake.
    const std::function<void()> onWake = std::move(at->onWake);
    disconnect(at->gone);
    ticker->m_wakes.erase(at);
    onWake();
}
