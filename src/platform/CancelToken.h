#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

// The cancel switch of one long-running task (a refresh loop, a poll, a wait). The owner keeps
// one reference and cancels; the task keeps another, checks it at its fixed points and sleeps on
// it, so a cancel wakes a sleeping task at once.
class CancelToken
{
public:
    // Marks the token cancelled and runs the wake-ups registered so far, in order.
    void cancel();
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }

    // Runs `wake` once when the token is cancelled; returns a ticket for forget().
    quint64 onCancel(std::function<void()> wake);
    void forget(quint64 ticket);

private:
    bool m_cancelled = false;
    quint64 m_nextTicket = 1;
    std::map<quint64, std::function<void()>> m_wakeUps;
};

using Cancellation = std::shared_ptr<CancelToken>;

[[nodiscard]] inline Cancellation makeCancellation()
{
    return std::make_shared<CancelToken>();
}
