#pragma once

#include "CancelToken.h"
#include "OrvaneSource.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

class StepAutosave;
class SupportChat;

// Everything the main window shows for one session, and every user action on it. Lives on the
// main thread; screens read its fields, repaint on its signals and change account data only
// through its operations (or through source() for the calls that change no store state).
// Every assignment to a published field emits its signal, changed or not.
class OrvaneStore : public QObject
{
    Q_OBJECT
public:
    using Periods = QMap<qint64, CampaignsSummary>;
    using Threads = QMap<QString, QList<ChatMessage>>;
    using ThreadErrors = QMap<QString, QString>;

private:
    Q_PROPERTY(QList<InboxItem> inbox READ inbox NOTIFY inboxChanged)
    Q_PROPERTY(bool unreadKnown READ unreadKnown NOTIFY unreadKnownChanged)
    Q_PROPERTY(QList<Campaign> campaigns READ campaigns NOTIFY campaignsChanged)
    Q_PROPERTY(
        std::optional<LinkedinStatus> status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(Periods periods READ periods NOTIFY periodsChanged)
    Q_PROPERTY(std::optional<CampaignsSummary> history READ history NOTIFY historyChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorChanged)
    Q_PROPERTY(InboxFilter filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(std::optional<QString> selectedID READ selectedID NOTIFY selectedIDChanged)
    Q_PROPERTY(Threads threads READ threads NOTIFY threadsChanged)
    Q_PROPERTY(ThreadErrors threadErrors READ threadErrors NOTIFY threadErrorsChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(QSet<QString> busyCampaigns READ busyCampaigns NOTIFY busyCampaignsChanged)
    Q_PROPERTY(bool awaitingLinkedin READ awaitingLinkedin NOTIFY awaitingLinkedinChanged)
    Q_PROPERTY(bool linkedinSignIn READ linkedinSignIn WRITE setLinkedinSignIn NOTIFY
                   linkedinSignInChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY inboxChanged)

public:
    // Makes the store and its support chat over the same source; starts nothing.
    OrvaneStore(std::shared_ptr<OrvaneSource> source, bool isDemo, QObject *parent = nullptr);
    ~OrvaneStore() override;

    // Session
    [[nodiscard]] bool isDemo() const { return m_isDemo; }
    [[nodiscard]] const std::shared_ptr<OrvaneSource> &source() const { return m_source; }
    [[nodiscard]] SupportChat &support() const { return *m_support; }
    // Starts the support chat's checks and the refresh loop: one full refresh at once, then a
    // quiet one 60 s after each refresh ends.
    void start();
    // Retires the store before it is dropped: the support chat's checks and the refresh loop end
    // without another pass. A running LinkedIn connect wait goes on.
    void stop();

    // State
    [[nodiscard]] const QList<InboxItem> &inbox() const { return m_inbox; }
    [[nodiscard]] bool unreadKnown() const { return m_unreadKnown; }
    [[nodiscard]] const QList<Campaign> &campaigns() const { return m_campaigns; }
    [[nodiscard]] const std::optional<LinkedinStatus> &status() const { return m_status; }
    void setStatus(std::optional<LinkedinStatus> status);
    [[nodiscard]] const Periods &periods() const { return m_periods; }
    [[nodiscard]] const std::optional<CampaignsSummary> &history() const { return m_history; }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] int unreadCount() const;
    // A failure of work that outlived the screen it was started on: shown in the error line.
    void report(QString failure);
    // The last failure of a campaign action started from the list, or of one that outlived
    // its screen (a creation, an add of people); a later success of the list's actions clears
    // it. The campaign list shows this, not the inbox's refresh failures.
    [[nodiscard]] const std::optional<QString> &campaignError() const { return m_campaignError; }
    void reportCampaign(std::optional<QString> failure);
    [[nodiscard]] std::optional<CampaignsSummary> summary(StatsPeriod period) const;

    // Reloads everything at once and applies the answers in a fixed order; does nothing while
    // another refresh runs. Never fails: a quiet refresh keeps an inbox it already has.
    QCoro::Task<> refresh(bool quiet);
    // Keeps the period's totals loaded from now on.
    QCoro::Task<> want(StatsPeriod period);

    // Inbox
    [[nodiscard]] InboxFilter filter() const { return m_filter; }
    void setFilter(InboxFilter filter);
    [[nodiscard]] const QString &search() const { return m_search; }
    void setSearch(QString search);
    [[nodiscard]] const std::optional<QString> &selectedID() const { return m_selectedID; }
    [[nodiscard]] const Threads &threads() const { return m_threads; }
    [[nodiscard]] const ThreadErrors &threadErrors() const { return m_threadErrors; }
    // A reply whose answer was lost but which was found in the thread: LateAnswer::sent.
    [[nodiscard]] const ThreadErrors &threadNotes() const { return m_threadNotes; }
    [[nodiscard]] bool sending() const { return m_sending; }
    [[nodiscard]] QList<InboxItem> visibleInbox() const;
    [[nodiscard]] std::optional<InboxItem> selected() const;
    // Selects a conversation; one with unread replies is marked read, and its thread is loaded
    // the first time (both after this returns).
    void open(std::optional<QString> conversationID);
    // One fetch per conversation at a time: a call while one is under way waits for nothing
    // and sends nothing (the fetch under way fills the thread). A failure that ends after the
    // thread was filled by a reply meanwhile is not shown.
    QCoro::Task<> loadThread(QString conversationID);
    // Sends the trimmed text; false when blank, when another reply is under way, or on failure
    // (its text is then in threadErrors). When the answer is lost, the thread is read again:
    // a message of ours with that text, new since the call, counts as sent.
    QCoro::Task<bool> send(QString text, QString conversationID);

    // Campaigns and people
    [[nodiscard]] const QSet<QString> &busyCampaigns() const { return m_busyCampaigns; }
    [[nodiscard]] std::optional<Campaign> campaign(const std::optional<QString> &id) const;
    // Takes a campaign the source returned: replaces the one with its id (keeping the old
    // activity and recent replies when the new one lacks them) or puts it first.
    void apply(Campaign campaign);
    // The same for an answer that may arrive after its campaign was deleted: a campaign the
    // store no longer holds is dropped, not put back. False when dropped.
    bool applyIfHeld(Campaign campaign);
    // Edited steps on their way to the source, per campaign.
    [[nodiscard]] StepAutosave &autosave() const { return *m_autosave; }
    QCoro::Task<> run(QString campaignID, bool running);
    // The list rows' start and pause: copies only the new status; a failure goes to error().
    QCoro::Task<> setRunning(Campaign campaign, bool running);
    QCoro::Task<> rename(QString campaignID, QString name);
    // Creates a campaign and takes it in. When the answer is lost, the list is read again: a
    // campaign of that name that was not listed before and was made since the call is the one
    // created (and cameLate() says so).
    QCoro::Task<Campaign> createCampaign(QString name, QList<CampaignStep> steps);
    QCoro::Task<Campaign> duplicate(Campaign campaign);
    // The campaign list's copy: a failure goes to error().
    QCoro::Task<> duplicateReporting(Campaign campaign);
    // A campaign the source no longer knows (404) counts as deleted.
    QCoro::Task<> deleteCampaign(QString campaignID);
    QCoro::Task<> stopPerson(QString campaignPersonID);
    // Nothing (and no call) when the choice holds nobody or an unusable LinkedIn source. When
    // the answer of an add is lost, the list is read again: a people count grown since the
    // call is the add gone through (the growth is what was added).
    QCoro::Task<std::optional<AddResult>> add(PeopleChoice choice, QString campaignID);
    QCoro::Task<AddResult> addLeads(QString campaignID, QStringList leadIDs);
    QCoro::Task<AddResult> importPeople(QString campaignID, QList<ImportPerson> people,
                                        QString fileName);
    QCoro::Task<AddResult> importFromLinkedin(QString campaignID, LinkedinImport spec);
    // The people picker's leads, loaded once per store by the picker itself.
    [[nodiscard]] const std::optional<QList<Lead>> &cachedLeads() const { return m_cachedLeads; }
    void setCachedLeads(std::optional<QList<Lead>> leads) { m_cachedLeads = std::move(leads); }

    // LinkedIn account
    QCoro::Task<LinkedinLoginStep> loginLinkedin(QString username, QString password);
    // Opens the sign-in page (asking the source for it when none is given) and waits for the
    // account to show as connected: a status check every 3 s, at most 200. Fails when the source
    // gives no page or the browser cannot be opened.
    QCoro::Task<> startLinkedinConnect(std::optional<QUrl> page);
    QCoro::Task<> refreshStatus();
    [[nodiscard]] bool awaitingLinkedin() const { return m_awaitingLinkedin; }
    [[nodiscard]] bool linkedinSignIn() const { return m_linkedinSignIn; }
    void setLinkedinSignIn(bool shown);

Q_SIGNALS:
    void inboxChanged();
    void unreadKnownChanged();
    void campaignsChanged();
    void statusChanged();
    void periodsChanged();
    void historyChanged();
    void loadedChanged();
    void refreshingChanged();
    void errorChanged();
    void filterChanged();
    void searchChanged();
    void selectedIDChanged();
    void threadsChanged();
    void threadErrorsChanged();
    void threadNotesChanged();
    void campaignErrorChanged();
    // A create or add whose answer was lost went through after all; `text` says so on the
    // screen of `campaignID` (for a copy, the campaign copied).
    void cameLate(const QString &campaignID, const QString &text);
    void sendingChanged();
    void busyCampaignsChanged();
    void awaitingLinkedinChanged();
    void linkedinSignInChanged();

private:
    static QCoro::Task<> refreshLoop(QPointer<OrvaneStore> store, Cancellation cancel);
    static QCoro::Task<> linkedinWaitLoop(QPointer<OrvaneStore> store, Cancellation cancel);

    void setInbox(QList<InboxItem> inbox);
    void setCampaigns(QList<Campaign> campaigns);
    void setError(std::optional<QString> error);
    void setLoaded(bool loaded);
    void setRefreshing(bool refreshing);
    void setSending(bool sending);
    void setAwaitingLinkedin(bool awaiting);
    void markBusy(const QString &campaignID, bool busy);
    void setThreadError(const QString &conversationID, std::optional<QString> text);
    void applyStatus(LinkedinStatus status);
    void noticeNewReplies(const QList<InboxItem> &items);
    void notify(const QString &title, const QString &body, const QString &identifier);
    void updateBadge();
    // Replaces the campaign list when the reload succeeds; a failed reload keeps it.
    QCoro::Task<> reloadCampaigns();
    // After a lost answer: the campaign list read again (and taken), none when that fails too.
    QCoro::Task<std::optional<QList<Campaign>>> reread();
    QCoro::Task<AddResult> added(QString campaignID, qint64 count, QCoro::Task<AddResult> call);
    // The create with its check; true with the campaign when it was found after a lost answer.
    QCoro::Task<std::pair<Campaign, bool>> createChecked(QString name, QList<CampaignStep> steps);
    void setThreadNote(const QString &conversationID, std::optional<QString> text);
    // Every write of a thread, so a fetch that started before one knows it is out of date.
    void threadWritten(const QString &conversationID);

    const std::shared_ptr<OrvaneSource> m_source;
    const bool m_isDemo;

    QList<InboxItem> m_inbox;
    bool m_unreadKnown = true;
    QList<Campaign> m_campaigns;
    std::optional<LinkedinStatus> m_status;
    Periods m_periods;
    QSet<qint64> m_wantedPeriods;
    std::optional<CampaignsSummary> m_history;
    bool m_loaded = false;
    bool m_refreshing = false;
    std::optional<QString> m_error;
    InboxFilter m_filter = InboxFilter::all;
    QString m_search;
    std::optional<QString> m_selectedID;
    Threads m_threads;
    ThreadErrors m_threadErrors;
    ThreadErrors m_threadNotes;
    QSet<QString> m_threadLoads;
    QHash<QString, quint64> m_threadWrites;
    QSet<qint64> m_summaryLoads;
    std::optional<QString> m_campaignError;
    bool m_sending = false;
    QSet<QString> m_busyCampaigns;
    Cancellation m_poller;
    bool m_stopped = false;
    // The latest message time of each conversation with unread replies seen so far.
    std::optional<QHash<QString, QString>> m_seenReplies;
    bool m_warnedReconnect = false;
    std::unique_ptr<SupportChat> m_support;
    std::unique_ptr<StepAutosave> m_autosave;
    std::optional<QList<Lead>> m_cachedLeads;
    bool m_awaitingLinkedin = false;
    Cancellation m_linkedinWait;
    bool m_linkedinSignIn = false;
};
