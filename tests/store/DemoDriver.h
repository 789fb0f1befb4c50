#pragma once

#include "APIError.h"
#include "Clock.h"
#include "Outcome.h"

#include <QCoreApplication>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// Runs sample-account operations to their end on a FakeClock, one millisecond at a time, so
// that delays made of several waits add up as they would on a real clock.
namespace DemoDriver {

// Lets queued wake-ups run.
inline void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

inline void advance(FakeClock &clock, std::chrono::milliseconds by)
{
    for (qint64 i = 0; i < by.count(); ++i) {
        clock.advance(std::chrono::milliseconds(1));
        settle();
    }
}

// An operation started now; `done()` and the outcome can be read after advancing the clock.
template <typename T> class Running
{
public:
    explicit Running(QCoro::Task<T> task)
        : m_out(launch(std::move(task)))
    { }
    [[nodiscard]] bool done() const { return m_out->done; }
    [[nodiscard]] const Outcome<T> &outcome() const { return *m_out; }

private:
    std::shared_ptr<Outcome<T>> m_out;
};

// Runs to the end (at most ten simulated minutes) and gives the outcome.
template <typename T> Outcome<T> finish(FakeClock &clock, QCoro::Task<T> task)
{
    Running<T> running(std::move(task));
    settle();
    for (int ms = 0; !running.done() && ms < 600'000; ++ms) {
        clock.advance(std::chrono::milliseconds(1));
        settle();
    }
    if (!running.done())
        throw std::runtime_error("the operation never finished");
    return running.outcome();
}

// The value of an operation that must succeed.
template <typename T> T get(FakeClock &clock, QCoro::Task<T> task)
{
    auto out = finish(clock, std::move(task));
    if (out.error)
        throw std::runtime_error("unexpected failure: " + out.error->message.toStdString());
    if constexpr (!std::is_void_v<T>)
        return std::move(*out.value);
}

} // namespace DemoDriver
