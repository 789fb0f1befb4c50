#pragma once

#include <QString>

#include <optional>

// What to show of the failure being handled: call these inside a catch block.
namespace Failure {

// The error's localized description: an APIError's message, another exception's text, or
// empty for anything else.
[[nodiscard]] QString text();
// The backend's error code, when the failure is an APIError that carries one.
[[nodiscard]] std::optional<QString> code();
// Whether the call may have been carried out although it failed (APIError::outcomeUnknown).
[[nodiscard]] bool outcomeUnknown();
// The HTTP status of an APIError; 0 for anything else.
[[nodiscard]] qint64 status();

} // namespace Failure
