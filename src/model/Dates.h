#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Timestamps travel as text; these turn them into moments and display texts, and write the
// moments the device makes. "Now" comes from Clock::shared(); texts follow the current locale
// and time zone, with the Gregorian calendar for every day key.
namespace Dates {

// ISO-8601 with fractional seconds, ISO-8601 without them, or a plain "yyyy-MM-dd" (that
// day's local midnight). Anything else, or nothing, gives no moment.
[[nodiscard]] std::optional<QDateTime> parse(const QString &text);
[[nodiscard]] std::optional<QDateTime> parse(const std::optional<QString> &text);

// The short timestamp of a list row: a time today, "Yesterday", a weekday within 6 days,
// else day and month. Empty when unreadable. (`short` is a C++ keyword.)
[[nodiscard]] QString shortText(const std::optional<QString> &text);
// Day, month, hour and minute, no year; nothing when unreadable. (`long` is a C++ keyword.)
[[nodiscard]] std::optional<QString> longText(const std::optional<QString> &text);
// When a future moment falls: a time today, "tomorrow", a weekday within 5 days, else day and
// month.
[[nodiscard]] QString ahead(const QDateTime &moment);
// The local time of day alone, in the locale's short form ("14:07", "2:07 PM").
[[nodiscard]] QString timeOfDay(const QDateTime &moment);
// A day divider: "Today", "Yesterday", else weekday, day and month.
[[nodiscard]] QString dayLabel(const QDateTime &moment);
// The weekday, the day and the month in full, in the locale's order, without the year.
[[nodiscard]] QString fullDay(const QDate &date);

// "2025-03-05T14:07:09.123Z": the form of every timestamp the device makes.
[[nodiscard]] QString stamp(const QDateTime &moment);
// "2025-03-05" in the local time zone, Gregorian.
[[nodiscard]] QString dayStamp(const QDateTime &moment);

} // namespace Dates
