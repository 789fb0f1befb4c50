/*
 * Picks the steps a campaign shows, hashes the campaign records, and turns day counts into periods
 * and labels.
 */
#include "Campaign.h"

// An empty draft still wins over the live steps. With neither list set, the result is an empty
// list.
QList<CampaignStep> Campaign::currentSteps() const
{
    if (draftSteps)
        return *draftSteps;
    return steps.value_or(QList<CampaignStep>());
}

size_t qHash(const Campaign &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}

size_t qHash(const Campaign::Counts &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}

size_t qHash(const Campaign::RecentReply &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}

size_t qHash(const CampaignDay &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}

namespace StatsPeriods {

// Only the listed lengths match: 7 gives week, while 8 gives nullopt.
std::optional<StatsPeriod> fromRawValue(qint64 days)
{
    for (const StatsPeriod p : allCases) {
        if (rawValue(p) == days)
            return p;
    }
    return std::nullopt;
}

QString sentLabel(StatsPeriod period)
{
    if (period == StatsPeriod::today)
        return QStringLiteral("Sent today");
    return QStringLiteral("Sent in %1 days").arg(rawValue(period));
}

} // namespace StatsPeriods
