#pragma once

#include "APIError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// How one asynchronous call ended: its value, or the APIError it threw. Tests run a call to its
// end with outcomeOf(task), or start it with launch(task), move a fake clock, and look later:
//
//     auto sent = launch(store.send("Hi", "i1"));
//     clock.advance(2s);
//     QVERIFY(sent->done);
//     QCOMPARE(*sent->value, true);
template <typename T> struct Outcome
{
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::optional<APIError> error;
    bool decodeError = false; // the error was a DecodeError
    bool otherFailure = false; // something that is not an APIError was thrown

    [[nodiscard]] bool ok() const { return value.has_value(); }
    [[nodiscard]] std::optional<QString> errorText() const
    {
        return error ? std::optional(error->message) : std::nullopt;
    }
    [[nodiscard]] std::optional<QString> errorCode() const
    {
        return error ? error->code : std::nullopt;
    }
};

// Runs the event loop until `done` holds or `timeoutMs` pass. It wakes on every event rather
// than polling, so a loopback exchange takes a fraction of a millisecond, not a poll period.
template <typename Predicate> bool waitUntil(Predicate done, int timeoutMs = 10000)
{
    QTimer wake; // ends the last wait for events when time is up
    wake.start(timeoutMs);
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

namespace OutcomeDetail {

template <typename T> QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out->value = true;
        } else {
            out->value = co_await std::move(task);
        }
    } catch (const DecodeError &e) {
        out->error = e;
        out->decodeError = true;
    } catch (const APIError &e) {
        out->error = e;
    } catch (...) {
        out->otherFailure = true;
    }
    out->done = true;
}

} // namespace OutcomeDetail

// Lets the call run on; its outcome fills in when it ends (for calls that overlap).
template <typename T> std::shared_ptr<Outcome<T>> launch(QCoro::Task<T> task)
{
    auto out = std::make_shared<Outcome<T>>();
    OutcomeDetail::capture(std::move(task), out);
    return out;
}

// Runs the call until it ends or `timeoutMs` pass (then `done` stays false and the call
// goes on, harmlessly, in the background).
template <typename T> Outcome<T> outcomeOf(QCoro::Task<T> task, int timeoutMs = 10000)
{
    const auto out = launch(std::move(task));
    waitUntil([&] { return out->done; }, timeoutMs);
    return *out;
}

// Runs the call to its end and gives its result, or throws what it threw.
// (QCoro::waitFor never returns when the task throws.)
template <typename T> T await(QCoro::Task<T> task, int timeoutMs = 30'000)
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await task;
            else
                result = co_await task;
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    run();
    if (!waitUntil([&] { return done; }, timeoutMs))
        qFatal("await: the task did not end");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
