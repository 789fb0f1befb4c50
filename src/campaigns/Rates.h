#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The percentages the campaign screens show: whole numbers, halves rounded away from zero
// (12.5 gives 13, -87.5 gives -88), a ratio taken only when its divisor is at least 1.
namespace Rates {

[[nodiscard]] qint64 percent(double ratio);
// "13%".
[[nodiscard]] QString percentText(double ratio);
// `count` of `of` as a whole percent; none when `of` is below 1.
[[nodiscard]] std::optional<qint64> rate(qint64 count, qint64 of);

} // namespace Rates
