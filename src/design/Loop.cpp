/*
 * Works out frames from the given time alone, keeping no state between calls.
 */
#include "Loop.h"

#include <algorithm>

Loop::Loop(int count, qint64 periodMs, qint64 startMs)
    : m_count(std::max(1, count))
    , m_periodMs(std::max<qint64>(1, periodMs))
    , m_startMs(startMs)
{ }

int Loop::frameAt(qint64 nowMs, bool reduceMotion) const
{
    if (reduceMotion)
        return m_count - 1;
    const qint64 elapsed = std::max<qint64>(0, nowMs - m_startMs);
    return int((elapsed / m_periodMs) % m_count);
}

qint64 Loop::nextFrameAt(qint64 nowMs) const
{
    const qint64 elapsed = std::max<qint64>(0, nowMs - m_startMs);
    // With start 1000 and period 100, time 1250 has 2 whole periods behind it, so the answer is
    // 1300.
    return m_startMs + (elapsed / m_periodMs + 1) * m_periodMs;
}
