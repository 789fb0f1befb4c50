#pragma once

#include "CancelToken.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <vector>

// The one frame clock of the app. Its beats drive whatever moves for as long as it is shown
// (the sky, the rings, the intro and the tour while they move): they fall on one grid of 60 a
// second and each member takes every n-th of them, so members whose rates divide each other
// repaint in the same pass. The timer wakes only for a beat some member takes, and not at all
// without members. A member that stands still until a chosen moment (a loop's next frame) asks
// for one wake-up instead, slept on the shared Clock so that an injected clock drives it exactly
// in tests.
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

    // The shared Clock's time, in milliseconds since 1970 and in seconds: the time every
    // member reads its motion at.
    [[nodiscard]] static qint64 nowMs();
    [[nodiscard]] static double now() { return double(nowMs()) / 1000.0; }

    // `onWake` runs once at `momentMs` on the shared Clock, replacing `member`'s earlier
    // wake-up (the same moment again keeps it), until `member` cancels or is destroyed. A
    // moment that has already come sets none: that is the caller's to handle now.
    void wakeAt(QObject *member, qint64 momentMs, std::function<void()> onWake);
    void cancelWake(QObject *member);
    [[nodiscard]] bool hasWake(const QObject *member) const;

private:
    FrameTicker();
    static QCoro::Task<> sleepUntil(QPointer<FrameTicker> ticker, QObject *member,
                                    Cancellation cancel, qint64 momentMs);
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
    struct Wake
    {
        QObject *member;
        qint64 atMs;
        Cancellation cancel;
        std::function<void()> onWake;
        QMetaObject::Connection gone;
    };
    std::vector<Wake> m_wakes;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastBeat = -1; // the last beat handed out
};
