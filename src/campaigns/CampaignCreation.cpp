/*
 * Runs the creation of a campaign as one coroutine: save or update the draft, add people, launch.
 * Each confirmed step is recorded in a member, so a retry skips what is already done. After each
 * wait the coroutine checks that this object is alive, then that the store is. Success reaches the
 * host through tell(), at most once; failure goes through fail() to the sheet, or to the store
 * when the sheet has gone.
 */
#include "CampaignCreation.h"

#include "Failure.h"
#include "OrvaneStore.h"

QString campaignName(const QString &typed)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype from = 0;
    qsizetype to = typed.size();
    while (from < to && blank(typed.at(from)))
        ++from;
    while (to > from && blank(typed.at(to - 1)))
        --to;
    // For a tab, a space, "Spring" and a space, from is 2 and to is 8, which leaves the six
    // letters. A name of blanks only ends with from equal to to and gives an empty string.
    return typed.mid(from, to - from);
}

QString CampaignCreation::addingText(const PeopleChoice &people)
{
    if (std::holds_alternative<PeopleChoice::Linkedin>(people.value))
        return fetchingText;
    return QStringLiteral("Adding ") + QString::number(people.count()) + QStringLiteral(" people…");
}

CampaignCreation::CampaignCreation(OrvaneStore &store, Created onCreated, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_onCreated(std::move(onCreated))
{ }

QCoro::Task<> CampaignCreation::create(QString name, QList<CampaignStep> steps, PeopleChoice people,
                                       bool launch)
{
    if (m_running || !m_store)
        co_return;
    QPointer<CampaignCreation> self(this);
    const QPointer<OrvaneStore> store = m_store;
    const auto source = store->source();
    const QString trimmed = campaignName(name);
    m_running = true;
    m_error.reset();
    Q_EMIT changed();

    Campaign campaign;
    // A failure of any call ends the run there; what was made before it stays.
    try {
        if (!m_saved) {
            setWorking(savingText);
            // Looked for first when its answer is lost: a second try would make two.
            campaign = co_await store->createCampaign(trimmed, steps);
            if (!self || !carryOn())
                co_return;
            // Recorded as soon as the draft exists, so that a failure while adding people or
            // launching leads to a retry on this draft and not to a second one.
            m_saved = campaign;
            m_sentName = trimmed;
            m_sentSteps = steps;
        } else {
            campaign = *m_saved;
            // The draft must start with what the review page showed, not with what the first
            // attempt sent.
            if (steps != m_sentSteps || trimmed != m_sentName) {
                setWorking(savingText);
                // The name goes along only when it differs from the one last confirmed; the steps
                // are sent either way.
                const std::optional<QString> rename
                    = trimmed != m_sentName ? std::optional(trimmed) : std::nullopt;
                Campaign updated = co_await source->updateCampaign(campaign.id, rename, steps);
                if (!self || !carryOn())
                    co_return;
                store->applyIfHeld(std::move(updated));
                m_sentName = trimmed;
                m_sentSteps = steps;
            }
        }
        // Skipped for an empty choice and for the one already added. A different choice on a retry
        // is added on top of the earlier people.
        if (people.count() > 0 && m_added != people) {
            setWorking(addingText(people));
            co_await store->add(people, campaign.id);
            if (!self || !carryOn())
                co_return;
            m_added = people;
        }
        if (launch) {
            setWorking(launchingText);
            co_await store->run(campaign.id, true);
            if (!self || !carryOn())
                co_return;
        }
    } catch (...) {
        if (self)
            fail(Failure::text());
        co_return;
    }

    // Cleared before the host is told. If the host closes the sheet in that call, outliveSheet()
    // finds nothing running and the object goes with its sheet.
    m_running = false;
    setWorking(std::nullopt);
    tell(store->campaign(campaign.id).value_or(campaign));
    // The host's callback may have destroyed this object.
    if (!self)
        co_return;
    Q_EMIT finished();
    if (self && m_orphan)
        deleteLater();
}

// Reads members, so callers test their own QPointer to this object first.
bool CampaignCreation::carryOn()
{
    if (m_store)
        return true;
    // The session ended under the run: nothing is left to work for.
    m_running = false;
    m_working.reset();
    Q_EMIT changed();
    return false;
}

void CampaignCreation::setWorking(std::optional<QString> text)
{
    m_working = std::move(text);
    Q_EMIT changed();
}

void CampaignCreation::fail(const QString &description)
{
    m_running = false;
    m_working.reset();
    // With a draft saved, "No connection" becomes "Saved as a draft. No connection", which tells
    // the user that the work is not lost.
    m_error = m_saved ? draftPrefix + description : description;
    if (m_orphan) {
        if (m_store)
            m_store->reportCampaign(*m_error);
        deleteLater();
    }
    Q_EMIT changed();
}

void CampaignCreation::tell(const Campaign &campaign)
{
    if (m_told)
        return;
    m_told = true;
    // The host may close what holds this object; nothing here is touched after the call.
    const Created onCreated = m_onCreated;
    if (onCreated)
        onCreated(campaign);
}

void CampaignCreation::clearError()
{
    if (!m_error)
        return;
    m_error.reset();
    Q_EMIT changed();
}

void CampaignCreation::handOver()
{
    if (!m_saved || !m_store)
        return;
    tell(m_store->campaign(m_saved->id).value_or(*m_saved));
}

bool CampaignCreation::outliveSheet()
{
    if (!m_running || !m_store)
        return false;
    m_orphan = true;
    // The new parent keeps the sheet's destruction from taking this object along, and ties its
    // life to the store instead.
    setParent(m_store);
    return true;
}
