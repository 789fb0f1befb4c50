#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What a create or send looks for after its answer was lost (a time-out, a cut transfer, an
// unreadable answer): the server may have done the work, and the wire form carries no key that
// would make a second try harmless.
namespace LateAnswer {

// What each screen says when the effect was found after all.
inline const QString sent = QStringLiteral("Sent. The answer came late.");
inline const QString created = QStringLiteral("Created. The answer came late.");
inline const QString duplicated = QStringLiteral("Duplicated. The answer came late.");
inline const QString added = QStringLiteral("Added. The answer came late.");

// Whether a record stamped `stamp` can have been made by a call that started at `start`: the
// server's clock may run a few minutes apart from ours, and an unreadable stamp does not rule
// the record out.
[[nodiscard]] bool madeSince(const std::optional<QString> &stamp, const QDateTime &start);

} // namespace LateAnswer
