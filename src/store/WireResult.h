#pragma once

#include "Wire.h"

#include <QByteArray>
#include <QUrl>

#include <QCoroTask>

// A data-source call's result as wire JSON, so that one table can hold calls of any result:
// "null" for a call that returns nothing, a JSON string for an address.
namespace WireResult {

template <typename T> QCoro::Task<QByteArray> wire(QCoro::Task<T> task)
{
    co_return Wire::encode(co_await std::move(task));
}

inline QCoro::Task<QByteArray> nothing(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return QByteArrayLiteral("null");
}

inline QCoro::Task<QByteArray> address(QCoro::Task<QUrl> task)
{
    const QUrl url = co_await std::move(task);
    co_return Wire::encode(url.toString());
}

} // namespace WireResult
