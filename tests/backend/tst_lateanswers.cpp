/*
 * Makes each call that creates or sends something against a fake server that spoils the answer,
 * and checks that the app reports the true result without posting twice. A data row names the
 * call, the way its answer is lost and whether the server did the work. serve() installs the
 * routes, run() makes the call through the store or the support chat, and the test compares the
 * outcome with the request log and the server's records. All routes share m_world: the POST route
 * changes it and the GET routes read it, so a later look finds what the POST did. init() must have
 * built the fixture before either step.
 */
#include "Dates.h"
#include "FakeBackend.h"
#include "FakeDesktop.h"
#include "LateAnswer.h"
#include "LiveSource.h"
#include "OrvaneStore.h"
#include "Outcome.h"
#include "Samples.h"
#include "SupportChat.h"

#include <QSignalSpy>
#include <QtTest>

using Answer = FakeBackend::Answer;

namespace {

// How long a request may go without an answer before Qt aborts it. Answer::never() relies on this
// to end the wait.
constexpr int kTransferTimeoutMs = 300;

// serve() spells these ids out in its paths, so a change here must be made there too.
const QString c1 = QStringLiteral("c1");
const QString i1 = QStringLiteral("i1");
const QString t1 = QStringLiteral("t1");
// Already in the thread as message m1 before the same text is sent again.
const QString replyText = QStringLiteral("Hello there");
const QString ticketText = QStringLiteral("Help me");
const QString timeoutText = QStringLiteral("Velto did not answer in time. Try again in a moment.");

// How the server's answer to the create or send goes astray once it has (or has not) acted.
enum class Lost { timeout, cut, unreadable, refused };

// What the fake server holds: it does the work of each create or send, then answers as told.
struct World
{
    QList<Campaign> campaigns;
    QList<ChatMessage> thread;
    QList<SupportTicket> tickets;
    QMap<QString, QList<SupportMessage>> ticketMessages;
    // Counts calls, not people: adding two leads raises it by one.
    int made = 0; // records the creates and sends made

    // Dates new records by the shared clock, in the text form the wire uses.
    QString stamp() const { return Dates::stamp(Clock::shared().now()); }
};

QByteArray campaignsBody(const World &world)
{
    return R"({"campaigns":)" + Wire::encode(world.campaigns) + "}";
}

} // namespace

// QtTest keeps column values in a QVariant, which needs the enum known as a metatype. The macro
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Lost)

// A create or send whose answer is lost after the server did the work must not be done twice:
// the store and the support chat look for the effect first, and say it went through.
class LateAnswersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the standard paths at separate test folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void lostAnswerIsCheckedBeforeARetry_data();
    void lostAnswerIsCheckedBeforeARetry();

private:
    // One shape for every call's outcome, so a single test body can check them all.
    struct Result
    {
        bool ok = false;
        QString error;
        // The text that says the work went through although its answer was lost; empty if none was
        // given.
        QString note;
        // Set for the support calls only; the other calls have no draft to check.
        std::optional<bool> draftEmpty;
    };

    void serve(const QString &call, Lost lost, bool acts);
    Answer lostAnswer(Lost lost, QByteArray whole) const;
    Result run(const QString &call);

    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<FakeBackend> m_backend;
    std::shared_ptr<LiveSource> m_source;
    std::unique_ptr<OrvaneStore> m_store;
    // The routes keep a reference to this object, so init() assigns new contents to it in place.
    World m_world;
};

// Runs before each data row, so every row starts with fresh objects and the same server records.
void LateAnswersTest::init()
{
    m_desktop = std::make_unique<FakeDesktop>();
    m_backend = std::make_unique<FakeBackend>();
    m_source = std::make_shared<LiveSource>(
        m_backend->url(), []() -> QCoro::Task<QString> { co_return QStringLiteral("token"); });
    // A lost answer in a fraction of a second, not in thirty.
    m_source->setRequestHook(
        [](QNetworkRequest &request) { request.setTransferTimeout(kTransferTimeoutMs); });
    m_store = std::make_unique<OrvaneStore>(m_source, false);

    m_world = World();
    Campaign founders = Samples::campaign(c1, QStringLiteral("Founders"));
    // Two people to begin with; the add and import calls bring two more, which makes the 4 checked
    // at the end.
    founders.counts.total = 2;
    m_world.campaigns = {founders};
    // An older message and ticket of the same text: what was there before the call never counts.
    m_world.thread = {
        ChatMessage{QStringLiteral("m1"), replyText, QStringLiteral("2025-03-01T09:00:00Z"), true}};
    m_world.tickets = {Samples::ticket(t1, QStringLiteral("2025-03-01T09:00:00Z"))};
    m_world.tickets[0].subject = ticketText;
    m_world.ticketMessages[t1] = {Samples::message(QStringLiteral("s1"), ticketText)};
    // Gives the store the campaign without a request. run() dereferences campaign(c1) for the
    // duplicate call and relies on it being there.
    m_store->apply(founders);
}

void LateAnswersTest::cleanup()
{
    // Users go before what they use: the store works through the source, and the source talks to
    // the backend's address.
    m_store.reset();
    m_source.reset();
    m_backend.reset();
    m_desktop.reset();
}

// Takes the full, correct answer in `whole` and returns it damaged in the given way. By then the
// route has done its work, so only the reply suffers.
Answer LateAnswersTest::lostAnswer(Lost lost, QByteArray whole) const
{
    switch (lost) {
    case Lost::timeout:
        return Answer::never();
    case Lost::cut:
        // Trailing spaces are valid JSON whitespace, so they make the body longer without changing
        // its meaning.
        return Answer::cutBody(whole + QByteArray(400, ' '));
    case Lost::unreadable:
        // The first half of a JSON object lacks its closing brace, so it can't be parsed. A body
        // of 60 bytes arrives as 30.
        return Answer::json(whole.left(whole.size() / 2));
    case Lost::refused:
        // `whole` is not used here. The message must match the error text expected by the refused
        // rows.
        return Answer::json(R"({"message":"The server failed."})", 500);
    }
    // The switch covers every Lost value; this only gives the function a return on all paths.
    return Answer::never();
}

// Installs the GET routes the app may look at and the one POST route that `call` should hit. With
// `acts` false the POST changes nothing in m_world but still builds an answer to lose.
void LateAnswersTest::serve(const QString &call, Lost lost, bool acts)
{
    // The routes run after serve() has returned. Capturing this reference is sound because it
    // refers to the member, not to a local object.
    World &world = m_world;
    const auto campaigns
        = [&world](const FakeBackend::Request &) { return Answer::json(campaignsBody(world)); };
    m_backend->on("GET", QStringLiteral("/v1/linkedin/campaigns"),
                  FakeBackend::Responder(campaigns));
    m_backend->on("GET", QStringLiteral("/v1/linkedin/orvane/i1/messages"),
                  FakeBackend::Responder([&world](const FakeBackend::Request &) {
                      return Answer::json(R"({"messages":)" + Wire::encode(world.thread) + "}");
                  }));
    m_backend->on("GET", QStringLiteral("/v1/support/tickets"),
                  FakeBackend::Responder([&world](const FakeBackend::Request &) {
                      return Answer::json(R"({"tickets":)" + Wire::encode(world.tickets) + "}");
                  }));
    // Ticket t2 doesn't exist yet, but openTicket may create it, so its route is installed in
    // advance.
    for (const QString &id : world.ticketMessages.keys() + QStringList{QStringLiteral("t2")}) {
        // `id` is captured by value, since the loop variable is gone by the time a request
        // arrives.
        m_backend->on("GET", QStringLiteral("/v1/support/tickets/") + id,
                      FakeBackend::Responder([&world, id](const FakeBackend::Request &) {
                          const auto ticket = std::find_if(
                              world.tickets.cbegin(), world.tickets.cend(),
                              [&](const SupportTicket &entry) { return entry.id == id; });
                          // Until a POST has added t2, asking for it gives a 404.
                          if (ticket == world.tickets.cend())
                              return Answer::json(R"({"message":"No such ticket."})", 404);
                          return Answer::json(
                              Wire::encode(SupportThread{*ticket, world.ticketMessages.value(id)}));
                      }));
    }

    // A body that isn't a JSON object gives an empty one, and its fields then read as empty
    // strings.
    const auto body = [](const FakeBackend::Request &request) {
        return QJsonDocument::fromJson(request.body).object();
    };
    // Adds to the first campaign, which is c1 in the calls that use this, as they create no
    // campaign. A total of 2 grown by 2 becomes 4.
    const auto grow = [&world](qint64 by) {
        world.campaigns[0].counts.total += by;
        ++world.made;
        return AddResult{by, 0};
    };

    QString path;
    FakeBackend::Responder work;
    // Both calls post to the same path and differ here only in the name they send.
    if (call == u"create" || call == u"duplicate") {
        path = QStringLiteral("/v1/linkedin/campaigns");
        work = [&world, body, lost, acts, this](const FakeBackend::Request &request) {
            Campaign made = Samples::campaign(QStringLiteral("c-new"),
                                              body(request).value("name").toString());
            made.createdAt = world.stamp();
            if (acts) {
                // Put in front, because the test expects the new campaign first in the store's
                // list.
                world.campaigns.prepend(made);
                ++world.made;
            }
            return lostAnswer(lost, R"({"campaign":)" + Wire::encode(made) + "}");
        };
    } else if (call == u"addLeads" || call == u"importPeople" || call == u"importFromLinkedin") {
        path = QStringLiteral("/v1/linkedin/campaigns/c1/")
            + (call == u"addLeads"           ? QStringLiteral("people")
                   : call == u"importPeople" ? QStringLiteral("import")
                                             : QStringLiteral("import-linkedin"));
        // The request is not read. Two is the number of leads or people that run() passes, and the
        // LinkedIn import is given the same count.
        work = [grow, lost, acts, this](const FakeBackend::Request &) {
            const AddResult result = acts ? grow(2) : AddResult{};
            return lostAnswer(lost, Wire::encode(result));
        };
    } else if (call == u"reply") {
        path = QStringLiteral("/v1/linkedin/orvane/i1/messages");
        work = [&world, body, lost, acts, this](const FakeBackend::Request &request) {
            if (acts) {
                // The text comes from the request, so what the app later finds is what it really
                // sent.
                world.thread.append(ChatMessage{QStringLiteral("m2"),
                                                body(request).value("text").toString(),
                                                world.stamp(), true});
                ++world.made;
            }
            return lostAnswer(lost, R"({"messages":)" + Wire::encode(world.thread) + "}");
        };
    } else if (call == u"openTicket") {
        path = QStringLiteral("/v1/support/tickets");
        work = [&world, body, lost, acts, this](const FakeBackend::Request &request) {
            SupportTicket ticket = Samples::ticket(QStringLiteral("t2"), world.stamp());
            ticket.subject = body(request).value("subject").toString();
            ticket.createdAt = world.stamp();
            if (acts) {
                // The ticket and its first message are added together, so the GET route for t2 can
                // return a full thread at once.
                world.tickets.append(ticket);
                world.ticketMessages[ticket.id]
                    = {SupportMessage{QStringLiteral("s2"), QStringLiteral("customer"),
                                      body(request).value("body").toString(), world.stamp()}};
                ++world.made;
            }
            return lostAnswer(lost, R"({"ticket":)" + Wire::encode(ticket) + "}");
        };
    } else if (call == u"replySupport") {
        path = QStringLiteral("/v1/support/tickets/t1/messages");
        work = [&world, body, lost, acts, this](const FakeBackend::Request &request) {
            if (acts) {
                world.ticketMessages[t1].append(
                    SupportMessage{QStringLiteral("s3"), QStringLiteral("customer"),
                                   body(request).value("body").toString(), world.stamp()});
                ++world.made;
            }
            return lostAnswer(lost,
                              R"({"messages":)" + Wire::encode(world.ticketMessages[t1]) + "}");
        };
    }
    // Only this POST path has a route from serve().
    m_backend->on("POST", path, work);
}

// Makes the call as the app would and collects its result. The reply and support calls keep their
// errors and notes in the store or chat, so those are read from there instead of from the outcome.
LateAnswersTest::Result LateAnswersTest::run(const QString &call)
{
    Result result;
    QString late;
    // For the campaign calls the note arrives by signal, and finish() picks it up after the call
    // has ended.
    connect(m_store.get(), &OrvaneStore::cameLate, this,
            [&late](const QString &, const QString &text) { late = text; });
    // Generic because the calls return outcomes of different types; each must offer ok() and
    // errorText(). A missing error becomes an empty string, as the rows expect.
    const auto finish = [&](const auto &outcome) {
        result.ok = outcome.ok();
        result.error = outcome.errorText().value_or(QString());
        result.note = late;
    };

    if (call == u"create") {
        finish(outcomeOf(m_store->createCampaign(QStringLiteral("Spring"), {})));
    } else if (call == u"duplicate") {
        finish(outcomeOf(m_store->duplicate(*m_store->campaign(c1))));
    } else if (call == u"addLeads") {
        finish(outcomeOf(m_store->addLeads(c1, {QStringLiteral("l1"), QStringLiteral("l2")})));
    } else if (call == u"importPeople") {
        const QList<ImportPerson> people{
            ImportPerson{QStringLiteral("https://www.linkedin.com/in/a")},
            ImportPerson{QStringLiteral("https://www.linkedin.com/in/b")}};
        finish(outcomeOf(m_store->importPeople(c1, people, QStringLiteral("list.csv"))));
    } else if (call == u"importFromLinkedin") {
        LinkedinImport spec;
        spec.url = QStringLiteral("https://www.linkedin.com/search/results/people/?q=x");
        finish(outcomeOf(m_store->importFromLinkedin(c1, spec)));
    } else if (call == u"reply") {
        // The old message m1 has to be loaded before the send, so the store can tell it from a new
        // message with the same text.
        await(m_store->loadThread(i1));
        const auto sent = outcomeOf(m_store->send(replyText, i1));
        // A send that yields no value counts as failed.
        result.ok = sent.value.value_or(false);
        result.error = m_store->threadErrors().value(i1);
        result.note = m_store->threadNotes().value(i1);
    } else {
        SupportChat &chat = m_store->support();
        chat.setOpen(true);
        // Waits for the existing ticket's messages, so the chat has a known state from before the
        // send. QVERIFY can't be used here, as it returns without a value and this function
        // returns a Result; qFatal ends the program instead.
        if (!waitUntil([&] { return !chat.messages().isEmpty(); }))
            qFatal("the support thread never loaded");
        // Leaves the loaded conversation, so the send opens a ticket instead of answering t1.
        if (call == u"openTicket")
            chat.newConversation();
        // The new ticket repeats the older ticket's text on purpose, so the text alone can't prove
        // that it went through.
        chat.setDraft(call == u"openTicket" ? ticketText : QStringLiteral("One more thing"));
        await(chat.send());
        result.ok = !chat.error().has_value();
        result.error = chat.error().value_or(QString());
        result.note = chat.note().value_or(QString());
        result.draftEmpty = chat.draft().isEmpty();
    }
    return result;
}

// Eight calls with five fates each make 40 rows. An answer lost in three different ways must still
// end as a success if the server did the work.
void LateAnswersTest::lostAnswerIsCheckedBeforeARetry_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<Lost>("lost");
    QTest::addColumn<bool>("acts");
    QTest::addColumn<QString>("note"); // empty: the call fails
    QTest::addColumn<QString>("error");

    // Each call with the note expected when its effect is found on the server.
    const QList<std::pair<QString, QString>> calls{
        {QStringLiteral("create"), LateAnswer::created},
        {QStringLiteral("duplicate"), LateAnswer::duplicated},
        {QStringLiteral("addLeads"), LateAnswer::added},
        {QStringLiteral("importPeople"), LateAnswer::added},
        {QStringLiteral("importFromLinkedin"), LateAnswer::added},
        {QStringLiteral("reply"), LateAnswer::sent},
        {QStringLiteral("openTicket"), LateAnswer::sent},
        {QStringLiteral("replySupport"), LateAnswer::sent},
    };
    for (const auto &[call, note] : calls) {
        const QByteArray name = call.toUtf8();
        QTest::newRow(name + ", done, answer timed out")
            << call << Lost::timeout << true << note << QString();
        QTest::newRow(name + ", done, answer cut off")
            << call << Lost::cut << true << note << QString();
        QTest::newRow(name + ", done, answer unreadable")
            << call << Lost::unreadable << true << note << QString();
        // The check finds nothing new, so the call fails with the timeout text. For a reply, m1
        // carries the same words and must not be taken for the one just sent.
        QTest::newRow(name + ", not done, timed out")
            << call << Lost::timeout << false << QString() << timeoutText;
        // A refusal is a known outcome: no look, the server's own words.
        QTest::newRow(name + ", refused")
            << call << Lost::refused << false << QString() << QStringLiteral("The server failed.");
    }
}

void LateAnswersTest::lostAnswerIsCheckedBeforeARetry()
{
    QFETCH(QString, call);
    QFETCH(Lost, lost);
    QFETCH(bool, acts);
    QFETCH(QString, note);
    QFETCH(QString, error);
    serve(call, lost, acts);

    // Only requests from here on belong to the call. The loading that run() does first is counted
    // too, but that is done with GETs and doesn't affect the number of POSTs.
    const qsizetype before = m_backend->requests().size();
    const Result result = run(call);

    QCOMPARE(result.note, note);
    // A row with a note expects success, and a row without one expects failure.
    QCOMPARE(result.ok, !note.isEmpty());
    QCOMPARE(result.error, error);
    // The composer never keeps what went, and keeps everything after a failure.
    if (result.draftEmpty)
        QCOMPARE(*result.draftEmpty, result.ok);
    // Exactly one create or send went out, whatever happened to its answer.
    qsizetype posts = 0;
    qsizetype lastPost = -1;
    const auto &requests = m_backend->requests();
    for (qsizetype i = before; i < requests.size(); ++i) {
        if (requests[i].method == "POST") {
            ++posts;
            lastPost = i;
        }
    }
    // Holds for the failed rows too: after a timeout the app may look, but must not post again.
    QCOMPARE(posts, 1);
    // Checks the server's side: one piece of work if it acted, none otherwise.
    QCOMPARE(m_world.made, acts ? 1 : 0);
    // After a refusal nothing may follow the POST. If the log ends at index 4, the POST must be at
    // index 4.
    if (lost == Lost::refused)
        QCOMPARE(lastPost, requests.size() - 1);

    // What was found is what the store and chat now show.
    if (note.isEmpty())
        return;
    // Each branch checks the trace its call leaves: the new campaign in first place, m1 plus m2 in
    // the thread, 2 + 2 people in c1, or a customer's message at the end of the support chat.
    if (call == u"create" || call == u"duplicate")
        QCOMPARE(m_store->campaigns().first().id, QStringLiteral("c-new"));
    else if (call == u"reply")
        QCOMPARE(m_store->threads().value(i1).size(), 2);
    else if (call.startsWith(u"add") || call.startsWith(u"import"))
        QCOMPARE(m_store->campaign(c1)->counts.total, 4);
    else
        QCOMPARE(m_store->support().messages().last().author, QStringLiteral("customer"));
}

// Supplies a main with a QCoreApplication, so the test has an event loop but needs no display.
QTEST_GUILESS_MAIN(LateAnswersTest)
#include "tst_lateanswers.moc"
