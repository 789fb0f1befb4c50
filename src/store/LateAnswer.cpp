/*
 * Compares a record's stamp with a call's start, less ten minutes: a 12:00 start accepts 11:50.
 */
#include "LateAnswer.h"

#include "Dates.h"

namespace {

constexpr qint64 clockSlackSeconds = 10 * 60;

} // namespace

bool LateAnswer::madeSince(const std::optional<QString> &stamp, const QDateTime &start)
{
    const auto at = Dates::parse(stamp);
    return !at || *at >= start.addSecs(-clockSlackSeconds);
}
