/*
 * Tests OrvaneStore against a scripted source and a fake desktop, with a clock that moves only
 * when a test advances it, so an hour of waiting takes no real hour. A test scripts answers,
 * starts a store operation through launch, advances the clock, then reads the store's state, the
 * calls the source recorded and what reached the notifier, badge or browser opener. Answers must
 * be scripted before the operation that uses them starts, and work that open leaves for later runs
 * only in settle. init and cleanup give every row its own desktop, source and store.
 */
#include "OrvaneStore.h"

#include "Dates.h"
#include "FakeDesktop.h"
#include "Outcome.h"
#include "Samples.h"
#include "ScriptedSource.h"
#include "SupportChat.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;
using namespace Samples;

namespace {

// The failure most tests script. It carries no code, and its message is what the tests look for
// when the store is expected to pass the source's text on.
const APIError down(503, std::nullopt, QStringLiteral("The service is down."));

// Keeps the order of the list, so one comparison checks both which conversations are there and how
// they are sorted.
QStringList ids(const QList<InboxItem> &items)
{
    QStringList out;
    for (const auto &item : items)
        out.append(item.id);
    return out;
}

QStringList ids(const QList<Campaign> &campaigns)
{
    QStringList out;
    for (const auto &campaign : campaigns)
        out.append(campaign.id);
    return out;
}

// Lets the store's "after open returns" tasks run.
void settle()
{
    // No event loop runs between two statements of a test, so tasks that were only queued would
    // wait until the test is over. Posted events are delivered first, then whatever else is ready.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class StoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    // Refresh
    void refreshFetchesInParallelAndAppliesInOrder_data();
    void refreshFetchesInParallelAndAppliesInOrder();
    void secondRefreshDuringRefreshDoesNothing();
    void replyIsAnnouncedOncePerConversation();
    void stoppedStoreSaysNothingMore();
    void laterReplyIsAnnouncedAgain_data();
    void laterReplyIsAnnouncedAgain();
    void replyNotificationTexts_data();
    void replyNotificationTexts();
    void reconnectIsAnnouncedOncePerEpisode_data();
    void reconnectIsAnnouncedOncePerEpisode();
    void badgeFollowsUnreadConversations_data();
    void badgeFollowsUnreadConversations();
    void openConversationStaysReadAcrossRefresh();
    void inboxFailureText_data();
    void inboxFailureText();
    void failedFetchesKeepOrClear();
    void wantedPeriods();
    void loopRefreshesAfterEachRefreshEnds();
    void stoppedLoopMakesNoLastPass();

    // Inbox
    void openWithoutOrUnknownIDOnlySelects();
    void openMarksReadAndLoadsOnce();
    void visibleInboxSearch_data();
    void visibleInboxSearch();
    void unreadFilterKeepsOpenConversation();
    void failedThreadLoadShowsFixedText();
    void sendIgnoresBlankAndSecondSend();
    void sentReplyMovesConversationToTop();
    void failedReplyText_data();
    void failedReplyText();
    void oneFetchPerThreadOpening();
    void staleThreadFailureNeverLands();
    void oneFetchPerSummary();

    // Campaigns and people
    void applyKeepsActivityAndRecentReplies_data();
    void applyKeepsActivityAndRecentReplies();
    void runMarksBusyAndRethrows();
    void setRunningCopiesOnlyStatus();
    void renameTrims_data();
    void renameTrims();
    void duplicateCopiesCurrentStepsWithFreshIDs_data();
    void duplicateCopiesCurrentStepsWithFreshIDs();
    void deleteRemovesOnlyOnSuccess();
    void lateAnswerDoesNotBringADeletedCampaignBack_data();
    void lateAnswerDoesNotBringADeletedCampaignBack();
    void stopPersonSucceedsWhenReloadFails();
    void addSendsChoiceToItsOperation_data();
    void addSendsChoiceToItsOperation();

    // LinkedIn
    void connectWithAddressOpensIt();
    void connectWithoutAddressAsksSource();
    void connectFailureStartsNoWait_data();
    void connectFailureStartsNoWait();
    void browserFailingLaterEndsTheWait_data();
    void browserFailingLaterEndsTheWait();
    void connectWaitEnds_data();
    void connectWaitEnds();
    void secondConnectRestartsWait();
    void loginSendsTimeZoneAndRegion_data();
    void loginSendsTimeZoneAndRegion();

    // Lifetime
    void stopThenDestroyWithWorkInFlight();

private:
    // Declared first and so destroyed last, the same order that cleanup follows: the store goes
    // before the source and the desktop it uses.
    std::unique_ptr<FakeDesktop> m_desktop;
    // Shared with the store. The test's own share keeps the recorded calls readable after the
    // store is destroyed.
    std::shared_ptr<ScriptedSource> m_source;
    std::unique_ptr<OrvaneStore> m_store;

    FakeClock &clock() { return m_desktop->clock; }
    // Only for scripts without a delay: the refresh has to be done without the clock moving. A
    // failing QVERIFY leaves this helper but not the calling test, which goes on and is still
    // marked as failed.
    void refresh(bool quiet = false)
    {
        const auto done = launch(m_store->refresh(quiet));
        QVERIFY(done->done);
    }
};

void StoreTest::init()
{
    // The store is not handed the desktop, yet its notifications and badge counts arrive there, so
    // the desktop is set up before the store exists.
    m_desktop = std::make_unique<FakeDesktop>();
    m_source = std::make_shared<ScriptedSource>();
    m_store = std::make_unique<OrvaneStore>(m_source, false);
}

void StoreTest::cleanup()
{
    // The store goes first, while the source and the desktop are still there for anything it does
    // on its way out.
    m_store.reset();
    m_source.reset();
    m_desktop.reset();
}

// Refresh

void StoreTest::refreshFetchesInParallelAndAppliesInOrder_data()
{
    QTest::addColumn<QList<int>>("delays"); // seconds: inbox, campaigns, status, periods, history
    QTest::newRow("in order") << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("inbox last") << QList<int>{5, 1, 2, 3, 4};
    QTest::newRow("reverse") << QList<int>{5, 4, 3, 2, 1};
    QTest::newRow("all at once") << QList<int>{0, 0, 0, 0, 0};
}

void StoreTest::refreshFetchesInParallelAndAppliesInOrder()
{
    // A later result must never be applied before an earlier one, whatever order they arrive in.
    QFETCH(QList<int>, delays);
    (void)launch(m_store->want(StatsPeriod::week));
    // want has just fetched a summary. Without this the count below would be six and not five.
    m_source->clearCalls();
    const auto seconds = [&](int i) { return std::chrono::seconds(delays[i]); };
    m_source->answerOnce("inbox", page({conversation("i1")}), seconds(0));
    m_source->answerOnce("campaigns", QList<Campaign>{campaign("c1")}, seconds(1));
    m_source->answerOnce("status", linkedin(), seconds(2));
    // Two answers are queued for the same operation and are used up in the order of the calls: the
    // wanted week first, then the history of 364 days.
    m_source->answerOnce("summary", totals(7), seconds(3));
    m_source->answerOnce("summary", totals(364), seconds(4));

    QStringList applied;
    // The returned lambda outlives this call, so it holds name by value; applied is a local of the
    // test and is held by reference.
    const auto record
        = [&](const char *name) { return [&applied, name] { applied.append(name); }; };
    connect(m_store.get(), &OrvaneStore::inboxChanged, this, record("inbox"));
    connect(m_store.get(), &OrvaneStore::campaignsChanged, this, record("campaigns"));
    connect(m_store.get(), &OrvaneStore::statusChanged, this, record("status"));
    connect(m_store.get(), &OrvaneStore::periodsChanged, this, record("periods"));
    connect(m_store.get(), &OrvaneStore::historyChanged, this, record("history"));
    connect(m_store.get(), &OrvaneStore::loadedChanged, this, record("loaded"));

    const auto done = launch(m_store->refresh(false));
    QCOMPARE(m_source->calls().size(), 5); // all five under way before any answer
    // Five seconds is the longest delay in the rows, so every answer is in by then.
    clock().advance(5s);
    QVERIFY(done->done);
    // In the "reverse" row the history is ready after 1 s and the inbox only after 5 s, yet the
    // inbox signal must come first. Comparing the whole list also shows that each signal was sent
    // exactly once.
    QCOMPARE(applied,
             (QStringList{"inbox", "campaigns", "status", "periods", "history", "loaded"}));
    QCOMPARE(ids(m_store->inbox()), QStringList{"i1"});
    QCOMPARE(m_store->summary(StatsPeriod::week)->invites, 7);
    QCOMPARE(m_store->history()->invites, 364);
    QVERIFY(!m_store->refreshing());
}

void StoreTest::secondRefreshDuringRefreshDoesNothing()
{
    m_source->answer("inbox", page({conversation("i1")}), 5s);
    const auto first = launch(m_store->refresh(false));
    QVERIFY(m_store->refreshing());
    const auto second = launch(m_store->refresh(false));
    // The second call returns at once; it does not wait for the first one to end.
    QVERIFY(second->done);
    QCOMPARE(m_source->count("inbox"), 1);
    // No period is wanted here, so the only summary asked for is the history. A second refresh
    // getting through would make it two.
    QCOMPARE(m_source->count("summary"), 1);
    clock().advance(5s);
    QVERIFY(first->done);
    QVERIFY(!m_store->refreshing());
    QVERIFY(m_store->loaded());
}

void StoreTest::replyIsAnnouncedOncePerConversation()
{
    // The first load only records; the same message is announced once, however often it loads.
    auto &posted = m_desktop->notifier.posted;
    // i1 is unread already at the first load. Those messages may be old, so they are recorded
    // without a notification.
    m_source->answer("inbox", page({conversation("i1", 2), conversation("i2")}));
    refresh();
    QVERIFY(posted.isEmpty());

    // i1 goes from 2 to 3 unread and stays silent, while i2 goes from none to 1 and is announced.
    // A rising count alone is therefore not what triggers a notification.
    m_source->answer("inbox", page({conversation("i1", 3), conversation("i2", 1)}));
    refresh(true);
    QCOMPARE(m_desktop->notifier.identifiers(), QStringList{"reply-i2"});

    m_source->answer("inbox", page({conversation("i1", 3), conversation("i2", 1)}));
    refresh(true);
    // Both are read, then unread again in the next load. The store must remember what it announced
    // even while nothing is unread.
    m_source->answer("inbox", page({conversation("i1"), conversation("i2")}));
    refresh(true);
    m_source->answer("inbox", page({conversation("i1", 1), conversation("i2", 4)}));
    refresh(true);
    QCOMPARE(m_desktop->notifier.identifiers(), QStringList{"reply-i2"});
}

// A refresh that was under way when the store was retired (at sign-out) brings its answers in
// after the next account has the desktop: it posts nothing and leaves the badge alone.
void StoreTest::stoppedStoreSaysNothingMore()
{
    m_source->answer("inbox", page({conversation("i1")}));
    refresh();
    m_source->answer("inbox", page({conversation("i1", 2)}), 5s);
    const auto late = launch(m_store->refresh(true));
    // Taken before stop, so that a badge update made by stop itself would be noticed as well as
    // one made by the late answer.
    const qsizetype counts = m_desktop->badge.counts.size();
    m_store->stop();
    clock().advance(5s);
    QVERIFY(late->done);
    // The retired store still takes the answer into its own state; only the shared desktop is left
    // alone.
    QCOMPARE(m_store->unreadCount(), 1);
    QVERIFY(m_desktop->notifier.posted.isEmpty());
    QCOMPARE(m_desktop->badge.counts.size(), counts);
}

void StoreTest::laterReplyIsAnnouncedAgain_data()
{
    // Each load: "id unread HH:MM" per conversation, the time of its latest message that day.
    QTest::addColumn<QList<QStringList>>("loads");
    QTest::addColumn<QStringList>("posted");
    QTest::newRow("a new message hours after the first was read")
        << QList<QStringList>{{"i1 1 09:00"}, {"i1 0 09:00"}, {"i1 1 13:00"}}
        << QStringList{"reply-i1"};
    // The first load only records 09:00. The second brings 09:05, which is later, so it is
    // announced although the first message was never read.
    QTest::newRow("a second message before the first was read")
        << QList<QStringList>{{"i1 1 09:00"}, {"i1 2 09:05"}} << QStringList{"reply-i1"};
    // The third load repeats 10:00 and adds nothing. 10:00 and 11:00 are each later than the time
    // seen before, which makes two notifications.
    QTest::newRow("announced, then one more")
        << QList<QStringList>{{"i1 0 08:00"}, {"i1 1 10:00"}, {"i1 1 10:00"}, {"i1 2 11:00"}}
        << QStringList{"reply-i1", "reply-i1"};
    QTest::newRow("read and unread again with no new message")
        << QList<QStringList>{{"i1 1 09:00"}, {"i1 0 09:00"}, {"i1 1 09:00"}} << QStringList{};
    // Only a later time counts as new. A latest message that moves back from 09:00 to 08:30, still
    // unread, is no reply.
    QTest::newRow("an earlier time than the one seen")
        << QList<QStringList>{{"i1 1 09:00"}, {"i1 1 08:30"}} << QStringList{};
    QTest::newRow("only the conversation with the new message")
        << QList<QStringList>{{"i1 1 09:00", "i2 1 09:00"}, {"i1 1 09:00", "i2 1 09:30"}}
        << QStringList{"reply-i2"};
}

// A reply in a conversation announced earlier is a new reply all the same: the user must hear
// of it, once.
void StoreTest::laterReplyIsAnnouncedAgain()
{
    QFETCH(QList<QStringList>, loads);
    QFETCH(QStringList, posted);
    for (const QStringList &load : loads) {
        QList<InboxItem> items;
        for (const QString &entry : load) {
            // "i1 2 09:05" becomes conversation i1 with 2 unread and a last message at
            // 2025-03-05T09:05:00Z.
            const QStringList parts = entry.split(u' ');
            InboxItem item = conversation(parts[0], parts[1].toLongLong());
            item.lastAt = QStringLiteral("2025-03-05T%1:00Z").arg(parts[2]);
            items.append(item);
        }
        m_source->answer("inbox", page(items));
        refresh(true);
    }
    QCOMPARE(m_desktop->notifier.identifiers(), posted);
}

void StoreTest::replyNotificationTexts_data()
{
    QTest::addColumn<std::optional<QString>>("personName");
    QTest::addColumn<std::optional<QString>>("campaignName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    // Builds the expected name with Text::isolate, so the rows check the characters placed around
    // a name as well as the name itself.
    const auto isolated = [](const char *text) { return Text::isolate(QString::fromUtf8(text)); };
    // The spaces around the name must be gone before it is isolated, or they would stand inside
    // the sentence.
    QTest::newRow("with campaign")
        << std::optional<QString>("  Ana Ruiz ") << std::optional<QString>("Founders")
        << isolated("Ana Ruiz") + u" replied"_qs
        << u"From "_qs + isolated("Founders") + u". Open Velto to answer."_qs;
    QTest::newRow("without campaign")
        << std::optional<QString>("Ana Ruiz") << std::optional<QString>()
        << isolated("Ana Ruiz") + u" replied"_qs << "Open Velto to answer.";
    // With no name the title falls back to a fixed wording, which is isolated like a real name.
    QTest::newRow("nameless") << std::optional<QString>() << std::optional<QString>("Founders")
                              << isolated("Someone on LinkedIn") + u" replied"_qs
                              << u"From "_qs + isolated("Founders") + u". Open Velto to answer."_qs;
    // Names that would turn the sentence around, or add lines to it.
    QTest::newRow("override in the name")
        << std::optional<QString>(QStringLiteral("Ana\u202E")) << std::optional<QString>("Q3")
        << isolated("Ana\u202E") + u" replied"_qs
        << u"From "_qs + isolated("Q3") + u". Open Velto to answer."_qs;
    // Each line break becomes one space, so a name cannot push text of its own onto a new line of
    // the notification.
    QTest::newRow("line breaks in the names")
        << std::optional<QString>("Ana\nRuiz") << std::optional<QString>("Q3\nleads")
        << isolated("Ana Ruiz") + u" replied"_qs
        << u"From "_qs + isolated("Q3 leads") + u". Open Velto to answer."_qs;
}

void StoreTest::replyNotificationTexts()
{
    QFETCH(std::optional<QString>, personName);
    QFETCH(std::optional<QString>, campaignName);
    QFETCH(QString, title);
    QFETCH(QString, body);
    // An empty first load is the starting point. Without it the load with i9 would be the first,
    // which only records, and nothing would be posted.
    m_source->answer("inbox", page({}));
    refresh();
    m_source->answer("inbox", page({conversation("i9", 1, campaignName, personName)}));
    refresh();
    QCOMPARE(m_desktop->notifier.posted.size(), 1);
    QCOMPARE(m_desktop->notifier.posted[0].title, title);
    QCOMPARE(m_desktop->notifier.posted[0].body, body);
}

void StoreTest::reconnectIsAnnouncedOncePerEpisode_data()
{
    QTest::addColumn<QStringList>("statuses"); // a status text, "-" for none, "fail" for a failure
    QTest::addColumn<int>("warnings");
    QTest::newRow("stays lost") << QStringList{"reconnect", "reconnect", "reconnect"} << 1;
    QTest::newRow("new episode") << QStringList{"reconnect", "ok", "reconnect"} << 2;
    // A status that arrived without a text ends the episode just as "ok" does. That differs from a
    // failed fetch, which says nothing about the connection.
    QTest::newRow("no status ends an episode") << QStringList{"reconnect", "-", "reconnect"} << 2;
    // The failure must not count as a recovery; otherwise a flaky network would repeat the same
    // warning.
    QTest::newRow("failed fetch keeps the warning")
        << QStringList{"reconnect", "fail", "reconnect"} << 1;
    QTest::newRow("failed fetch warns nothing") << QStringList{"ok", "fail", "ok"} << 0;
}

void StoreTest::reconnectIsAnnouncedOncePerEpisode()
{
    QFETCH(QStringList, statuses);
    QFETCH(int, warnings);
    for (const auto &status : statuses) {
        if (status == u"fail")
            m_source->failOnce("status", down);
        else
            m_source->answerOnce(
                "status",
                linkedin(status == u"-" ? std::optional<QString>() : std::optional(status)));
        refresh(true);
    }
    // Counts by identifier, so a reply notification could not be mistaken for a warning.
    QCOMPARE(m_desktop->notifier.identifiers().count("reconnect"), warnings);
    if (warnings > 0) {
        QCOMPARE(m_desktop->notifier.posted[0].title, QStringLiteral("Reconnect your LinkedIn"));
        QCOMPARE(m_desktop->notifier.posted[0].body,
                 QStringLiteral("Sending has stopped until you sign in to LinkedIn again."));
    }
}

void StoreTest::badgeFollowsUnreadConversations_data()
{
    QTest::addColumn<QList<qint64>>("unread");
    QTest::addColumn<qint64>("badge");
    QList<qint64> twelve;
    // The counts run 3, 6, up to 36. The badge must show the 12 conversations and not the 234
    // messages in them.
    for (qint64 i = 1; i <= 12; ++i)
        twelve.append(i * 3);
    QTest::newRow("twelve conversations, many messages") << twelve << qint64(12);
    QTest::newRow("some unread") << QList<qint64>{0, 3, 0, 1} << qint64(2);
    QTest::newRow("none unread clears") << QList<qint64>{0, 0} << qint64(0);
}

void StoreTest::badgeFollowsUnreadConversations()
{
    QFETCH(QList<qint64>, unread);
    QFETCH(qint64, badge);
    QList<InboxItem> items;
    for (qsizetype i = 0; i < unread.size(); ++i)
        items.append(conversation(QStringLiteral("i%1").arg(i), unread[i]));
    m_source->answer("inbox", page(items));
    refresh();
    QCOMPARE(qint64(m_store->unreadCount()), badge);
    QCOMPARE(m_desktop->badge.last(), badge);
}

void StoreTest::openConversationStaysReadAcrossRefresh()
{
    m_source->answer("inbox", page({conversation("i1"), conversation("i2", 1)}));
    refresh();
    m_store->open(QStringLiteral("i1"));
    // The source still reports 2 unread for the open conversation, as it would when it has not yet
    // taken in that it was read. The store has to override that with 0, which leaves only i2 on
    // the badge.
    m_source->answer("inbox", page({conversation("i1", 2), conversation("i2", 1)}));
    refresh();
    QCOMPARE(m_store->inbox()[0].unread, 0);
    QCOMPARE(m_desktop->badge.last(), 1);
}

void StoreTest::inboxFailureText_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("hasItems");
    QTest::addColumn<bool>("shown");
    // A failed quiet refresh is kept from the user only while there are conversations to show.
    // With an empty list the text is the only explanation for the emptiness.
    QTest::newRow("quiet, inbox has items") << true << true << false;
    QTest::newRow("quiet, inbox empty") << true << false << true;
    QTest::newRow("full, inbox has items") << false << true << true;
}

void StoreTest::inboxFailureText()
{
    QFETCH(bool, quiet);
    QFETCH(bool, hasItems);
    QFETCH(bool, shown);
    m_source->answerOnce("inbox", page(hasItems ? QList{conversation("i1")} : QList<InboxItem>{}));
    refresh();
    QCOMPARE(m_store->error(), std::nullopt);
    m_source->failOnce("inbox", down);
    refresh(quiet);
    QCOMPARE(m_store->error(), shown ? std::optional(down.message) : std::nullopt);
    // The failure leaves the loaded conversations in place in every row, whether or not the text
    // is shown.
    QCOMPARE(m_store->inbox().size(), hasItems ? 1 : 0);
    refresh(quiet);
    QCOMPARE(m_store->error(), std::nullopt); // a good load clears it
}

void StoreTest::failedFetchesKeepOrClear()
{
    m_source->answerOnce("campaigns", QList<Campaign>{campaign("c1")});
    m_source->answerOnce("status", linkedin());
    refresh();
    // No summary was scripted, so this one is the source's default answer. It makes sure there is
    // a history to lose below.
    QVERIFY(m_store->history());
    m_source->failOnce("campaigns", down);
    m_source->failOnce("status", down);
    // No period is wanted, so this failure meets the history request.
    m_source->failOnce("summary", down);
    refresh();
    QCOMPARE(ids(m_store->campaigns()), QStringList{"c1"});
    QVERIFY(m_store->status());
    // The history is dropped when its fetch fails, unlike campaigns and status, which keep their
    // last good value.
    QCOMPARE(m_store->history(), std::nullopt);
    QVERIFY(m_store->loaded());
}

void StoreTest::wantedPeriods()
{
    // The first want fails and leaves the period without a value, but the period stays wanted: the
    // refresh at the end of this test still asks for it.
    m_source->failOnce("summary", down);
    (void)launch(m_store->want(StatsPeriod::month));
    QCOMPARE(m_store->summary(StatsPeriod::month), std::nullopt);

    m_source->answer("summary", totals(30));
    (void)launch(m_store->want(StatsPeriod::month)); // an earlier failure asks again
    // One failed call and one successful one. The third want below finds a value and must leave
    // the count at 2.
    QCOMPARE(m_source->count("summary"), 2);
    QCOMPARE(m_store->summary(StatsPeriod::month)->invites, 30);
    (void)launch(m_store->want(StatsPeriod::month)); // loaded: no call
    QCOMPARE(m_source->count("summary"), 2);

    // Every refresh reloads the wanted periods; a failed one keeps its last value.
    m_source->clearCalls();
    // The single failure is used up by the first summary call, which is the one for 30 days. The
    // history call after it succeeds.
    m_source->failOnce("summary", down);
    refresh();
    QCOMPARE(m_source->callsOf("summary")[0].arguments, QStringList{"30"});
    QCOMPARE(m_source->callsOf("summary")[1].arguments, QStringList{"364"});
    // The failed reload must not wipe the 30 loaded earlier. A wanted period behaves differently
    // here from the history.
    QCOMPARE(m_store->summary(StatsPeriod::month)->invites, 30);
}

void StoreTest::loopRefreshesAfterEachRefreshEnds()
{
    // The next refresh comes 60 s after the previous one ended, so a slow backend is asked less.
    m_source->setDelay("inbox", 30s);
    // The loop begins with a refresh at once and not after a first pause. Starting also loads the
    // support tickets.
    m_store->start();
    QCOMPARE(m_source->count("inbox"), 1);
    QCOMPARE(m_source->count("supportTickets"), 1);
    // The first refresh ends at 30 s and the pause of 60 s follows, so the next one starts at 90
    // s. At 89 s there must still be a single request.
    clock().advance(89s);
    QCOMPARE(m_source->count("inbox"), 1);
    clock().advance(1s);
    QCOMPARE(m_source->count("inbox"), 2);
    // The second refresh runs from 90 s to 120 s, and the pause puts the third at 180 s, which is
    // exactly 90 s further on.
    clock().advance(30s + 60s);
    QCOMPARE(m_source->count("inbox"), 3);
    // Starting a store that already runs must not add a second loop, which would refresh at once
    // and double the requests from then on.
    m_store->start();
    QCOMPARE(m_source->count("inbox"), 3);
}

void StoreTest::stoppedLoopMakesNoLastPass()
{
    m_store->start();
    // The first refresh is over and the loop is in its pause, which is the state in which stop has
    // to end it.
    clock().advance(30s);
    const qsizetype calls = m_source->calls().size();
    m_store->stop();
    // Ending the pause early must not look to the loop like the pause running out, or it would
    // refresh once more on the way out.
    QCOMPARE(m_source->calls().size(), calls);
    clock().advance(30min);
    QCOMPARE(m_source->calls().size(), calls);
    // Nothing is left waiting on the clock, so no coroutine of the loop remains behind.
    QCOMPARE(clock().sleepers(), 0);
}

// Inbox

void StoreTest::openWithoutOrUnknownIDOnlySelects()
{
    m_source->answer("inbox", page({conversation("i1", 2)}));
    refresh();
    m_source->clearCalls();
    // The id is kept as the selection even though no conversation has it; selected() then has
    // nothing to return.
    m_store->open(QStringLiteral("nope"));
    QCOMPARE(m_store->selectedID(), QStringLiteral("nope"));
    QCOMPARE(m_store->selected(), std::nullopt);
    m_store->open(std::nullopt);
    QCOMPARE(m_store->selectedID(), std::nullopt);
    // Gives a wrongly queued markRead or messages call the chance to run. Without it the check for
    // no calls would pass too early to mean anything.
    settle();
    QVERIFY(m_source->calls().isEmpty());
    QCOMPARE(m_store->inbox()[0].unread, 2);
}

void StoreTest::openMarksReadAndLoadsOnce()
{
    m_source->answer("inbox", page({conversation("i1", 2), conversation("i2", 1)}));
    m_source->answer("messages", QList<ChatMessage>{{"m1", "Hello", std::nullopt, false}});
    refresh();
    QCOMPARE(m_desktop->badge.last(), 2);
    m_store->open(QStringLiteral("i1"));
    // Checked before settle on purpose: the unread count and the badge change within open itself,
    // and the source is told afterwards.
    QCOMPARE(m_store->inbox()[0].unread, 0);
    QCOMPARE(m_desktop->badge.last(), 1); // at once, before the source hears of it
    settle();
    QCOMPARE(m_source->callsOf("markRead").size(), 1);
    QCOMPARE(m_source->callsOf("markRead")[0].arguments, QStringList{"i1"});
    QCOMPARE(m_source->count("messages"), 1);
    QCOMPARE(m_store->threads().value("i1").size(), 1);

    // i2 is new, so it is marked read and loaded even though i1 is selected again before its task
    // runs. i1 is already read and loaded and adds nothing, so both counts go from 1 to 2.
    m_store->open(QStringLiteral("i2"));
    m_store->open(QStringLiteral("i1"));
    settle();
    QCOMPARE(m_source->count("markRead"), 2);
    QCOMPARE(m_source->count("messages"), 2);
    QCOMPARE(m_store->selected()->id, QStringLiteral("i1"));
}

// The pane's first showing and the store's open both asked for the thread: two fetches, and
// the one that failed last could leave an error over a loaded thread.
void StoreTest::oneFetchPerThreadOpening()
{
    m_source->answer("inbox", page({conversation("i1")}));
    // The delay keeps the first fetch under way while the second request for the same thread
    // arrives.
    m_source->answer("messages", QList<ChatMessage>{{"m1", "Hello", std::nullopt, false}}, 1s);
    refresh();
    m_store->open(QStringLiteral("i1"));
    // Starts right away, while the load queued by open waits for settle. So the order tested is
    // the pane first and the store's own load second.
    const auto pane = launch(m_store->loadThread(QStringLiteral("i1")));
    settle();
    clock().advance(1s);
    QVERIFY(pane->done);
    QCOMPARE(m_source->count("messages"), 1);
    QCOMPARE(m_store->threads().value("i1").size(), 1);
}

void StoreTest::staleThreadFailureNeverLands()
{
    m_source->answer("inbox", page({conversation("i1")}));
    // The load starts first and fails at 2 s; the reply starts later but answers at 1 s with the
    // full thread. The failure is therefore out of date when it arrives.
    m_source->fail("messages", down, 2s);
    m_source->answer(
        "reply",
        QList<ChatMessage>{{"m1", "Hello", std::nullopt, false}, {"m2", "Hi", std::nullopt, true}},
        1s);
    refresh();
    const auto load = launch(m_store->loadThread(QStringLiteral("i1")));
    const auto sent = launch(m_store->send(QStringLiteral("Hi"), QStringLiteral("i1")));
    clock().advance(2s);
    QVERIFY(load->done && sent->done);
    // The two messages from the reply stay, and the old failure must not put an error over them.
    QCOMPARE(m_store->threads().value("i1").size(), 2);
    QVERIFY(!m_store->threadErrors().contains("i1"));
}

void StoreTest::oneFetchPerSummary()
{
    m_source->answer("summary", totals(1), 1s);
    // Three requests overlap: two for today, and a refresh that would reload today because it is
    // wanted. They have to share a single fetch, leaving the history of 364 days as the only other
    // call.
    const auto wanted = launch(m_store->want(StatsPeriod::today));
    const auto again = launch(m_store->want(StatsPeriod::today));
    const auto refreshed = launch(m_store->refresh(false));
    clock().advance(1s);
    // A caller that did not start the fetch must complete as well, and not hang because another
    // one owns it.
    QVERIFY(wanted->done && again->done && refreshed->done);
    QStringList days;
    for (const auto &call : m_source->callsOf("summary"))
        days.append(call.arguments);
    QCOMPARE(days, (QStringList{"1", "364"}));
    QCOMPARE(m_store->summary(StatsPeriod::today)->invites, 1);
}

void StoreTest::visibleInboxSearch_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("empty") << "" << QStringList{"ana", "ben", "cy"};
    QTest::newRow("two spaces") << "  " << QStringList{"ana", "ben", "cy"};
    // Unlike spaces alone, a line break alone counts as a search text, and no conversation
    // contains it.
    QTest::newRow("line break only") << "\n" << QStringList{};
    QTest::newRow("capitals find lower case") << "ACME" << QStringList{"ana"};
    QTest::newRow("title") << "cto" << QStringList{"ben"};
    QTest::newRow("campaign name") << "growth" << QStringList{"cy"};
    // A tab and a space around the word are dropped before the search.
    QTest::newRow("surrounding tab") << "\tben " << QStringList{"ben"};
    // The profile address is left out of the search, so this text finds nobody.
    QTest::newRow("profile address is not searched") << "demo-" << QStringList{};
}

void StoreTest::visibleInboxSearch()
{
    QFETCH(QString, search);
    QFETCH(QStringList, visible);
    auto ana = conversation("ana", 0, QStringLiteral("Founders"), QStringLiteral("Ana Ruiz"));
    ana.company = QStringLiteral("acme robotics");
    auto ben = conversation("ben", 0, QStringLiteral("Founders"), QStringLiteral("Ben Ode"));
    ben.title = QStringLiteral("CTO");
    // Has no person name, so the search must get past the absent name and still match on the
    // campaign.
    auto cy = conversation("cy", 0, QStringLiteral("Growth"), std::nullopt);
    m_source->answer("inbox", page({ana, ben, cy}));
    refresh();
    m_store->setSearch(search);
    QCOMPARE(ids(m_store->visibleInbox()), visible);
}

void StoreTest::unreadFilterKeepsOpenConversation()
{
    m_source->answer("inbox",
                     page({conversation("i1", 1), conversation("i2"), conversation("i3", 2)}));
    refresh();
    m_store->setFilter(InboxFilter::unread);
    QCOMPARE(ids(m_store->visibleInbox()), (QStringList{"i1", "i3"}));
    m_store->open(QStringLiteral("i1"));
    // i1 counts as read from the moment it is opened. It stays listed while it is open, or it
    // would vanish from under the user.
    QCOMPARE(ids(m_store->visibleInbox()), (QStringList{"i1", "i3"}));
    m_store->open(QStringLiteral("i3"));
    // With i3 open, i1 loses that exception and drops out, being read. i3 is read by now too and
    // is listed only because it is open.
    QCOMPARE(ids(m_store->visibleInbox()), QStringList{"i3"});
}

void StoreTest::failedThreadLoadShowsFixedText()
{
    m_source->failOnce("messages", down);
    (void)launch(m_store->loadThread(QStringLiteral("i1")));
    // The source's own message is not shown here, in contrast to a failed reply, where it is.
    QCOMPARE(m_store->threadErrors().value("i1"),
             QStringLiteral("The conversation could not be read."));
    // No entry at all, so that a thread which failed to load is not taken for one without
    // messages.
    QVERIFY(!m_store->threads().contains("i1"));
    m_source->answerOnce("messages", QList<ChatMessage>{{"m1", "Hi", std::nullopt, false}}, 1s);
    const auto retry = launch(m_store->loadThread(QStringLiteral("i1")));
    QVERIFY(!m_store->threadErrors().contains("i1")); // cleared as the load starts
    clock().advance(1s);
    QVERIFY(retry->done);
    QCOMPARE(m_store->threads().value("i1").size(), 1);
}

void StoreTest::sendIgnoresBlankAndSecondSend()
{
    // Text that is blank after trimming returns false without reaching the source or setting the
    // sending state.
    const auto blank = launch(m_store->send(QStringLiteral(" \n\t "), QStringLiteral("i1")));
    QCOMPARE(blank->value, false);
    QCOMPARE(m_source->count("reply"), 0);
    QVERIFY(!m_store->sending());

    m_source->answer("reply", QList<ChatMessage>{}, 2s);
    const auto first = launch(m_store->send(QStringLiteral("  Thanks!\n"), QStringLiteral("i1")));
    QVERIFY(m_store->sending());
    // While a reply is under way a second one is refused, not queued. It returns false at once, so
    // the caller can tell it was not sent.
    const auto second = launch(m_store->send(QStringLiteral("Again"), QStringLiteral("i1")));
    QCOMPARE(second->value, false);
    QCOMPARE(m_source->callsOf("reply").size(), 1);
    // The text goes out trimmed: "  Thanks!\n" is sent as "Thanks!".
    QCOMPARE(m_source->callsOf("reply")[0].arguments, (QStringList{"i1", "Thanks!"}));
    clock().advance(2s);
    QCOMPARE(first->value, true);
    QVERIFY(!m_store->sending());
}

void StoreTest::sentReplyMovesConversationToTop()
{
    m_source->answer("inbox", page({conversation("i1"), conversation("i2", 3)}));
    refresh();
    // Leaves an error on i2 first, so that the last check shows a successful reply removing it.
    m_source->failOnce("reply", down);
    (void)launch(m_store->send(QStringLiteral("Hi"), QStringLiteral("i2")));
    QVERIFY(m_store->threadErrors().contains("i2"));

    const QList<ChatMessage> thread{{"m1", "Hello", std::nullopt, false},
                                    {"m2", "Hi", std::nullopt, true}};
    m_source->answer("reply", thread);
    const auto sent = launch(m_store->send(QStringLiteral("Hi"), QStringLiteral("i2")));
    QCOMPARE(sent->value, true);
    // i2 was second and moves to the top without a new inbox fetch.
    QCOMPARE(ids(m_store->inbox()), (QStringList{"i2", "i1"}));
    // The messages in the answer carry no time, so the time of the conversation is taken from the
    // clock.
    QCOMPARE(m_store->inbox()[0].lastAt, Dates::stamp(clock().now()));
    // Sending is not the same as opening: the unread count stays at 3.
    QCOMPARE(m_store->inbox()[0].unread, 3);
    QCOMPARE(m_store->threads().value("i2"), thread);
    QVERIFY(!m_store->threadErrors().contains("i2"));
}

void StoreTest::failedReplyText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("source text") << "LinkedIn refused it."
                                 << "LinkedIn refused it.";
    // An empty message from the source would show the user a blank error, so a fixed text takes
    // its place.
    QTest::newRow("empty text") << ""
                                << "That did not send.";
}

void StoreTest::failedReplyText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    m_source->answer("inbox", page({conversation("i1"), conversation("i2")}));
    refresh();
    m_source->fail("reply", APIError(400, std::nullopt, message));
    const auto sent = launch(m_store->send(QStringLiteral("Hi"), QStringLiteral("i2")));
    QCOMPARE(sent->value, false);
    QCOMPARE(m_store->threadErrors().value("i2"), shown);
    // A failed reply must not touch the order or create a thread, since nothing was added to the
    // conversation.
    QCOMPARE(ids(m_store->inbox()), (QStringList{"i1", "i2"}));
    QVERIFY(!m_store->threads().contains("i2"));
    QVERIFY(!m_store->sending());
}

// Campaigns and people

void StoreTest::applyKeepsActivityAndRecentReplies_data()
{
    QTest::addColumn<bool>("newHasActivity");
    QTest::addColumn<bool>("listed");
    QTest::newRow("new value lacks both") << false << true;
    QTest::newRow("new value brings activity") << true << true;
    QTest::newRow("not listed goes first") << true << false;
}

void StoreTest::applyKeepsActivityAndRecentReplies()
{
    QFETCH(bool, newHasActivity);
    QFETCH(bool, listed);
    // The listed campaign holds activity and recent replies. The value applied over it may lack
    // both, and applying must not lose them.
    auto old = campaign("c2", "Old name");
    old.activity = QList<qint64>{1, 2, 3};
    old.recentReplies
        = QList<Campaign::RecentReply>{{QStringLiteral("Ana"), std::nullopt, std::nullopt}};
    m_source->answer("campaigns", QList<Campaign>{campaign("c1"), old});
    refresh();

    auto fresh = campaign(listed ? "c2" : "c9", "New name", "active");
    if (newHasActivity)
        fresh.activity = QList<qint64>{9};
    m_store->apply(fresh);

    if (!listed) {
        // A campaign that is not in the list yet is put at the front, ahead of those already
        // there.
        QCOMPARE(ids(m_store->campaigns()), (QStringList{"c9", "c1", "c2"}));
        QCOMPARE(m_store->campaigns()[0].activity, fresh.activity);
        return;
    }
    QCOMPARE(ids(m_store->campaigns()), (QStringList{"c1", "c2"}));
    // Dereferenced without a check because the comparison just above has shown that c2 is listed.
    const Campaign applied = *m_store->campaign(QStringLiteral("c2"));
    QCOMPARE(applied.name, QStringLiteral("New name"));
    QCOMPARE(applied.status, QStringLiteral("active"));
    // Activity is replaced only when the new value brings its own: {9} in that row, {1, 2, 3} kept
    // in the other.
    QCOMPARE(applied.activity, newHasActivity ? fresh.activity : old.activity);
    QCOMPARE(applied.recentReplies, old.recentReplies);
}

void StoreTest::runMarksBusyAndRethrows()
{
    m_source->answer("campaigns", QList<Campaign>{campaign("c1")});
    refresh();
    // The delay keeps the operation open long enough to see the campaign marked as busy.
    m_source->answerOnce("setRunning", campaign("c1", "Founders", "active"), 1s);
    const auto started = launch(m_store->run(QStringLiteral("c1"), true));
    QVERIFY(m_store->busyCampaigns().contains("c1"));
    QCOMPARE(m_source->callsOf("setRunning")[0].arguments, (QStringList{"c1", "true"}));
    clock().advance(1s);
    QVERIFY(started->value);
    // The campaign in the answer replaces the listed one, so the new status shows without a reload
    // of the list.
    QCOMPARE(m_store->campaigns()[0].status, QStringLiteral("active"));
    QVERIFY(m_store->busyCampaigns().isEmpty());

    m_source->failOnce("setRunning", APIError(400, std::nullopt, "Add people before you start."));
    const auto failed = launch(m_store->run(QStringLiteral("c1"), false));
    QCOMPARE(failed->errorText(), QStringLiteral("Add people before you start."));
    // The busy mark has to go on failure too, or the campaign would stay marked with nothing
    // running.
    QVERIFY(m_store->busyCampaigns().isEmpty());
    QCOMPARE(m_store->error(), std::nullopt); // run leaves showing it to its caller
}

void StoreTest::setRunningCopiesOnlyStatus()
{
    m_source->answer("campaigns", QList<Campaign>{campaign("c1", "Founders", "paused")});
    refresh();
    // The answer carries a different name as well. Only its status may reach the list, in contrast
    // to run, which applies the whole campaign.
    m_source->answerOnce("setRunning", campaign("c1", "Renamed elsewhere", "active"));
    (void)launch(m_store->setRunning(m_store->campaigns()[0], true));
    QCOMPARE(m_store->campaigns()[0].status, QStringLiteral("active"));
    QCOMPARE(m_store->campaigns()[0].name, QStringLiteral("Founders"));

    m_source->failOnce("setRunning", APIError(400, std::nullopt, "Cannot start."));
    const auto failed = launch(m_store->setRunning(m_store->campaigns()[0], true));
    QVERIFY(failed->value); // does not fail: the text goes to the store
    // The text goes to campaignError, which is separate from the error that a failed refresh sets.
    QCOMPARE(m_store->campaignError(), QStringLiteral("Cannot start."));
    QVERIFY(m_store->busyCampaigns().isEmpty());
}

void StoreTest::renameTrims_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sent");
    QTest::newRow("surrounding spaces") << "  Q3 founders \n"
                                        << "Q3 founders";
    QTest::newRow("only spaces") << "   "
                                 << "";
}

void StoreTest::renameTrims()
{
    QFETCH(QString, name);
    QFETCH(QString, sent);
    // Puts c1 in the list directly, so no refresh and no scripted list are needed.
    m_store->apply(campaign("c1"));
    m_source->answer("updateCampaign", campaign("c1", "Q3 founders"));
    const auto renamed = launch(m_store->rename(QStringLiteral("c1"), name));
    QVERIFY(renamed->value);
    if (sent.isEmpty()) {
        // A name of spaces only is no new name: the call ends without an error and the source
        // hears nothing.
        QCOMPARE(m_source->count("updateCampaign"), 0);
        return;
    }
    const auto call = m_source->callsOf("updateCampaign").constFirst();
    QCOMPARE(call.arguments[1], sent);
    QVERIFY(call.arguments[2].isNull()); // steps left as they are
    QCOMPARE(m_store->campaigns()[0].name, sent);
}

void StoreTest::duplicateCopiesCurrentStepsWithFreshIDs_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("draft");
    QTest::addColumn<QString>("copied"); // the step ids whose kinds the copy holds
    // When a campaign has both, the draft steps are copied and the live ones are ignored.
    QTest::newRow("draft steps win") << true << true << "d1";
    QTest::newRow("live steps") << true << false << "s1,s2";
    QTest::newRow("no steps") << false << false << "";
}

void StoreTest::duplicateCopiesCurrentStepsWithFreshIDs()
{
    QFETCH(bool, live);
    QFETCH(bool, draft);
    QFETCH(QString, copied);
    auto original = campaign("c1", "Founders", "active");
    auto invite = step("s2", StepType::invite);
    // b1 hangs below s2, so the new ids have to reach into the branch as well as the top level.
    invite.unaccepted = QList<CampaignStep>{step("b1", StepType::like)};
    if (live)
        original.steps = QList<CampaignStep>{step("s1", StepType::visit), invite};
    if (draft)
        original.draftSteps = QList<CampaignStep>{step("d1", StepType::message)};
    // Sends back the name and steps it was given, so the campaign the test receives shows what the
    // store put into the request.
    m_source->respond<Campaign>("createCampaign", [](const ScriptedSource::Call &call) {
        auto made = campaign("c2", call.arguments[0]);
        made.steps = Wire::decode<QList<CampaignStep>>(call.arguments[1].toUtf8());
        return made;
    });
    const auto copy = launch(m_store->duplicate(original));
    QVERIFY(copy->value);
    QCOMPARE(copy->value->name, QStringLiteral("Founders (copy)"));
    // The original was never added to the store, so the copy is the only campaign listed.
    QCOMPARE(ids(m_store->campaigns()), QStringList{"c2"});

    const QStringList originalIDs = copied.isEmpty() ? QStringList{} : copied.split(u',');
    const auto steps = *copy->value->steps;
    QCOMPARE(steps.size(), originalIDs.size());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // Steps are compared by position: a shared id would tie the copy to the steps of the
        // original.
        QVERIFY(steps[i].id != originalIDs[i]);
        QCOMPARE(steps[i].id.size(), 12);
        if (steps[i].unaccepted)
            QVERIFY(steps[i].unaccepted->constFirst().id != u"b1");
    }
}

void StoreTest::deleteRemovesOnlyOnSuccess()
{
    m_source->answer("campaigns", QList<Campaign>{campaign("c1"), campaign("c2")});
    refresh();
    m_source->failOnce("deleteCampaign", down);
    const auto failed = launch(m_store->deleteCampaign(QStringLiteral("c1")));
    QCOMPARE(failed->errorText(), down.message);
    // The campaign stays listed until the source has confirmed; it is not removed in advance and
    // put back on failure.
    QCOMPARE(ids(m_store->campaigns()), (QStringList{"c1", "c2"}));
    (void)launch(m_store->deleteCampaign(QStringLiteral("c1")));
    QCOMPARE(ids(m_store->campaigns()), QStringList{"c2"});
    // A delete whose answer was lost went through: the retry hears "not found", which is what
    // was asked for.
    m_source->failOnce("deleteCampaign",
                       APIError(404, std::nullopt, QStringLiteral("That is not there any more.")));
    const auto gone = launch(m_store->deleteCampaign(QStringLiteral("c2")));
    // A 404 therefore counts as success for a delete only, and the campaign leaves the list as
    // after a normal one.
    QVERIFY(gone->ok());
    QVERIFY(m_store->campaigns().isEmpty());
}

void StoreTest::lateAnswerDoesNotBringADeletedCampaignBack_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("rename") << "rename";
    QTest::newRow("start") << "start";
    QTest::newRow("pause from the list") << "pause";
}

void StoreTest::lateAnswerDoesNotBringADeletedCampaignBack()
{
    QFETCH(QString, action);
    m_source->answer("campaigns", QList<Campaign>{campaign("c1"), campaign("c2")});
    refresh();
    // Both answers take 2 s while the delete is answered at once, so they arrive for a campaign
    // that is already gone.
    m_source->answer("updateCampaign", campaign("c1", "Renamed"), 2s);
    m_source->answer("setRunning", campaign("c1", "Founders", "active"), 2s);
    std::shared_ptr<Outcome<void>> acted;
    if (action == u"rename")
        acted = launch(m_store->rename(QStringLiteral("c1"), QStringLiteral("Renamed")));
    else if (action == u"start")
        acted = launch(m_store->run(QStringLiteral("c1"), true));
    else
        acted = launch(m_store->setRunning(campaign("c1"), false));
    (void)launch(m_store->deleteCampaign(QStringLiteral("c1")));
    QCOMPARE(ids(m_store->campaigns()), QStringList{"c2"});
    clock().advance(2s);
    QVERIFY(acted->done);
    // apply puts an unlisted campaign at the front of the list, so a late answer passed through it
    // unchecked would bring c1 back.
    QCOMPARE(ids(m_store->campaigns()), QStringList{"c2"});
    // The busy mark must be cleared even though the campaign it belongs to no longer exists.
    QVERIFY(m_store->busyCampaigns().isEmpty());
}

void StoreTest::stopPersonSucceedsWhenReloadFails()
{
    m_source->answer("campaigns", QList<Campaign>{campaign("c1")});
    refresh();
    // The stop itself goes through and only the reload of the list after it fails. Reporting that
    // as a failure would make the user stop the person again.
    m_source->failOnce("campaigns", down);
    const auto stopped = launch(m_store->stopPerson(QStringLiteral("p1")));
    QVERIFY(stopped->value);
    QCOMPARE(ids(m_store->campaigns()), QStringList{"c1"});

    m_source->answer("campaigns", QList<Campaign>{campaign("c1"), campaign("c3")});
    (void)launch(m_store->stopPerson(QStringLiteral("p2")));
    QCOMPARE(ids(m_store->campaigns()), (QStringList{"c1", "c3"}));

    // Here the stop itself is refused, and that does reach the caller.
    m_source->failOnce("stopPerson", down);
    const auto failed = launch(m_store->stopPerson(QStringLiteral("p3")));
    QCOMPARE(failed->errorText(), down.message);
}

void StoreTest::addSendsChoiceToItsOperation_data()
{
    const ImportPerson person{QStringLiteral("https://www.linkedin.com/in/demo-1"), std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt};
    // Reactions alone are enough for a post. The next choice switches them off too, which leaves
    // nobody to import.
    LinkedinImport post{LinkedinImport::Kind::post,
                        QStringLiteral("https://www.linkedin.com/posts/ana-1"), 100, true, false};
    LinkedinImport silentPost = post;
    silentPost.reactions = false;
    // The address is on LinkedIn but is no search page, so it does not fit the kind and nothing
    // may be sent.
    LinkedinImport wrongKind{LinkedinImport::Kind::search,
                             QStringLiteral("https://www.linkedin.com/feed/"), 100, true, true};

    QTest::addColumn<PeopleChoice>("choice");
    QTest::addColumn<QString>("operation"); // empty: nothing called, no result
    QTest::addColumn<QString>("lastArgument");
    QTest::newRow("no leads") << PeopleChoice::leads({}) << ""
                              << "";
    QTest::newRow("leads") << PeopleChoice::leads({QStringLiteral("l1")}) << "addLeads"
                           << "[\"l1\"]";
    QTest::newRow("empty file") << PeopleChoice::file("people.csv", {}) << ""
                                << "";
    QTest::newRow("file") << PeopleChoice::file("people.csv", {person}) << "importPeople"
                          << "people.csv";
    QTest::newRow("no links") << PeopleChoice::links({}) << ""
                              << "";
    // Pasted links take the same operation as a file, with this fixed label where the file name
    // would be.
    QTest::newRow("pasted links") << PeopleChoice::links({person}) << "importPeople"
                                  << "pasted links";
    // Encoded from the same value as the choice, so the row checks that the import settings are
    // passed on unchanged.
    QTest::newRow("post source") << PeopleChoice::linkedin(post) << "importFromLinkedin"
                                 << QString::fromUtf8(Wire::encode(post));
    QTest::newRow("post with neither reactions nor comments")
        << PeopleChoice::linkedin(silentPost) << ""
        << "";
    QTest::newRow("address of the wrong kind") << PeopleChoice::linkedin(wrongKind) << ""
                                               << "";
    QTest::newRow("later") << PeopleChoice::later() << ""
                           << "";
}

void StoreTest::addSendsChoiceToItsOperation()
{
    QFETCH(PeopleChoice, choice);
    QFETCH(QString, operation);
    QFETCH(QString, lastArgument);
    m_source->answer("addLeads", AddResult{1, 0});
    m_source->answer("importPeople", AddResult{1, 0});
    m_source->answer("importFromLinkedin", AddResult{1, 0});
    m_source->answer("campaigns", QList<Campaign>{campaign("c1")});
    const auto added = launch(m_store->add(choice, QStringLiteral("c1")));
    QVERIFY(added->value);
    if (operation.isEmpty()) {
        // Two levels: the outer value says the operation ended without an error, the inner one is
        // empty because nothing was sent. A caller can so tell "nothing to add" from "added none".
        QCOMPARE(*added->value, std::nullopt);
        QVERIFY(m_source->calls().isEmpty());
        return;
    }
    QCOMPARE((*added->value)->added, 1);
    // The import and then one reload of the campaigns. With nothing to send, the reload is left
    // out as well.
    QCOMPARE(m_source->calls().size(), 2);
    QCOMPARE(m_source->calls()[0].operation, operation);
    QCOMPARE(m_source->calls()[0].arguments.constFirst(), QStringLiteral("c1"));
    QCOMPARE(m_source->calls()[0].arguments.constLast(), lastArgument);
    QCOMPARE(m_source->calls()[1].operation, QStringLiteral("campaigns"));
    QCOMPARE(ids(m_store->campaigns()), QStringList{"c1"});
}

// LinkedIn

void StoreTest::connectWithAddressOpensIt()
{
    const QUrl page(QStringLiteral("https://www.linkedin.com/oauth/velto"));
    const auto started = launch(m_store->startLinkedinConnect(page));
    QVERIFY(started->value);
    QCOMPARE(m_desktop->opener.opened, QList<QUrl>{page});
    // A page that came with the call is used as it is, without asking the source for another one.
    QCOMPARE(m_source->count("connectLinkedin"), 0);
    QVERIFY(m_store->awaitingLinkedin());
}

void StoreTest::connectWithoutAddressAsksSource()
{
    const QUrl page(QStringLiteral("https://www.linkedin.com/oauth/velto"));
    m_source->answer("connectLinkedin", page);
    (void)launch(m_store->startLinkedinConnect(std::nullopt));
    // The source needs the time zone to make the link, and the store takes it from the system.
    QCOMPARE(m_source->callsOf("connectLinkedin")[0].arguments,
             QStringList{QString::fromUtf8(QTimeZone::systemTimeZoneId())});
    QCOMPARE(m_desktop->opener.opened, QList<QUrl>{page});
    QVERIFY(m_store->awaitingLinkedin());
}

void StoreTest::connectFailureStartsNoWait_data()
{
    QTest::addColumn<bool>("sourceFails");
    QTest::addColumn<bool>("browserOpens");
    QTest::addColumn<bool>("given"); // the page comes with the call, as from a "use_page" step
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    const QString noLink = QStringLiteral("LinkedIn did not give a sign-in link.");
    const QString noBrowser
        = QStringLiteral("The LinkedIn sign-in page could not be opened in your browser.");
    QTest::newRow("no address from the source") << true << true << false << "" << down.message;
    // The link was fine but the browser refused it, which gets its own text so the user knows
    // where it failed.
    QTest::newRow("browser does not open")
        << false << false << false << "https://www.linkedin.com/x" << noBrowser;
    // An address from the source is checked before it reaches the desktop, which could otherwise
    // be made to open a local file.
    QTest::newRow("address is no web page")
        << false << true << false << "file:///etc/passwd" << noLink;
    QTest::newRow("sign-in step with no web page")
        << false << true << true << "javascript:alert(1)" << noLink;
    QTest::newRow("sign-in step with a relative address")
        << false << true << true << "/checkpoint/lg/login" << noLink;
    // An empty address still counts as given. It must end in an error and not fall back to asking
    // the source.
    QTest::newRow("sign-in step with an empty address") << false << true << true << "" << noLink;
    // A password is typed there: over https only.
    QTest::newRow("sign-in step with a plain http page")
        << false << true << true << "http://www.linkedin.com/x" << noLink;
    QTest::newRow("sign-in step, browser does not open")
        << false << false << true << "https://www.linkedin.com/x" << noBrowser;
}

void StoreTest::connectFailureStartsNoWait()
{
    QFETCH(bool, sourceFails);
    QFETCH(bool, browserOpens);
    QFETCH(bool, given);
    QFETCH(QString, address);
    QFETCH(QString, text);
    if (sourceFails)
        m_source->fail("connectLinkedin", down);
    else
        m_source->answer("connectLinkedin", QUrl(address));
    // What the fake opener reports at once for the attempt; a failure that becomes known later is
    // the subject of the next test.
    m_desktop->opener.result = browserOpens;
    const auto started = launch(
        m_store->startLinkedinConnect(given ? std::optional(QUrl(address)) : std::nullopt));
    QVERIFY(started->error);
    QCOMPARE(*started->errorText(), text);
    // When the page was given, the source must not be asked for one, not even after the page was
    // turned down.
    QCOMPARE(m_source->count("connectLinkedin"), given ? 0 : 1);
    QVERIFY(!m_store->awaitingLinkedin());
    // A running wait checks the status every 3 s, so a minute would show about twenty calls. None
    // may appear.
    clock().advance(1min);
    QCOMPARE(m_source->count("status"), 0);
}

void StoreTest::browserFailingLaterEndsTheWait_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("newerConnect"); // a second connect started before the word came
    QTest::newRow("no browser came up") << false << false;
    QTest::newRow("the browser showed the page") << true << false;
    QTest::newRow("word about an older connect") << false << true;
}

void StoreTest::browserFailingLaterEndsTheWait()
{
    QFETCH(bool, shown);
    QFETCH(bool, newerConnect);
    m_source->answer("status", linkedin("ok", false));
    (void)launch(m_store->startLinkedinConnect(QUrl("https://www.linkedin.com/a")));
    if (newerConnect)
        (void)launch(m_store->startLinkedinConnect(QUrl("https://www.linkedin.com/b")));
    QVERIFY(m_store->awaitingLinkedin());
    // The opener keeps one callback for each page it was handed. The first belongs to the older
    // connect when there are two.
    m_desktop->opener.reports.constFirst()(shown);
    // Only bad news about the current connect ends the wait. In the last row the report concerns
    // page a while page b is being waited for, so it is ignored.
    const bool ends = !shown && !newerConnect;
    QCOMPARE(m_store->awaitingLinkedin(), !ends);
    QCOMPARE(m_store->error().value_or(QString()),
             ends ? QStringLiteral("The LinkedIn sign-in page could not be opened in your browser.")
                  : QString());
    clock().advance(30s);
    // One check every 3 s makes 10 in 30 s. With two connects it is still 10, because only the
    // newer wait is checking.
    QCOMPARE(m_source->count("status"), ends ? 0 : 10);
}

void StoreTest::connectWaitEnds_data()
{
    QTest::addColumn<int>("connectedAt"); // the status call that reports it connected; 0: never
    QTest::addColumn<int>("calls");
    QTest::newRow("connected at the third check") << 3 << 3;
    // 200 checks at 3 s each are 10 minutes, after which the store gives up by itself.
    QTest::newRow("never connected") << 0 << 200;
}

void StoreTest::connectWaitEnds()
{
    QFETCH(int, connectedAt);
    QFETCH(int, calls);
    m_source->respond<LinkedinStatus>("status", [this, connectedAt](const auto &) {
        // The count already includes the call being answered, so a connectedAt of 3 is true at the
        // third check. A connectedAt of 0 never matches.
        return linkedin("ok", m_source->count("status") == connectedAt);
    });
    (void)launch(m_store->startLinkedinConnect(QUrl("https://www.linkedin.com/x")));
    // One millisecond short of the first check: the wait starts with a pause, since nobody can
    // have signed in yet.
    clock().advance(2999ms);
    QCOMPARE(m_source->count("status"), 0);
    clock().advance(1h);
    // The hour is far longer than the wait, so an exact count shows that checking stopped, either
    // on success or at the limit.
    QCOMPARE(m_source->count("status"), calls);
    QVERIFY(!m_store->awaitingLinkedin());
    // The last status stays in the store after the wait, whichever way it ended.
    QCOMPARE(m_store->status()->connected, connectedAt > 0);
}

void StoreTest::secondConnectRestartsWait()
{
    m_source->answer("status", linkedin("ok", false));
    (void)launch(m_store->startLinkedinConnect(QUrl("https://www.linkedin.com/a")));
    clock().advance(30s); // ten checks
    QCOMPARE(m_source->count("status"), 10);
    (void)launch(m_store->startLinkedinConnect(QUrl("https://www.linkedin.com/b")));
    QCOMPARE(m_source->count("status"), 10); // the first wait ends without a check
    clock().advance(1h);
    // The second wait gets its full 200 checks on top of the 10 already made. Carrying the old
    // count over would stop it at 200 in all.
    QCOMPARE(m_source->count("status"), 210);
    QVERIFY(!m_store->awaitingLinkedin());
}

void StoreTest::loginSendsTimeZoneAndRegion_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("country"); // null: absent
    QTest::newRow("locale without region") << "C" << QString();
    QTest::newRow("German locale") << "de_DE"
                                   << "DE";
}

void StoreTest::loginSendsTimeZoneAndRegion()
{
    QFETCH(QString, locale);
    QFETCH(QString, country);
    // A default-constructed QLocale copies the current default, which is put back below before any
    // comparison can leave the test early. Otherwise a failure here would change the locale for
    // the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    m_source->answer("loginLinkedin", LinkedinLoginStep{QStringLiteral("checkpoint")});
    const auto step = launch(
        m_store->loginLinkedin(QStringLiteral("ana@example.com"), QStringLiteral("  secret ")));
    QLocale::setDefault(before);
    QCOMPARE(step->value->status, QStringLiteral("checkpoint"));
    const auto arguments = m_source->callsOf("loginLinkedin")[0].arguments;
    QCOMPARE(arguments[0], QStringLiteral("ana@example.com"));
    // The password goes out exactly as typed, since spaces at its ends may be part of it.
    QCOMPARE(arguments[1], QStringLiteral("  secret "));
    QCOMPARE(arguments[2], QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    QCOMPARE(arguments[3], country);
    // QCOMPARE treats a null and an empty string as equal, so the absent country needs this second
    // check.
    QCOMPARE(arguments[3].isNull(), country.isNull());
}

// Lifetime

void StoreTest::stopThenDestroyWithWorkInFlight()
{
    // After stop and release, late answers find nobody and nothing calls the source again.
    for (const auto &operation : ScriptedSource::operations())
        m_source->setDelay(operation, 5s);
    m_source->answer("inbox", page({conversation("i1", 1)}), 5s);
    m_store->start();
    m_store->support().setOpen(true);
    clock().advance(5s); // first refresh in; the inbox is there to open
    // Queues the calls that mark i1 read and load its thread; settle gets them under way before
    // the rest is started.
    m_store->open(QStringLiteral("i1"));
    settle();

    // The outcomes have different types, and shared_ptr<void> can hold any of them. They are kept
    // to the end so that answers arriving after the store is gone still have somewhere to go.
    QList<std::shared_ptr<void>> outcomes;
    const auto keep = [&](auto outcome) { outcomes.append(outcome); };
    keep(launch(m_store->refresh(false)));
    keep(launch(m_store->want(StatsPeriod::quarter)));
    keep(launch(m_store->loadThread(QStringLiteral("i2"))));
    keep(launch(m_store->send(QStringLiteral("Hi"), QStringLiteral("i1"))));
    keep(launch(m_store->run(QStringLiteral("c1"), true)));
    keep(launch(m_store->setRunning(campaign("c1"), false)));
    keep(launch(m_store->rename(QStringLiteral("c1"), QStringLiteral("New"))));
    keep(launch(m_store->duplicate(campaign("c1"))));
    keep(launch(m_store->deleteCampaign(QStringLiteral("c1"))));
    keep(launch(m_store->stopPerson(QStringLiteral("p1"))));
    keep(launch(m_store->add(PeopleChoice::leads({QStringLiteral("l1")}), QStringLiteral("c1"))));
    keep(launch(m_store->importFromLinkedin(QStringLiteral("c1"), LinkedinImport{})));
    keep(launch(m_store->loginLinkedin(QStringLiteral("a"), QStringLiteral("b"))));
    keep(launch(m_store->startLinkedinConnect(std::nullopt)));
    keep(launch(m_store->refreshStatus()));
    m_store->support().setDraft(QStringLiteral("Help"));
    keep(launch(m_store->support().send()));
    // Makes sure there really is work in flight. If the operations had ended at once, the checks
    // below would prove nothing.
    QVERIFY(m_source->pending() > 10);

    m_store->stop();
    // stop comes first and release second. The answers scripted above are still outstanding at
    // this point.
    m_store.reset();
    // Counted after the store is gone, so any later call can only come from a coroutine that
    // outlived it.
    const qsizetype calls = m_source->calls().size();
    // Long enough for the 5 s answers, the 3 s connection checks and the 60 s refresh pause, had
    // any of them carried on.
    clock().advance(1h);
    settle();
    QCOMPARE(m_source->calls().size(), calls);
    // All the answers have been delivered, with no store left to take them, and no coroutine is
    // still asleep on the clock.
    QCOMPARE(m_source->pending(), 0);
    QCOMPARE(clock().sleepers(), 0);
}

QTEST_GUILESS_MAIN(StoreTest)
#include "Text.h"
#include "tst_store.moc"
