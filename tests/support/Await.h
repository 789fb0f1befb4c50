#pragma once

#include <QTest>

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

// Runs the event loop until a task ends and gives its result, or throws what it threw.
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
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        qFatal("await: the task did not end");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
