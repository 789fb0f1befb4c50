#pragma once

#include "APIError.h"
#include "Clock.h"

#include <QCoreApplication>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

// Runs sample-account operations to their end on a FakeClock, one millisecond at a time, so
// that delays made of several waits add up as they would on a real clock.
namespace DemoDriver {

template <typename T> using ValueOf = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T> struct Outcome
{
    std::optional<T> value;
    std::optional<APIError> error;
    bool done = false;
};

template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<ValueOf<T>>> out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            out->value = std::monostate{};
        } else {
            out->value = co_await task;
        }
    } catch (const APIError &error) {
        out->error = error;
    }
    out->done = true;
}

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
        : m_out(std::make_shared<Outcome<ValueOf<T>>>())
        , m_task(capture(std::move(task), m_out))
    { }
    [[nodiscard]] bool done() const { return m_out->done; }
    [[nodiscard]] const Outcome<ValueOf<T>> &outcome() const { return *m_out; }

private:
    std::shared_ptr<Outcome<ValueOf<T>>> m_out;
    QCoro::Task<> m_task;
};

// Runs to the end (at most ten simulated minutes) and gives the outcome.
template <typename T> Outcome<ValueOf<T>> finish(FakeClock &clock, QCoro::Task<T> task)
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
template <typename T> ValueOf<T> get(FakeClock &clock, QCoro::Task<T> task)
{
    auto out = finish(clock, std::move(task));
    if (out.error)
        throw std::runtime_error("unexpected failure: " + out.error->message.toStdString());
    return std::move(*out.value);
}

} // namespace DemoDriver
