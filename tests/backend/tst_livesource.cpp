/*
 * Runs LiveSource against a local HTTP fake and checks both directions: the request that reaches
 * the wire and the value or APIError that the caller gets back. A call's task is wrapped by wire,
 * nothing or address, so results of different types all end as JSON bytes in an Outcome, which one
 * set of helpers can compare. Data functions describe the cases as rows and the matching slot runs
 * once for each row. Before each row, init builds a new fake and a new token counter, which is why
 * the expected tokens start again at token-1. Sources come from sourceAt, whose request hook
 * records the time-out LiveSource chose before a test may shorten it.
 */
#include "FakeBackend.h"
#include "LiveSource.h"
#include "Outcome.h"
#include "WireResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using Answer = FakeBackend::Answer;
using Call = std::function<QCoro::Task<QByteArray>(LiveSource &)>;

namespace {

using WireResult::address;
using WireResult::nothing;
using WireResult::wire;

// `count` lead ids and as many people to import, for the batching cases.
struct Batch
{
    // Entry i of both lists carries the number i, so a test can tell from the sent values whether
    // an item was lost, repeated or moved.
    QStringList ids;
    QList<ImportPerson> people;
};

// For a count of 2 this gives ids l0 and l1 and people whose links end in demo-0 and demo-1. A
// count of 0 gives two empty lists, which the "no leads" and "no people" rows rely on.
Batch batchOf(int count)
{
    Batch batch;
    for (int i = 0; i < count; ++i) {
        batch.ids.append(QStringLiteral("l%1").arg(i));
        batch.people.append({QStringLiteral("https://www.linkedin.com/in/demo-%1").arg(i)});
    }
    return batch;
}

// Adds the batch's leads, or imports its people, to campaign c1.
Outcome<QByteArray> addInBatches(LiveSource &live, bool import, const Batch &batch)
{
    // Both branches must have the same type for the conditional to compile; wire turns either
    // result into bytes, which batches() decodes again as an AddResult.
    return import ? outcomeOf(wire(live.importPeople("c1", batch.people, "list.csv")))
                  : outcomeOf(wire(live.addLeads("c1", batch.ids)));
}

// Gives a different token on each call, so a test can see which request asked for which one. The
// counter is raised first, so the first token is token-1. The pointer is taken by value because
// the coroutine keeps its own copy of it while it is suspended.
QCoro::Task<QString> countedToken(std::shared_ptr<int> calls)
{
    ++*calls;
    co_return QStringLiteral("token-%1").arg(*calls);
}

// The token is taken by value: a coroutine copies value parameters into its frame, whereas a
// reference to the caller's temporary could dangle after a suspension.
QCoro::Task<QString> fixedToken(QString token)
{
    co_return token;
}

// Stands for a session that cannot supply a token. The error travels inside the task and surfaces
// where LiveSource awaits it.
QCoro::Task<QString> refusedToken()
{
    throw APIError(401, std::nullopt, QStringLiteral("Not signed in."));
    // Never reached, but its co_return is what makes this function a coroutine. Without it the
    // throw would happen at the plain call, before a task exists.
    co_return QString();
}

// The same JSON, whatever the order of keys.
bool sameJson(const QByteArray &a, const QByteArray &b)
{
    // Text that does not parse on either side counts as different, even if both sides hold the
    // same bytes. An empty string becomes "[]" and parses, so it equals another empty string but
    // not "null".
    QJsonParseError ea, eb;
    // Wrapped in an array so that bare values (null, a string) compare too.
    const auto da = QJsonDocument::fromJson("[" + a + "]", &ea);
    // Comparing parsed documents ignores white space and key order, but a missing key still
    // differs from a key that holds null.
    const auto db = QJsonDocument::fromJson("[" + b + "]", &eb);
    return ea.error == QJsonParseError::NoError && eb.error == QJsonParseError::NoError && da == db;
}

// The samples below are used both as the fake's answer and as the expected result. A key added
// here must therefore survive decoding and encoding, or the endpoints() rows that use it fail.
const QByteArray stepJson
    = R"({"id":"a1b2c3d4e5f6","type":"invite","wait_days":0,"note":"Hi {first_name}"})";
const QByteArray campaignJson = R"({"id":"c1","name":"Founders","status":"active",
    "counts":{"total":3,"in_progress":1,"replied":1,"finished":1,"stopped":0,"invited":2,
              "accepted":1,"messaged":1},
    "created_at":"2025-03-01T09:00:00Z","updated_at":"2025-03-02T09:00:00Z",
    "steps":[{"id":"a1b2c3d4e5f6","type":"invite","wait_days":0,"note":"Hi {first_name}"}]})";
// The second message has no "at". Since a missing key and a null one compare as different, the
// result must leave it out as well.
const QByteArray messagesJson
    = R"([{"id":"m1","text":"Thanks!","at":"2025-03-04T10:00:00Z","mine":false},
    {"id":"m2","text":"See you Tuesday","mine":true}])";
const QByteArray inboxJson = R"({"items":[{"id":"i1","person_name":"Ana Ruiz",
    "profile_url":"https://www.linkedin.com/in/demo-1","state":"replied","unread":2,
    "last_at":"2025-03-04T10:00:00Z","created_at":"2025-03-01T09:00:00Z"}],
    "counts":{"all":1,"unread":1},"unread_known":true})";
const QByteArray summaryJson = R"({"invites":10,"accepted":4,"messages":6,"replies":2,
    "previous":{"invites":8,"accepted":3,"messages":5,"replies":1},
    "days":[{"date":"2025-03-04","invites":10,"accepted":4,"messages":6,"replies":2}]})";
const QByteArray statsJson = R"({"days":[{"date":"2025-03-04","invites":1,"accepted":0,
    "messages":0,"replies":0}],"steps":[{"step_id":"a1b2c3d4e5f6","reached":3,"replied":1}],
    "totals":{"invites":1,"messages":0,"visits":2,"likes":1}})";
const QByteArray peopleJson
    = R"({"items":[{"id":"p1","profile_url":"https://www.linkedin.com/in/demo-2",
    "state":"replied","step_index":2,"updated_at":"2025-03-04T10:00:00Z"}],"counts":{"replied":1}})";
const QByteArray leadJson = R"({"id":"l1","person_name":"Ben Ode","status":"new"})";
const QByteArray previewJson
    = R"({"people":[{"name":"Cleo Park","subtitle":"CTO at Nimbus"}],"total":120})";
// Besides its own rows, this sample serves as the stock answer in tests that look at addresses,
// redirects or tokens and need some body to return.
const QByteArray statusJson
    = R"({"enabled":true,"connected":true,"schedule":{"timezone":"Europe/Paris",
    "days":[1,2,3,4,5],"start_hour":9,"end_hour":18},"sending_now":false,"status":"ok",
    "daily_invites":20,"today":{"invites":3,"invite_cap":20,"messages":5,"message_cap":50}})";
const QByteArray loginStepJson
    = R"({"status":"checkpoint","step":"code","via":"email","intent":"int-1"})";
const QByteArray ticketJson = R"({"id":"t1","subject":"Billing","status":"open",
    "unread_by_customer":false,"created_at":"2025-03-04T10:00:00Z","last_message_at":"2025-03-04T10:00:00Z"})";
const QByteArray supportMessageJson = R"({"id":"s1","author":"customer","body":"How do I pay?",
    "created_at":"2025-03-04T10:00:00Z"})";

// Decoding the step from stepJson lets the campaign rows use the same text as the expected request
// body, so input and expectation cannot drift apart.
CampaignStep inviteStep()
{
    return Wire::decode<CampaignStep>(stepJson);
}

// These texts are compared character for character with the message of the APIError, so a change
// of wording in LiveSource has to be made here too.
const QString timeoutText = QStringLiteral("Velto did not answer in time. Try again in a moment.");
const QString unreachable = QStringLiteral("Velto could not be reached. Try again in a moment.");
// Goes together with the decode flag: an answer arrived in full but was not the JSON the operation
// needs, or was too large to take in.
const QString unreadable = QStringLiteral("The answer from Velto could not be read.");
// For an answer that decodes but whose url is unusable. An answer with no url at all is reported
// as unreadable instead.
const QString noLink = QStringLiteral("LinkedIn did not give a sign-in link.");

// One operation, the request it must send and the answer it gets. Rows fill the fields by
// position, so a new field belongs at the end with a default, or the existing rows shift.
struct Exchange
{
    Call call;
    QByteArray method;
    QString path;
    QString query;
    std::optional<QByteArray> body; // the JSON that must arrive; none: no body at all
    // The raw body the fake returns, with any envelope such as {"messages":[...]} still around it;
    // the next field is what is left once LiveSource has unwrapped it. Operations that return
    // nothing have "null" there.
    QByteArray answer;
    QByteArray result;
    // What LiveSource itself must set on the request. Rows leave it out when the ordinary 30
    // seconds apply and give a number only for the slower operations.
    int timeoutSeconds = 30;
};

// The expected end of a call that fails: the APIError's fields.
struct Failure
{
    // Stays 0 when the failure is not an HTTP status: an unreadable 200, a time-out, a cut
    // connection, or an address refused before anything is sent.
    qint64 status = 0;
    std::optional<QString> code;
    QString message;
    // Tells an answer that could not be decoded from other failures that also have status 0, such
    // as a time-out.
    bool decode = false;
};

// Turns an outcome into text for a failed check, for example: APIError 401 expired "Signed out.".
QString describe(const Outcome<QByteArray> &o)
{
    // Tested first, since an unfinished call has neither a value nor an error and would otherwise
    // be described as another exception.
    if (!o.done)
        return QStringLiteral("still running");
    if (o.value)
        return QStringLiteral("value ") + QString::fromUtf8(*o.value);
    // The three strings go into one arg call, which fills %2 to %4 in a single pass. Chained calls
    // could replace a "%4" that happens to occur inside the message.
    if (o.error)
        return QStringLiteral("APIError %1 %2 \"%3\"%4")
            .arg(o.error->status)
            .arg(o.error->code.value_or(QStringLiteral("-")), o.error->message,
                 o.decodeError ? QStringLiteral(" (decode)") : QString());
    return QStringLiteral("another exception");
}

} // namespace

// Test columns store their values in QVariant, which needs these declarations. The macro has to
// stand outside any namespace and after the full definition of each type.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Exchange)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Failure)

class LiveSourceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_fake;
    // Shared with the token function of every source that sourceAt builds, so a test can read how
    // many tokens were asked for, or that none was.
    std::shared_ptr<int> m_tokenCalls;
    // One entry per run of the request hook, in milliseconds, holding the value LiveSource chose.
    QList<int> m_timeouts;
    QList<QByteArray> m_authorizations;

    // Builds a source for any base address, including ones that must be refused. With timeoutMs at
    // 0 the time-out that LiveSource set stays in force; a positive value replaces it so that a
    // test need not wait 30 seconds.
    std::shared_ptr<LiveSource> sourceAt(const QUrl &base, int timeoutMs = 0)
    {
        // The lambda captures the counter itself and not the test object, so a source goes on
        // counting in the counter it was built with even after init has made a new one.
        auto source = std::make_shared<LiveSource>(
            base, [calls = m_tokenCalls] { return countedToken(calls); });
        // The recording comes before the override. In the other order endpoints() would see the
        // test's time-out where it wants LiveSource's own.
        source->setRequestHook([this, timeoutMs](QNetworkRequest &request) {
            m_timeouts.append(request.transferTimeout());
            m_authorizations.append(request.rawHeader("Authorization"));
            if (timeoutMs > 0)
                request.setTransferTimeout(timeoutMs);
        });
        return source;
    }
    // Reads the address of the current fake, so it can be called only between init and cleanup.
    std::shared_ptr<LiveSource> source(int timeoutMs = 0)
    {
        return sourceAt(m_fake->url(), timeoutMs);
    }

    // The source is passed as a shared pointer so that a temporary, as in run(call, source()),
    // lives until outcomeOf has returned.
    Outcome<QByteArray> run(const Call &call, const std::shared_ptr<LiveSource> &source)
    {
        return outcomeOf(call(*source));
    }

    // The check macros return from this helper only, not from the test that called it. A caller
    // goes on after a failed check, so a loop still examines its remaining calls.
    static void checkFailure(const Outcome<QByteArray> &o, const Failure &expected,
                             const char *what)
    {
        // Must come first: the comparisons below dereference the error, which is missing for a
        // value or a call that is still running.
        QVERIFY2(o.done && o.error, qPrintable(QString::fromUtf8(what) + ": " + describe(o)));
        QCOMPARE(o.error->status, expected.status);
        QCOMPARE(o.error->code, expected.code);
        QCOMPARE(o.error->message, expected.message);
        QCOMPARE(o.decodeError, expected.decode);
    }

private Q_SLOTS:
    // Qt Test calls this before every data row and not just once per function. Recorded requests,
    // routes and the token count of one row therefore cannot leak into the next.
    void init()
    {
        m_fake = std::make_unique<FakeBackend>();
        m_tokenCalls = std::make_shared<int>(0);
        m_timeouts.clear();
        m_authorizations.clear();
    }
    void cleanup() { m_fake.reset(); }

    // What every operation puts on the wire and what it makes of a good answer.
    void endpoints_data();
    void endpoints();

    // Answers of unusual shape that must still succeed, or fail as unreadable.
    void answerShapes_data();
    void answerShapes();

    // Refused, broken and missing answers: each operation fails with a readable APIError and
    // markRead still returns normally.
    void faults_data();
    void faults();

    void batches_data();
    void batches();
    void failedBatchStopsTheRest_data();
    void failedBatchStopsTheRest();

    // An identifier is one path segment: it never reaches another endpoint.
    void identifiers_data();
    void identifiers();

    // The token and the LinkedIn password only leave the machine over https.
    void bases_data();
    void bases();
    void basePathIsReplaced();

    // A redirect never takes the bearer token to another origin.
    void redirects_data();
    void redirects();
    void redirectLoopEnds();

    void oversizedAnswers_data();
    void oversizedAnswers();
    void tokenForEveryRequest();
    void tokenFailureSendsNothing();
    void droppedSourceFinishesItsCall();
};

// Each row names a call, the method, path, query and body it must produce, the fake's answer and
// the expected result, with the time-out last where it is not 30 seconds.
void LiveSourceTest::endpoints_data()
{
    QTest::addColumn<Exchange>("exchange");
    auto row = [](const char *name, Exchange e) { QTest::newRow(name) << e; };

    // Operations that return one campaign receive it under a "campaign" key and must hand back the
    // inner object alone.
    const QByteArray campaignAnswer = R"({"campaign":)" + campaignJson + "}";

    // The inbox has no envelope: its items, counts and unread_known are all part of the result.
    // The filter is sent although the caller passes none.
    row("inbox",
        {[](LiveSource &s) { return wire(s.inbox()); }, "GET", "/v1/linkedin/inbox", "filter=all",
         std::nullopt, inboxJson, inboxJson});
    row("messages",
        {[](LiveSource &s) { return wire(s.messages("i1")); }, "GET",
         "/v1/linkedin/orvane/i1/messages", "", std::nullopt,
         R"({"messages":)" + messagesJson + "}", messagesJson});
    // A reply returns the conversation's whole message list, in the same envelope as messages, and
    // not just the text that was sent.
    row("reply",
        {[](LiveSource &s) { return wire(s.reply("i1", "See you Tuesday")); }, "POST",
         "/v1/linkedin/orvane/i1/messages", "", R"({"text":"See you Tuesday"})",
         R"({"messages":)" + messagesJson + "}", messagesJson});
    // A POST that has nothing to say still carries "{}" and a JSON content type, unlike the DELETE
    // rows, which have no body at all.
    row("markRead",
        {[](LiveSource &s) { return nothing(s.markRead("i1")); }, "POST",
         "/v1/linkedin/orvane/i1/read", "", "{}", "{}", "null"});
    row("campaigns",
        {[](LiveSource &s) { return wire(s.campaigns()); }, "GET", "/v1/linkedin/campaigns", "",
         std::nullopt, R"({"campaigns":[)" + campaignJson + "]}", "[" + campaignJson + "]"});
    // The flag is not sent in the body; it chooses the last path segment, start for true and pause
    // for false.
    row("setRunning true",
        {[](LiveSource &s) { return wire(s.setRunning("c1", true)); }, "POST",
         "/v1/linkedin/campaigns/c1/start", "", "{}", campaignAnswer, campaignJson});
    row("setRunning false",
        {[](LiveSource &s) { return wire(s.setRunning("c1", false)); }, "POST",
         "/v1/linkedin/campaigns/c1/pause", "", "{}", campaignAnswer, campaignJson});
    // Shares its path with the campaign list, so only the query separates the two. The query is
    // compared as text, which fixes the order: summary first, then days.
    row("summary",
        {[](LiveSource &s) { return wire(s.summary(7)); }, "GET", "/v1/linkedin/campaigns",
         "summary=1&days=7", std::nullopt, R"({"summary":)" + summaryJson + "}", summaryJson});
    // A long period is passed on as it is, without being reduced.
    row("summary 364 days",
        {[](LiveSource &s) { return wire(s.summary(364)); }, "GET", "/v1/linkedin/campaigns",
         "summary=1&days=364", std::nullopt, R"({"summary":)" + summaryJson + "}", summaryJson});
    row("createCampaign",
        {[](LiveSource &s) { return wire(s.createCampaign("Founders", {inviteStep()})); }, "POST",
         "/v1/linkedin/campaigns", "", R"({"name":"Founders","steps":[)" + stepJson + "]}",
         campaignAnswer, campaignJson});
    // An empty list of steps is still sent as [] and not left out.
    row("createCampaign without steps",
        {[](LiveSource &s) { return wire(s.createCampaign("Founders", {})); }, "POST",
         "/v1/linkedin/campaigns", "", R"({"name":"Founders","steps":[]})", campaignAnswer,
         campaignJson});
    row("updateCampaign name and steps",
        {[](LiveSource &s) {
             return wire(s.updateCampaign("c1", QStringLiteral("Renamed"),
                                          QList<CampaignStep>{inviteStep()}));
         },
         "PATCH", "/v1/linkedin/campaigns/c1", "",
         R"({"name":"Renamed","steps":[)" + stepJson + "]}", campaignAnswer, campaignJson});
    // A field given as nullopt is missing from the body, which is how a PATCH leaves that part of
    // the campaign alone.
    row("updateCampaign only name",
        {[](LiveSource &s) {
             return wire(s.updateCampaign("c1", QStringLiteral("Renamed"), std::nullopt));
         },
         "PATCH", "/v1/linkedin/campaigns/c1", "", R"({"name":"Renamed"})", campaignAnswer,
         campaignJson});
    // An empty list is a value, unlike nullopt: it must arrive as "steps":[], or a caller could
    // not clear the steps.
    row("updateCampaign only steps",
        {[](LiveSource &s) {
             return wire(s.updateCampaign("c1", std::nullopt, QList<CampaignStep>{}));
         },
         "PATCH", "/v1/linkedin/campaigns/c1", "", R"({"steps":[]})", campaignAnswer,
         campaignJson});
    // With nothing to change the request still goes out, with "{}" as its body.
    row("updateCampaign neither",
        {[](LiveSource &s) { return wire(s.updateCampaign("c1", std::nullopt, std::nullopt)); },
         "PATCH", "/v1/linkedin/campaigns/c1", "", "{}", campaignAnswer, campaignJson});
    row("deleteCampaign",
        {[](LiveSource &s) { return nothing(s.deleteCampaign("c1")); }, "DELETE",
         "/v1/linkedin/campaigns/c1", "", std::nullopt, "{}", "null"});
    row("publish",
        {[](LiveSource &s) { return wire(s.publish("c1")); }, "POST",
         "/v1/linkedin/campaigns/c1/publish", "", "{}", campaignAnswer, campaignJson});
    row("discard",
        {[](LiveSource &s) { return wire(s.discard("c1")); }, "POST",
         "/v1/linkedin/campaigns/c1/discard", "", "{}", campaignAnswer, campaignJson});
    row("stats",
        {[](LiveSource &s) { return wire(s.stats("c1", 30)); }, "GET",
         "/v1/linkedin/campaigns/c1/stats", "days=30", std::nullopt, statsJson, statsJson});
    // Here the campaign id travels in the query and not in the path, so other escaping rules
    // apply; identifiers() covers both places.
    row("people",
        {[](LiveSource &s) { return wire(s.people("c1", PeopleGroup::replied)); }, "GET",
         "/v1/linkedin/orvane", "group=replied&campaign=c1", std::nullopt, peopleJson, peopleJson});
    row("stopPerson",
        {[](LiveSource &s) { return nothing(s.stopPerson("p1")); }, "DELETE",
         "/v1/linkedin/orvane/p1", "", std::nullopt, "{}", "null"});
    // The result is the bare list of leads: neither the "engagements" envelope nor the capped flag
    // reaches the caller.
    row("leads drop capped",
        {[](LiveSource &s) { return wire(s.leads()); }, "GET", "/v1/engagements", "", std::nullopt,
         R"({"engagements":[)" + leadJson + R"(],"capped":true})", "[" + leadJson + "]"});
    row("addLeads",
        {[](LiveSource &s) {
             return wire(s.addLeads("c1", {"l1", "l2"}));
         },
         "POST", "/v1/linkedin/campaigns/c1/people", "", R"({"engagement_ids":["l1","l2"]})",
         R"({"added":2,"skipped":0})", R"({"added":2,"skipped":0})"});
    // The third and fifth fields of the person are nullopt and must be missing from the JSON, not
    // sent as null.
    row("importPeople",
        {[](LiveSource &s) {
             ImportPerson p{QStringLiteral("https://www.linkedin.com/in/demo-3"),
                            QStringLiteral("Dee"), std::nullopt, QStringLiteral("Nimbus"),
                            std::nullopt};
             return wire(s.importPeople("c1", {p}, "leads.csv"));
         },
         "POST", "/v1/linkedin/campaigns/c1/import", "",
         R"({"people":[{"linkedin_url":"https://www.linkedin.com/in/demo-3","first_name":"Dee",
             "company":"Nimbus"}],"file_name":"leads.csv"})",
         R"({"added":1,"skipped":0})", R"({"added":1,"skipped":0})"});
    // The enum value becomes the text sales_navigator on the wire. This call is allowed 60
    // seconds, twice the usual time.
    row("previewSource",
        {[](LiveSource &s) {
             LinkedinImport spec{LinkedinImport::Kind::salesNavigator,
                                 QStringLiteral("https://www.linkedin.com/sales/lists/people/1"),
                                 100, true, true};
             return wire(s.previewSource(spec));
         },
         "POST", "/v1/linkedin/sources/preview", "",
         R"({"kind":"sales_navigator","url":"https://www.linkedin.com/sales/lists/people/1",
             "limit":100,"reactions":true,"comments":true})",
         previewJson, previewJson, 60});
    // False is written out as "comments":false rather than dropped. The import gets the longest
    // time-out of these rows, 240 seconds, which the test compares as 240000 ms.
    row("importFromLinkedin",
        {[](LiveSource &s) {
             LinkedinImport spec{LinkedinImport::Kind::post,
                                 QStringLiteral("https://www.linkedin.com/posts/ana-1"), 250, true,
                                 false};
             return wire(s.importFromLinkedin("c1", spec));
         },
         "POST", "/v1/linkedin/campaigns/c1/import-linkedin", "",
         R"({"kind":"post","url":"https://www.linkedin.com/posts/ana-1","limit":250,
             "reactions":true,"comments":false})",
         R"({"added":240,"skipped":10})", R"({"added":240,"skipped":10})", 240});
    row("status",
        {[](LiveSource &s) { return wire(s.status()); }, "GET", "/v1/linkedin", "", std::nullopt,
         statusJson, statusJson});
    // The body is flat, with daily_invites next to the hours, while the status that comes back
    // nests its hours and days under "schedule".
    row("updateSchedule",
        {[](LiveSource &s) {
             return wire(s.updateSchedule({25, QStringLiteral("Europe/Paris"), {1, 2, 3}, 9, 17}));
         },
         "PATCH", "/v1/linkedin", "",
         R"({"daily_invites":25,"timezone":"Europe/Paris","days":[1,2,3],"start_hour":9,
             "end_hour":17})",
         statusJson, statusJson});
    // The expected result keeps its quotation marks because address delivers the link as a JSON
    // string.
    row("connectLinkedin",
        {[](LiveSource &s) { return address(s.connectLinkedin("Europe/Paris")); }, "POST",
         "/v1/linkedin/connect", "", R"({"timezone":"Europe/Paris"})",
         R"({"url":"https://www.linkedin.com/login?session=abc"})",
         R"("https://www.linkedin.com/login?session=abc")"});
    row("loginLinkedin with country",
        {[](LiveSource &s) {
             return wire(
                 s.loginLinkedin("ana@example.com", "pa55", "Europe/Paris", QStringLiteral("FR")));
         },
         "POST", "/v1/linkedin/login", "",
         R"({"username":"ana@example.com","password":"pa55","timezone":"Europe/Paris",
             "country":"FR"})",
         loginStepJson, loginStepJson});
    // No country and an empty country are different requests: nullopt drops the key, while the
    // next row's empty string is sent as "country":"".
    row("loginLinkedin without country",
        {[](LiveSource &s) {
             return wire(s.loginLinkedin("ana@example.com", "pa55", "Europe/Paris", std::nullopt));
         },
         "POST", "/v1/linkedin/login", "",
         R"({"username":"ana@example.com","password":"pa55","timezone":"Europe/Paris"})",
         loginStepJson, loginStepJson});
    row("loginLinkedin empty country",
        {[](LiveSource &s) {
             return wire(s.loginLinkedin("ana@example.com", "pa55", "Europe/Paris", QString("")));
         },
         "POST", "/v1/linkedin/login", "",
         R"({"username":"ana@example.com","password":"pa55","timezone":"Europe/Paris",
             "country":""})",
         loginStepJson, loginStepJson});
    // With a typed code the request may take 40 seconds. Whether the code is empty decides the
    // time-out, as the next two rows show.
    row("answerLinkedinCheck typed code",
        {[](LiveSource &s) { return wire(s.answerLinkedinCheck("int-1", "123456")); }, "POST",
         "/v1/linkedin/login/checkpoint", "", R"({"intent":"int-1","code":"123456"})",
         loginStepJson, loginStepJson, 40});
    // One space counts as a typed code: it is sent untrimmed and gets 40 seconds, not the longer
    // wait of an empty code.
    row("answerLinkedinCheck spaces",
        {[](LiveSource &s) { return wire(s.answerLinkedinCheck("int-1", " ")); }, "POST",
         "/v1/linkedin/login/checkpoint", "", R"({"intent":"int-1","code":" "})", loginStepJson,
         loginStepJson, 40});
    // An empty code means that the user confirms the sign-in elsewhere, so the request may stay
    // open for 75 seconds.
    row("answerLinkedinCheck waiting for approval",
        {[](LiveSource &s) { return wire(s.answerLinkedinCheck("int-1", "")); }, "POST",
         "/v1/linkedin/login/checkpoint", "", R"({"intent":"int-1","code":""})", loginStepJson,
         loginStepJson, 75});
    row("resendLinkedinCheck",
        {[](LiveSource &s) { return nothing(s.resendLinkedinCheck("int-1")); }, "POST",
         "/v1/linkedin/login/resend", "", R"({"intent":"int-1"})", R"({"status":"sent"})", "null"});
    row("otherLinkedinCheck",
        {[](LiveSource &s) { return wire(s.otherLinkedinCheck("int-1")); }, "POST",
         "/v1/linkedin/login/other", "", R"({"intent":"int-1"})", loginStepJson, loginStepJson});
    row("supportTickets",
        {[](LiveSource &s) { return wire(s.supportTickets()); }, "GET", "/v1/support/tickets", "",
         std::nullopt, R"({"tickets":[)" + ticketJson + "]}", "[" + ticketJson + "]"});
    // Both keys belong to the result here, so nothing is unwrapped, unlike openSupportTicket,
    // which returns only the inner ticket.
    row("supportTicket",
        {[](LiveSource &s) { return wire(s.supportTicket("t1")); }, "GET", "/v1/support/tickets/t1",
         "", std::nullopt,
         R"({"ticket":)" + ticketJson + R"(,"messages":[)" + supportMessageJson + "]}",
         R"({"ticket":)" + ticketJson + R"(,"messages":[)" + supportMessageJson + "]}"});
    // The caller passes no category; LiveSource adds "question" itself.
    row("openSupportTicket",
        {[](LiveSource &s) {
             return wire(s.openSupportTicket("Billing", "How do I pay?", QStringLiteral("inbox"),
                                             {{"app", "mac"}, {"version", "1.0"}}));
         },
         "POST", "/v1/support/tickets", "",
         R"({"category":"question","subject":"Billing","body":"How do I pay?",
             "context":{"app":"mac","version":"1.0"},"page":"inbox"})",
         R"({"ticket":)" + ticketJson + "}", ticketJson});
    // A missing page is left out, but an empty context still goes out as an empty object.
    row("openSupportTicket without page",
        {[](LiveSource &s) {
             return wire(s.openSupportTicket("Billing", "How do I pay?", std::nullopt, {}));
         },
         "POST", "/v1/support/tickets", "",
         R"({"category":"question","subject":"Billing","body":"How do I pay?","context":{}})",
         R"({"ticket":)" + ticketJson + "}", ticketJson});
    row("replySupport",
        {[](LiveSource &s) { return wire(s.replySupport("t1", "Thanks")); }, "POST",
         "/v1/support/tickets/t1/messages", "", R"({"body":"Thanks"})",
         R"({"messages":[)" + supportMessageJson + "]}", "[" + supportMessageJson + "]"});
}

// Checks one row from both ends: first the decoded result, then the single request the fake
// recorded.
void LiveSourceTest::endpoints()
{
    QFETCH(Exchange, exchange);
    m_fake->on(exchange.method, exchange.path, Answer::json(exchange.answer));

    const auto outcome = run(exchange.call, source());
    // The value is dereferenced on the next line, so a failed call has to end the test here, with
    // its error in the report.
    QVERIFY2(outcome.ok(), qPrintable(describe(outcome)));
    QVERIFY2(sameJson(*outcome.value, exchange.result), outcome.value->constData());

    // Exactly one request: an operation may neither repeat itself nor ask for anything besides.
    QCOMPARE(m_fake->requests().size(), 1);
    const auto &sent = m_fake->requests().first();
    QCOMPARE(sent.method, exchange.method);
    QCOMPARE(sent.path, exchange.path);
    QCOMPARE(sent.query, exchange.query);
    // The counter is new for each row, so token-1 also shows that the token function had not been
    // called before this request.
    QCOMPARE(sent.header("Authorization"), QByteArray("Bearer token-1"));
    QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
    // A request without a body must not claim a content type either, hence the two checks in the
    // other branch.
    if (exchange.body) {
        QVERIFY2(sameJson(sent.body, *exchange.body), sent.body.constData());
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
    } else {
        QVERIFY(sent.body.isEmpty());
        QVERIFY(!sent.hasHeader("Content-Type"));
    }
    // The list must hold exactly one entry, so this also proves that the hook ran once. For a row
    // with 40 seconds it expects {40000}.
    QCOMPARE(m_timeouts, QList<int>{exchange.timeoutSeconds * 1000});
}

// Each row pairs a call with one answer. The result column decides which half applies: with a
// result the failure is ignored, and without one the call must fail with it.
void LiveSourceTest::answerShapes_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QByteArray>("result"); // null: the call fails
    QTest::addColumn<Failure>("failure");

    const Call messages = [](LiveSource &s) { return wire(s.messages("i1")); };
    const Call reply = [](LiveSource &s) { return wire(s.reply("i1", "Hi")); };
    const Call deleteCampaign = [](LiveSource &s) { return nothing(s.deleteCampaign("c1")); };
    const Call stopPerson = [](LiveSource &s) { return nothing(s.stopPerson("p1")); };
    const Call resend = [](LiveSource &s) { return nothing(s.resendLinkedinCheck("int-1")); };
    const Call tickets = [](LiveSource &s) { return wire(s.supportTickets()); };
    const Call replySupport = [](LiveSource &s) { return wire(s.replySupport("t1", "Hi")); };
    const Call connect = [](LiveSource &s) { return address(s.connectLinkedin("UTC")); };
    const Call campaigns = [](LiveSource &s) { return wire(s.campaigns()); };
    const Call status = [](LiveSource &s) { return wire(s.status()); };

    // Status 0 although the fake answered with a 2xx: the status was fine and only the content was
    // not.
    const Failure undecodable{0, std::nullopt, unreadable, true};
    const Failure badLink{0, std::nullopt, noLink, false};
    // Default-constructed and therefore null, which is what answerShapes() tests for. An empty but
    // non-null array would be taken as an expected result.
    const QByteArray fails;

    // Messages are read leniently: a missing or null list gives an empty conversation, for reply
    // as well. Support tickets are strict, and there the same "{}" is unreadable.
    QTest::newRow("messages {}") << messages << Answer::json("{}") << QByteArray("[]") << Failure{};
    QTest::newRow("messages null list")
        << messages << Answer::json(R"({"messages":null})") << QByteArray("[]") << Failure{};
    QTest::newRow("reply {}") << reply << Answer::json("{}") << QByteArray("[]") << Failure{};
    // The leniency covers the list as a whole and not its entries: a null inside it makes the
    // answer unreadable.
    QTest::newRow("messages list of null")
        << messages << Answer::json(R"({"messages":[null]})") << fails << undecodable;
    // Deleting and stopping ignore what the answer says but still need one complete JSON value. An
    // object, a list, null or a number will do; an empty body, unfinished JSON or two values will
    // not.
    QTest::newRow("deleteCampaign {}")
        << deleteCampaign << Answer::json("{}") << QByteArray("null") << Failure{};
    QTest::newRow("deleteCampaign []")
        << deleteCampaign << Answer::json("[]") << QByteArray("null") << Failure{};
    QTest::newRow("deleteCampaign null")
        << deleteCampaign << Answer::json("null") << QByteArray("null") << Failure{};
    QTest::newRow("stopPerson a number")
        << stopPerson << Answer::json("42") << QByteArray("null") << Failure{};
    QTest::newRow("deleteCampaign empty body")
        << deleteCampaign << Answer::noBody(200) << fails << undecodable;
    // Even a 204, which by definition has no body, counts as unreadable because there is no JSON
    // value to parse.
    QTest::newRow("stopPerson 204") << stopPerson << Answer::noBody(204) << fails << undecodable;
    QTest::newRow("deleteCampaign unfinished JSON")
        << deleteCampaign << Answer::json(R"({"ok":)") << fails << undecodable;
    QTest::newRow("deleteCampaign two values")
        << deleteCampaign << Answer::json("{} {}") << fails << undecodable;
    QTest::newRow("resend {}") << resend << Answer::json("{}") << QByteArray("null") << Failure{};
    // Resending drops its result too but insists on an object, so the empty list that satisfies
    // deleteCampaign fails here.
    QTest::newRow("resend []") << resend << Answer::json("[]") << fails << undecodable;
    QTest::newRow("supportTickets empty list")
        << tickets << Answer::json(R"({"tickets":[]})") << QByteArray("[]") << Failure{};
    QTest::newRow("supportTickets {}") << tickets << Answer::json("{}") << fails << undecodable;
    QTest::newRow("replySupport {}") << replySupport << Answer::json("{}") << fails << undecodable;
    QTest::newRow("campaigns under another key")
        << campaigns << Answer::json(R"({"campaign":[]})") << fails << undecodable;
    // Statuses up to 299 count as success; the "300" row in faults_data() holds the other side of
    // that limit.
    QTest::newRow("status 299") << status << Answer::json(statusJson, 299) << statusJson
                                << Failure{};
    // With no url the answer cannot be decoded. From the next row on the url is present but
    // unusable, which gives the other message and leaves the decode flag false.
    QTest::newRow("connect without url") << connect << Answer::json("{}") << fails << undecodable;
    QTest::newRow("connect empty url")
        << connect << Answer::json(R"({"url":""})") << fails << badLink;
    QTest::newRow("connect relative path")
        << connect << Answer::json(R"({"url":"/login"})") << fails << badLink;
    QTest::newRow("connect local file")
        << connect << Answer::json(R"({"url":"file:///etc/passwd"})") << fails << badLink;
    // The raw string needs its own delimiter x because the text contains )" and would otherwise
    // end there.
    QTest::newRow("connect script")
        << connect << Answer::json(R"x({"url":"javascript:alert(1)"})x") << fails << badLink;
    QTest::newRow("connect other program")
        << connect << Answer::json(R"({"url":"ssh://www.linkedin.com/"})") << fails << badLink;
    QTest::newRow("connect no host")
        << connect << Answer::json(R"({"url":"https://"})") << fails << badLink;
    // A web page over plain http is refused as well: only a full https address with a host is
    // handed on.
    QTest::newRow("connect http page")
        << connect << Answer::json(R"({"url":"http://www.linkedin.com/login"})") << fails
        << badLink;
    QTest::newRow("connect https page")
        << connect << Answer::json(R"({"url":"https://www.linkedin.com/login"})")
        << QByteArray(R"("https://www.linkedin.com/login")") << Failure{};
}

// The fake gives the same answer to whatever is asked, so these rows judge only the reading of
// answers; endpoints() checks the paths.
void LiveSourceTest::answerShapes()
{
    QFETCH(Call, call);
    QFETCH(Answer, answer);
    QFETCH(QByteArray, result);
    QFETCH(Failure, failure);
    m_fake->otherwise(answer);

    const auto outcome = run(call, source());
    // Tests for null and not for emptiness, to match the default-constructed marker in the data
    // function.
    if (result.isNull()) {
        checkFailure(outcome, failure, "call");
    } else {
        QVERIFY2(outcome.ok(), qPrintable(describe(outcome)));
        QVERIFY2(sameJson(*outcome.value, result), outcome.value->constData());
    }
}

// Each row must make every call in faults() fail in the same way. An answer that one operation
// accepts and another rejects, such as a plain 200 with "{}", belongs in answerShapes_data().
void LiveSourceTest::faults_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("refused"); // nothing listens at the address
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<Failure>("failure");

    // Two campaigns make the body long enough for a cut to fall inside the JSON.
    const QByteArray longBody = R"({"campaigns":[)" + campaignJson + "," + campaignJson + "]}";
    auto row = [](const char *name, Answer answer, Failure failure, int timeoutMs = 0,
                  bool refused = false) {
        // The columns are filled in the order they were declared, which differs from the order of
        // this lambda's parameters. Time-out and refusal come last there so that most rows can
        // leave them out.
        QTest::newRow(name) << answer << refused << timeoutMs << failure;
    };

    row("401 with only a code", Answer::json(R"({"error":"expired"})", 401),
        {401, QStringLiteral("expired"), QStringLiteral("Your session ended. Sign in again.")});
    // A message from the server replaces the built-in text for the status, while the previous row,
    // with only a code, falls back to that text.
    row("401 with a message", Answer::json(R"({"error":"expired","message":"Signed out."})", 401),
        {401, QStringLiteral("expired"), QStringLiteral("Signed out.")});
    row("404 without a body", Answer::noBody(404),
        {404, std::nullopt, QStringLiteral("That is not there any more.")});
    row("429 with only a message", Answer::json(R"({"message":"Slow down, please."})", 429),
        {429, std::nullopt, QStringLiteral("Slow down, please.")});
    row("500 with an HTML body", Answer::text("<html><body>Oops</body></html>", 500),
        {500, std::nullopt, unreachable});
    // An error of the wrong type spoils the whole body: the message beside it is not shown either,
    // and the general text takes its place.
    row("numeric error", Answer::json(R"({"error":42,"message":"Hidden"})", 400),
        {400, std::nullopt, unreachable});
    // An empty message is present and is kept, so no fallback text appears. The null message in
    // the next row counts as missing and does get the fallback.
    row("empty message", Answer::json(R"({"error":"busy","message":""})", 409),
        {409, QStringLiteral("busy"), QString()});
    row("null fields", Answer::json(R"({"error":null,"message":null})", 503),
        {503, std::nullopt, unreachable});
    row("error body a list", Answer::json(R"(["expired"])", 403), {403, std::nullopt, unreachable});
    row("300", Answer::json("{}", 300), {300, std::nullopt, unreachable});
    row("200 with an empty body", Answer::noBody(200), {0, std::nullopt, unreadable, true});
    row("204", Answer::noBody(204), {0, std::nullopt, unreadable, true});
    // The length is given because the third byte is zero; without it the array would end after two
    // bytes. Four escaped bytes and the seven letters of "garbage" make 11.
    row("garbage bytes", Answer::json(QByteArray("\xff\xfe\x00\x01garbage", 11)),
        {0, std::nullopt, unreadable, true});
    // The announced body never arrives in full, so this is a connection failure and not an
    // unreadable answer, although the status line had been received.
    row("body cut in the middle", Answer::cutBody(longBody), {0, std::nullopt, unreachable});
    row("not HTTP", Answer::raw("SSH-2.0-OpenSSH_9.2\r\n"), {0, std::nullopt, unreachable});
    // Shortened to 200 ms, since the usual 30 seconds would outlast the 10 seconds that faults()
    // waits.
    row("never answers", Answer::never(), {0, std::nullopt, timeoutText}, 200);
    // A byte now and then keeps the transfer time-out from firing; the deadline still ends it.
    row("trickles a byte at a time", Answer::trickle(50), {0, std::nullopt, timeoutText}, 400);
    // The server's text is cut to 500 characters, so 2000 letters come back as the first 500.
    row("long error message",
        Answer::json(R"({"error":"busy","message":")" + QByteArray(2000, 'x') + R"("})", 503),
        {503, QStringLiteral("busy"), QString(500, u'x')});
    // The answer is a placeholder, as the calls go to a port where nothing listens.
    row("connection refused", Answer::json("{}"), {0, std::nullopt, unreachable}, 0, true);
}

// Applies one fault to a selection of operations at once and expects the same error from each,
// with markRead as the one exception.
void LiveSourceTest::faults()
{
    QFETCH(Answer, answer);
    QFETCH(bool, refused);
    QFETCH(int, timeoutMs);
    QFETCH(Failure, failure);

    const ClosedPort closed;
    m_fake->otherwise(answer);
    auto live = sourceAt(refused ? closed.url() : m_fake->url(), timeoutMs);

    // The selection mixes GET, POST and DELETE, batched and single requests, and results that are
    // decoded, checked as a link or ignored, because each of these could handle a failure
    // differently.
    const QList<std::pair<const char *, Call>> calls{
        {"inbox", [](LiveSource &s) { return wire(s.inbox()); }},
        {"campaigns", [](LiveSource &s) { return wire(s.campaigns()); }},
        {"deleteCampaign", [](LiveSource &s) { return nothing(s.deleteCampaign("c1")); }},
        {"reply", [](LiveSource &s) { return wire(s.reply("i1", "Hi")); }},
        {"addLeads",
         [](LiveSource &s) {
             return wire(s.addLeads("c1", {"l1", "l2", "l3"}));
         }},
        {"connectLinkedin", [](LiveSource &s) { return address(s.connectLinkedin("UTC")); }},
        {"resendLinkedinCheck",
         [](LiveSource &s) { return nothing(s.resendLinkedinCheck("int-1")); }},
    };
    // All at once, as the store's refresh does.
    QList<std::shared_ptr<Outcome<QByteArray>>> outcomes;
    // launch starts a call and returns at once, so all of them are under way before the first is
    // awaited. The outcomes are shared pointers because they are filled in later.
    for (const auto &[name, call] : calls)
        outcomes.append(launch(call(*live)));
    const auto markRead = launch(live->markRead("i1"));
    // The return value is not needed: a call still unfinished after 10 seconds is caught below, by
    // checkFailure or by the check on markRead.
    waitUntil(
        [&] {
            return markRead->done
                && std::all_of(outcomes.cbegin(), outcomes.cend(),
                               [](const auto &o) { return o->done; });
        },
        10000);

    for (qsizetype i = 0; i < calls.size(); ++i)
        checkFailure(*outcomes[i], failure, calls[i].first);
    QVERIFY(markRead->done);
    // markRead has to succeed under every fault, so its caller needs no error handling.
    QVERIFY(markRead->ok());
}

// The counts sit on both sides of the limits of 200 leads and 1000 people per request. An empty
// list sends nothing at all, yet the call must still succeed.
void LiveSourceTest::batches_data()
{
    QTest::addColumn<bool>("import"); // importPeople, else addLeads
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("sizes");

    QTest::newRow("no leads") << false << 0 << QList<int>{};
    QTest::newRow("200 leads") << false << 200 << QList<int>{200};
    QTest::newRow("201 leads") << false << 201 << QList<int>{200, 1};
    QTest::newRow("450 leads") << false << 450 << QList<int>{200, 200, 50};
    QTest::newRow("no people") << true << 0 << QList<int>{};
    QTest::newRow("1000 people") << true << 1000 << QList<int>{1000};
    QTest::newRow("1001 people") << true << 1001 << QList<int>{1000, 1};
    QTest::newRow("2500 people") << true << 2500 << QList<int>{1000, 1000, 500};
}

// Checks three things about splitting: the totals that come back, the size of each request, and
// that the items arrive once each in their original order.
void LiveSourceTest::batches()
{
    QFETCH(bool, import);
    QFETCH(int, count);
    QFETCH(QList<int>, sizes);

    // Each batch answers added = its size - 1 and skipped = 1, so the sums show every batch.
    const QString path
        = import ? "/v1/linkedin/campaigns/c1/import" : "/v1/linkedin/campaigns/c1/people";
    const char *listKey = import ? "people" : "engagement_ids";
    // The handler counts the entries that really arrived, so the answer depends on the request and
    // not on what the row expects.
    m_fake->on("POST", path, [listKey](const FakeBackend::Request &r) {
        const auto n = QJsonDocument::fromJson(r.body).object().value(listKey).toArray().size();
        return Answer::json(QStringLiteral(R"({"added":%1,"skipped":1})").arg(n - 1).toUtf8());
    });

    const Batch batch = batchOf(count);
    const auto outcome = addInBatches(*source(), import, batch);
    QVERIFY2(outcome.ok(), qPrintable(describe(outcome)));
    const auto result = Wire::decode<AddResult>(*outcome.value);
    // With 450 leads the answers add up to 199 + 199 + 49 = 447, which is 450 minus the 3 batches,
    // and skipped is 3. Returning only the last batch's numbers would give 49 and 1.
    QCOMPARE(result.added, count - sizes.size());
    QCOMPARE(result.skipped, sizes.size());

    QCOMPARE(m_fake->requests().size(), sizes.size());
    QStringList sent;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QJsonObject body = QJsonDocument::fromJson(m_fake->requests()[i].body).object();
        const QJsonArray list = body.value(QLatin1String(listKey)).toArray();
        QCOMPARE(list.size(), sizes[i]);
        for (const auto &item : list)
            sent.append(import ? item.toObject().value("linkedin_url").toString()
                               : item.toString());
        if (import)
            QCOMPARE(body.value("file_name").toString(), QStringLiteral("list.csv"));
        // No other key may slip in: an import has people and file_name, repeated in each batch,
        // and leads have only their ids.
        QCOMPARE(body.size(), import ? 2 : 1);
    }
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected.append(import ? batch.people[i].linkedinUrl : batch.ids[i]);
    // Joining the lists in the order of the requests shows that no item is lost, doubled or moved
    // at a batch boundary.
    QCOMPARE(sent, expected);
}

void LiveSourceTest::failedBatchStopsTheRest_data()
{
    QTest::addColumn<bool>("import");
    QTest::newRow("leads") << false;
    QTest::newRow("people") << true;
}

// A refusal in the middle must end the operation: the batches already sent stay sent, and the rest
// are not tried.
void LiveSourceTest::failedBatchStopsTheRest()
{
    QFETCH(bool, import);
    const QString path
        = import ? "/v1/linkedin/campaigns/c1/import" : "/v1/linkedin/campaigns/c1/people";
    // The answers are handed out in order, one per request. The third would succeed, so carrying
    // on past the refusal would show up as a third request.
    m_fake->on(
        "POST", path,
        QList<Answer>{Answer::json(R"({"added":150,"skipped":50})"),
                      Answer::json(R"({"error":"full","message":"The campaign is full."})", 422),
                      Answer::json(R"({"added":1,"skipped":0})")});
    // Both counts give three batches: 200, 200 and 1 for leads, 1000, 1000 and 1 for people.
    const int count = import ? 2001 : 401;
    const Batch batch = batchOf(count);
    const auto outcome = addInBatches(*source(), import, batch);
    // The caller gets the error of the second batch alone; the 150 added by the first are not
    // reported.
    checkFailure(outcome, {422, QStringLiteral("full"), QStringLiteral("The campaign is full.")},
                 "add");
    QCOMPARE(m_fake->requests().size(), 2);
}

// Each row gives an identifier and the exact text it must become in the path.
void LiveSourceTest::identifiers_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("segment"); // null: refused, nothing sent

    QTest::newRow("slash") << "a/b"
                           << "a%2Fb";
    QTest::newRow("question mark") << "a?b"
                                   << "a%3Fb";
    QTest::newRow("hash") << "a#b"
                          << "a%23b";
    QTest::newRow("ampersand and equals") << "a&group=finished"
                                          << "a%26group%3Dfinished";
    // The slashes are encoded and the dots are not, so the whole value stays one segment and
    // cannot climb to another path.
    QTest::newRow("climbing") << "../../v1/engagements"
                              << "..%2F..%2Fv1%2Fengagements";
    QTest::newRow("dots inside") << "a..b"
                                 << "a..b";
    // A percent sign must be encoded itself, or it could be read as the start of an escape.
    QTest::newRow("percent") << "50%"
                             << "50%25";
    QTest::newRow("plus and space") << "a+b c"
                                    << "a%2Bb%20c";
    QTest::newRow("non-ASCII") << QStringLiteral("caf\u00e9") << "caf%C3%A9";
    // Encoding does not help here: dots need no escape, and a segment made only of one or two dots
    // is resolved away in a URL. Such values are refused, and so is an empty one, which would
    // leave a segment out.
    QTest::newRow("dot dot") << ".." << QString();
    QTest::newRow("dot") << "." << QString();
    QTest::newRow("empty") << "" << QString();
}

void LiveSourceTest::identifiers()
{
    QFETCH(QString, id);
    QFETCH(QString, segment);
    m_fake->otherwise(Answer::json(R"({"campaign":)" + campaignJson + "}"));
    auto live = source();

    // The identifier is tried in the middle of a path, at its end, and under the support address,
    // so that a builder that escapes differently would be noticed.
    const QList<std::pair<Call, QString>> calls{
        {[id](LiveSource &s) { return wire(s.setRunning(id, true)); },
         "/v1/linkedin/campaigns/%1/start"},
        {[id](LiveSource &s) {
             return wire(s.updateCampaign(id, QStringLiteral("n"), std::nullopt));
         },
         "/v1/linkedin/campaigns/%1"},
        {[id](LiveSource &s) { return wire(s.replySupport(id, "Hi")); },
         "/v1/support/tickets/%1/messages"},
    };
    for (const auto &[call, pattern] : calls) {
        m_fake->clearRequests();
        const auto outcome = run(call, live);
        // Only completion is required: the one stock answer holds a campaign, which replySupport
        // cannot decode. What matters here is the request that was sent.
        QVERIFY(outcome.done);
        if (segment.isNull()) {
            checkFailure(outcome, {0, std::nullopt, QStringLiteral("Bad address.")},
                         qPrintable(pattern));
            QCOMPARE(m_fake->requests().size(), 0);
        } else {
            QCOMPARE(m_fake->requests().size(), 1);
            QCOMPARE(m_fake->requests().first().path, pattern.arg(segment));
            QCOMPARE(m_fake->requests().first().query, QString());
        }
    }
    // The refusal comes before the token is fetched, so a bad identifier does not even cost a
    // token call.
    if (segment.isNull())
        QCOMPARE(*m_tokenCalls, 0);

    // In a query the identifier stays one value, whatever it holds.
    m_fake->clearRequests();
    m_fake->otherwise(Answer::json(peopleJson));
    const auto outcome
        = run([id](LiveSource &s) { return wire(s.people(id, PeopleGroup::waiting)); }, live);
    QVERIFY2(outcome.ok(), qPrintable(describe(outcome)));
    QCOMPARE(m_fake->requests().size(), 1);
    const auto query = m_fake->requests().first().queryItems();
    QCOMPARE(m_fake->requests().first().path, QStringLiteral("/v1/linkedin/orvane"));
    // An identifier such as a&group=finished must not add a third item or replace the group. The
    // values refused in a path are accepted here, since a query gives dots and emptiness no
    // special meaning.
    QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
    QCOMPARE(query.queryItemValue("group", QUrl::FullyDecoded), QStringLiteral("waiting"));
    QCOMPARE(query.queryItemValue("campaign", QUrl::FullyDecoded), id);
}

// Plain http is allowed only where the data stays on this machine; any other http host is refused
// with its own message.
void LiveSourceTest::bases_data()
{
    QTest::addColumn<QString>("base"); // %1 is the fake's port
    QTest::addColumn<QString>("refusal"); // null: allowed, the request goes out

    const QString insecure = QStringLiteral(
        "This build of Velto points at a server address without encryption (http). Nothing was "
        "sent; it needs an https address.");
    QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:%1" << QString();
    QTest::newRow("http localhost") << "http://localhost:%1" << QString();
    QTest::newRow("http ::1") << "http://[::1]:%1" << QString();
    // Allowed although no useful answer is expected from that port: the row only asks whether the
    // address passes the check.
    QTest::newRow("https loopback") << "https://127.0.0.1:1" << QString();
    QTest::newRow("http LAN address") << "http://192.168.1.20:%1" << insecure;
    QTest::newRow("http public host") << "http://api.velto.example" << insecure;
    // The host has to match as a whole; testing only how it begins would let this name through.
    QTest::newRow("http name that starts like loopback")
        << "http://127.0.0.1.example.com" << insecure;
    QTest::newRow("http localhost subdomain") << "http://localhost.example.com" << insecure;
    QTest::newRow("other scheme") << "ftp://127.0.0.1:%1"
                                  << "Bad address.";
    QTest::newRow("no host") << "file:///tmp/velto"
                             << "Bad address.";
}

// Uses the sign-in call because its body carries a password, the data that must not travel
// unencrypted.
void LiveSourceTest::bases()
{
    QFETCH(QString, base);
    QFETCH(QString, refusal);
    m_fake->otherwise(Answer::json(statusJson));
    // Some rows have no %1, and calling arg on those would only produce a warning.
    const QUrl url(base.contains("%1") ? base.arg(m_fake->port()) : base);
    const auto outcome = outcomeOf(
        wire(sourceAt(url, 3000)->loginLinkedin("a@b.example", "pw", "UTC", std::nullopt)));
    QVERIFY(outcome.done);
    // For an allowed address the outcome is left open, because the stock answer is not a login
    // step and the https row has no matching server. The token having been fetched shows that the
    // address was accepted.
    if (refusal.isNull()) {
        QCOMPARE(*m_tokenCalls, 1);
    } else {
        checkFailure(outcome, {0, std::nullopt, refusal}, "login");
        // No token and no request: the address is judged before either is touched.
        QCOMPARE(*m_tokenCalls, 0);
        QCOMPARE(m_fake->requests().size(), 0);
    }
}

// Only scheme, host and port of the base count. Its path /api/, its query and its fragment are all
// dropped, so the request goes to /v1/linkedin and not to /api/v1/linkedin.
void LiveSourceTest::basePathIsReplaced()
{
    m_fake->otherwise(Answer::json(statusJson));
    QUrl base = m_fake->url();
    base.setPath("/api/");
    base.setQuery("x=1");
    base.setFragment("top");
    const auto outcome = outcomeOf(wire(sourceAt(base)->status()));
    QVERIFY2(outcome.ok(), qPrintable(describe(outcome)));
    QCOMPARE(m_fake->requests().first().path, QStringLiteral("/v1/linkedin"));
    QCOMPARE(m_fake->requests().first().query, QString());
}

// An origin is scheme, host and port together. The rows change one of these at a time, next to
// redirects that keep all three.
void LiveSourceTest::redirects_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("location"); // PORT is this fake's port, OTHER another fake's
    QTest::addColumn<bool>("post"); // a POST with a body, else a GET
    QTest::addColumn<QByteArray>("then"); // the method that reaches the new address; empty: none

    QTest::newRow("same origin") << 302 << "http://127.0.0.1:PORT/v1/moved" << false
                                 << QByteArray("GET");
    QTest::newRow("same origin, relative") << 301 << "/v1/moved" << false << QByteArray("GET");
    QTest::newRow("307 keeps the POST") << 307 << "/v1/moved" << true << QByteArray("POST");
    QTest::newRow("308 keeps the POST") << 308 << "/v1/moved" << true << QByteArray("POST");
    // A 303 turns the POST into a GET, whereas 307 and 308 require the same method and body again.
    QTest::newRow("303 asks for a GET") << 303 << "/v1/moved" << true << QByteArray("GET");
    QTest::newRow("another port") << 302 << "http://127.0.0.1:OTHER/v1/moved" << false
                                  << QByteArray();
    // Both names lead to the same machine and port, but the host text differs, and that is enough
    // to make it another origin.
    QTest::newRow("another host name")
        << 302 << "http://localhost:PORT/v1/moved" << false << QByteArray();
    QTest::newRow("another scheme")
        << 307 << "https://127.0.0.1:PORT/v1/moved" << true << QByteArray();
}

void LiveSourceTest::redirects()
{
    QFETCH(int, code);
    QFETCH(QString, location);
    QFETCH(bool, post);
    QFETCH(QByteArray, then);
    // A second fake on its own port; if a redirect were followed there, its record would show it.
    FakeBackend other;
    other.otherwise(Answer::json(statusJson));
    const QString target = QString(location)
                               .replace("OTHER", QString::number(other.port()))
                               .replace("PORT", QString::number(m_fake->port()));
    const QString start = post ? "/v1/linkedin/login/other" : "/v1/linkedin";
    m_fake->on(post ? "POST" : "GET", start, Answer::redirect(code, target.toUtf8()));
    m_fake->on(then, "/v1/moved", Answer::json(post ? loginStepJson : statusJson));

    auto live = source(3000);
    const auto outcome = post ? outcomeOf(wire(live->otherLinkedinCheck("int-1")))
                              : outcomeOf(wire(live->status()));
    // Checked before the rows part ways, since no row may reach the second server.
    QCOMPARE(other.requests().size(), 0);
    if (then.isEmpty()) {
        // A redirect that is not followed is reported with its own status, 302 or 307, and with no
        // code.
        checkFailure(outcome, {code, std::nullopt, unreachable}, "call");
        QCOMPARE(m_fake->requests().size(), 1);
        return;
    }
    QVERIFY2(outcome.ok(), qPrintable(describe(outcome)));
    // Each address is asked exactly once: a POST is never sent twice.
    QCOMPARE(m_fake->requests().size(), 2);
    const auto &moved = m_fake->requests()[1];
    QCOMPARE(moved.path, QStringLiteral("/v1/moved"));
    QCOMPARE(moved.method, then);
    // The follow-up carries the token of the first request; no new one is fetched.
    QCOMPARE(moved.header("Authorization"), QByteArray("Bearer token-1"));
    // After a 307 or 308 the body has to arrive again unchanged. After a change to GET both the
    // body and its content type must be gone.
    QCOMPARE(moved.body, then == "POST" ? m_fake->requests()[0].body : QByteArray());
    QCOMPARE(moved.hasHeader("Content-Type"), then == "POST");
}

// The address redirects to itself, so only a limit can end the call.
void LiveSourceTest::redirectLoopEnds()
{
    m_fake->on("GET", "/v1/linkedin", Answer::redirect(302, "/v1/linkedin"));
    const auto outcome = outcomeOf(wire(source(3000)->status()));
    checkFailure(outcome, {302, std::nullopt, unreachable}, "status");
    // The first request and five followed redirects make six; the sixth 302 is then returned as
    // the error.
    QCOMPARE(m_fake->requests().size(), 6);
}

// Covers a size known from the headers and a size that shows only while the body is arriving, for
// good answers and for error bodies.
void LiveSourceTest::oversizedAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    // The shift gives 1,073,741,824 bytes.
    QTest::newRow("announces a gigabyte") << Answer::announced(qint64(1) << 30);
    // Well-formed answers, which would be taken whole without the cap.
    const QByteArray padding(33 * 1024 * 1024, 'x');
    QTest::newRow("sends 33 MB unannounced") << Answer::unannounced(
        R"({"items":[],"counts":{"all":0,"unread":0},"unread_known":true,"padding":")" + padding
        + R"("})");
    // The cap also applies to error bodies. The call then reports status 0 and the unreadable
    // text, not the 503 with its message.
    QTest::newRow("error body of 33 MB")
        << Answer::unannounced(R"({"error":"busy","message":")" + padding + R"("})", 503);
}

// An answer is read whole into memory: one far beyond the largest real one (a 10,000
// conversation inbox is about 5 MB) is refused as unreadable, not taken in.
void LiveSourceTest::oversizedAnswers()
{
    QFETCH(Answer, answer);
    m_fake->otherwise(answer);
    const auto outcome = outcomeOf(wire(source()->inbox()));
    checkFailure(outcome, {0, std::nullopt, unreadable, true}, "inbox");
}

// A token is asked for before each request and not once per operation, so one that changes halfway
// is picked up by the next batch.
void LiveSourceTest::tokenForEveryRequest()
{
    m_fake->otherwise(Answer::json(R"({"added":1,"skipped":0})"));
    auto live = source();
    QStringList ids;
    for (int i = 0; i < 201; ++i)
        ids.append(QStringLiteral("l%1").arg(i));
    QVERIFY(outcomeOf(wire(live->addLeads("c1", ids))).ok());
    QVERIFY(outcomeOf(wire(live->importFromLinkedin("c1", {}))).ok());

    // The 201 leads need two requests and the import one, so the tokens must be 1, 2 and 3 in that
    // order.
    QCOMPARE(m_fake->requests().size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_fake->requests()[i].header("Authorization"),
                 QByteArray("Bearer token-") + QByteArray::number(i + 1));
}

// An error from the token function reaches the caller unchanged: its own message stays, although
// LiveSource has a text of its own for a 401.
void LiveSourceTest::tokenFailureSendsNothing()
{
    // Built directly, because sourceAt always supplies the counting token function, which cannot
    // fail.
    auto live = std::make_shared<LiveSource>(m_fake->url(), [] { return refusedToken(); });
    const auto outcome = outcomeOf(wire(live->status()));
    checkFailure(outcome, {401, std::nullopt, QStringLiteral("Not signed in.")}, "status");
    QCOMPARE(m_fake->requests().size(), 0);

    // An empty token is still sent, as "Bearer " and nothing after it.
    auto empty = std::make_shared<LiveSource>(m_fake->url(), [] { return fixedToken({}); });
    // Read in the hook and not from the fake, since white space at the end of a header value may
    // be trimmed on its way. The hook writes to this local variable by reference, so the variable
    // must outlive the call.
    QByteArray authorization;
    empty->setRequestHook(
        [&](QNetworkRequest &r) { authorization = r.rawHeader("Authorization"); });
    m_fake->otherwise(Answer::json(statusJson));
    QVERIFY(outcomeOf(wire(empty->status())).ok());
    QCOMPARE(authorization, QByteArray("Bearer "));
}

// The call itself has to keep alive what it needs until it has finished.
void LiveSourceTest::droppedSourceFinishesItsCall()
{
    // The store may drop its source while a refresh is still under way.
    m_fake->otherwise(Answer::json(inboxJson).after(100));
    // The answer is held back for 100 ms, so the call has started but cannot have finished when
    // the test gives up its pointer two lines below.
    auto live = source();
    const auto outcome = launch(wire(live->inbox()));
    live.reset();
    // If the request died with the source, the outcome would never be done; the limit of 5 seconds
    // turns that into a failure instead of a hang.
    QVERIFY(waitUntil([&] { return outcome->done; }, 5000));
    QVERIFY2(outcome->ok(), qPrintable(describe(*outcome)));
}

// Provides the event loop that networking needs without requiring a display.
QTEST_GUILESS_MAIN(LiveSourceTest)
#include "tst_livesource.moc"
