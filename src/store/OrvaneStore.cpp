/*
 * Holds one session's account data and keeps it in step with an OrvaneSource. A loop refreshes
 * everything a minute after the last refresh ended, while user actions call the source directly
 * and fold the answers into the same members, each change followed by a signal. A coroutine that
 * touches the store after a wait first takes a QPointer to it and tests that pointer on waking,
 * because the store may be destroyed meanwhile. Sends, creates and adds whose outcome is unknown
 * are settled by reading the data again, not by repeating the call. The members have no locks, so
 * all of this must run on one thread.
 */
#include "OrvaneStore.h"

#include "APIError.h"
#include "Badge.h"
#include "Clock.h"
#include "Dates.h"
#include "Failure.h"
#include "FirstFrame.h"
#include "LateAnswer.h"
#include "Notifier.h"
#include "StepAutosave.h"
#include "SupportChat.h"
#include "Text.h"
#include "UrlOpener.h"

#include <QLocale>
#include <QStringMatcher>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto refreshInterval = 60s;
constexpr auto linkedinCheckInterval = 3s;
// At 3 seconds apart, 200 checks give a sign-in about 10 minutes, plus the time the status calls
// take.
constexpr int linkedinChecks = 200;
constexpr qint64 historyDays = 364;

using PeriodTotals = QList<std::pair<qint64, CampaignsSummary>>;

// One concurrent summary call per day count; a failed one gives nothing.
QCoro::Task<PeriodTotals> periodTotals(std::shared_ptr<OrvaneSource> source, QSet<qint64> days)
{
    // A QSet has no fixed order; sorting makes the order of the calls and of the totals
    // predictable.
    QList<qint64> sorted(days.begin(), days.end());
    std::sort(sorted.begin(), sorted.end());
    // A QCoro task starts running when it is created, so every call is under way before the first
    // is awaited below. Awaiting inside the first loop would make them run one after another.
    std::vector<std::pair<qint64, QCoro::Task<CampaignsSummary>>> children;
    children.reserve(size_t(sorted.size()));
    for (const qint64 count : sorted)
        children.emplace_back(count, source->summary(count));
    PeriodTotals totals;
    for (auto &[count, child] : children) {
        // Caught per call, so one failure costs only its own period: if 7 fails while 30 and 90
        // succeed, the result holds 30 and 90.
        try {
            totals.append({count, co_await child});
        } catch (...) { }
    }
    co_return totals;
}

// One matcher for the whole inbox and no lower-cased copy of any field: a keystroke in the
// search runs this over every conversation.
bool fieldContains(const std::optional<QString> &field, const QStringMatcher &needle)
{
    // A missing field matches nothing. Position 0 is a match at the very start, hence >= 0.
    return field && needle.indexIn(*field) >= 0;
}

} // namespace

// The support chat is given m_source because the parameter has been moved from by then, so
// m_source must stay declared before m_support in the class.
OrvaneStore::OrvaneStore(std::shared_ptr<OrvaneSource> source, bool isDemo, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_isDemo(isDemo)
    , m_support(std::make_unique<SupportChat>(m_source, isDemo))
    , m_autosave(std::make_unique<StepAutosave>(*this))
{ }

OrvaneStore::~OrvaneStore()
{
    // The refresh loop shares this token and may be asleep when the store goes; cancelling it
    // makes the loop return at its next check.
    if (m_poller)
        m_poller->cancel();
    // The wait holds the store weakly and would end at its next check anyway; ending it now
    // leaves nothing asleep behind a dead store.
    if (m_linkedinWait)
        m_linkedinWait->cancel();
}

void OrvaneStore::start()
{
    m_support->start();
    // A token held here means a loop is running or waiting for the first frame, so a second
    // start() adds no second loop.
    if (m_poller)
        return;
    m_poller = makeCancellation();
    // The first frame shows nothing the first refresh brings (its answers come later anyway).
    FirstFrame::after(this, [this, poller = m_poller] {
        // Tests the captured token, not m_poller: after a stop() before the first frame the member
        // is null, and this token is the one that was cancelled.
        if (!poller->isCancelled())
            refreshLoop(this, poller);
    });
}

void OrvaneStore::stop()
{
    // A refresh still under way says nothing more to the desktop: the next store speaks now.
    m_stopped = true;
    m_support->stop();
    // The loop owns its own reference to the token, so emptying the member does not hide the
    // cancellation from it.
    if (auto poller = std::exchange(m_poller, nullptr))
        poller->cancel();
}

QCoro::Task<> OrvaneStore::refreshLoop(QPointer<OrvaneStore> store, Cancellation cancel)
{
    // The first refresh is not quiet, so a failing inbox is reported; the later ones pass true and
    // report it only when there is no inbox to show.
    if (store)
        co_await store->refresh(false);
    while (!cancel->isCancelled() && store) {
        // The pause begins when the previous refresh has ended, so refreshes do not pile up: one
        // that takes 5 seconds puts the next start 65 seconds after its own.
        co_await Clock::shared().sleep(refreshInterval, cancel);
        // A stopped loop must not refresh once more: the source may already speak for the
        // next session.
        if (cancel->isCancelled() || !store)
            co_return;
        co_await store->refresh(true);
    }
}

QCoro::Task<> OrvaneStore::refresh(bool quiet)
{
    // An overlapping refresh returns at once and does not wait for the one under way.
    if (m_refreshing)
        co_return;
    setRefreshing(true);
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;

    // All the calls are started before any is awaited, so a refresh takes about as long as its
    // slowest call. The answers are then applied in the fixed order below, each with its own
    // failure handling.
    auto inboxFetch = source->inbox();
    auto campaignsFetch = source->campaigns();
    auto statusFetch = source->status();
    // A period whose totals are on their way already (asked for by a screen) is not asked again.
    QSet<qint64> periodDays = m_wantedPeriods;
    // With 7 and 30 wanted and 30 already loading, only 7 is asked for here. Adding it to
    // m_summaryLoads keeps want() from asking for it a second time.
    periodDays.subtract(m_summaryLoads);
    m_summaryLoads.unite(periodDays);
    auto periodsFetch = periodTotals(source, periodDays);
    auto historyFetch = source->summary(historyDays);

    {
        std::optional<InboxPage> page;
        QString failure;
        try {
            page = co_await inboxFetch;
        } catch (...) {
            failure = Failure::text();
        }
        if (!self)
            co_return;
        if (page) {
            // Has to come before the loop that clears the unread count of the open conversation;
            // the other way round, a new reply in that conversation would not be announced.
            noticeNewReplies(page->items);
            for (auto &item : page->items) {
                // The open conversation counts as read here even while the server still reports
                // unread messages in it.
                if (m_selectedID && item.id == *m_selectedID)
                    item.unread = 0;
            }
            setInbox(std::move(page->items));
            m_unreadKnown = page->unreadKnown;
            Q_EMIT unreadKnownChanged();
            setError(std::nullopt);
        } else if (!quiet || m_inbox.isEmpty()) {
            // A quiet failure with an inbox on hand leaves the old list standing without an error.
            setError(failure);
        }
    }
    {
        // A failure here or in the status call keeps the previous value and says nothing.
        std::optional<QList<Campaign>> campaigns;
        try {
            campaigns = co_await campaignsFetch;
        } catch (...) { }
        if (!self)
            co_return;
        if (campaigns)
            setCampaigns(std::move(*campaigns));
    }
    {
        std::optional<LinkedinStatus> status;
        try {
            status = co_await statusFetch;
        } catch (...) { }
        if (!self)
            co_return;
        if (status)
            applyStatus(std::move(*status));
    }
    {
        const PeriodTotals totals = co_await periodsFetch;
        if (!self)
            co_return;
        // Days whose call failed are released as well, so that a later want() or refresh can ask
        // for them again.
        m_summaryLoads.subtract(periodDays);
        if (!totals.isEmpty()) {
            for (const auto &[days, summary] : totals)
                m_periods.insert(days, summary);
            Q_EMIT periodsChanged();
        }
    }
    {
        std::optional<CampaignsSummary> history;
        try {
            history = co_await historyFetch;
        } catch (...) { }
        if (!self)
            co_return;
        // Unlike the other parts, a failed history call clears the old value instead of keeping
        // it.
        m_history = std::move(history);
        Q_EMIT historyChanged();
    }
    // Reached even when every call failed: loaded means that a first round has finished, not that
    // it brought data.
    setLoaded(true);
    updateBadge();
    // Comes last, as it lets the next refresh in. The early returns above skip it only when the
    // store is gone.
    setRefreshing(false);
}

void OrvaneStore::applyStatus(LinkedinStatus status)
{
    // Warns once per spell: for the statuses reconnect, reconnect, connected, reconnect, the first
    // and the fourth notify. Only refresh() comes through here; refreshStatus() and the sign-in
    // wait call setStatus() directly and leave the warning flag as it is.
    const bool reconnect = status.status && *status.status == u"reconnect";
    setStatus(std::move(status));
    if (reconnect && !m_warnedReconnect) {
        m_warnedReconnect = true;
        notify(QStringLiteral("Reconnect your LinkedIn"),
               QStringLiteral("Sending has stopped until you sign in to LinkedIn again."),
               QStringLiteral("reconnect"));
    } else if (!reconnect) {
        m_warnedReconnect = false;
    }
}

namespace {

// Whether `latest` is a later message time than `known`; times that cannot be read count as
// later when they differ.
bool laterMessage(const QString &latest, const QString &known)
{
    const auto a = Dates::parse(latest);
    const auto b = Dates::parse(known);
    if (a && b)
        return *a > *b;
    return latest != known;
}

} // namespace

void OrvaneStore::noticeNewReplies(const QList<InboxItem> &items)
{
    // The latest message time of every conversation with unread replies.
    QHash<QString, QString> replying;
    for (const auto &item : items) {
        // Conversations without unread replies are left out, so they are neither announced nor
        // recorded. For a repeated id the first item counts.
        if (item.unread > 0 && !replying.contains(item.id))
            replying.insert(item.id, item.lastAt);
    }
    // On the first pass m_seenReplies is unset: replies that were already waiting at launch are
    // recorded below but not announced.
    if (m_seenReplies && !items.isEmpty()) {
        QSet<QString> announced;
        for (const auto &item : items) {
            const auto latest = replying.constFind(item.id);
            if (latest == replying.cend() || announced.contains(item.id))
                continue;
            // Once per message: again only when a later one has come in since.
            const auto seen = m_seenReplies->constFind(item.id);
            if (seen != m_seenReplies->cend() && !laterMessage(*latest, *seen))
                continue;
            // Keeps an id that appears twice in the list from notifying twice.
            announced.insert(item.id);
            const QString body = item.campaignName ? QStringLiteral("From ")
                    + Text::isolate(*item.campaignName) + QStringLiteral(". Open Velto to answer.")
                                                   : QStringLiteral("Open Velto to answer.");
            notify(Text::isolate(item.name()) + QStringLiteral(" replied"), body,
                   QStringLiteral("reply-") + item.id);
        }
    }
    // Set even when the first inbox is empty, so that the first reply to arrive after that is
    // announced.
    if (!m_seenReplies)
        m_seenReplies.emplace();
    // Entries are kept after a conversation has been read, so the same message is not announced
    // again if it turns unread later. With 10:00 recorded, another 10:00 changes nothing, while
    // 10:05 was announced above and now becomes the mark.
    for (auto latest = replying.cbegin(); latest != replying.cend(); ++latest) {
        const auto seen = m_seenReplies->find(latest.key());
        if (seen == m_seenReplies->end())
            m_seenReplies->insert(latest.key(), latest.value());
        else if (laterMessage(latest.value(), *seen))
            *seen = latest.value();
    }
}

void OrvaneStore::notify(const QString &title, const QString &body, const QString &identifier)
{
    if (!m_stopped)
        Notifier::shared().post(identifier, title, body);
}

void OrvaneStore::updateBadge()
{
    // The badge is shared by the whole app, so a stopped store must not overwrite the count of the
    // one that follows it.
    if (!m_stopped)
        Badge::shared().setCount(unreadCount());
}

QCoro::Task<> OrvaneStore::want(StatsPeriod period)
{
    const qint64 days = StatsPeriods::rawValue(period);
    // Read before the insert below, which would make it true in every case.
    const bool wanted = m_wantedPeriods.contains(days);
    // From now on each refresh() loads this period too, whatever becomes of the call made here.
    m_wantedPeriods.insert(days);
    // Nothing to do when the totals are held or on their way. A period that was wanted before but
    // whose call failed has neither, so it is asked for again.
    if ((wanted && m_periods.contains(days)) || m_summaryLoads.contains(days))
        co_return;
    m_summaryLoads.insert(days);
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;
    std::optional<CampaignsSummary> summary;
    try {
        summary = co_await source->summary(days);
    } catch (...) { }
    if (!self)
        co_return;
    // Released before the result is looked at, so a failed period does not stay blocked.
    m_summaryLoads.remove(days);
    if (!summary)
        co_return;
    m_periods.insert(days, std::move(*summary));
    Q_EMIT periodsChanged();
}

int OrvaneStore::unreadCount() const
{
    // Counts conversations, not messages: items with 3, 0 and 1 unread messages give 2.
    return int(std::count_if(m_inbox.cbegin(), m_inbox.cend(),
                             [](const InboxItem &item) { return item.unread > 0; }));
}

std::optional<CampaignsSummary> OrvaneStore::summary(StatsPeriod period) const
{
    // Empty until the first totals for this period have arrived; it does not start a load, which
    // is the work of want().
    const auto found = m_periods.constFind(StatsPeriods::rawValue(period));
    if (found == m_periods.cend())
        return std::nullopt;
    return *found;
}

// Inbox

QList<InboxItem> OrvaneStore::visibleInbox() const
{
    // Spaces and tabs only: a line break in the search text stays and has to match.
    const QString search = Text::trimSpacesAndTabs(m_search);
    const QStringMatcher needle(search, Qt::CaseInsensitive);
    QList<InboxItem> visible;
    for (const auto &item : m_inbox) {
        // Opening a conversation clears its unread count, so under a filter that looks at that
        // count the row would vanish as it is clicked. The selected item therefore passes any
        // filter, though it must still match the search.
        const bool isSelected = m_selectedID && item.id == *m_selectedID;
        if (!item.matches(m_filter) && !isSelected)
            continue;
        if (!search.isEmpty() && !fieldContains(item.personName, needle)
            && !fieldContains(item.title, needle) && !fieldContains(item.company, needle)
            && !fieldContains(item.campaignName, needle))
            continue;
        visible.append(item);
    }
    return visible;
}

std::optional<InboxItem> OrvaneStore::selected() const
{
    if (!m_selectedID)
        return std::nullopt;
    // The selected id can outlive its item, for instance when a refresh brings an inbox without
    // it; the result is then empty although m_selectedID is set.
    for (const auto &item : m_inbox) {
        if (item.id == *m_selectedID)
            return item;
    }
    return std::nullopt;
}

void OrvaneStore::open(std::optional<QString> conversationID)
{
    m_selectedID = conversationID;
    Q_EMIT selectedIDChanged();
    if (!conversationID)
        return;
    const QString id = *conversationID;
    const auto item = std::find_if(m_inbox.begin(), m_inbox.end(),
                                   [&](const InboxItem &entry) { return entry.id == id; });
    // An id that is not in the inbox stays selected, but is neither marked read nor loaded.
    if (item == m_inbox.end())
        return;
    if (item->unread > 0) {
        // Cleared here at once, without waiting for the server, so that the list and the badge
        // follow the click.
        item->unread = 0;
        Q_EMIT inboxChanged();
        updateBadge();
        // Runs from the event loop after open() has returned; with this as context, the timer is
        // dropped if the store dies first. Letting go of the returned QCoro task does not stop the
        // call.
        QTimer::singleShot(0, this, [this, id] { (void)m_source->markRead(id); });
    }
    // A thread already held is shown as it is and not loaded again here.
    if (!m_threads.contains(id))
        QTimer::singleShot(0, this, [this, id] { (void)loadThread(id); });
}

QCoro::Task<> OrvaneStore::loadThread(QString conversationID)
{
    // One load per conversation at a time, as quick clicks could queue several.
    if (m_threadLoads.contains(conversationID))
        co_return;
    m_threadLoads.insert(conversationID);
    setThreadError(conversationID, std::nullopt);
    // Remembers how often this thread has been written. If it is 3 here and a reply makes it 4
    // during the wait, the answer is dropped below. A conversation not yet counted gives 0.
    const quint64 writes = m_threadWrites.value(conversationID);
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;
    std::optional<QList<ChatMessage>> messages;
    try {
        messages = co_await source->messages(conversationID);
    } catch (...) { }
    if (!self)
        co_return;
    m_threadLoads.remove(conversationID);
    // A reply that landed meanwhile brought a newer thread: this answer is out of date, and its
    // failure no longer true.
    if (writes != m_threadWrites.value(conversationID))
        co_return;
    if (messages) {
        m_threads.insert(conversationID, std::move(*messages));
        threadWritten(conversationID);
        Q_EMIT threadsChanged();
    } else {
        setThreadError(conversationID, QStringLiteral("The conversation could not be read."));
    }
}

void OrvaneStore::threadWritten(const QString &conversationID)
{
    // Must follow every write to m_threads; otherwise a loadThread() still waiting would put its
    // older answer over the newer thread.
    ++m_threadWrites[conversationID];
}

QCoro::Task<bool> OrvaneStore::send(QString text, QString conversationID)
{
    const QString trimmed = Text::trimWhiteSpace(text);
    // There is one sending flag for the whole store, so a send to another conversation is refused
    // too while one is out.
    if (trimmed.isEmpty() || m_sending)
        co_return false;
    setSending(true);
    setThreadNote(conversationID, std::nullopt);
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;
    // The time and the known ids are taken before the call: the check after a lost answer needs
    // both to tell our message from older ones with the same text. If the thread was not loaded
    // the ids are empty, and only the time rules out old messages.
    const QDateTime start = Clock::shared().now();
    QSet<QString> before;
    for (const auto &message : m_threads.value(conversationID))
        before.insert(message.id);
    std::optional<QList<ChatMessage>> thread;
    QString failure;
    bool unknown = false;
    try {
        thread = co_await source->reply(conversationID, trimmed);
    } catch (...) {
        // Both questions have to be asked inside the catch block, where the exception is still
        // being handled.
        failure = Failure::text();
        unknown = Failure::outcomeUnknown();
    }
    // With the store gone there is nothing to update, but the caller still learns whether the
    // reply was accepted.
    if (!self)
        co_return thread.has_value();
    bool late = false;
    // Only an unknown outcome is worth a second look; a plain refusal goes straight to the error
    // below.
    if (!thread && unknown) {
        // The message may have gone out all the same: a second send would reach the person
        // twice. Ours, with that text, new since the call, means it went.
        std::optional<QList<ChatMessage>> reread;
        try {
            reread = co_await source->messages(conversationID);
        } catch (...) { }
        if (!self)
            co_return false;
        if (reread) {
            late = std::any_of(reread->cbegin(), reread->cend(), [&](const ChatMessage &message) {
                return message.mine && !before.contains(message.id)
                    && Text::trimWhiteSpace(message.text) == trimmed
                    && LateAnswer::madeSince(message.at, start);
            });
            if (late) {
                // From here on a late success is treated like a normal one, apart from the note
                // set below.
                thread = std::move(reread);
            } else {
                // Our message is not in it, but it is still the newest thread available, so it is
                // kept while the send is reported as failed.
                m_threads.insert(conversationID, std::move(*reread));
                threadWritten(conversationID);
                Q_EMIT threadsChanged();
            }
        }
    }
    if (!thread) {
        setThreadError(conversationID,
                       failure.isEmpty() ? QStringLiteral("That did not send.") : failure);
        setSending(false);
        co_return false;
    }
    m_threads.insert(conversationID, std::move(*thread));
    threadWritten(conversationID);
    Q_EMIT threadsChanged();
    if (late)
        setThreadNote(conversationID, LateAnswer::sent);
    const auto item = std::find_if(m_inbox.cbegin(), m_inbox.cend(), [&](const InboxItem &entry) {
        return entry.id == conversationID;
    });
    if (item != m_inbox.cend()) {
        // Copied before the erase, which makes the iterator invalid.
        InboxItem moved = *item;
        // Moves the conversation to the top with the current time, so the list is right before the
        // next refresh brings the server's own stamp.
        moved.lastAt = Dates::stamp(Clock::shared().now());
        m_inbox.erase(item);
        m_inbox.prepend(std::move(moved));
        Q_EMIT inboxChanged();
    }
    setThreadError(conversationID, std::nullopt);
    setSending(false);
    co_return true;
}

// Campaigns and people

std::optional<Campaign> OrvaneStore::campaign(const std::optional<QString> &id) const
{
    if (!id)
        return std::nullopt;
    for (const auto &campaign : m_campaigns) {
        if (campaign.id == *id)
            return campaign;
    }
    return std::nullopt;
}

void OrvaneStore::apply(Campaign campaign)
{
    // Replaces the listed campaign with the same id, or puts a new one at the top.
    const auto old = std::find_if(m_campaigns.begin(), m_campaigns.end(),
                                  [&](const Campaign &entry) { return entry.id == campaign.id; });
    if (old == m_campaigns.end()) {
        m_campaigns.prepend(std::move(campaign));
    } else {
        // An answer may come without activity or recent replies; the values already held are then
        // carried over, so an edit does not blank them.
        if (!campaign.activity)
            campaign.activity = old->activity;
        if (!campaign.recentReplies)
            campaign.recentReplies = old->recentReplies;
        *old = std::move(campaign);
    }
    Q_EMIT campaignsChanged();
}

bool OrvaneStore::applyIfHeld(Campaign campaign)
{
    // Returns false and changes nothing when the campaign has left the list, where apply() would
    // add it again. The this-> is needed because the parameter hides the method of the same name.
    if (!campaign.id.isEmpty() && !this->campaign(campaign.id))
        return false;
    apply(std::move(campaign));
    return true;
}

QCoro::Task<> OrvaneStore::run(QString campaignID, bool running)
{
    // Differs from setRunning() in two ways: a failure is thrown to the caller instead of being
    // put in m_campaignError, and the whole answered campaign is taken over, not just its status.
    markBusy(campaignID, true);
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;
    Campaign campaign;
    try {
        campaign = co_await source->setRunning(campaignID, running);
    } catch (...) {
        // The mark has to go before the rethrow, or the campaign would stay busy after a failure.
        if (self)
            markBusy(campaignID, false);
        throw;
    }
    if (!self)
        co_return;
    // Deleted while the start or pause was out: the answer does not bring it back.
    applyIfHeld(std::move(campaign));
    markBusy(campaignID, false);
}

QCoro::Task<> OrvaneStore::setRunning(Campaign campaign, bool running)
{
    // Takes its failures itself, for callers that have no place to catch them.
    const QString id = campaign.id;
    markBusy(id, true);
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;
    std::optional<Campaign> answer;
    QString failure;
    try {
        answer = co_await source->setRunning(id, running);
    } catch (...) {
        failure = Failure::text();
    }
    if (!self)
        co_return;
    if (answer) {
        const auto listed
            = std::find_if(m_campaigns.begin(), m_campaigns.end(),
                           [&](const Campaign &entry) { return entry.id == answer->id; });
        // Only the status is copied, so the other fields keep the values they have in the list. A
        // campaign deleted meanwhile is not found and not added back.
        if (listed != m_campaigns.end()) {
            listed->status = answer->status;
            Q_EMIT campaignsChanged();
        }
        // A success clears the error left by an earlier attempt.
        reportCampaign(std::nullopt);
    } else {
        reportCampaign(failure);
    }
    markBusy(id, false);
}

QCoro::Task<> OrvaneStore::rename(QString campaignID, QString name)
{
    // A blank name is ignored without an error. A failed call is thrown to the caller, and the
    // listed name stays as it was.
    const QString trimmed = Text::trimWhiteSpace(name);
    if (trimmed.isEmpty())
        co_return;
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;
    Campaign campaign = co_await source->updateCampaign(campaignID, trimmed, std::nullopt);
    if (self)
        applyIfHeld(std::move(campaign));
}

QCoro::Task<std::pair<Campaign, bool>> OrvaneStore::createChecked(QString name,
                                                                  QList<CampaignStep> steps)
{
    // Creates a campaign and returns it with a flag that is true when the answer was lost but the
    // campaign was then found on the server. When neither gives a campaign, the original exception
    // is thrown.
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;
    const QDateTime start = Clock::shared().now();
    QSet<QString> before;
    for (const auto &listed : m_campaigns)
        before.insert(listed.id);
    std::optional<Campaign> made;
    std::exception_ptr failure;
    bool unknown = false;
    try {
        made = co_await source->createCampaign(name, std::move(steps));
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the exception is kept here and
        // rethrown once the list has been read again.
        failure = std::current_exception();
        unknown = Failure::outcomeUnknown();
    }
    if (!failure) {
        // Needed only on this path: a campaign found after a lost answer is already in the list
        // that reread() stored.
        if (self)
            apply(*made);
        co_return std::pair(*made, false);
    }
    if (!unknown || !self)
        std::rethrow_exception(failure);
    // No key makes a second create harmless: look for this one before anyone tries again.
    const auto listed = co_await reread();
    if (!self || !listed)
        std::rethrow_exception(failure);
    // A match needs the same name, an id that was not listed before the call, and a fitting
    // creation time. The name alone is not enough, as an older campaign may share it.
    const auto found = std::find_if(listed->cbegin(), listed->cend(), [&](const Campaign &entry) {
        return entry.name == name && !before.contains(entry.id)
            && LateAnswer::madeSince(entry.createdAt, start);
    });
    if (found == listed->cend())
        std::rethrow_exception(failure);
    co_return std::pair(*found, true);
}

QCoro::Task<Campaign> OrvaneStore::createCampaign(QString name, QList<CampaignStep> steps)
{
    // Taken before the wait, because the signal below may only be sent by a store that still
    // exists.
    QPointer<OrvaneStore> self(this);
    auto [made, late] = co_await createChecked(std::move(name), std::move(steps));
    if (self && late)
        Q_EMIT cameLate(made.id, LateAnswer::created);
    co_return made;
}

QCoro::Task<Campaign> OrvaneStore::duplicate(Campaign campaign)
{
    QList<CampaignStep> steps;
    for (const auto &step : campaign.currentSteps())
        steps.append(step.reissued());
    // The signal below carries the id of the campaign that was copied, not the id of the copy,
    // unlike in createCampaign().
    QPointer<OrvaneStore> self(this);
    auto [copy, late]
        = co_await createChecked(campaign.name + QStringLiteral(" (copy)"), std::move(steps));
    if (self && late)
        Q_EMIT cameLate(campaign.id, LateAnswer::duplicated);
    co_return copy;
}

QCoro::Task<> OrvaneStore::duplicateReporting(Campaign campaign)
{
    QPointer<OrvaneStore> self(this);
    std::optional<QString> failure;
    try {
        co_await duplicate(std::move(campaign));
    } catch (...) {
        failure = Failure::text();
    }
    // An empty failure clears the previous campaign error, so success and failure end in the same
    // call.
    if (self)
        reportCampaign(failure);
}

QCoro::Task<> OrvaneStore::deleteCampaign(QString campaignID)
{
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;
    std::exception_ptr failure;
    try {
        co_await source->deleteCampaign(campaignID);
    } catch (...) {
        // Gone already, for instance by a delete whose answer was lost: what was asked for.
        if (Failure::status() != 404)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    // The campaign leaves the list only once the server has confirmed, or answered 404; after any
    // other failure it stays.
    if (!self)
        co_return;
    m_campaigns.removeIf([&](const Campaign &entry) { return entry.id == campaignID; });
    m_autosave->clear(campaignID);
    Q_EMIT campaignsChanged();
}

QCoro::Task<> OrvaneStore::stopPerson(QString campaignPersonID)
{
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;
    // A failure here goes to the caller and skips the reload, which is there to bring the changed
    // campaign figures.
    co_await source->stopPerson(campaignPersonID);
    if (self)
        co_await reloadCampaigns();
}

QCoro::Task<std::optional<AddResult>> OrvaneStore::add(PeopleChoice choice, QString campaignID)
{
    // The pointers taken from choice point into this coroutine's own parameter, which lives until
    // the coroutine ends. Each kind returns empty without a call when it holds nothing to add.
    if (const auto *leads = std::get_if<PeopleChoice::Leads>(&choice.value)) {
        if (leads->ids.isEmpty())
            co_return std::nullopt;
        co_return co_await addLeads(campaignID, QStringList(leads->ids.begin(), leads->ids.end()));
    }
    if (const auto *file = std::get_if<PeopleChoice::File>(&choice.value)) {
        if (file->people.isEmpty())
            co_return std::nullopt;
        co_return co_await importPeople(campaignID, file->people, file->name);
    }
    if (const auto *links = std::get_if<PeopleChoice::Links>(&choice.value)) {
        if (links->people.isEmpty())
            co_return std::nullopt;
        co_return co_await importPeople(campaignID, links->people, QStringLiteral("pasted links"));
    }
    if (const auto *linkedin = std::get_if<PeopleChoice::Linkedin>(&choice.value)) {
        if (!linkedin->source.usable())
            co_return std::nullopt;
        co_return co_await importFromLinkedin(campaignID, linkedin->source);
    }
    co_return std::nullopt;
}

QCoro::Task<AddResult> OrvaneStore::addLeads(QString campaignID, QStringList leadIDs)
{
    const auto source = m_source;
    // Counted before the list is moved into the call. The call starts while the arguments of
    // added() are being built; added() then reads the old total before its first wait, so no
    // refresh can change it in between.
    const qint64 count = leadIDs.size();
    co_return co_await added(campaignID, count, source->addLeads(campaignID, std::move(leadIDs)));
}

QCoro::Task<AddResult> OrvaneStore::importPeople(QString campaignID, QList<ImportPerson> people,
                                                 QString fileName)
{
    const auto source = m_source;
    const qint64 count = people.size();
    co_return co_await added(
        campaignID, count,
        source->importPeople(campaignID, std::move(people), std::move(fileName)));
}

QCoro::Task<AddResult> OrvaneStore::importFromLinkedin(QString campaignID, LinkedinImport spec)
{
    const auto source = m_source;
    // How many people a LinkedIn import covers is not known in advance, so the count is 0 and a
    // late answer reports none as left out.
    co_return co_await added(campaignID, 0,
                             source->importFromLinkedin(campaignID, std::move(spec)));
}

QCoro::Task<AddResult> OrvaneStore::added(QString campaignID, qint64 count,
                                          QCoro::Task<AddResult> call)
{
    QPointer<OrvaneStore> self(this);
    // A campaign that is not in the list has no earlier total to compare with; a lost answer is
    // then thrown as a failure.
    const auto held = campaign(campaignID);
    const std::optional<qint64> before
        = held ? std::optional<qint64>(held->counts.total) : std::nullopt;
    std::optional<AddResult> result;
    std::exception_ptr failure;
    bool unknown = false;
    try {
        result = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
        unknown = Failure::outcomeUnknown();
    }
    if (!failure) {
        // The campaign totals come from the server, so the list is read again before the caller
        // gets its result.
        if (self)
            co_await reloadCampaigns();
        co_return *result;
    }
    if (!unknown || !self || !before)
        std::rethrow_exception(failure);
    // The same people posted again would be added twice: a count grown since the call says
    // the add went through.
    const auto listed = co_await reread();
    if (!self || !listed)
        std::rethrow_exception(failure);
    const auto now = std::find_if(listed->cbegin(), listed->cend(),
                                  [&](const Campaign &entry) { return entry.id == campaignID; });
    // An unchanged total is no proof that the add went through, so the original failure stands.
    if (now == listed->cend() || now->counts.total <= *before)
        std::rethrow_exception(failure);
    // With 30 people sent and a total going from 40 to 65, the result is 25 and 5. If the total
    // grew by 35, the second number is held at 0 instead of becoming -5.
    const qint64 growth = now->counts.total - *before;
    Q_EMIT cameLate(campaignID, LateAnswer::added);
    co_return AddResult{growth, std::max<qint64>(0, count - growth)};
}

QCoro::Task<> OrvaneStore::reloadCampaigns()
{
    (void)co_await reread();
}

QCoro::Task<std::optional<QList<Campaign>>> OrvaneStore::reread()
{
    // Stores the fresh list and also returns it, so a caller can search exactly what the server
    // sent. On failure the held list stays and the result is empty.
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;
    std::optional<QList<Campaign>> campaigns;
    try {
        campaigns = co_await source->campaigns();
    } catch (...) { }
    if (self && campaigns)
        setCampaigns(*campaigns);
    co_return campaigns;
}

// LinkedIn account

QCoro::Task<LinkedinLoginStep> OrvaneStore::loginLinkedin(QString username, QString password)
{
    const QString timezone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    const QLocale::Territory territory = QLocale().territory();
    std::optional<QString> country;
    // A locale without a territory has no country code to send, so the country is left out.
    if (territory != QLocale::AnyTerritory)
        country = QLocale::territoryToCode(territory);
    const auto source = m_source;
    co_return co_await source->loginLinkedin(std::move(username), std::move(password), timezone,
                                             country);
}

QCoro::Task<> OrvaneStore::startLinkedinConnect(std::optional<QUrl> page)
{
    QPointer<OrvaneStore> self(this);
    // A page passed in by the caller is used as it is; only without one is the backend asked.
    if (!page) {
        const auto source = m_source;
        page = co_await source->connectLinkedin(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        if (!self)
            co_return;
    }
    // The page comes from the backend: only an https page is handed to the desktop, and a
    // browser that does not open is reported instead of waiting for a sign-in nobody can do.
    if (!UrlOpener::isSecurePage(*page))
        throw APIError(0, std::nullopt, QStringLiteral("LinkedIn did not give a sign-in link."));
    const QString notOpened
        = QStringLiteral("The LinkedIn sign-in page could not be opened in your browser.");
    const Cancellation wait = makeCancellation();
    // The desktop may only say later that no browser came up: the wait for a sign-in in that
    // browser then ends, instead of running its course for nothing.
    const auto shown = [self, wait, notOpened](bool ok) {
        // Acts only while this attempt is the current one: a newer attempt has put another token
        // in m_linkedinWait, and its wait must not be ended by the failure of an older browser
        // launch.
        if (ok || !self || self->m_linkedinWait != wait || wait->isCancelled())
            return;
        wait->cancel();
        self->setAwaitingLinkedin(false);
        self->report(notOpened);
    };
    // Opened before the earlier wait is cancelled, so when this throws, a sign-in already being
    // waited for goes on.
    if (!UrlOpener::shared().open(*page, shown))
        throw APIError(0, std::nullopt, notOpened);
    // A cancelled loop returns without touching the awaiting flag, so it cannot clear the one set
    // for the new attempt.
    if (m_linkedinWait)
        m_linkedinWait->cancel();
    setAwaitingLinkedin(true);
    m_linkedinWait = wait;
    linkedinWaitLoop(this, m_linkedinWait);
}

QCoro::Task<> OrvaneStore::linkedinWaitLoop(QPointer<OrvaneStore> store, Cancellation cancel)
{
    for (int attempt = 0; attempt < linkedinChecks; ++attempt) {
        // Sleeps before each check, the first included, as nobody has signed in the moment the
        // page opens.
        co_await Clock::shared().sleep(linkedinCheckInterval, cancel);
        if (!store || cancel->isCancelled())
            co_return;
        // Fetched anew on each round through the store, which may have gone during the sleep; the
        // copy keeps the source alive during the call.
        const auto source = store->m_source;
        std::optional<LinkedinStatus> status;
        try {
            status = co_await source->status();
        } catch (...) { }
        if (!store)
            co_return;
        if (status)
            store->setStatus(std::move(*status));
        // Looks at the stored status, not just this answer, so a connection first seen by
        // refresh() ends the wait too, even if this call failed.
        const bool connected = store->m_status && store->m_status->connected;
        // The last attempt, number 199, ends the wait without an error; m_linkedinWait is not
        // emptied, and cancelling it later has no effect on a finished loop.
        if (connected || attempt == linkedinChecks - 1) {
            store->setAwaitingLinkedin(false);
            co_return;
        }
    }
}

QCoro::Task<> OrvaneStore::refreshStatus()
{
    QPointer<OrvaneStore> self(this);
    const auto source = m_source;
    std::optional<LinkedinStatus> status;
    try {
        status = co_await source->status();
    } catch (...) { }
    // A failed call keeps the last known status and reports nothing.
    if (self && status)
        setStatus(std::move(*status));
}

// Setters

void OrvaneStore::setStatus(std::optional<LinkedinStatus> status)
{
    // The plain setters below signal on every call, even when the value has not changed, so a
    // listener must not take the signal as proof of a difference.
    m_status = std::move(status);
    Q_EMIT statusChanged();
}

void OrvaneStore::setFilter(InboxFilter filter)
{
    m_filter = filter;
    Q_EMIT filterChanged();
}

void OrvaneStore::setSearch(QString search)
{
    m_search = std::move(search);
    Q_EMIT searchChanged();
}

void OrvaneStore::setLinkedinSignIn(bool shown)
{
    m_linkedinSignIn = shown;
    Q_EMIT linkedinSignInChanged();
}

void OrvaneStore::setInbox(QList<InboxItem> inbox)
{
    m_inbox = std::move(inbox);
    Q_EMIT inboxChanged();
}

void OrvaneStore::setCampaigns(QList<Campaign> campaigns)
{
    m_campaigns = std::move(campaigns);
    Q_EMIT campaignsChanged();
}

void OrvaneStore::report(QString failure)
{
    setError(std::move(failure));
}

void OrvaneStore::reportCampaign(std::optional<QString> failure)
{
    // Kept apart from m_error, which refresh() clears whenever an inbox arrives; a campaign
    // failure therefore survives the next refresh.
    m_campaignError = std::move(failure);
    Q_EMIT campaignErrorChanged();
}

void OrvaneStore::setThreadNote(const QString &conversationID, std::optional<QString> text)
{
    // Clearing a note that is not there sends no signal; send() does this at the start of each
    // message.
    if (text)
        m_threadNotes.insert(conversationID, *text);
    else if (!m_threadNotes.remove(conversationID))
        return;
    Q_EMIT threadNotesChanged();
}

void OrvaneStore::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void OrvaneStore::setLoaded(bool loaded)
{
    m_loaded = loaded;
    Q_EMIT loadedChanged();
}

void OrvaneStore::setRefreshing(bool refreshing)
{
    m_refreshing = refreshing;
    Q_EMIT refreshingChanged();
}

void OrvaneStore::setSending(bool sending)
{
    m_sending = sending;
    Q_EMIT sendingChanged();
}

void OrvaneStore::setAwaitingLinkedin(bool awaiting)
{
    m_awaitingLinkedin = awaiting;
    Q_EMIT awaitingLinkedinChanged();
}

void OrvaneStore::markBusy(const QString &campaignID, bool busy)
{
    // The marks do not add up: one call with false clears the campaign, however many calls with
    // true came before.
    if (busy)
        m_busyCampaigns.insert(campaignID);
    else
        m_busyCampaigns.remove(campaignID);
    Q_EMIT busyCampaignsChanged();
}

void OrvaneStore::setThreadError(const QString &conversationID, std::optional<QString> text)
{
    // Errors are kept per conversation, so a failure in one thread does not show in another. An
    // empty text removes the entry.
    if (text)
        m_threadErrors.insert(conversationID, *text);
    else
        m_threadErrors.remove(conversationID);
    Q_EMIT threadErrorsChanged();
}
