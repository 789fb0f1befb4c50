/*
 * Turns typed calls into JSON exchanges over HTTP and turns the answers back into typed records.
 * An operation builds an encoded path, query and body, passes them to request(), and decodes the
 * bytes that come back through the small wrapper records or directly into a shared type. request()
 * is the one place that deals with the token, time-outs, redirects, renewal and errors, so the
 * operations above it only see a 2xx body or an exception. The failure helpers split transport
 * trouble into "not done" and "outcome unknown", and callers depend on that split being kept.
 * Operations are coroutines that hold a shared pointer to the source while they are suspended.
 */
#include "LiveSource.h"

#include "Json.h"
#include "Network.h"
#include "UrlOpener.h"
#include "Wire.h"

#include <QNetworkReply>

namespace {

// Answer wrappers: each exists to reach one member.
struct Messages
{
    // Optional, so that messages() and reply() can hand back an empty list when the answer sets
    // none.
    std::optional<QList<ChatMessage>> messages;
};
struct Campaigns
{
    QList<Campaign> campaigns;
};
struct OneCampaign
{
    Campaign campaign;
};
struct Summary
{
    CampaignsSummary summary;
};
struct ConnectBody
{
    QString url;
};
struct SentBody
{
    // Decoded by resendLinkedinCheck() but its value is not read.
    std::optional<QString> status;
};
struct TicketsBody
{
    QList<SupportTicket> tickets;
};
struct TicketBody
{
    SupportTicket ticket;
};
struct SupportMessagesBody
{
    QList<SupportMessage> messages;
};
struct ErrorBody
{
    // Becomes the code of the APIError, which request() compares with "expired" on a 401. The
    // message beside it is the text for the user.
    std::optional<QString> error;
    std::optional<QString> message;
};

// Request bodies sent as records.
struct CampaignBody
{
    // createCampaign() sets both members; updateCampaign() passes on its own optionals, so either
    // may be unset there.
    std::optional<QString> name;
    std::optional<QList<CampaignStep>> steps;
};
struct LeadsBody
{
    QStringList engagementIds;
};
struct ImportBody
{
    QList<ImportPerson> people;
    // Repeated in each batch of one import, since a batch is a complete request of its own.
    QString fileName;
};

} // namespace

// Ties members to their JSON keys for Wire. Two keys differ from the member name: engagementIds
// travels as "engagement_ids" and fileName as "file_name". Renaming a member is harmless; changing
// a quoted key changes what the server reads or what is found in its answer.
VELTO_RECORD(Messages, (messages, "messages"))
VELTO_RECORD(Campaigns, (campaigns, "campaigns"))
VELTO_RECORD(OneCampaign, (campaign, "campaign"))
VELTO_RECORD(Summary, (summary, "summary"))
VELTO_RECORD(ConnectBody, (url, "url"))
VELTO_RECORD(SentBody, (status, "status"))
VELTO_RECORD(TicketsBody, (tickets, "tickets"))
VELTO_RECORD(TicketBody, (ticket, "ticket"))
VELTO_RECORD(SupportMessagesBody, (messages, "messages"))
VELTO_RECORD(ErrorBody, (error, "error"), (message, "message"))
VELTO_RECORD(CampaignBody, (name, "name"), (steps, "steps"))
VELTO_RECORD(LeadsBody, (engagementIds, "engagement_ids"))
VELTO_RECORD(ImportBody, (people, "people"), (fileName, "file_name"))

namespace {

using namespace std::chrono_literals;

// Used by the operations except the source preview, the LinkedIn import and the checkpoint answer,
// which pass longer limits.
constexpr auto defaultTimeout = 30s;

const QString badAddress = QStringLiteral("Bad address.");

QString timeoutText()
{
    return QStringLiteral("Velto did not answer in time. Try again in a moment.");
}

[[noreturn]] void fail(const QString &message)
{
    // Status 0 marks an error that has no HTTP answer behind it, and there is no backend code to
    // give.
    throw APIError(0, std::nullopt, message);
}

// After the request may have reached the server: whatever it did stands, unseen.
[[noreturn]] void failUnknown(const QString &message)
{
    throw APIError::unknownOutcome(message);
}

// Transfers that failed before the request could reach the server: nothing was done there.
bool neverSent(QNetworkReply::NetworkError error)
{
    // Only errors raised while resolving, connecting or negotiating belong here. A closed
    // connection or a time-out can come after the server has read the request, so those, and any
    // value not listed, fall to false, and the caller reports an unknown outcome. Adding one of
    // them here would tell the user that nothing happened when it may have.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ProtocolUnknownError:
        return true;
    default:
        return false;
    }
}

// The token and LinkedIn passwords travel in these requests: only https leaves the machine.
void checkBase(const QUrl &base)
{
    const QString scheme = base.scheme();
    if (!base.isValid() || base.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        fail(badAddress);
    if (!Network::encryptedOrLocal(base))
        fail(QStringLiteral("This build of Velto points at a server address without encryption "
                            "(http). Nothing was sent; it needs an https address."));
}

// One identifier as one path segment, so that no identifier can reach another endpoint. The
// dot segments and the empty one cannot be written unambiguously at all.
QString segment(const QString &id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        fail(badAddress);
    // Encodes everything but letters, digits and "-._~", so "a/b" becomes "a%2Fb" and stays one
    // segment. The result is ready for request() and must not be encoded again, or the "%" would
    // itself turn into "%25".
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString queryValue(const QString &value)
{
    // Keeps a value from starting another parameter: "a&b=c" becomes "a%26b%3Dc". Only values go
    // through here; the "&" and "=" that separate parameters are written by the callers.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Any well-formed JSON value; nothing is read from it.
void decodeNothing(const QByteArray &bytes)
{
    Json::Reader reader(bytes);
    reader.skipValue();
    reader.finish();
}

// A small body with literal keys.
class Fields
{
public:
    // The object is opened here and closed in bytes(), so the add() calls between them write
    // straight into it, in call order.
    Fields() { m_writer.beginObject(); }

    // Returns the same object so that calls can be chained, even on a temporary. Nothing here
    // looks for a key that was already added.
    Fields &add(QByteArrayView key, const QString &value)
    {
        m_writer.key(key);
        m_writer.value(value);
        return *this;
    }
    Fields &add(QByteArrayView key, const QMap<QString, QString> &map)
    {
        m_writer.key(key);
        Wire::writeValue(m_writer, map);
        return *this;
    }
    // Closes the object and takes the text out of the writer. Call it once, after the last add().
    QByteArray bytes()
    {
        m_writer.endObject();
        return m_writer.take();
    }

private:
    Json::Writer m_writer;
};

QByteArray emptyObject()
{
    return QByteArrayLiteral("{}");
}

// The fallback text when an answer carries no message. It also serves transport failures, which
// pass 0 and land in the default.
QString statusText(int status)
{
    switch (status) {
    case 401:
        return QStringLiteral("Your session ended. Sign in again.");
    case 404:
        return QStringLiteral("That is not there any more.");
    case 429:
        return QStringLiteral("Too many requests. Try again in a minute.");
    default:
        return QStringLiteral("Velto could not be reached. Try again in a moment.");
    }
}

// Builds the error from whatever the body offers. A body that cannot be decoded is no failure of
// its own: a 429 with an HTML page still gives an APIError with status 429, no code and the "Too
// many requests" text. When only the message is absent, the code is kept and the text comes from
// the status.
APIError errorFromAnswer(int status, const QByteArray &body)
{
    ErrorBody parsed;
    try {
        parsed = Wire::decode<ErrorBody>(body);
    } catch (const DecodeError &) {
        parsed = {};
    }
    return APIError(status, parsed.error,
                    parsed.message ? APIError::messageFromAnswer(*parsed.message)
                                   : statusText(status));
}

constexpr int maxRedirects = 5;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
        == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

// The base is not checked here; request() does that on each call, so a bad one shows up as a
// failed operation. The token provider must be callable, because request() calls it without a
// test, while the hook and the session handlers may stay unset.
LiveSource::LiveSource(QUrl base, TokenProvider token)
    : m_base(std::move(base))
    , m_token(std::move(token))
{ }

// Each pass of the loop sends one HTTP request. A pass ends by returning the body, by throwing, or
// by going round again for a redirect or, at most once in a call, with a renewed token. The
// parameters are taken by value because they must outlive the suspensions, and url, method, body
// and token change between passes.
QCoro::Task<QByteArray> LiveSource::request(QString path, QString query, QByteArray method,
                                            std::optional<QByteArray> body,
                                            std::chrono::seconds timeout)
{
    auto self = shared_from_this();
    // Comes before the token is asked for, so an unusable base fails without troubling the token
    // provider.
    checkBase(m_base);

    QUrl url = m_base;
    // Replaces any path the base had. Strict mode takes the text as already encoded, so "%2F" from
    // segment() is not turned into a slash, and malformed text makes the address invalid, which is
    // caught below.
    url.setPath(path, QUrl::StrictMode);
    // A null string removes the query altogether; an empty but non-null one would leave a bare "?"
    // at the end of the address.
    url.setQuery(query.isEmpty() ? QString() : query, QUrl::StrictMode);
    url.setFragment(QString());
    if (!url.isValid())
        fail(badAddress);

    QString token = co_await m_token();
    // Kept for the resend after a renewal: by then a redirect may have changed the address, turned
    // the method into GET and dropped the body.
    const QUrl first = url;
    const QByteArray firstMethod = method;
    const std::optional<QByteArray> firstBody = body;
    bool renewed = false;

    // One deadline for the whole call, redirects included.
    std::optional<QDeadlineTimer> deadline;
    for (int redirects = 0;; ++redirects) {
        QNetworkRequest outgoing(url);
        outgoing.setTransferTimeout(int(std::chrono::milliseconds(timeout).count()));
        outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
        outgoing.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        outgoing.setRawHeader("Accept", "application/json");
        if (body)
            outgoing.setRawHeader("Content-Type", "application/json");
        // Runs after the time-out is set and before the deadline is taken from the request, so a
        // time-out changed by the hook is already in place when deadlineFor() looks.
        if (m_hook)
            m_hook(outgoing);
        // Set on the first pass only. A redirected pass reuses it and gets just the time that is
        // left. Waiting for the token came earlier and is not counted.
        if (!deadline)
            deadline = Network::deadlineFor(outgoing);

        const Network::Limits limits{.deadline = deadline};
        const Network::Exchange exchange = co_await Network::send(outgoing, method, body, limits);
        QNetworkReply *reply = exchange.reply();
        // Must come first, since the checks further down read through the pointer. With no reply
        // there is nothing to show how far the request got, so the outcome is unknown.
        if (!reply)
            failUnknown(statusText(0));
        // The reasons for a cut are looked at before the reply's own error, so that a deadline or
        // an oversized answer is reported as such and not as a general transport failure.
        if (exchange.cut() == Network::Cut::deadline)
            failUnknown(timeoutText());
        if (exchange.cut() == Network::Cut::tooLarge)
            throw DecodeError(
                QStringLiteral("an answer larger than %1 bytes").arg(Network::maxAnswerBytes));

        if (!Network::isAnswer(*reply)) {
            // Qt reports an expired transfer time-out as a cancelled operation, hence the time-out
            // text.
            if (reply->error() == QNetworkReply::OperationCanceledError)
                failUnknown(timeoutText());
            // Both branches show the same text; the difference is whether the error is marked as
            // an unknown outcome.
            if (neverSent(reply->error()))
                fail(statusText(0));
            failUnknown(statusText(0));
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

        // Redirects are followed here, not by the manager: it can send the first request a
        // second time while following one, and only the same origin may see the token.
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        // With a limit of 5, the redirects seen at counts 0 to 4 are followed. A sixth, one
        // without a target, or one to another origin is not followed and ends below as an error
        // with its 3xx status.
        if (isRedirect(status) && !target.isEmpty() && redirects < maxRedirects) {
            // The target may be relative, so it is resolved against the address just used, not
            // against the base.
            const QUrl next = url.resolved(target);
            if (sameOrigin(next, url)) {
                url = next;
                // A 303 turns any method into GET, while 301 and 302 do so only for POST. PATCH
                // and DELETE keep their method and body on 301 and 302, and 307 and 308 repeat the
                // request unchanged.
                if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
                    method = "GET";
                    body.reset();
                }
                continue;
            }
        }

        // Read once, before branching, because both the error paths and the result need it.
        QByteArray answer = reply->readAll();
        if (status == 401) {
            APIError refusal = errorFromAnswer(status, answer);
            // An expired LinkedIn sign-in step is the sheet's to handle, not the token's.
            const bool linkedinStep = path.startsWith(QLatin1String("/v1/linkedin/login"))
                && refusal.code == QLatin1String("expired");
            // The login, checkpoint, resend and other-check operations share the path prefix
            // tested above, so an "expired" from any of them goes straight to the caller. For
            // other 401s the flag allows one renewal per call; without it, a server that kept
            // refusing would be asked forever. If the renewal itself throws, that error reaches
            // the caller and the ended handler is not called from here.
            if (!linkedinStep && m_renew && !renewed) {
                renewed = true;
                token = co_await m_renew(token);
                url = first;
                method = firstMethod;
                body = firstBody;
                // The loop's increment runs on continue and brings this to 0, so the resend has
                // the full number of redirects again.
                redirects = -1;
                // The resend gets a deadline of its own; the time used by the first try and by the
                // renewal is not held against it. A call can therefore last longer than its
                // time-out.
                deadline.reset();
                continue;
            }
            // Called only when a renewed token was refused as well. With no renewal handler set,
            // the first 401 just reaches the caller.
            if (!linkedinStep && renewed && m_ended)
                m_ended();
            throw refusal;
        }
        // Redirects that were not followed end here too, as does a missing status, which reads as
        // 0.
        if (status < 200 || status > 299)
            throw errorFromAnswer(status, answer);
        co_return answer;
    }
}

// Inbox

QCoro::Task<InboxPage> LiveSource::inbox()
{
    auto self = shared_from_this();
    co_return Wire::decode<InboxPage>(co_await request(QStringLiteral("/v1/linkedin/inbox"),
                                                       QStringLiteral("filter=all"), "GET",
                                                       std::nullopt, defaultTimeout));
}

QCoro::Task<QList<ChatMessage>> LiveSource::messages(QString conversationID)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/orvane/" + segment(conversationID) + "/messages";
    const auto answer = co_await request(path, {}, "GET", std::nullopt, defaultTimeout);
    // An unset list is treated as a conversation without messages, not as an error.
    co_return Wire::decode<Messages>(answer).messages.value_or(QList<ChatMessage>());
}

QCoro::Task<QList<ChatMessage>> LiveSource::reply(QString conversationID, QString text)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/orvane/" + segment(conversationID) + "/messages";
    const auto answer
        = co_await request(path, {}, "POST", Fields().add("text", text).bytes(), defaultTimeout);
    co_return Wire::decode<Messages>(answer).messages.value_or(QList<ChatMessage>());
}

QCoro::Task<> LiveSource::markRead(QString conversationID)
{
    auto self = shared_from_this();
    // The path is built inside the try, so even an identifier that segment() refuses is swallowed
    // like any other failure.
    try {
        const QString path = "/v1/linkedin/orvane/" + segment(conversationID) + "/read";
        decodeNothing(co_await request(path, {}, "POST", emptyObject(), defaultTimeout));
    } catch (...) {
        // Being marked read is a courtesy to the backend: the inbox goes on either way.
    }
}

// Campaigns

QCoro::Task<QList<Campaign>> LiveSource::campaigns()
{
    auto self = shared_from_this();
    const auto answer = co_await request(QStringLiteral("/v1/linkedin/campaigns"), {}, "GET",
                                         std::nullopt, defaultTimeout);
    co_return Wire::decode<Campaigns>(answer).campaigns;
}

// The two states are separate endpoints, not a field in the body: the id "a b" with running true
// posts to /v1/linkedin/campaigns/a%20b/start.
QCoro::Task<Campaign> LiveSource::setRunning(QString campaignID, bool running)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/campaigns/" + segment(campaignID)
        + (running ? QLatin1String("/start") : QLatin1String("/pause"));
    const auto answer = co_await request(path, {}, "POST", emptyObject(), defaultTimeout);
    co_return Wire::decode<OneCampaign>(answer).campaign;
}

// Uses the same path as campaigns(); the query selects the summary, for example
// "summary=1&days=7". The number of days is passed on without a range check.
QCoro::Task<CampaignsSummary> LiveSource::summary(qint64 days)
{
    auto self = shared_from_this();
    const auto answer = co_await request(QStringLiteral("/v1/linkedin/campaigns"),
                                         "summary=1&days=" + QString::number(days), "GET",
                                         std::nullopt, defaultTimeout);
    co_return Wire::decode<Summary>(answer).summary;
}

QCoro::Task<Campaign> LiveSource::createCampaign(QString name, QList<CampaignStep> steps)
{
    auto self = shared_from_this();
    const QByteArray body = Wire::encode(CampaignBody{std::move(name), std::move(steps)});
    const auto answer = co_await request(QStringLiteral("/v1/linkedin/campaigns"), {}, "POST", body,
                                         defaultTimeout);
    co_return Wire::decode<OneCampaign>(answer).campaign;
}

// Unlike createCampaign(), sends a PATCH to the campaign's own path, and either part may be unset.
QCoro::Task<Campaign> LiveSource::updateCampaign(QString campaignID, std::optional<QString> name,
                                                 std::optional<QList<CampaignStep>> steps)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/campaigns/" + segment(campaignID);
    const QByteArray body = Wire::encode(CampaignBody{std::move(name), std::move(steps)});
    const auto answer = co_await request(path, {}, "PATCH", body, defaultTimeout);
    co_return Wire::decode<OneCampaign>(answer).campaign;
}

// An empty id would leave the path ending at the campaigns collection; segment() throws before
// such a DELETE can be sent.
QCoro::Task<> LiveSource::deleteCampaign(QString campaignID)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/campaigns/" + segment(campaignID);
    decodeNothing(co_await request(path, {}, "DELETE", std::nullopt, defaultTimeout));
}

QCoro::Task<Campaign> LiveSource::publish(QString campaignID)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/campaigns/" + segment(campaignID) + "/publish";
    const auto answer = co_await request(path, {}, "POST", emptyObject(), defaultTimeout);
    co_return Wire::decode<OneCampaign>(answer).campaign;
}

QCoro::Task<Campaign> LiveSource::discard(QString campaignID)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/campaigns/" + segment(campaignID) + "/discard";
    const auto answer = co_await request(path, {}, "POST", emptyObject(), defaultTimeout);
    co_return Wire::decode<OneCampaign>(answer).campaign;
}

QCoro::Task<CampaignStats> LiveSource::stats(QString campaignID, qint64 days)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/campaigns/" + segment(campaignID) + "/stats";
    const auto answer = co_await request(path, "days=" + QString::number(days), "GET", std::nullopt,
                                         defaultTimeout);
    // This answer is the record itself, with no wrapper member to reach through.
    co_return Wire::decode<CampaignStats>(answer);
}

// People and leads

QCoro::Task<PeoplePage> LiveSource::people(QString campaignID, PeopleGroup group)
{
    auto self = shared_from_this();
    // request() expects an encoded query, so both values are encoded here while the names and
    // separators stay literal.
    const QString query
        = "group=" + queryValue(Wire::rawValue(group)) + "&campaign=" + queryValue(campaignID);
    const auto answer = co_await request(QStringLiteral("/v1/linkedin/orvane"), query, "GET",
                                         std::nullopt, defaultTimeout);
    co_return Wire::decode<PeoplePage>(answer);
}

QCoro::Task<> LiveSource::stopPerson(QString campaignPersonID)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/orvane/" + segment(campaignPersonID);
    decodeNothing(co_await request(path, {}, "DELETE", std::nullopt, defaultTimeout));
}

QCoro::Task<QList<Lead>> LiveSource::leads()
{
    auto self = shared_from_this();
    const auto answer = co_await request(QStringLiteral("/v1/engagements"), {}, "GET", std::nullopt,
                                         defaultTimeout);
    co_return Wire::decode<LeadsPage>(answer).engagements;
}

// Sends the batches one after another and adds up their results. A count of 0 sends nothing. If a
// batch fails, the exception ends the loop: earlier batches stay on the server, but their counts
// are not returned. The batch size must be above 0, or the loop would not advance.
QCoro::Task<AddResult>
LiveSource::addInBatches(QString path, qsizetype count, qsizetype batch,
                         std::function<QByteArray(qsizetype, qsizetype)> encode)
{
    auto self = shared_from_this();
    AddResult sum;
    for (qsizetype start = 0; start < count; start += batch) {
        // The last batch is cut to what remains: 450 items in batches of 200 start at 0, 200 and
        // 400, with lengths 200, 200 and 50.
        const QByteArray body = encode(start, std::min(batch, count - start));
        const auto answer = co_await request(path, {}, "POST", body, defaultTimeout);
        const auto result = Wire::decode<AddResult>(answer);
        sum.added += result.added;
        sum.skipped += result.skipped;
    }
    co_return sum;
}

QCoro::Task<AddResult> LiveSource::addLeads(QString campaignID, QStringList leadIDs)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/campaigns/" + segment(campaignID) + "/people";
    // Encodes one slice only when its turn comes, so a single request body is built at a time. The
    // list is captured by value, which for a Qt list shares the data instead of copying the
    // elements.
    std::function<QByteArray(qsizetype, qsizetype)> encode
        = [leadIDs](qsizetype start, qsizetype length) {
              return Wire::encode(LeadsBody{leadIDs.mid(start, length)});
          };
    const AddResult result
        = co_await addInBatches(path, leadIDs.size(), leadBatch, std::move(encode));
    co_return result;
}

// Works like addLeads() with larger batches: 2500 people go out as 1000, 1000 and 500.
QCoro::Task<AddResult> LiveSource::importPeople(QString campaignID, QList<ImportPerson> people,
                                                QString fileName)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/campaigns/" + segment(campaignID) + "/import";
    std::function<QByteArray(qsizetype, qsizetype)> encode
        = [people, fileName](qsizetype start, qsizetype length) {
              return Wire::encode(ImportBody{people.mid(start, length), fileName});
          };
    const AddResult result
        = co_await addInBatches(path, people.size(), importBatch, std::move(encode));
    co_return result;
}

QCoro::Task<SourcePreview> LiveSource::previewSource(LinkedinImport spec)
{
    auto self = shared_from_this();
    const auto answer = co_await request(QStringLiteral("/v1/linkedin/sources/preview"), {}, "POST",
                                         Wire::encode(spec), 60s);
    co_return Wire::decode<SourcePreview>(answer);
}

QCoro::Task<AddResult> LiveSource::importFromLinkedin(QString campaignID, LinkedinImport spec)
{
    auto self = shared_from_this();
    const QString path = "/v1/linkedin/campaigns/" + segment(campaignID) + "/import-linkedin";
    // One request, not batches: only the description of the source is sent. It has the longest
    // time-out here, and running into it leaves the outcome unknown.
    const auto answer = co_await request(path, {}, "POST", Wire::encode(spec), 240s);
    co_return Wire::decode<AddResult>(answer);
}

// LinkedIn account

QCoro::Task<LinkedinStatus> LiveSource::status()
{
    auto self = shared_from_this();
    const auto answer
        = co_await request(QStringLiteral("/v1/linkedin"), {}, "GET", std::nullopt, defaultTimeout);
    co_return Wire::decode<LinkedinStatus>(answer);
}

// Patches the same resource that status() reads and decodes the same record, so the caller gets
// the whole status back and need not ask again.
QCoro::Task<LinkedinStatus> LiveSource::updateSchedule(ScheduleSettings settings)
{
    auto self = shared_from_this();
    const auto answer = co_await request(QStringLiteral("/v1/linkedin"), {}, "PATCH",
                                         Wire::encode(settings), defaultTimeout);
    co_return Wire::decode<LinkedinStatus>(answer);
}

QCoro::Task<QUrl> LiveSource::connectLinkedin(QString timezone)
{
    auto self = shared_from_this();
    const auto answer
        = co_await request(QStringLiteral("/v1/linkedin/connect"), {}, "POST",
                           Fields().add("timezone", timezone).bytes(), defaultTimeout);
    // The address is opened in the browser for a LinkedIn password: only an https page, never
    // a plain one, a local file, another program's scheme or a path that would quietly resolve
    // against the API.
    const QUrl url(Wire::decode<ConnectBody>(answer).url, QUrl::StrictMode);
    if (!UrlOpener::isSecurePage(url))
        fail(QStringLiteral("LinkedIn did not give a sign-in link."));
    co_return url;
}

QCoro::Task<LinkedinLoginStep> LiveSource::loginLinkedin(QString username, QString password,
                                                         QString timezone,
                                                         std::optional<QString> country)
{
    auto self = shared_from_this();
    Fields fields;
    fields.add("username", username).add("password", password).add("timezone", timezone);
    // The key is written only when a country was given; otherwise the body has no "country" at
    // all.
    if (country)
        fields.add("country", *country);
    const auto answer = co_await request(QStringLiteral("/v1/linkedin/login"), {}, "POST",
                                         fields.bytes(), defaultTimeout);
    co_return Wire::decode<LinkedinLoginStep>(answer);
}

QCoro::Task<LinkedinLoginStep> LiveSource::answerLinkedinCheck(QString intent, QString code)
{
    auto self = shared_from_this();
    // The empty code waits for an approval in the LinkedIn app, which takes the user longer.
    const auto timeout = code.isEmpty() ? 75s : 40s;
    const auto answer
        = co_await request(QStringLiteral("/v1/linkedin/login/checkpoint"), {}, "POST",
                           Fields().add("intent", intent).add("code", code).bytes(), timeout);
    co_return Wire::decode<LinkedinLoginStep>(answer);
}

// The answer is decoded only so that an unreadable one fails the call; a status inside it is not
// looked at.
QCoro::Task<> LiveSource::resendLinkedinCheck(QString intent)
{
    auto self = shared_from_this();
    const auto answer = co_await request(QStringLiteral("/v1/linkedin/login/resend"), {}, "POST",
                                         Fields().add("intent", intent).bytes(), defaultTimeout);
    (void)Wire::decode<SentBody>(answer);
}

QCoro::Task<LinkedinLoginStep> LiveSource::otherLinkedinCheck(QString intent)
{
    auto self = shared_from_this();
    const auto answer = co_await request(QStringLiteral("/v1/linkedin/login/other"), {}, "POST",
                                         Fields().add("intent", intent).bytes(), defaultTimeout);
    co_return Wire::decode<LinkedinLoginStep>(answer);
}

// Support

QCoro::Task<QList<SupportTicket>> LiveSource::supportTickets()
{
    auto self = shared_from_this();
    const auto answer = co_await request(QStringLiteral("/v1/support/tickets"), {}, "GET",
                                         std::nullopt, defaultTimeout);
    co_return Wire::decode<TicketsBody>(answer).tickets;
}

QCoro::Task<SupportThread> LiveSource::supportTicket(QString ticketID)
{
    auto self = shared_from_this();
    const QString path = "/v1/support/tickets/" + segment(ticketID);
    const auto answer = co_await request(path, {}, "GET", std::nullopt, defaultTimeout);
    co_return Wire::decode<SupportThread>(answer);
}

QCoro::Task<SupportTicket> LiveSource::openSupportTicket(QString subject, QString body,
                                                         std::optional<QString> page,
                                                         QMap<QString, QString> context)
{
    auto self = shared_from_this();
    Fields fields;
    // The category is fixed, so tickets opened from here carry "question". The context goes
    // through the map overload of add() and becomes a nested value, not a string.
    fields.add("category", QStringLiteral("question"))
        .add("subject", subject)
        .add("body", body)
        .add("context", context);
    if (page)
        fields.add("page", *page);
    const auto answer = co_await request(QStringLiteral("/v1/support/tickets"), {}, "POST",
                                         fields.bytes(), defaultTimeout);
    co_return Wire::decode<TicketBody>(answer).ticket;
}

QCoro::Task<QList<SupportMessage>> LiveSource::replySupport(QString ticketID, QString body)
{
    auto self = shared_from_this();
    const QString path = "/v1/support/tickets/" + segment(ticketID) + "/messages";
    const auto answer
        = co_await request(path, {}, "POST", Fields().add("body", body).bytes(), defaultTimeout);
    // Returns the messages of the answer, unlike openSupportTicket(), which returns the ticket.
    co_return Wire::decode<SupportMessagesBody>(answer).messages;
}
