/*
 * Signs users in and out over HTTP, hands out access tokens and renews them before they run out.
 * Sign-ins go through call() and parseSession() into adopt(), which puts the session in memory and
 * queues it for the keyring; currentSession() loads the stored one on first use and refreshes it
 * as needed. State can change at each co_await, so methods note m_epoch or m_signOuts beforehand
 * and compare afterwards, and hold a QPointer because the client may be deleted meanwhile.
 * m_session, m_load and m_refresh are updated before settled() is emitted, since waiting callers
 * recheck them when they resume.
 */
#include "AuthClient.h"

#include "SignalWait.h"

#include "Clock.h"
#include "Network.h"
#include "Pkce.h"
#include "Preferences.h"
#include "SecretStore.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>

namespace {

// A missing key and a value of another type both come back empty, so callers need only isEmpty()
// to notice a bad field.
QString text(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// Status 0 keeps refused() false: a refresh whose answer makes no sense leaves the session in
// place instead of ending it.
APIError unreadable()
{
    return APIError(0, std::nullopt,
                    QStringLiteral("The answer of the sign-in service could not be read."));
}

// Texts that name the network, so that the sign-in screen can say the user looks offline.
APIError transportFailure(QNetworkReply::NetworkError error)
{
    // Said apart from being offline: the service may well have answered before.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        return APIError(0, std::nullopt,
                        QStringLiteral("The sign-in service did not answer in time. Try again in "
                                       "a moment."));
    return APIError(0, std::nullopt, QStringLiteral("The network connection failed."));
}

// Used when an error body carries no text of its own, for example an HTML page from a proxy with
// status 502, which gets the last sentence.
QString statusText(int status)
{
    if (status == 401)
        return QStringLiteral("The sign-in was refused.");
    if (status == 429)
        return QStringLiteral("Too many requests. Try again in a minute.");
    return QStringLiteral("Velto could not be reached. Try again in a moment.");
}

// The service has written its error in two forms over time: {"error_code", "msg"} and
// {"error", "error_description"}; a gateway in front of it answers {"message"}.
APIError refusal(int status, const QByteArray &body)
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    std::optional<QString> code;
    // The first non-empty key wins, so error_code takes precedence when a body has both. The code
    // stays unset when it has neither.
    for (const auto key : {QLatin1StringView("error_code"), QLatin1StringView("error")}) {
        if (const QString value = text(object, key); !value.isEmpty()) {
            code = value;
            break;
        }
    }
    QString message;
    // {"error": "invalid_grant", "error_description": "Token used"} has no msg, so its message
    // comes from the second key.
    for (const auto key : {QLatin1StringView("msg"), QLatin1StringView("error_description"),
                           QLatin1StringView("message")}) {
        message = text(object, key);
        if (!message.isEmpty())
            break;
    }
    if (message.isEmpty())
        message = statusText(status);
    return APIError(status, code, APIError::messageFromAnswer(message));
}

// A refresh the service answered with a client error will never succeed: the token is spent,
// revoked or unknown. Everything else (no network, a busy or failing server) may pass.
bool refused(const APIError &error)
{
    // 400, 401 and 403 count as final. Transport failures carry status 0 and fall below the range,
    // so being offline ends no session.
    return error.status >= 400 && error.status < 500 && error.status != 408 && error.status != 429;
}

QUrlQuery grant(const QString &type)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("grant_type"), type);
    return query;
}

QDateTime now()
{
    return Clock::shared().now().toUTC();
}

bool expiresSoon(const AuthSession &session)
{
    // With exactly 90 seconds left the token is still handed out; with 89 it is renewed. A time
    // already past gives a negative number and so counts as soon.
    return now().secsTo(session.expiresAt) < AuthClient::refreshMarginSeconds;
}

// decodeStored() reads these same keys back, so a key renamed in only one of the two makes stored
// sessions unusable. The expiry is kept as whole seconds since the epoch, and the email is left
// out when there is none.
QByteArray encodeStored(const AuthSession &session)
{
    QJsonObject user{{QStringLiteral("id"), session.userID}};
    if (session.email)
        user.insert(QStringLiteral("email"), *session.email);
    const QJsonObject object{
        {QStringLiteral("access_token"), session.accessToken},
        {QStringLiteral("token_type"), session.tokenType},
        {QStringLiteral("refresh_token"), session.refreshToken},
        {QStringLiteral("expires_at"), session.expiresAt.toSecsSinceEpoch()},
        {QStringLiteral("user"), user},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<AuthSession> decodeStored(const QByteArray &bytes)
{
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    AuthSession session;
    session.accessToken = text(object, QLatin1StringView("access_token"));
    session.tokenType = text(object, QLatin1StringView("token_type"));
    session.refreshToken = text(object, QLatin1StringView("refresh_token"));
    const QJsonValue expiresAt = object.value(QLatin1StringView("expires_at"));
    // Without both tokens and a numeric expiry the entry is worthless, and loadStored() removes it
    // from the store. Bytes that are not JSON end here too, as an empty object.
    if (session.accessToken.isEmpty() || session.refreshToken.isEmpty() || !expiresAt.isDouble())
        return std::nullopt;
    session.expiresAt = QDateTime::fromSecsSinceEpoch(qint64(expiresAt.toDouble()), Qt::UTC);
    const QJsonObject user = object.value(QLatin1StringView("user")).toObject();
    session.userID = text(user, QLatin1StringView("id"));
    if (user.value(QLatin1StringView("email")).isString())
        session.email = user.value(QLatin1StringView("email")).toString();
    return session;
}

} // namespace

// Carries the same status and text as notSignedIn(), so only the type tells them apart: a handler
// for Superseded has to stand before one for APIError.
AuthClient::Superseded::Superseded()
    : APIError(401, std::nullopt, QStringLiteral("Not signed in."))
{ }

APIError AuthClient::notSignedIn()
{
    return APIError(401, std::nullopt, QStringLiteral("Not signed in."));
}

APIError AuthClient::sessionEnded()
{
    return APIError(401, std::nullopt, QStringLiteral("Your session ended. Sign in again."));
}

AuthClient::AuthClient(QUrl serviceURL, QString publicKey, std::shared_ptr<SecretStore> secrets,
                       QObject *parent)
    : QObject(parent)
    , m_base(std::move(serviceURL))
    , m_publicKey(std::move(publicKey))
    , m_secrets(std::move(secrets))
{
    // Trailing slashes go first, so a path of "/base//" becomes "/base/auth/v1" and an empty one
    // "/auth/v1". endpoint() relies on m_base having neither a query nor a fragment.
    QString path = m_base.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    m_base.setPath(path + QStringLiteral("/auth/v1"));
    m_base.setQuery(QString());
    m_base.setFragment(QString());
}

AuthClient::~AuthClient() = default;

QUrl AuthClient::endpoint(const QString &path, const QUrlQuery &query) const
{
    QUrl url = m_base;
    url.setPath(m_base.path() + path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

void AuthClient::checkTransport() const
{
    // Passwords, codes and tokens travel to this address.
    if (!Network::encryptedOrLocal(m_base))
        throw APIError(0, std::nullopt,
                       QStringLiteral("This build of Velto points at a sign-in service address "
                                      "without encryption (http). Nothing was sent; it needs an "
                                      "https address."));
}

// Arguments are taken by value because the coroutine outlives the caller's temporaries across
// co_await. Failures, including the one from checkTransport(), reach the caller as APIError when
// it awaits the task.
QCoro::Task<QJsonObject> AuthClient::call(QByteArray verb, QString path, QUrlQuery query,
                                          QJsonObject body)
{
    checkTransport();
    QNetworkRequest request(endpoint(path, query));
    request.setRawHeader("apikey", m_publicKey.toUtf8());
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(timeoutMs);
    // The hook runs last, so it can override the headers and the time-out set above.
    if (m_hook)
        m_hook(request);
    const Network::Exchange exchange
        = co_await Network::send(request, verb, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // The order of these tests matters: the reply may be null, and an exchange that was cut short
    // must not have its partial body read as an answer.
    QNetworkReply *reply = exchange.reply();
    if (!reply)
        throw transportFailure(QNetworkReply::OperationCanceledError);
    if (exchange.cut() == Network::Cut::deadline)
        throw transportFailure(QNetworkReply::TimeoutError);
    if (exchange.cut() == Network::Cut::tooLarge)
        throw unreadable();

    if (!Network::isAnswer(*reply))
        throw transportFailure(reply->error());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    if (status < 200 || status > 299)
        throw refusal(status, bytes);
    // A success without a body is an empty object, not an error. Where a session was expected,
    // parseSession() then throws for the missing tokens.
    if (bytes.isEmpty())
        co_return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw unreadable();
    co_return document.object();
}

void AuthClient::sendLogout(const QString &accessToken)
{
    // Returns quietly where checkTransport() would throw, so that signOut() still goes on to clear
    // the keyring.
    if (!Network::encryptedOrLocal(m_base))
        return;
    QUrlQuery scope;
    scope.addQueryItem(QStringLiteral("scope"), QStringLiteral("global"));
    QNetworkRequest request(endpoint(QStringLiteral("/logout"), scope));
    request.setRawHeader("apikey", m_publicKey.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(timeoutMs);
    if (m_hook)
        m_hook(request);
    // Nobody waits for the answer; the exchange ends by itself, deadline and all.
    (void)Network::send(request, "POST", QByteArray());
}

AuthSession AuthClient::parseSession(const QJsonObject &answer) const
{
    AuthSession session;
    session.accessToken = text(answer, QLatin1StringView("access_token"));
    session.tokenType = text(answer, QLatin1StringView("token_type"));
    session.refreshToken = text(answer, QLatin1StringView("refresh_token"));
    if (session.accessToken.isEmpty() || session.refreshToken.isEmpty())
        throw unreadable();
    // The lifetime counts from our own clock, which may differ from the service's.
    const QJsonValue expiresIn = answer.value(QLatin1StringView("expires_in"));
    // expires_in wins when both are given. A value of 3600 received at 12:00:00 expires at
    // 13:00:00, and currentSession() renews it once 12:58:30 has passed. With neither field an
    // hour is assumed.
    const QJsonValue expiresAt = answer.value(QLatin1StringView("expires_at"));
    if (expiresIn.isDouble())
        session.expiresAt = now().addSecs(qint64(expiresIn.toDouble()));
    else if (expiresAt.isDouble())
        session.expiresAt = QDateTime::fromSecsSinceEpoch(qint64(expiresAt.toDouble()), Qt::UTC);
    else
        session.expiresAt = now().addSecs(3600);
    const QJsonObject user = answer.value(QLatin1StringView("user")).toObject();
    session.userID = text(user, QLatin1StringView("id"));
    if (user.value(QLatin1StringView("email")).isString())
        session.email = user.value(QLatin1StringView("email")).toString();
    return session;
}

// Reads the store once per client. The first caller does the work and later ones wait for it;
// after that m_load makes each call return at once.
QCoro::Task<> AuthClient::loadStored()
{
    QPointer<AuthClient> self(this);
    if (m_load == Load::loading) {
        // settled() is also emitted for refreshes and sign-outs, so each wake-up has to check the
        // condition again.
        while (self && m_load == Load::loading)
            co_await nextSignal(this, &AuthClient::settled);
        co_return;
    }
    if (m_load == Load::loaded)
        co_return;

    m_load = Load::loading;
    // A sign-in or sign-out during the read bumps m_epoch, and what was read is then ignored, so
    // an old stored session never overwrites the newer state.
    const quint64 epoch = m_epoch;
    const std::shared_ptr<SecretStore> secrets = m_secrets;
    // A session signed out of, which the keyring would not let go then, is never restored.
    std::optional<QByteArray> stored;
    if (Preferences::shared().sessionRemovalPending())
        co_await forget(secrets);
    else
        stored = co_await secrets->read(storageKey);
    if (!self)
        co_return;
    bool unusable = false;
    if (stored && epoch == m_epoch) {
        m_session = decodeStored(*stored);
        unusable = !m_session;
    }
    if (unusable)
        co_await forget(secrets);
    if (!self)
        co_return;
    // Set before the signal, because the callers waiting above leave their loop only when m_load
    // has changed.
    m_load = Load::loaded;
    Q_EMIT settled();
}

// Loads if needed, then loops until it can return a session or throw. One pass returns the session
// in memory, or starts or joins a refresh; another pass follows only when that refresh brought
// neither a session nor an error.
QCoro::Task<AuthSession> AuthClient::currentSession(std::optional<quint64> account)
{
    QPointer<AuthClient> self(this);
    const auto ended = [&] { return account && (!self || *account != m_epoch); };
    if (ended())
        throw sessionEnded();
    co_await loadStored();
    for (;;) {
        if (ended())
            throw sessionEnded();
        if (!self || !m_session)
            throw notSignedIn();
        // Copies: QCoro's co_return moves from an lvalue it is given.
        if (!expiresSoon(*m_session)) {
            AuthSession current = *m_session;
            co_return current;
        }
        // Keeps the Refresh alive in this frame after runRefresh() has cleared m_refresh, so its
        // outcome can still be read below.
        std::shared_ptr<Refresh> refresh = m_refresh;
        if (!refresh) {
            refresh = std::make_shared<Refresh>();
            // Published before the first suspension, so that a second caller joins this refresh
            // instead of spending the same refresh token again.
            m_refresh = refresh;
            co_await runRefresh(refresh);
        } else {
            while (self && !refresh->done)
                co_await nextSignal(this, &AuthClient::settled);
        }
        if (refresh->error)
            std::rethrow_exception(refresh->error);
        if (refresh->session && !ended()) {
            AuthSession renewed = *refresh->session;
            co_return renewed;
        }
        // The refresh was overtaken by a sign-out or a new sign-in: look again.
    }
}

QCoro::Task<> AuthClient::runRefresh(std::shared_ptr<Refresh> refresh)
{
    QPointer<AuthClient> self(this);
    const quint64 epoch = m_epoch;
    std::optional<AuthSession> renewed;
    bool spent = false;
    try {
        QJsonObject body;
        // m_session must be set here. currentSession() has just tested it, and a QCoro task starts
        // running at the call, so nothing comes in between.
        body.insert(QStringLiteral("refresh_token"), m_session->refreshToken);
        const QJsonObject answer = co_await call("POST", QStringLiteral("/token"),
                                                 grant(QStringLiteral("refresh_token")), body);
        renewed = parseSession(answer);
    } catch (const APIError &error) {
        spent = refused(error);
        // Every caller sharing this refresh gets this error. A refusal becomes the session-ended
        // text; other failures pass through unchanged and leave m_session for the next attempt.
        refresh->error = spent ? std::make_exception_ptr(sessionEnded()) : std::current_exception();
    } catch (...) {
        refresh->error = std::current_exception();
    }

    bool ended = false;
    // After a sign-in or sign-out in the meantime neither outcome touches the state, so an answer
    // for the old account can't replace or end the new one. refresh->session then stays empty,
    // which sends currentSession() round its loop again.
    if (self && epoch == m_epoch) {
        if (renewed) {
            m_session = renewed;
            refresh->session = renewed;
            // The old refresh token is spent now; the new one goes to the keyring behind.
            storeBehind(*renewed);
        } else if (spent) {
            m_session.reset();
            m_unwritten.reset();
            ++m_epoch;
            forgetBehind();
            ended = true;
        }
    }
    refresh->done = true;
    if (!self)
        co_return;
    // Cleared before settled(): a caller that loops again and found this finished refresh would
    // neither wait nor get a session, and would spin forever.
    if (m_refresh == refresh)
        m_refresh.reset();
    Q_EMIT settled();
    if (ended)
        Q_EMIT signInEnded();
}

QCoro::Task<AuthSession> AuthClient::adopt(AuthSession session, quint64 signOutsAtStart)
{
    // If m_signOuts was 2 when the request left and a sign-out made it 3, the new session is
    // dropped. An old session ending through a refused refresh or endSession() moves only m_epoch,
    // so it does not cancel a sign-in under way.
    if (m_signOuts != signOutsAtStart)
        throw Superseded();
    ++m_epoch;
    m_session = session;
    // A sign-in can come before or during the first load. Marking it loaded stops a later read of
    // the store and releases callers waiting in loadStored(); a read already out is discarded by
    // its epoch check.
    if (m_load != Load::loaded) {
        m_load = Load::loaded;
        Q_EMIT settled();
    }
    // Without a working keyring the session lives in memory only, for this run.
    storeBehind(session);
    co_return session;
}

QCoro::Task<AuthSession> AuthClient::grantSession(QString grantType, QJsonObject body)
{
    // Taken before the request goes out; read after the answer, it would already include the
    // sign-out that adopt() has to notice.
    const quint64 signOuts = m_signOuts;
    QPointer<AuthClient> self(this);
    const QJsonObject answer
        = co_await call("POST", QStringLiteral("/token"), grant(grantType), body);
    if (!self)
        throw Superseded();
    co_return co_await adopt(parseSession(answer), signOuts);
}

QCoro::Task<AuthSession> AuthClient::signInWithPassword(QString email, QString password)
{
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("password"), password);
    co_return co_await grantSession(QStringLiteral("password"), body);
}

QCoro::Task<SignUpResult> AuthClient::signUp(QString email, QString password, QJsonObject data)
{
    const quint64 signOuts = m_signOuts;
    QPointer<AuthClient> self(this);
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("data"), data);
    const QJsonObject answer = co_await call("POST", QStringLiteral("/signup"), QUrlQuery(), body);
    if (!self)
        throw Superseded();
    SignUpResult result;
    // The access token decides which of the two outcomes this is. Without one nothing is adopted,
    // and whoever was signed in before stays signed in.
    if (answer.contains(QLatin1StringView("access_token"))) {
        result.session = co_await adopt(parseSession(answer), signOuts);
        result.email = result.session->email;
        co_return result;
    }
    // Only the account: the service waits for the confirmation link.
    const QJsonObject user = answer.contains(QLatin1StringView("user"))
        ? answer.value(QLatin1StringView("user")).toObject()
        : answer;
    // The account may be wrapped in "user" or be the whole answer; both forms end up here, and a
    // missing email leaves result.email unset.
    if (user.value(QLatin1StringView("email")).isString())
        result.email = user.value(QLatin1StringView("email")).toString();
    co_return result;
}

QUrl AuthClient::beginCodeFlow(const QString &provider, const QUrl &redirectTo,
                               const QList<QPair<QString, QString>> &extraQuery)
{
    checkTransport();
    m_verifier = Pkce::makeVerifier();
    // Kept with the verifier, because exchangeCodeFlow() checks the callback against the address
    // this flow was started with.
    m_redirectTo = redirectTo;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("provider"), provider);
    query.addQueryItem(QStringLiteral("redirect_to"), redirectTo.toString(QUrl::FullyEncoded));
    query.addQueryItem(QStringLiteral("code_challenge"), Pkce::challenge(m_verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("s256"));
    for (const auto &[key, value] : extraQuery)
        query.addQueryItem(key, value);
    return endpoint(QStringLiteral("/authorize"), query);
}

// An empty verifier is what marks that no flow is pending, so a callback arriving after this is
// turned down by exchangeCodeFlow().
void AuthClient::endCodeFlow()
{
    m_verifier.clear();
}

std::optional<QString> AuthClient::callbackCode(const QUrl &url, const QUrl &redirectTo)
{
    constexpr qsizetype longestCode = 1024;
    if (!url.isValid() || url.scheme() != redirectTo.scheme() || url.host() != redirectTo.host()
        || url.port() != redirectTo.port() || !url.userInfo().isEmpty() || url.hasFragment())
        return std::nullopt;
    if (url.path() != redirectTo.path() && url.path() != QLatin1String("/"))
        return std::nullopt;
    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // Exactly one item may be present, so "?code=abc&state=1" yields nothing, and neither does a
    // repeated code.
    if (items.size() != 1 || items.first().first != QLatin1String("code"))
        return std::nullopt;
    const QString code = items.first().second;
    if (code.isEmpty() || code.size() > longestCode)
        return std::nullopt;
    return code;
}

QCoro::Task<AuthSession> AuthClient::exchangeCodeFlow(QUrl callback)
{
    // A callback that does not match throws before the verifier is touched, so a stray address
    // leaves the flow pending for the real one.
    const std::optional<QString> code = callbackCode(callback, m_redirectTo);
    if (m_verifier.isEmpty() || !code)
        throw APIError(0, std::nullopt,
                       QStringLiteral("This sign-in is no longer waiting for the browser."));
    QJsonObject body;
    body.insert(QStringLiteral("auth_code"), *code);
    // Emptied before the request is sent: the same callback delivered twice fails the second time,
    // and a failed exchange needs a fresh beginCodeFlow().
    body.insert(QStringLiteral("code_verifier"), std::exchange(m_verifier, QString()));
    co_return co_await grantSession(QStringLiteral("pkce"), body);
}

// Static and holding the store by shared_ptr, so that a removal can finish even when the client is
// deleted meanwhile. keep() is built the same way.
QCoro::Task<bool> AuthClient::forget(std::shared_ptr<SecretStore> secrets)
{
    // Marked first, so that not even an exit half way leaves the session to be restored.
    Preferences::shared().setSessionRemovalPending(true);
    const bool removed = co_await secrets->remove(storageKey);
    if (removed)
        Preferences::shared().setSessionRemovalPending(false);
    co_return removed;
}

QCoro::Task<bool> AuthClient::keep(std::shared_ptr<SecretStore> secrets, AuthSession session)
{
    // The session written replaces the one whose removal may be pending.
    const bool written = co_await secrets->write(storageKey, encodeStored(session));
    if (written)
        Preferences::shared().setSessionRemovalPending(false);
    co_return written;
}

// Clears memory before the first suspension, so no caller can get the old session while the
// keyring is still busy. It emits settled() but not signInEnded(), which is left for endings the
// user did not ask for.
QCoro::Task<bool> AuthClient::signOut()
{
    const std::optional<AuthSession> old = std::exchange(m_session, std::nullopt);
    ++m_epoch;
    ++m_signOuts;
    m_verifier.clear();
    // Also covers a sign-out before anything was loaded: the stored session is then removed
    // without ever being read.
    m_load = Load::loaded;
    Q_EMIT settled();
    m_unwritten.reset();
    // The service hears of it at once, not after the keyring.
    if (old && !old->accessToken.isEmpty())
        sendLogout(old->accessToken);
    const bool removed = co_await forgetUnlessRefused();
    co_return removed;
}

QCoro::Task<bool> AuthClient::forgetUnlessRefused()
{
    if (m_keyringRefused) {
        // The keyring is not asked again this run: the next launch removes what it still holds
        // before anything is restored.
        Preferences::shared().setSessionRemovalPending(true);
        co_return true;
    }
    co_return co_await forget(m_secrets);
}

void AuthClient::forgetBehind()
{
    (void)forgetUnlessRefused();
}

void AuthClient::storeBehind(AuthSession session)
{
    if (m_keyringRefused)
        return;
    // Replaces a session still waiting. If A is being written while B and then C arrive, B is
    // dropped and C is written next.
    m_unwritten = std::move(session);
    if (m_writing)
        return;
    // Set before the call, since writeBehind() may finish without suspending and clear the flag
    // itself. Set afterwards, it would stay true and block every later write.
    m_writing = true;
    writeBehind(this);
}

QCoro::Task<> AuthClient::writeBehind(QPointer<AuthClient> self)
{
    while (self && self->m_unwritten && !self->m_keyringRefused) {
        // Taken out before the write starts, so that a session arriving during the write can wait
        // in m_unwritten and be picked up by the next round.
        const AuthSession next = *std::exchange(self->m_unwritten, std::nullopt);
        const std::shared_ptr<SecretStore> secrets = self->m_secrets;
        const bool written = co_await keep(secrets, next);
        if (!self)
            co_return;
        if (!written) {
            self->m_keyringRefused = true;
            self->m_unwritten.reset();
            // Whatever the keyring still holds is older than this session: never restored.
            Preferences::shared().setSessionRemovalPending(true);
            Q_EMIT self->keyringRefusedChanged();
            break;
        }
        // A sign-out while the write was out: its removal may have landed first.
        if (!self->m_session && !self->m_unwritten) {
            // keep() has just cleared the removal mark as well, so forget() has to set it again
            // along with removing the entry. With a newer session waiting this is skipped, because
            // the next round overwrites the entry.
            co_await forget(secrets);
            if (!self)
                co_return;
        }
    }
    if (self)
        self->m_writing = false;
}

QCoro::Task<AuthSession> AuthClient::renewedSession(quint64 account, QString refused)
{
    QPointer<AuthClient> self(this);
    co_await loadStored();
    if (!self || account != m_epoch)
        throw sessionEnded();
    // Due at once; a renewal already under way is shared by currentSession.
    if (m_session && m_session->accessToken == refused && !m_refresh)
        m_session->expiresAt = now();
    // The expiry set to now falls inside the 90-second margin and forces a refresh. If the token
    // in memory already differs from the refused one, it comes back without a request unless it is
    // due itself.
    co_return co_await currentSession(account);
}

void AuthClient::endSession(quint64 account)
{
    // Several requests may report the same refusal. The first moves m_epoch, say from 5 to 6, so
    // the others, still carrying 5, stop here and signInEnded() is emitted once; a late report
    // can't end a newer sign-in either.
    if (account != m_epoch || !m_session)
        return;
    m_session.reset();
    m_unwritten.reset();
    ++m_epoch;
    forgetBehind();
    Q_EMIT settled();
    Q_EMIT signInEnded();
}
