/*
 * Drives a support chat through its public calls and checks what it asks of a scripted source and
 * what it then shows. Each test scripts the source's answers first, then starts the chat, opens
 * its panel or sends, and moves a fake clock by hand, so minutes of polling pass without waiting.
 * Results come back through the source's recorded calls, the desktop's posted notifications and
 * opened links, and the chat's own state. A scripted answer stays in force until it is replaced,
 * so a test must set the next one before it advances the clock to the check that should read it.
 */
#include "SupportChat.h"

#include "FakeDesktop.h"
#include "Outcome.h"
#include "Samples.h"
#include "ScriptedSource.h"

#include "Dates.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace std::chrono_literals;
using namespace Samples;

namespace {

// The two failures differ in their code: not_migrated turns the whole chat unavailable without an
// error text, while the 503 has no code and its message is what the user sees.
const APIError notMigrated(403, QStringLiteral("not_migrated"), QStringLiteral("Not yet."));
const APIError down(503, std::nullopt, QStringLiteral("The service is down."));

// Takes the messages by value so that a braced list in a test is moved into the thread instead of
// copied.
SupportThread threadOf(const SupportTicket &ticket, QList<SupportMessage> messages)
{
    return SupportThread{ticket, std::move(messages)};
}

} // namespace

class SupportChatTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest runs init and cleanup around each test function and again around each data row, so no
    // row sees the chat, calls or notifications of the one before.
    void init();
    void cleanup();

    void backgroundCheckInterval_data();
    void backgroundCheckInterval();
    void openPanelChecksListAndThread_data();
    void openPanelChecksListAndThread();
    void closingDoesOneLastPassButStopDoesNot();
    void releaseEndsBothPolls();
    void answerNotifications();
    void answerSeenWhileOpenNeverNotifies();
    void latestTicketByMoment_data();
    void latestTicketByMoment();
    void newConversationKeepsTicketAway();
    void threadLoad();
    void failedSpinnerLoadShowsText();
    void notMigratedMakesChatUnavailable_data();
    void notMigratedMakesChatUnavailable();
    void sendReplies();
    void sendOpensTicketWhenNoneOrSolved_data();
    void sendOpensTicketWhenNoneOrSolved();
    void failedSendKeepsDraft_data();
    void failedSendKeepsDraft();
    void replyGoesToTheTicketOnScreen();
    void textTypedDuringSendStays();
    void subjectOfNewTicket_data();
    void subjectOfNewTicket();
    void contextAndMailLink();

private:
    // The desktop is declared first so that it is also destroyed last: a chat that still exists
    // may have polls sleeping on its clock.
    std::unique_ptr<FakeDesktop> m_desktop;
    std::shared_ptr<ScriptedSource> m_source;
    std::unique_ptr<SupportChat> m_chat;

    FakeClock &clock() { return m_desktop->clock; }
    // Replaces the chat that init made. Call it before start() or setOpen(), while the old chat
    // has made no calls that would spoil the counts in the shared source.
    void makeChat(bool isDemo) { m_chat = std::make_unique<SupportChat>(m_source, isDemo); }
};

void SupportChatTest::init()
{
    // The desktop has to exist before the chat. The chat is handed no clock or notifier, yet the
    // tests drive and observe it through the ones in this object.
    m_desktop = std::make_unique<FakeDesktop>();
    m_source = std::make_shared<ScriptedSource>();
    makeChat(false);
}

void SupportChatTest::cleanup()
{
    // Reverse order of init: the chat ends its polls while the source and the clock they use still
    // exist.
    m_chat.reset();
    m_source.reset();
    m_desktop.reset();
}

void SupportChatTest::backgroundCheckInterval_data()
{
    QTest::addColumn<bool>("isDemo");
    QTest::addColumn<int>("seconds");
    // A signed-in account is checked every three minutes in the background, the sample account
    // every 20 seconds.
    QTest::newRow("signed in") << false << 180;
    QTest::newRow("sample account") << true << 20;
}

void SupportChatTest::backgroundCheckInterval()
{
    QFETCH(bool, isDemo);
    QFETCH(int, seconds);
    makeChat(isDemo);
    const auto interval = std::chrono::seconds(seconds);
    // The second start() must change nothing. A second poll would make the count below 2 instead
    // of 1.
    m_chat->start();
    m_chat->start();
    QCOMPARE(m_source->count("supportTickets"), 1);
    // Stopping one second short and then adding that second pins the interval from both sides: for
    // 180, no check by 179 s and one at 180 s.
    clock().advance(interval - 1s);
    QCOMPARE(m_source->count("supportTickets"), 1);
    clock().advance(1s);
    QCOMPARE(m_source->count("supportTickets"), 2);
    QCOMPARE(m_source->count("supportTicket"), 0); // a closed panel loads no thread

    // While the panel is open only its own pass checks: one list check per thread load.
    m_source->answer("supportTickets", QList{ticket("t1", "2025-03-01T09:00:00Z")});
    // Opening makes a pass at once, so the calls are cleared afterwards and only the timed passes
    // are compared.
    m_chat->setOpen(true);
    m_source->clearCalls();
    // Three background intervals go by, 540 s when signed in. If the background poll still checked
    // as well, the list would be asked for more often than the thread and the two counts would
    // differ.
    clock().advance(interval * 3);
    QVERIFY(m_source->count("supportTicket") > 0);
    QCOMPARE(m_source->count("supportTickets"), m_source->count("supportTicket"));
}

void SupportChatTest::openPanelChecksListAndThread_data()
{
    QTest::addColumn<bool>("isDemo");
    QTest::addColumn<int>("seconds");
    // With the panel open the pass is much quicker: 15 s when signed in, 2 s for the sample
    // account.
    QTest::newRow("signed in") << false << 15;
    QTest::newRow("sample account") << true << 2;
}

void SupportChatTest::openPanelChecksListAndThread()
{
    QFETCH(bool, isDemo);
    QFETCH(int, seconds);
    makeChat(isDemo);
    const auto interval = std::chrono::seconds(seconds);
    const auto t1 = ticket("t1", "2025-03-01T09:00:00Z");
    m_source->answer("supportTickets", QList{t1});
    m_source->answer("supportTicket", threadOf(t1, {message("m1", "Hello")}));
    m_chat->setOpen(true);
    // Opening an open panel is ignored; a second pass would double both counts below.
    m_chat->setOpen(true);
    QCOMPARE(m_source->count("supportTickets"), 1); // no ticket yet: the load checks first
    QCOMPARE(m_source->count("supportTicket"), 1);
    QCOMPARE(m_chat->messages().size(), 1);
    clock().advance(interval - 1s);
    QCOMPARE(m_source->count("supportTicket"), 1);
    clock().advance(1s);
    QCOMPARE(m_source->count("supportTickets"), 2);
    QCOMPARE(m_source->count("supportTicket"), 2);
}

void SupportChatTest::closingDoesOneLastPassButStopDoesNot()
{
    const auto t1 = ticket("t1", "2025-03-01T09:00:00Z");
    m_source->answer("supportTickets", QList{t1});
    m_chat->start();
    m_chat->setOpen(true);
    // Five seconds is well inside the 15 s pass interval, so the calls counted after closing can
    // only come from the closing itself.
    clock().advance(5s);
    m_source->clearCalls();
    m_chat->setOpen(false);
    QCOMPARE(m_source->count("supportTickets"), 1);
    QCOMPARE(m_source->count("supportTicket"), 1);
    // Ten minutes would hold 40 passes of an open panel. The background poll goes on asking for
    // the list in this time, which is why only the thread count is checked.
    clock().advance(10min);
    QCOMPARE(m_source->count("supportTicket"), 1); // the quick check ended

    // A stop must not make that pass: it would run for the next account.
    m_chat->setOpen(true);
    clock().advance(5s);
    m_source->clearCalls();
    m_chat->stop();
    QVERIFY(m_source->calls().isEmpty());
    // An hour covers both intervals many times over, and no sleeper on the clock means that both
    // polls have ended rather than merely skipped their calls.
    clock().advance(1h);
    QVERIFY(m_source->calls().isEmpty());
    QCOMPARE(clock().sleepers(), 0);
}

void SupportChatTest::releaseEndsBothPolls()
{
    m_source->answer("supportTickets", QList{ticket("t1", "2025-03-01T09:00:00Z")});
    m_chat->start();
    m_chat->setOpen(true);
    clock().advance(5s);
    m_source->clearCalls();
    // Destroys the chat without stop() while both polls sleep. Its destruction must end them, or
    // the next advance would wake code that belongs to a chat that is gone.
    m_chat.reset();
    clock().advance(1h);
    QVERIFY(m_source->calls().isEmpty());
    QCOMPARE(clock().sleepers(), 0);
}

void SupportChatTest::answerNotifications()
{
    // The first check only records what is unread; each later answer notifies once.
    auto &notifier = m_desktop->notifier;
    // The third argument marks the ticket as unread. This answer was there before the chat
    // started, so neither the first check nor the identical second one may post it.
    m_source->answer("supportTickets", QList{ticket("t1", "2025-03-01T09:00:00Z", true)});
    m_chat->start();
    QVERIFY(m_chat->unread());
    clock().advance(180s);
    QVERIFY(notifier.posted.isEmpty());

    // Both tickets are unread now and t1 has a later stamp than before, yet the one notification
    // expected is for t2, which was not in the earlier list. Its identifier joins the ticket id
    // and the stamp.
    m_source->answer("supportTickets",
                     QList{ticket("t1", "2025-03-02T09:00:00Z", true),
                           ticket("t2", "2025-03-01T10:00:00Z", true)});
    clock().advance(180s);
    QCOMPARE(notifier.identifiers(), QStringList{"support-t2@2025-03-01T10:00:00Z"});
    QCOMPARE(notifier.posted[0].title, QStringLiteral("Velto support answered"));
    QCOMPARE(notifier.posted[0].body, QStringLiteral("Open Velto to read it."));
    // The same list is read again, and the count stays at 1 because this answer was already
    // notified.
    clock().advance(180s);
    QCOMPARE(notifier.posted.size(), 1);

    // Unread follows the latest list: t1 comes back read and t2 is gone, so nothing is left to
    // count.
    m_source->answer("supportTickets", QList{ticket("t1", "2025-03-02T09:00:00Z")});
    clock().advance(180s);
    QVERIFY(!m_chat->unread());
}

void SupportChatTest::answerSeenWhileOpenNeverNotifies()
{
    // Start and open come before the ticket is scripted, so the answer first turns up in a pass of
    // the open panel and not in the first check, which would never notify anyway.
    m_chat->start();
    m_chat->setOpen(true);
    const auto t1 = ticket("t1", "2025-03-01T09:00:00Z", true);
    m_source->answer("supportTickets", QList{t1});
    // The list goes on reporting t1 as unread for the whole test. Loading the thread on screen is
    // what clears the flag in the chat.
    m_source->answer("supportTicket", threadOf(t1, {message("m1", "Answer", "staff")}));
    clock().advance(15s);
    QCOMPARE(m_chat->messages().size(), 1);
    QVERIFY(!m_chat->unread()); // read on screen
    m_chat->setOpen(false);
    // Time for three background checks at 180 s, each of which reads the still unread t1 and must
    // recognise it as already seen.
    clock().advance(10min);
    QVERIFY(m_desktop->notifier.posted.isEmpty());
}

void SupportChatTest::latestTicketByMoment_data()
{
    QTest::addColumn<QStringList>("tickets"); // id=lastMessageAt
    QTest::addColumn<QString>("current"); // empty: none
    // 09:30 at -02:00 is 11:30 UTC, later than 10:00 UTC, although its text sorts lower.
    QTest::newRow("later moment, smaller text")
        << QStringList{"a=2025-03-05T10:00:00Z", "b=2025-03-05T09:30:00-02:00"} << "b";
    // As text, the full stop sorts before Z and b would win; as moments, a is 0.9 s later.
    QTest::newRow("fractional seconds")
        << QStringList{"a=2025-03-05T10:00:00.900Z", "b=2025-03-05T10:00:00Z"} << "a";
    // 11:00 at +01:00 is 10:00 UTC, so the moments tie and the stamp texts decide.
    QTest::newRow("same moment, greater text wins")
        << QStringList{"a=2025-03-05T10:00:00Z", "b=2025-03-05T11:00:00+01:00"} << "b";
    QTest::newRow("equal stamps, first listed")
        << QStringList{"a=2025-03-05T10:00:00Z", "b=2025-03-05T10:00:00Z"} << "a";
    // As text, "soon" sorts after any year, so this row fails if unreadable stamps are compared as
    // strings. The readable one wins although it is old.
    QTest::newRow("unreadable stamp loses")
        << QStringList{"a=soon", "b=2025-01-01T00:00:00Z"} << "b";
    QTest::newRow("no tickets") << QStringList{} << "";
}

void SupportChatTest::latestTicketByMoment()
{
    QFETCH(QStringList, tickets);
    QFETCH(QString, current);
    QList<SupportTicket> list;
    // Splits at the first equals sign: the part before it is the id and everything after it the
    // stamp.
    for (const auto &entry : tickets)
        list.append(ticket(entry.section(u'=', 0, 0), entry.section(u'=', 1)));
    m_source->answer("supportTickets", list);
    m_chat->start();
    QCOMPARE(m_chat->ticket() ? m_chat->ticket()->id : QString(), current);
    QVERIFY(!m_chat->unread());
}

void SupportChatTest::newConversationKeepsTicketAway()
{
    const auto t1 = ticket("t1", "2025-03-01T09:00:00Z");
    m_source->answer("supportTickets", QList{t1});
    m_source->answer("supportTicket", threadOf(t1, {message("m1", "Hello")}));
    m_chat->start();
    m_chat->setOpen(true);
    QCOMPARE(m_chat->messages().size(), 1);

    // Forgets the ticket and its messages on screen, but t1 stays in the source's list, so the
    // following checks could bring it back.
    m_chat->newConversation();
    QCOMPARE(m_chat->ticket(), std::nullopt);
    QVERIFY(m_chat->messages().isEmpty());
    m_source->answer("supportTickets", QList{t1, ticket("t2", "2025-03-02T09:00:00Z", true)});
    // Four passes of the open panel. Each sees t1 and the newer t2, and neither may be picked
    // while the user is writing a new conversation.
    clock().advance(1min);
    QCOMPARE(m_chat->ticket(), std::nullopt);
    QVERIFY(m_chat->messages().isEmpty());
    QVERIFY(m_chat->unread()); // answers on any ticket still count

    // Although t1 is not solved, the next send must open a ticket instead of replying to it,
    // because the user asked for a new conversation.
    const auto n1 = ticket("n1", "2025-03-03T09:00:00Z");
    m_source->answer("openSupportTicket", n1);
    m_source->answer("supportTicket", threadOf(n1, {message("m9", "New question")}));
    m_chat->setDraft(QStringLiteral("New question"));
    (void)launch(m_chat->send());
    QCOMPARE(m_source->count("openSupportTicket"), 1);
    QCOMPARE(m_source->count("replySupport"), 0);
    // n1 has the later stamp of the two, so normal choosing lands on it and not on t1.
    m_source->answer("supportTickets", QList{t1, n1});
    clock().advance(15s);
    QCOMPARE(m_chat->ticket()->id, QStringLiteral("n1")); // checks choose again
}

void SupportChatTest::threadLoad()
{
    const auto t1 = ticket("t1", "2025-03-01T09:00:00Z", true);
    const QList<SupportMessage> messages{message("m1", "Hi"), message("m2", "Hello", "staff")};
    m_source->answer("supportTickets", QList{t1});
    // The 1 s delay holds the load open long enough to observe the spinner.
    m_source->answer("supportTicket", threadOf(t1, messages), 1s);
    m_chat->start();
    QVERIFY(m_chat->unread());

    m_chat->setOpen(true);
    QVERIFY(m_chat->loading()); // nothing on screen yet: a spinner
    clock().advance(1s);
    QVERIFY(!m_chat->loading());
    QCOMPARE(m_chat->messages(), messages);
    QVERIFY(!m_chat->unread());
    // Closing makes one more thread load, which takes 1 s here. It has to finish before the signal
    // spy is set up and the panel opens again.
    m_chat->setOpen(false);
    clock().advance(1s);

    // A thread on screen reloads quietly, and an unchanged one repaints nothing.
    QSignalSpy changed(m_chat.get(), &SupportChat::messagesChanged);
    m_chat->setOpen(true);
    QVERIFY(!m_chat->loading());
    clock().advance(20s);
    QCOMPARE(changed.size(), 0);
    // The four loads are the first opening, the pass on closing, the second opening and one timed
    // pass within the 20 s.
    QCOMPARE(m_source->count("supportTicket"), 4);

    m_source->fail("supportTicket", down);
    clock().advance(15s);
    QCOMPARE(m_chat->error(), std::nullopt); // quiet loads show nothing
    QCOMPARE(m_chat->messages(), messages);
}

void SupportChatTest::failedSpinnerLoadShowsText()
{
    m_source->answer("supportTickets", QList{ticket("t1", "2025-03-01T09:00:00Z")});
    m_source->fail("supportTicket", down);
    m_chat->start();
    // No message is on screen yet, so this is a load with a spinner. Its failure is shown, unlike
    // that of a quiet reload, since the panel would otherwise stay empty without a reason.
    m_chat->setOpen(true);
    QCOMPARE(m_chat->error(), down.message);
    QVERIFY(!m_chat->loading());
    QVERIFY(m_chat->messages().isEmpty());
}

void SupportChatTest::notMigratedMakesChatUnavailable_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("ticket list") << "supportTickets";
    QTest::newRow("thread") << "supportTicket";
    QTest::newRow("reply") << "replySupport";
    QTest::newRow("new ticket") << "openSupportTicket";
}

void SupportChatTest::notMigratedMakesChatUnavailable()
{
    // Whichever call says so, the chat is not open for this account until a check says it is.
    QFETCH(QString, operation);
    // Opening a ticket is only reached when there is none, and a reply only when there is one, so
    // the list decides which call the send makes.
    const auto t1 = ticket("t1", "2025-03-01T09:00:00Z");
    m_source->answer("supportTickets",
                     operation == u"openSupportTicket" ? QList<SupportTicket>{}
                                                       : QList<SupportTicket>{t1});
    // Fails a single call, so the later check finds the service answering and can lift the
    // unavailable state.
    m_source->failOnce(operation, notMigrated);
    m_chat->start();
    // Each operation needs its own trigger: start() already asks for the list, opening the panel
    // loads the thread, and the remaining two need a draft to send.
    if (operation == u"supportTicket") {
        m_chat->setOpen(true);
    } else if (operation != u"supportTickets") {
        m_chat->setDraft(QStringLiteral("Hello"));
        (void)launch(m_chat->send());
        QCOMPARE(m_chat->draft(), QStringLiteral("Hello"));
    }
    QVERIFY(m_chat->unavailable());
    QCOMPARE(m_chat->error(), std::nullopt);
    // Closing ends the open panel's polling in the thread row; in the other rows it is closed
    // already. The next background check is then due within 180 s.
    m_chat->setOpen(false);
    clock().advance(180s);
    QVERIFY(!m_chat->unavailable());
}

void SupportChatTest::sendReplies()
{
    const auto t1 = ticket("t1", "2025-03-01T09:00:00Z");
    m_source->answer("supportTickets", QList{t1});
    m_source->answer("supportTicket", threadOf(t1, {message("m1", "Hi")}));
    m_chat->start();
    m_chat->setOpen(true);

    // A draft of spaces and line breaks counts as empty: no call is made and the chat does not
    // enter the sending state.
    m_chat->setDraft(QStringLiteral(" \n "));
    (void)launch(m_chat->send());
    QVERIFY(!m_chat->sending());
    QCOMPARE(m_source->count("replySupport"), 0);

    const QList<SupportMessage> after{message("m1", "Hi"), message("m2", "Thanks")};
    // The delay keeps the first send under way while the second is tried.
    m_source->answer("replySupport", after, 1s);
    // The blanks around the text are trimmed before sending: the source gets "Thanks". The whole
    // draft is still cleared afterwards, blanks included.
    m_chat->setDraft(QStringLiteral("  Thanks\n"));
    const auto sent = launch(m_chat->send());
    QVERIFY(m_chat->sending());
    (void)launch(m_chat->send()); // ignored while the first is under way
    QCOMPARE(m_source->callsOf("replySupport").size(), 1);
    QCOMPARE(m_source->callsOf("replySupport")[0].arguments, (QStringList{"t1", "Thanks"}));
    clock().advance(1s);
    QVERIFY(sent->done);
    // The reply's own answer is the new message list, so it shows at once without waiting for the
    // next pass.
    QCOMPARE(m_chat->messages(), after);
    QCOMPARE(m_chat->draft(), QString());
    QVERIFY(!m_chat->sending());
}

void SupportChatTest::sendOpensTicketWhenNoneOrSolved_data()
{
    QTest::addColumn<bool>("solvedTicket");
    QTest::addColumn<bool>("threadReadable");
    QTest::newRow("no ticket") << false << true;
    QTest::newRow("solved ticket") << true << true;
    QTest::newRow("new thread unreadable") << false << false;
}

void SupportChatTest::sendOpensTicketWhenNoneOrSolved()
{
    QFETCH(bool, solvedTicket);
    QFETCH(bool, threadReadable);
    // The status "resolved" is what makes solved() true; such a ticket gets no more replies and
    // the send opens a new one.
    const auto old = ticket("t1", "2025-03-01T09:00:00Z", false, "resolved");
    m_source->answer("supportTickets", solvedTicket ? QList{old} : QList<SupportTicket>{});
    m_chat->start();
    QCOMPARE(m_chat->solved(), solvedTicket);

    const auto n1 = ticket("n1", "2025-03-03T09:00:00Z");
    m_source->answer("openSupportTicket", n1);
    // The readable thread holds a message with id m1, which tells a loaded thread apart from a
    // message the chat made itself.
    if (threadReadable)
        m_source->answer("supportTicket", threadOf(n1, {message("m1", "Where is my campaign?")}));
    else
        m_source->fail("supportTicket", down);
    m_chat->setPage(QStringLiteral("campaigns"));
    m_chat->setDraft(QStringLiteral("Where is my campaign?\nIt is gone."));
    (void)launch(m_chat->send());

    // The arguments are, in order, the subject taken from the first line, the full text with its
    // line break, the page, and the encoded context.
    const auto call = m_source->callsOf("openSupportTicket").constFirst();
    QCOMPARE(call.arguments[0], QStringLiteral("Where is my campaign?"));
    QCOMPARE(call.arguments[1], QStringLiteral("Where is my campaign?\nIt is gone."));
    QCOMPARE(call.arguments[2], QStringLiteral("campaigns"));
    QCOMPARE(call.arguments[3], QString::fromUtf8(Wire::encode(SupportChat::context())));
    QCOMPARE(m_chat->ticket()->id, QStringLiteral("n1"));
    QCOMPARE(m_chat->messages().size(), 1);
    const SupportMessage shown = m_chat->messages().constFirst();
    if (threadReadable) {
        QCOMPARE(shown.id, QStringLiteral("m1"));
    } else {
        // The ticket was opened but its thread could not be read, so the chat shows a message
        // built from the sent text, stamped with the fake clock's time and given a UUID as its id.
        QCOMPARE(shown.author, QStringLiteral("customer"));
        QCOMPARE(shown.body, QStringLiteral("Where is my campaign?\nIt is gone."));
        QCOMPARE(shown.createdAt, Dates::stamp(clock().now()));
        QVERIFY(!QUuid::fromString(shown.id).isNull());
    }
    QCOMPARE(m_chat->draft(), QString());
    // Sending did succeed, so a failed load afterwards must neither bring the draft back nor show
    // an error that invites the user to send twice.
    QCOMPARE(m_chat->error(), std::nullopt);
}

void SupportChatTest::failedSendKeepsDraft_data()
{
    QTest::addColumn<bool>("hasTicket");
    QTest::newRow("reply fails") << true;
    QTest::newRow("opening a ticket fails") << false;
}

void SupportChatTest::failedSendKeepsDraft()
{
    QFETCH(bool, hasTicket);
    const auto t1 = ticket("t1", "2025-03-01T09:00:00Z");
    m_source->answer("supportTickets", hasTicket ? QList{t1} : QList<SupportTicket>{});
    // Both operations fail in both rows; whether there is a ticket decides which one is reached.
    m_source->fail("replySupport", down);
    m_source->fail("openSupportTicket", down);
    m_chat->start();
    m_chat->setDraft(QStringLiteral("Hello"));
    (void)launch(m_chat->send());
    QCOMPARE(m_chat->error(), down.message);
    QCOMPARE(m_chat->draft(), QStringLiteral("Hello"));
    QCOMPARE(m_chat->ticket().has_value(), hasTicket);
    // Sending has ended, so the user can try again, and a plain 503 must not be taken for
    // not_migrated.
    QVERIFY(!m_chat->sending());
    QVERIFY(!m_chat->unavailable());
}

void SupportChatTest::replyGoesToTheTicketOnScreen()
{
    // A check may switch to a newer ticket before its thread is loaded; the reply still goes to
    // the conversation the user is looking at.
    const auto t1 = ticket("t1", "2025-03-01T09:00:00Z");
    const auto t2 = ticket("t2", "2025-03-02T09:00:00Z");
    m_source->answer("supportTickets", QList{t1});
    m_source->answer("supportTicket", threadOf(t1, {message("m1", "About t1")}));
    m_chat->start();
    m_chat->setOpen(true);
    QCOMPARE(m_chat->messages().constFirst().body, QStringLiteral("About t1"));

    m_source->answer("supportTickets", QList{t1, t2});
    // The 5 s delay creates the gap under test: the ticket has changed to t2 while the messages on
    // screen are still those of t1.
    m_source->answer("supportTicket", threadOf(t2, {message("m2", "About t2")}), 5s);
    clock().advance(15s); // the quick check now waits for t2's thread
    QCOMPARE(m_chat->ticket()->id, QStringLiteral("t2"));
    QCOMPARE(m_chat->messages().constFirst().body, QStringLiteral("About t1"));

    m_chat->setDraft(QStringLiteral("Still about t1"));
    (void)launch(m_chat->send());
    // The first argument is the ticket id. Taking it from ticket() would give t2 and put the text
    // in the wrong conversation.
    QCOMPARE(m_source->callsOf("replySupport").constFirst().arguments.constFirst(),
             QStringLiteral("t1"));
}

void SupportChatTest::textTypedDuringSendStays()
{
    const auto t1 = ticket("t1", "2025-03-01T09:00:00Z");
    m_source->answer("supportTickets", QList{t1});
    m_source->answer("replySupport", QList{message("m1", "First")}, 2s);
    m_chat->start();

    m_chat->setDraft(QStringLiteral("First"));
    (void)launch(m_chat->send());
    // The user types on while "First" is on its way. The new draft begins with the sent text, and
    // that prefix is what gets removed on success.
    m_chat->setDraft(QStringLiteral("First, and then"));
    clock().advance(2s);
    // Only what was typed after the sent text stays: the next Send must not repeat "First".
    QCOMPARE(m_chat->draft(), QStringLiteral(", and then"));

    // With nothing typed during the send, removing the sent text leaves an empty draft. It also
    // shows that a second send works once the first has ended.
    m_chat->setDraft(QStringLiteral("Second"));
    (void)launch(m_chat->send());
    clock().advance(2s);
    QCOMPARE(m_chat->draft(), QString());
}

void SupportChatTest::subjectOfNewTicket_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("subject");
    const QString ellipsis(QChar(0x2026));
    // Builds 81 letters, each an e plus a combining accent, so 162 UTF-16 units.
    QString accented;
    for (int i = 0; i < 81; ++i)
        accented += QStringLiteral("e\u0301");
    QTest::newRow("first line, one word") << "Hello\n\nMore\nlines"
                                          << "Hello";
    // Empty lines at the start are skipped, with either kind of line ending, so the subject is
    // never blank while there is text.
    QTest::newRow("starts with empty lines") << "\n\r\nFirst\nSecond"
                                             << "First";
    QTest::newRow("line separator") << QStringLiteral("One\u2028Two") << "One";
    // The limit is inclusive: 80 letters stay whole and get no ellipsis.
    QTest::newRow("exactly 80") << QString(80, u'c') << QString(80, u'c');
    QTest::newRow("100 letters, no space") << QString(100, u'a') << QString(80, u'a') + ellipsis;
    // Letter 80 would fall inside the second word, so the cut moves back to the space at index 70.
    // The space itself is dropped before the ellipsis.
    QTest::newRow("last space at 70")
        << QString(70, u'a') + u' ' + QString(29, u'b') << QString(70, u'a') + ellipsis;
    // Keeping 80 letters means 160 units here. Counting units instead would cut after 40 letters.
    QTest::newRow("a letter with its accent counts once")
        << accented << accented.left(160) + ellipsis;
}

void SupportChatTest::subjectOfNewTicket()
{
    QFETCH(QString, text);
    QFETCH(QString, subject);
    QCOMPARE(SupportChat::subject(text), subject);
}

void SupportChatTest::contextAndMailLink()
{
    auto context = SupportChat::context();
    QCOMPARE(context.keys(), (QStringList{"app", "build", "macos", "version"}));
    QCOMPARE(context.value("app"), QStringLiteral("mac"));
    QCOMPARE(context.value("version"), QStringLiteral("?"));
    QVERIFY(QRegularExpression(QStringLiteral("^(\\d+\\.\\d+\\.\\d+|\\?)$"))
                .match(context.value("macos"))
                .hasMatch());
    // The application version belongs to the whole process, so it is cleared again below for
    // whatever runs later.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));
    QCOMPARE(SupportChat::context().value("version"), QStringLiteral("1.4.0"));
    QCoreApplication::setApplicationVersion(QString());

    QVERIFY(m_chat->emailInstead());
    // The spaces in the subject must be percent-encoded for the link to be valid.
    const QUrl link(QStringLiteral("mailto:") + SupportChat::supportEmail()
                    + QStringLiteral("?subject=Velto%20for%20Linux"));
    QCOMPARE(m_desktop->opener.opened, QList<QUrl>{link});

    // A desktop without a mail program says so, and the panel shows the address instead.
    m_desktop->opener.result = false;
    QVERIFY(!m_chat->emailInstead());
}

// The guiless main gives the tests a QCoreApplication and no display. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SupportChatTest)
#include "tst_supportchat.moc"
