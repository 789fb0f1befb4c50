#pragma once

#include "CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

// The beat of a moving picture: a frame timer that runs only while its owner says something
// moves, and one wake-up at a chosen moment, slept on the shared Clock so that an injected clock
// drives it exactly in tests. Both report through tick().
class Ticker : public QObject
{
    Q_OBJECT
public:
    static constexpr int frameMs = 16;

    // Frames every `intervalMs` while running.
    explicit Ticker(QObject *parent = nullptr, int intervalMs = frameMs);
    ~Ticker() override;

    // The shared Clock's time, in milliseconds since 1970 and in seconds.
    [[nodiscard]] static qint64 nowMs();
    [[nodiscard]] static double now() { return double(nowMs()) / 1000.0; }

    void setRunning(bool running);
    [[nodiscard]] bool isRunning() const { return m_frames.isActive(); }
    // One tick at `momentMs` on the shared Clock, replacing an earlier wake-up (the same moment
    // again keeps it). A moment that has already come sets none: that is the caller's to handle
    // now.
    void wakeAt(qint64 momentMs);
    void cancelWake();
    [[nodiscard]] bool hasWake() const { return m_wake != nullptr; }

Q_SIGNALS:
    void tick();

private:
    static QCoro::Task<> sleepUntil(QPointer<Ticker> ticker, Cancellation cancel, qint64 momentMs);

    QTimer m_frames;
    Cancellation m_wake;
    qint64 m_wakeMs = 0;
};
