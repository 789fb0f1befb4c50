/*
 * Plays a sign-in service on a local port, so that client code can be tested over real HTTP. A
 * request is turned into a recorded call, a matching answer is worked out from the users, tokens
 * and codes held in memory, and the answer is then sent or, for token refreshes, held back until
 * the test releases it. Sign-up, password and code exchange all end in the same step, which issues
 * a new pair of tokens. The state changes when a request arrives and not when its answer leaves,
 * which matters as soon as refreshes are held.
 */
#include "FakeAuthServer.h"

#include <QAbstractHttpServer>
#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

// A location turns the answer into a redirect, and the body is then not sent.
struct FakeAuthServer::Answer
{
    int status = 200;
    QJsonObject body;
    QByteArray location;
};

// A refresh whose answer is already decided but not yet sent. The socket is a QPointer because the
// client may hang up in the meantime, which leaves it null.
struct FakeAuthServer::Held
{
    QHttpServerResponder responder;
    Answer answer;
    QPointer<QTcpSocket> socket;
};

// Derives from the abstract server to get at the raw socket, which is needed to drop a connection
// without any HTTP answer.
class FakeAuthServer::Http : public QAbstractHttpServer
{
public:
    explicit Http(FakeAuthServer *owner)
        : m_owner(owner)
    { }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // A stopped server cuts the connection, so the client sees a network failure and not an
        // error status.
        if (m_owner->m_down) {
            socket->abort();
            return true;
        }
        m_owner->respond(request, makeResponder(request, socket), socket);
        return true;
    }
    // The base class requires this handler. It is meant for requests that handleRequest turns
    // down, and handleRequest returns true on both of its paths.
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    FakeAuthServer *m_owner;
};

namespace {

// Builds only the body. The status is repeated in it as "code", so callers give the same number
// here and in the Answer.
QJsonObject failure(int status, const QString &code, const QString &message)
{
    return QJsonObject{{QStringLiteral("code"), status},
                       {QStringLiteral("error_code"), code},
                       {QStringLiteral("msg"), message}};
}

// A redirect carries only its header and a 204 has no content, so both are written without JSON.
// Everything else, errors included, gets the body.
void send(QHttpServerResponder &responder, int status, const QJsonObject &body,
          const QByteArray &location)
{
    const auto code = QHttpServerResponder::StatusCode(status);
    if (!location.isEmpty())
        responder.write({{"Location", location}}, code);
    else if (status == 204)
        responder.write(code);
    else
        responder.write(QJsonDocument(body), code);
}

// The S256 challenge of PKCE: SHA-256 of the verifier in URL-safe base64 without padding, so 32
// bytes become 43 characters. With padding or the standard alphabet it would not match what a
// client sends.
QString s256(const QString &verifier)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

// The random tag goes into the public key and into every token and code, so values from one server
// are not accepted by another in the same run.
FakeAuthServer::FakeAuthServer(QObject *parent)
    : QObject(parent)
    , m_http(std::make_unique<Http>(this))
    , m_tag(QUuid::createUuid().toString(QUuid::Id128).left(12))
    , m_publicKey(QStringLiteral("test-public-key-") + m_tag)
{
    // Port 0 lets the system pick a free port, so several servers can run side by side.
    m_port = m_http->listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qFatal("FakeAuthServer: could not listen on 127.0.0.1");
}

// Held connections are dropped first, then the HTTP server goes while the members its handler
// reaches through the owner pointer still exist.
FakeAuthServer::~FakeAuthServer()
{
    stop();
    m_http.reset();
}

QUrl FakeAuthServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

// Later requests are cut off in handleRequest, and refreshes still held are aborted unanswered.
// The port itself stays open, so clients can connect but get no reply.
void FakeAuthServer::stop()
{
    m_down = true;
    for (const auto &held : std::exchange(m_held, {})) {
        if (held->socket)
            held->socket->abort();
    }
}

// Adding the same address again replaces its password and confirmation and empties its metadata.
void FakeAuthServer::addUser(const QString &email, const QString &password, bool confirmed)
{
    m_users.insert(email, User{password, confirmed, {}});
}

int FakeAuthServer::heldRefreshes() const
{
    return int(m_held.size());
}

// Sends the answers in the order the requests came. Holding itself stays as it was set, so a
// refresh that arrives afterwards may be held again.
void FakeAuthServer::releaseRefreshes()
{
    const auto held = std::exchange(m_held, {});
    for (const auto &h : held)
        send(h->responder, h->answer.status, h->answer.body, h->answer.location);
}

// The path is given without the /auth/v1 prefix, for example "/token" with "refresh_token". An
// empty grant type matches each call to the path.
QList<FakeAuthServer::Call> FakeAuthServer::calls(const QString &path,
                                                  const QString &grantType) const
{
    QList<Call> found;
    for (const Call &call : m_calls) {
        if (call.path == path
            && (grantType.isEmpty()
                || call.query.queryItemValue(QStringLiteral("grant_type")) == grantType))
            found.append(call);
    }
    return found;
}

QJsonObject FakeAuthServer::metadataOf(const QString &email) const
{
    return m_users.value(email).metadata;
}

void FakeAuthServer::respond(const QHttpServerRequest &request, QHttpServerResponder &&responder,
                             QTcpSocket *socket)
{
    Call call;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        call.method = "GET";
        break;
    case QHttpServerRequest::Method::Post:
        call.method = "POST";
        break;
    default:
        call.method = "OTHER";
        break;
    }
    call.path = request.url().path();
    // Drops the 8 characters of the prefix, so /auth/v1/token becomes /token. A path without it is
    // used as it is.
    if (call.path.startsWith(QLatin1String("/auth/v1")))
        call.path = call.path.mid(8);
    call.query = request.query();
    // Header names are case-insensitive in HTTP; lower case here lets the lookups use one
    // spelling.
    for (const auto &[name, value] : request.headers())
        call.headers.insert(name.toLower(), value);
    // A body that is not a JSON object becomes an empty one, so its fields later read as empty
    // strings.
    call.body = QJsonDocument::fromJson(request.body()).object();
    // Only a wrong key is turned away here, unrecorded and without the signal. A missing key goes
    // on, because the authorize address is opened without one.
    const QByteArray key = call.headers.value("apikey");
    if (!key.isEmpty() && key != m_publicKey.toUtf8()) {
        // A call meant for another server; this test never made it.
        send(responder, 401,
             QJsonObject{{QStringLiteral("message"), QStringLiteral("Invalid API key")}}, {});
        return;
    }
    m_calls.append(call);

    // Worked out before the hold is considered, so a held refresh has already used up its token. A
    // second request with that token gets the 400 answer even if both are held.
    const Answer reply = answer(call);
    if (m_holdRefreshes && call.path == QLatin1String("/token")
        && call.query.queryItemValue(QStringLiteral("grant_type"))
            == QLatin1String("refresh_token"))
        m_held.append(std::make_shared<Held>(Held{std::move(responder), reply, socket}));
    else
        send(responder, reply.status, reply.body, reply.location);
    // Comes after the call is recorded and its answer sent or held, so a listener finds both
    // calls() and heldRefreshes() up to date.
    Q_EMIT received();
}

FakeAuthServer::Answer FakeAuthServer::answer(const Call &call)
{
    // The browser opens the authorize address itself, without the key.
    if (call.path == QLatin1String("/authorize") && call.method == "GET")
        return authorize(call);
    // Catches the calls without a key that respond() let through. They are recorded all the same.
    if (call.headers.value("apikey") != m_publicKey.toUtf8())
        return {401, QJsonObject{{QStringLiteral("message"), QStringLiteral("Invalid API key")}}};
    if (call.path == QLatin1String("/token") && call.method == "POST")
        return token(call);
    if (call.path == QLatin1String("/signup") && call.method == "POST")
        return signup(call);
    if (call.path == QLatin1String("/logout") && call.method == "POST")
        return logout(call);
    // A known path with the wrong method ends here too.
    return {404, failure(404, QStringLiteral("not_found"), QStringLiteral("Not found"))};
}

FakeAuthServer::Answer FakeAuthServer::session(const QString &email)
{
    // The counter is shared with authorize codes: on a new server, a first code ending in 1 is
    // exchanged for access and refresh tokens numbered 2.
    ++m_serial;
    const QString access = QStringLiteral("access-%1-%2").arg(m_serial).arg(m_tag);
    const QString refresh = QStringLiteral("refresh-%1-%2").arg(m_serial).arg(m_tag);
    // Tokens from earlier sessions of the same user stay valid. The lifetime is only reported to
    // the client; no token expires here by itself.
    m_accessTokens.insert(access, email);
    m_refreshTokens.insert(refresh, email);
    m_issued << access << refresh;
    return {200,
            QJsonObject{
                {QStringLiteral("access_token"), access},
                {QStringLiteral("token_type"), QStringLiteral("bearer")},
                {QStringLiteral("expires_in"), m_lifetime},
                {QStringLiteral("refresh_token"), refresh},
                {QStringLiteral("user"),
                 QJsonObject{{QStringLiteral("id"), QStringLiteral("user-%1").arg(email)},
                             {QStringLiteral("email"), email}}},
            }};
}

FakeAuthServer::Answer FakeAuthServer::token(const Call &call)
{
    const QString grant = call.query.queryItemValue(QStringLiteral("grant_type"));
    const QJsonObject &body = call.body;
    if (grant == QLatin1String("password")) {
        const QString email = body.value(QLatin1String("email")).toString();
        const auto user = m_users.constFind(email);
        // An unknown address and a wrong password give the same answer. Confirmation is checked
        // after both, so only the right password reveals that it is missing.
        if (user == m_users.cend()
            || user->password != body.value(QLatin1String("password")).toString())
            return {400,
                    failure(400, QStringLiteral("invalid_credentials"),
                            QStringLiteral("Invalid login credentials"))};
        if (!user->confirmed)
            return {400,
                    failure(400, QStringLiteral("email_not_confirmed"),
                            QStringLiteral("Email not confirmed"))};
        return session(email);
    }
    if (grant == QLatin1String("refresh_token")) {
        const QString token = body.value(QLatin1String("refresh_token")).toString();
        if (!m_refreshTokens.contains(token))
            return {400,
                    failure(400, QStringLiteral("refresh_token_not_found"),
                            QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"))};
        // Taking the token makes it good for one use: the client has to store the new one from
        // this answer for its next refresh.
        return session(m_refreshTokens.take(token));
    }
    if (grant == QLatin1String("pkce")) {
        const QString authCode = body.value(QLatin1String("auth_code")).toString();
        if (!m_codes.contains(authCode))
            return {404,
                    failure(404, QStringLiteral("flow_state_not_found"),
                            QStringLiteral("invalid flow state, no valid flow state found"))};
        // The code is used up before the verifier is compared, so after a wrong verifier a retry
        // with the right one gets the 404 above.
        const Code code = m_codes.take(authCode);
        if (s256(body.value(QLatin1String("code_verifier")).toString()) != code.challenge)
            return {400,
                    failure(400, QStringLiteral("bad_code_verifier"),
                            QStringLiteral("code challenge does not match previously saved "
                                           "code verifier"))};
        return session(code.email);
    }
    return {400,
            failure(400, QStringLiteral("unsupported_grant_type"),
                    QStringLiteral("unsupported_grant_type"))};
}

FakeAuthServer::Answer FakeAuthServer::signup(const Call &call)
{
    const QString email = call.body.value(QLatin1String("email")).toString();
    const QString password = call.body.value(QLatin1String("password")).toString();
    if (m_users.contains(email))
        return {422,
                failure(422, QStringLiteral("user_already_exists"),
                        QStringLiteral("User already registered"))};
    // Six characters pass, five do not. A taken address is reported first, whatever the password.
    if (password.size() < 6)
        return {422,
                failure(422, QStringLiteral("weak_password"),
                        QStringLiteral("Password should be at least 6 characters."))};
    // When confirmation is required the user is stored unconfirmed, and a password sign-in then
    // fails with email_not_confirmed.
    m_users.insert(
        email,
        User{password, !m_confirmationRequired, call.body.value(QLatin1String("data")).toObject()});
    // This answer has no tokens, which is how a client can tell that it is not signed in yet.
    if (m_confirmationRequired)
        return {200,
                QJsonObject{{QStringLiteral("id"), QStringLiteral("user-%1").arg(email)},
                            {QStringLiteral("email"), email},
                            {QStringLiteral("confirmation_sent_at"),
                             QStringLiteral("2025-03-05T10:00:00Z")}}};
    return session(email);
}

FakeAuthServer::Answer FakeAuthServer::logout(const Call &call)
{
    const QByteArray authorization = call.headers.value("authorization");
    // Skips the 7 characters of "Bearer "; the check below makes sure that they were really there.
    const QString token = QString::fromUtf8(authorization.mid(7));
    if (!authorization.startsWith("Bearer ") || !m_accessTokens.contains(token))
        return {401, failure(401, QStringLiteral("bad_jwt"), QStringLiteral("invalid JWT"))};
    // Read before the loops, which erase this very token. They end all sessions of the user, not
    // only the calling one, and erase() returns the next entry, so the walk goes on correctly.
    const QString email = m_accessTokens.value(token);
    for (auto it = m_refreshTokens.begin(); it != m_refreshTokens.end();)
        it = it.value() == email ? m_refreshTokens.erase(it) : std::next(it);
    for (auto it = m_accessTokens.begin(); it != m_accessTokens.end();)
        it = it.value() == email ? m_accessTokens.erase(it) : std::next(it);
    return {204, {}};
}

FakeAuthServer::Answer FakeAuthServer::authorize(const Call &call)
{
    const QUrlQuery &q = call.query;
    // The redirect address arrives percent-encoded inside the query and must be fully decoded to
    // be a usable URL.
    const QUrl redirect(q.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded));
    const QString challenge = q.queryItemValue(QStringLiteral("code_challenge"));
    if (q.queryItemValue(QStringLiteral("provider")) != QLatin1String("google")
        || q.queryItemValue(QStringLiteral("code_challenge_method")).toLower()
            != QLatin1String("s256")
        || challenge.isEmpty() || !redirect.isValid())
        return {400,
                failure(400, QStringLiteral("validation_failed"),
                        QStringLiteral("Unsupported authorize request"))};
    ++m_serial;
    const QString code = QStringLiteral("code-%1-%2").arg(m_serial).arg(m_tag);
    // Keeps the challenge until the exchange, where the verifier must hash to it. The address is
    // the one set at this moment, so changing it later does not affect this code.
    m_codes.insert(code, Code{challenge, m_googleEmail});
    m_issued << code;
    QUrl target = redirect;
    // Replaces any query the redirect address already had; the code is the only item left.
    target.setQuery(QUrlQuery{{QStringLiteral("code"), code}});
    return {302, {}, target.toEncoded()};
}
