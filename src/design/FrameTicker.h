#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

// The beat of the decorations that move for as long as they are shown (the sky, the rings). One
// timer serves them all, so decorations that share a screen repaint in one pass; it runs only as
// fast as its quickest member needs and not at all without members.
class FrameTicker : public QObject
{
    Q_OBJECT
public:
    // Just under 30 beats a second; every second beat is just under 15.
    static constexpr int beatMs = 34;

    static FrameTicker &shared();

    // `onBeat` runs on every `every`-th beat until `member` leaves or is destroyed. Joining again
    // replaces the earlier wish.
    void join(QObject *member, int every, std::function<void()> onBeat);
    void leave(QObject *member);
    [[nodiscard]] bool hasJoined(const QObject *member) const;

    [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }
    // Milliseconds between two firings of the timer now.
    [[nodiscard]] int interval() const { return m_timer.interval(); }

private:
    FrameTicker();
    void fire();
    void retime();

    struct Member
    {
        QObject *object;
        int every;
        std::function<void()> onBeat;
        QMetaObject::Connection gone;
    };
    std::vector<Member> m_members;
    QTimer m_timer;
    qint64 m_beat = 0;
    int m_step = 1;
};
