#pragma once

#include <QObject>
#include <QPointer>

#include <QCoroSignal>
#include <QCoroTask>

#include <memory>

// Waits for one emission of a signal, and also wakes when the sender is destroyed: a plain
// co_await on a signal never resumes once its sender is gone, and the waiting frame leaks.
// After waking, the caller checks its own guard (a QPointer) before touching the sender.
class SignalRelay : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

template <typename T, typename Signal> QCoro::Task<> nextSignal(T *sender, Signal signal)
{
    auto relay = std::make_unique<SignalRelay>();
    SignalRelay *r = relay.get();
    QObject::connect(sender, signal, r, [r] { Q_EMIT r->fired(); });
    QObject::connect(sender, &QObject::destroyed, r, [r] { Q_EMIT r->fired(); });
    co_await qCoro(r, &SignalRelay::fired);
}
