/*
 * Holds campaigns and their figures as plain value records, and the periods those figures cover.
 * Each record is followed by a list that pairs its members with snake_case keys, and the records
 * used as values to compare also get equality and a hash. A campaign carries its live steps and
 * its draft side by side, and currentSteps chooses between them. StatsPeriods converts between a
 * period, its length in days and its label.
 */
#pragma once

#include "CampaignSteps.h"

// One campaign.
struct Campaign
{
    struct Counts
    {
        qint64 total = 0;
        qint64 inProgress = 0;
        qint64 replied = 0;
        qint64 finished = 0;
        qint64 stopped = 0;
        qint64 invited = 0;
        qint64 accepted = 0;
        qint64 messaged = 0;
        friend bool operator==(const Counts &, const Counts &) = default;
    };
    struct RecentReply
    {
        std::optional<QString> name;
        std::optional<QString> avatarUrl;
        std::optional<QString> demoAvatar;
        friend bool operator==(const RecentReply &, const RecentReply &) = default;
    };

    QString id;
    QString name;
    QString status; // "draft", "active", "paused", or anything the backend sends
    std::optional<QList<qint64>> activity;
    std::optional<QList<RecentReply>> recentReplies;
    Counts counts;
    QString createdAt;
    QString updatedAt;
    // Absent and empty are different values here and in draftSteps: an absent draft lets the live
    // steps show, an empty draft hides them.
    std::optional<QList<CampaignStep>> steps;
    std::optional<QList<CampaignStep>> draftSteps;

    // The steps being edited or shown: the draft when present, else the live ones.
    [[nodiscard]] QList<CampaignStep> currentSteps() const;

    // Compares every member, timestamps and nested steps included, so two snapshots of one
    // campaign differ as soon as updatedAt does.
    friend bool operator==(const Campaign &, const Campaign &) = default;
};
// A new member needs its own pair in this list; the defaulted equality picks it up without one,
// the list does not.
VELTO_RECORD(Campaign::Counts, (total, "total"), (inProgress, "in_progress"), (replied, "replied"),
             (finished, "finished"), (stopped, "stopped"), (invited, "invited"),
             (accepted, "accepted"), (messaged, "messaged"))
VELTO_RECORD(Campaign::RecentReply, (name, "name"), (avatarUrl, "avatar_url"),
             (demoAvatar, "demo_avatar"))
VELTO_RECORD(Campaign, (id, "id"), (name, "name"), (status, "status"), (activity, "activity"),
             (recentReplies, "recent_replies"), (counts, "counts"), (createdAt, "created_at"),
             (updatedAt, "updated_at"), (steps, "steps"), (draftSteps, "draft_steps"))
size_t qHash(const Campaign &value, size_t seed = 0);
// QHash and QSet need equal values to hash alike under one seed, so equality and hash have to
// change together.
size_t qHash(const Campaign::Counts &value, size_t seed = 0);
size_t qHash(const Campaign::RecentReply &value, size_t seed = 0);

// The counts of one calendar day ("yyyy-MM-dd").
struct CampaignDay
{
    QString date;
    qint64 invites = 0;
    qint64 accepted = 0;
    qint64 messages = 0;
    qint64 replies = 0;
    friend bool operator==(const CampaignDay &, const CampaignDay &) = default;
};
VELTO_RECORD(CampaignDay, (date, "date"), (invites, "invites"), (accepted, "accepted"),
             (messages, "messages"), (replies, "replies"))
size_t qHash(const CampaignDay &value, size_t seed = 0);

// The totals of all campaigns over one period.
struct CampaignsSummary
{
    struct Totals
    {
        qint64 invites = 0;
        qint64 accepted = 0;
        qint64 messages = 0;
        qint64 replies = 0;
    };

    qint64 invites = 0;
    qint64 accepted = 0;
    qint64 messages = 0;
    qint64 replies = 0;
    // Absent means there are no earlier totals to compare with, which is not the same as totals of
    // zero.
    std::optional<Totals> previous;
    std::optional<QList<CampaignDay>> days;
};
VELTO_RECORD(CampaignsSummary::Totals, (invites, "invites"), (accepted, "accepted"),
             (messages, "messages"), (replies, "replies"))
VELTO_RECORD(CampaignsSummary, (invites, "invites"), (accepted, "accepted"), (messages, "messages"),
             (replies, "replies"), (previous, "previous"), (days, "days"))

// The periods over which figures are shown; the value is the length in days.
enum class StatsPeriod { today = 1, week = 7, month = 30, quarter = 90 };

namespace StatsPeriods {
// fromRawValue searches this array, so a period added to the enum must be added here too, and the
// array size raised.
inline constexpr std::array<StatsPeriod, 4> allCases{StatsPeriod::today, StatsPeriod::week,
                                                     StatsPeriod::month, StatsPeriod::quarter};
// The cast works because each enumerator's value is its length in days, so quarter gives 90.
[[nodiscard]] constexpr int rawValue(StatsPeriod period)
{
    return int(period);
}
[[nodiscard]] std::optional<StatsPeriod> fromRawValue(qint64 days);
[[nodiscard]] QString sentLabel(StatsPeriod period);
} // namespace StatsPeriods
