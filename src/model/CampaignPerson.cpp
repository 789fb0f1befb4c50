/*
 * Turns the raw state, step position and next time of a person in a campaign into the words and
 * tabs the people list shows. A state other than "queued" decides the label alone; a queued person
 * is described by the step before the current position, or by when the sequence starts. It also
 * decides which leads can be used.
 */
#include "CampaignPerson.h"

#include "Clock.h"
#include "Dates.h"

std::optional<QString> CampaignPerson::role() const
{
    return roleLine(title, company);
}

// An unlisted state reads "Stopped", in line with the fallback in peopleGroup. "expired" has its
// own label here but shares the stopped group there.
QString CampaignPerson::stateLabel() const
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("queued"), QStringLiteral("Waiting to start")},
        {QStringLiteral("invited"), QStringLiteral("Request sent")},
        {QStringLiteral("accepted"), QStringLiteral("Accepted")},
        {QStringLiteral("messaged"), QStringLiteral("Messaged")},
        {QStringLiteral("replied"), QStringLiteral("Replied")},
        {QStringLiteral("finished"), QStringLiteral("Finished")},
        {QStringLiteral("expired"), QStringLiteral("Request expired")},
    };
    return labels.value(state, QStringLiteral("Stopped"));
}

QString CampaignPerson::whereLabel(const QList<CampaignStep> &steps) const
{
    if (state != u"queued")
        return stateLabel();
    // No value comes back for an absent or unreadable time, so both lead to the wording without a
    // time.
    const auto next = Dates::parse(nextAt);
    // The label names the step before the position: with three steps, 1 describes the first and 3
    // the last. An absent index, 0 or 4 falls through to the start wording, which also keeps the
    // lookup in range.
    if (stepIndex && *stepIndex >= 1 && *stepIndex <= steps.size()) {
        QString label;
        switch (steps.at(*stepIndex - 1).type) {
        case StepType::visit:
            label = QStringLiteral("Profile visited");
            break;
        case StepType::like:
            label = QStringLiteral("Post liked");
            break;
        case StepType::invite:
            label = QStringLiteral("Request sent");
            break;
        case StepType::message:
            label = QStringLiteral("Messaged");
            break;
        }
        if (!next)
            return label;
        return label + QStringLiteral(" \u00B7 next ") + Dates::ahead(*next);
    }
    // The limit is in milliseconds. A start 60 seconds away or less, or already past, reads
    // "Starting soon", even after an error.
    if (next && Clock::shared().now().msecsTo(*next) > 60'000)
        return (lastError ? QStringLiteral("Retrying ") : QStringLiteral("Starts "))
            + Dates::ahead(*next);
    return QStringLiteral("Starting soon");
}

size_t qHash(const CampaignPerson &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}

PeopleGroup peopleGroup(const QString &state)
{
    if (state == u"queued")
        return PeopleGroup::waiting;
    if (state == u"invited" || state == u"accepted")
        return PeopleGroup::requested;
    if (state == u"messaged")
        return PeopleGroup::messaged;
    if (state == u"replied")
        return PeopleGroup::replied;
    if (state == u"finished")
        return PeopleGroup::finished;
    return PeopleGroup::stopped;
}

std::optional<QString> Lead::role() const
{
    return roleLine(personTitle, companyName);
}

// A missing link and an empty one both rule the lead out, whatever its status.
bool Lead::eligible() const
{
    return linkedinUrl && !linkedinUrl->isEmpty() && status != u"dismissed"
        && status != u"filtered";
}

size_t qHash(const Lead &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}

size_t qHash(const ImportPerson &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}

size_t qHash(const CampaignStats::StepCount &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}
