#pragma once

#include "APIError.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <variant>

// Runs a coroutine without waiting for it, so a test can move a fake clock while it is under
// way and look at how it ended afterwards:
//
//     auto sent = launch(store.send("Hi", "i1"));
//     clock.advance(2s);
//     QVERIFY(sent->done);
//     QCOMPARE(*sent->value, true);
template <typename T> struct Outcome
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    bool done = false;
    std::optional<Value> value;
    // The failure's text, when it failed.
    std::optional<QString> error;
    std::optional<QString> errorCode;
};

template <typename T> std::shared_ptr<Outcome<T>> launch(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    [](QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                outcome->value.emplace();
            } else {
                T value = co_await task;
                outcome->value.emplace(std::move(value));
            }
        } catch (const APIError &error) {
            outcome->error = error.localizedDescription();
            outcome->errorCode = error.code;
        } catch (const std::exception &error) {
            outcome->error = QString::fromUtf8(error.what());
        }
        outcome->done = true;
    }(std::move(task), outcome);
    return outcome;
}
