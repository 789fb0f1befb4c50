#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

// The beat of the decorations that move for as long as they are shown (the sky, the rings). Beats
// fall on one grid of 60 a second and each member takes every n-th of them, so members whose
// rates divide each other repaint in the same pass. The timer wakes only for a beat some member
// takes, and not at all without members.
class FrameTicker : public QObject
{
    Q_OBJECT
public:
    static constexpr int beatsPerSecond = 60;

    static FrameTicker &shared();

    // `onBeat` runs on every beat whose number is a multiple of `every` until `member` leaves or
    // is destroyed. Joining again replaces the earlier wish.
    void join(QObject *member, int every, std::function<void()> onBeat);
    void leave(QObject *member);
    [[nodiscard]] bool hasJoined(const QObject *member) const;
    // How often `member` takes a beat, 0 when it has not joined.
    [[nodiscard]] int every(const QObject *member) const;

    [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }

private:
    FrameTicker();
    void fire();
    void schedule();
    [[nodiscard]] qint64 beatNow() const;

    struct Member
    {
        QObject *object;
        int every;
        std::function<void()> onBeat;
        QMetaObject::Connection gone;
    };
    std::vector<Member> m_members;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastBeat = -1; // the last beat handed out
};
