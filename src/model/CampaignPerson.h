/*
 * Holds the people side of campaigns: members of a campaign, leads that could join one, people to
 * import, and the counts that come back. States and statuses stay as strings, so a value this code
 * does not know can still be held; peopleGroup and the label methods give such a value a fallback.
 * Optional members keep "not given" apart from empty or zero. The people and step counts that are
 * compared as values have equality and a matching hash, while the page and result wrappers have
 * neither.
 */
#pragma once

#include "Campaign.h"
#include "InboxItem.h"

// One person inside a campaign.
struct CampaignPerson
{
    QString id;
    std::optional<QString> personName;
    std::optional<QString> title;
    std::optional<QString> company;
    QString profileUrl;
    QString
        state; // "queued", "invited", "accepted", "messaged", "replied", "finished", "expired", …
    std::optional<QString> avatarUrl;
    // Its presence alone changes the start wording in whereLabel from "Starts" to "Retrying"; the
    // text itself is not shown there.
    std::optional<QString> lastError;
    std::optional<QString> stopReason;
    // whereLabel accepts 1 up to the number of steps and reads the step at this value minus one.
    std::optional<qint64> stepIndex;
    // Kept as text and parsed on use by whereLabel, so an unreadable time does not stop the record
    // from being held.
    std::optional<QString> nextAt;
    QString updatedAt;
    std::optional<QString> demoAvatar;

    [[nodiscard]] std::optional<QString> role() const;
    [[nodiscard]] QString stateLabel() const;
    // Where the person stands, for the people list's "Where they are" column.
    [[nodiscard]] QString whereLabel(const QList<CampaignStep> &steps) const;

    // Compares every member, so a changed updatedAt or nextAt makes the same person unequal. Match
    // on id to find a person again.
    friend bool operator==(const CampaignPerson &, const CampaignPerson &) = default;
};
VELTO_RECORD(CampaignPerson, (id, "id"), (personName, "person_name"), (title, "title"),
             (company, "company"), (profileUrl, "profile_url"), (state, "state"),
             (avatarUrl, "avatar_url"), (lastError, "last_error"), (stopReason, "stop_reason"),
             (stepIndex, "step_index"), (nextAt, "next_at"), (updatedAt, "updated_at"),
             (demoAvatar, "demo_avatar"))
size_t qHash(const CampaignPerson &value, size_t seed = 0);

// The tabs of a campaign's people screen.
enum class PeopleGroup { waiting, requested, messaged, replied, finished, stopped };
VELTO_ENUM(PeopleGroup, (waiting, "waiting"), (requested, "requested"), (messaged, "messaged"),
           (replied, "replied"), (finished, "finished"), (stopped, "stopped"))

// The group a person state belongs to.
[[nodiscard]] PeopleGroup peopleGroup(const QString &state);

struct PeoplePage
{
    QList<CampaignPerson> items;
    // Keyed by plain strings, not by PeopleGroup, so look a key up with a default instead of
    // assuming it is there.
    QMap<QString, qint64> counts;
};
VELTO_RECORD(PeoplePage, (items, "items"), (counts, "counts"))

// A person the backend found engaging with the user's sources.
struct Lead
{
    QString id;
    std::optional<QString> personName;
    std::optional<QString> personTitle;
    std::optional<QString> linkedinUrl;
    std::optional<QString> companyName;
    std::optional<QString> avatarUrl;
    QString status;
    std::optional<QString> targetLabel;
    std::optional<QString> demoAvatar;

    [[nodiscard]] std::optional<QString> role() const;
    [[nodiscard]] bool eligible() const;

    friend bool operator==(const Lead &, const Lead &) = default;
};
VELTO_RECORD(Lead, (id, "id"), (personName, "person_name"), (personTitle, "person_title"),
             (linkedinUrl, "linkedin_url"), (companyName, "company_name"),
             (avatarUrl, "avatar_url"), (status, "status"), (targetLabel, "target_label"),
             (demoAvatar, "demo_avatar"))
size_t qHash(const Lead &value, size_t seed = 0);

struct LeadsPage
{
    QList<Lead> engagements;
    // Has three states: absent, false and true. Test the value, not just whether the optional is
    // set.
    std::optional<bool> capped;
};
VELTO_RECORD(LeadsPage, (engagements, "engagements"), (capped, "capped"))

// One person to add from a file or pasted links; identified by the link.
struct ImportPerson
{
    QString linkedinUrl;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> company;
    std::optional<QString> title;

    // Returns a reference into this record, so it must not outlive the record or be kept across a
    // change of the link.
    [[nodiscard]] const QString &id() const { return linkedinUrl; }

    // Stricter than identity: two entries with the same link but different companies share an id
    // and are still unequal.
    friend bool operator==(const ImportPerson &, const ImportPerson &) = default;
};
VELTO_RECORD(ImportPerson, (linkedinUrl, "linkedin_url"), (firstName, "first_name"),
             (lastName, "last_name"), (company, "company"), (title, "title"))
size_t qHash(const ImportPerson &value, size_t seed = 0);

struct AddResult
{
    qint64 added = 0;
    qint64 skipped = 0;
};
VELTO_RECORD(AddResult, (added, "added"), (skipped, "skipped"))

struct CampaignStats
{
    struct StepCount
    {
        QString stepId;
        qint64 reached = 0;
        qint64 replied = 0;
        friend bool operator==(const StepCount &, const StepCount &) = default;
    };
    // Unlike CampaignsSummary::Totals, this counts visits and likes and has no accepted or
    // replies.
    struct Totals
    {
        qint64 invites = 0;
        qint64 messages = 0;
        qint64 visits = 0;
        qint64 likes = 0;
    };

    QList<CampaignDay> days;
    QList<StepCount> steps;
    // Check that it is set before reading: absent totals are not totals of zero.
    std::optional<Totals> totals;
};
VELTO_RECORD(CampaignStats::StepCount, (stepId, "step_id"), (reached, "reached"),
             (replied, "replied"))
VELTO_RECORD(CampaignStats::Totals, (invites, "invites"), (messages, "messages"),
             (visits, "visits"), (likes, "likes"))
VELTO_RECORD(CampaignStats, (days, "days"), (steps, "steps"), (totals, "totals"))
size_t qHash(const CampaignStats::StepCount &value, size_t seed = 0);
