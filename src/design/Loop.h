#pragma once

#include <QtGlobal>

// A looping run of numbered frames on a fixed beat, counted from the moment the loop began:
// frame 0 from the start, frame 1 one period later, and back to 0 after the last.
class Loop
{
public:
    // `count` at least 1 and `periodMs` above 0; both are raised to that when they are not.
    Loop(int count, qint64 periodMs, qint64 startMs);

    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] qint64 periodMs() const { return m_periodMs; }
    [[nodiscard]] qint64 startMs() const { return m_startMs; }

    // The frame on show at `nowMs`; the last frame, for good, under reduce motion. A clock set
    // back before the start counts as the start.
    [[nodiscard]] int frameAt(qint64 nowMs, bool reduceMotion) const;
    // When the frame after the one at `nowMs` comes.
    [[nodiscard]] qint64 nextFrameAt(qint64 nowMs) const;

private:
    int m_count;
    qint64 m_periodMs;
    qint64 m_startMs;
};
