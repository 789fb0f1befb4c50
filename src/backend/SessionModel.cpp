/*
 * Drives the app's phase from the answers of an authentication client, which exists only when the
 * build is configured for one. Each sign-in coroutine raises busy, awaits the client, then
 * publishes either a new phase or an error text. After a wait these coroutines check a QPointer to
 * the model first, since it may have been destroyed meanwhile. A generation counter, raised by
 * each phase change and by signOut(), lets the restore at launch notice that its answer is out of
 * date. Token functions handed to other code hold the client and an account number instead of the
 * model.
 */
#include "SessionModel.h"

#include "Preferences.h"
#include "Text.h"

#include "AppConfig.h"
#include "AuthClient.h"
#include "KeychainSecretStore.h"

#include <QJsonObject>
#include <QTimer>

namespace {

QString signInNotSetUp()
{
    return QStringLiteral("Sign-in is not set up in this build.");
}

// Falls back to the app's own scheme when the configured callback address has none, so the browser
// wait has a scheme to compare with.
QString callbackScheme()
{
    const QString scheme = AppConfig::authCallback().scheme();
    return scheme.isEmpty() ? QStringLiteral("velto") : scheme;
}

} // namespace

SessionModel::Phase SessionModel::Phase::signedIn(QString email)
{
    Phase phase(Kind::signedIn);
    phase.m_email = std::move(email);
    return phase;
}

SessionModel::SessionModel(QObject *parent)
    : SessionModel(Services(), parent)
{ }

SessionModel::SessionModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // The store has to be settled before the client is built, because the client is given the same
    // shared pointer.
    if (!m_services.secrets)
        m_services.secrets = std::make_shared<KeychainSecretStore>(m_services.keyringService);
    // Without a service address or a complete configuration m_client stays null. Sign-in and
    // sign-up then only set an error, the restore ends signed out (unless in demo), and token
    // calls throw.
    if (const auto url = AppConfig::supabaseURL(); url && AppConfig::authConfigured())
        m_client = new AuthClient(*url, AppConfig::value(AppConfig::supabaseAnonKeyKey),
                                  m_services.secrets, this);
    if (m_client) {
        connect(m_client, &AuthClient::signInEnded, this, &SessionModel::endSession);
        connect(m_client, &AuthClient::keyringRefusedChanged, this, [this] {
            m_keyringNote = QStringLiteral(
                "Signed in for this session only: the keyring did not keep your sign-in.");
            Q_EMIT keyringNoteChanged();
        });
    }
    // From the event loop, so that whoever created the session sees the first phase change.
    QTimer::singleShot(0, this, [this] { restore(); });
}

SessionModel::~SessionModel() = default;

void SessionModel::setPhase(Phase phase)
{
    // Raised before the signal, so a restore still waiting sees that the phase has moved on, even
    // when the new phase equals the old one.
    ++m_generation;
    m_phase = std::move(phase);
    if (m_phase.isSignedIn())
        Preferences::shared().setSignedInOnce(true);
    Q_EMIT phaseChanged();
}

void SessionModel::setAwaitingConfirmation(std::optional<QString> email)
{
    m_awaitingConfirmation = std::move(email);
    Q_EMIT awaitingConfirmationChanged();
}

void SessionModel::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT busyChanged();
}

void SessionModel::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void SessionModel::setJustSignedIn(bool justSignedIn)
{
    m_justSignedIn = justSignedIn;
    Q_EMIT justSignedInChanged();
}

QCoro::Task<> SessionModel::restore()
{
    // Remembered before the wait. If the restore starts at 0 and a sign-in finishes first,
    // setPhase() makes the counter 1; 0 no longer equals 1 and the restored phase is dropped.
    const quint64 generation = m_generation;
    if (AppConfig::launchInDemo()) {
        setPhase(Phase::demo());
        co_return;
    }
    if (!m_client) {
        setPhase(Phase::signedOut());
        co_return;
    }
    QPointer<SessionModel> self(this);
    // Stays in force when the lookup throws: a failed restore of whatever kind means signed out,
    // with no error text.
    Phase restored = Phase::signedOut();
    try {
        const AuthSession session = co_await m_client->currentSession();
        restored = Phase::signedIn(session.email.value_or(QString()));
    } catch (const std::exception &) { }
    // A sign-out (or any other change) made meanwhile wins over this late answer.
    if (!self || generation != m_generation)
        co_return;
    setPhase(restored);
}

QCoro::Task<> SessionModel::signIn(QString email, QString password)
{
    if (!m_client) {
        setError(signInNotSetUp());
        co_return;
    }
    setBusy(true);
    setError(std::nullopt);
    QPointer<SessionModel> self(this);
    // Both stay empty when the attempt was superseded. Then neither phase nor error changes and
    // only busy is cleared.
    std::optional<AuthSession> session;
    std::optional<QString> failure;
    try {
        session = co_await m_client->signInWithPassword(Text::trimSpacesAndTabs(email), password);
    } catch (const AuthClient::Superseded &) {
    } catch (const std::exception &error) {
        failure = readable(error);
    }
    if (!self)
        co_return;
    if (session) {
        // Set before the phase, so that whoever reacts to phaseChanged already reads the right
        // value.
        setJustSignedIn(true);
        setPhase(Phase::signedIn(session->email.value_or(email)));
    } else if (failure) {
        setError(failure);
    }
    setBusy(false);
}

QCoro::Task<> SessionModel::signUp(QString email, QString password, QString name)
{
    if (!m_client) {
        setError(QStringLiteral("Sign-up is not set up in this build."));
        co_return;
    }
    setBusy(true);
    setError(std::nullopt);
    // Only the address and the name are trimmed. The password goes out exactly as typed, since
    // blanks may belong to it.
    const QString address = Text::trimSpacesAndTabs(email);
    QJsonObject data{{QStringLiteral("signup_via"), QStringLiteral("mac")}};
    if (const QString fullName = Text::trimSpacesAndTabs(name); !fullName.isEmpty())
        data.insert(QStringLiteral("full_name"), fullName);

    QPointer<SessionModel> self(this);
    std::optional<SignUpResult> result;
    std::optional<QString> failure;
    try {
        result = co_await m_client->signUp(address, password, data);
    } catch (const AuthClient::Superseded &) {
    } catch (const std::exception &error) {
        failure = readable(error);
    }
    if (!self)
        co_return;
    // An account made with a session is signed in at once. A result without a session means the
    // address must be confirmed first, so the phase stays as it is and only the waiting address is
    // published.
    if (result && result->session) {
        setJustSignedIn(true);
        setPhase(Phase::signedIn(result->email.value_or(address)));
    } else if (result) {
        setAwaitingConfirmation(address);
    } else if (failure) {
        setError(failure);
    }
    setBusy(false);
}

QCoro::Task<> SessionModel::signInWithGoogle()
{
    if (!m_client) {
        setError(signInNotSetUp());
        co_return;
    }
    // m_webAuth is set from the start of an attempt until its cleanup below, so a second click
    // leaves the running attempt, busy and the error text alone.
    if (m_webAuth)
        co_return;
    setBusy(true);
    setError(std::nullopt);

    QPointer<SessionModel> self(this);
    auto *attempt = new WebAuth(m_services.browserTimeout, this);
    m_webAuth = attempt;
    std::optional<AuthSession> session;
    std::optional<QString> failure;
    try {
        // Inside the try, so that a failure to begin also passes through the cleanup after it.
        const QUrl start = m_client->beginCodeFlow(
            QStringLiteral("google"), AppConfig::authCallback(),
            {{QStringLiteral("prompt"), QStringLiteral("select_account")}});
        const QUrl callback = co_await attempt->run(start, callbackScheme());
        // m_client is a member, so the model must be known to be alive before the callback is
        // exchanged.
        if (self)
            session = co_await m_client->exchangeCodeFlow(callback);
    } catch (const AuthClient::Superseded &) {
    } catch (const std::exception &error) {
        if (!WebAuth::isCancel(error))
            failure = readable(error);
    }
    if (!self)
        co_return;
    // Runs after success, failure and cancellation alike. Clearing m_webAuth is what allows the
    // next attempt to start.
    m_client->endCodeFlow();
    m_webAuth = nullptr;
    // Deferred because this coroutine may have been resumed from within one of the attempt's own
    // signals.
    attempt->deleteLater();
    if (session) {
        setJustSignedIn(true);
        setPhase(Phase::signedIn(session->email.value_or(QString())));
    } else if (failure) {
        setError(failure);
    }
    setBusy(false);
}

// Settles the wait with a cancellation, which signInWithGoogle() turns into a quiet end: cleanup
// and busy cleared, but no error text. Does nothing when no attempt exists.
void SessionModel::cancelSignInWithGoogle()
{
    if (m_webAuth)
        m_webAuth->cancel();
}

bool SessionModel::googleSignInRunning() const
{
    // The pointer alone is not enough: the attempt object exists shortly before its wait begins
    // and is still there after the wait has ended.
    return m_webAuth && m_webAuth->isRunning();
}

void SessionModel::handle(const QString &url)
{
    // Judged on the text as given: a URL parser would lowercase the scheme.
    if (!url.startsWith(QLatin1String("velto:")) || !m_client)
        return;
    if (!googleSignInRunning() || !m_client->codeFlowPending())
        return;
    const QUrl parsed(url, QUrl::StrictMode);
    // Only a gate: the code found here is not used. An address without an acceptable one is
    // ignored and the wait goes on; otherwise the whole address is delivered and
    // exchangeCodeFlow() receives it.
    if (!AuthClient::callbackCode(parsed, AppConfig::authCallback()))
        return;
    m_webAuth->deliver(parsed);
}

void SessionModel::signOut()
{
    // The phase changes only after the client has answered. Raising the counter now keeps a
    // restore that finishes in between from signing the user back in.
    ++m_generation;
    cancelSignInWithGoogle();
    // The task is not awaited. A QCoro task starts running when called and carries on after its
    // handle is dropped.
    finishSignOut();
}

QCoro::Task<> SessionModel::finishSignOut()
{
    QPointer<SessionModel> self(this);
    // With no client there is no saved sign-in to remove, which counts as success.
    const bool removed = m_client ? co_await m_client->signOut() : true;
    if (!self)
        co_return;
    setJustSignedIn(false);
    // The sign-in screen that comes next shows it.
    if (!removed)
        setError(QStringLiteral("You are signed out, but the keyring would not let Velto remove "
                                "your saved sign-in. Velto removes it when it next starts."));
    // Comes last, so the sign-in screen that reacts to it finds the error text already in place.
    setPhase(Phase::signedOut());
}

// Asks for whichever session is current at the time of the call. Code that must stay with one
// account needs tokenProvider() instead.
QCoro::Task<QString> SessionModel::accessToken()
{
    if (!m_client)
        throw AuthClient::notSignedIn();
    const AuthSession session = co_await m_client->currentSession();
    co_return session.accessToken;
}

// The account number is read here, when the provider is made, and not at each call. The lambda
// captures the client through a QPointer and never the model, so it may outlive both; once the
// client is gone, calls throw the not-signed-in error.
SessionModel::TokenProvider SessionModel::tokenProvider()
{
    const QPointer<AuthClient> client = m_client;
    const quint64 account = client ? client->account() : 0;
    return [client, account] { return boundToken(client, account); };
}

// A static coroutine with parameters by value keeps its own copies across the wait. Were the
// lambda itself the coroutine, its captures would live in the lambda object, which may be gone by
// the time the wait ends.
QCoro::Task<QString> SessionModel::boundToken(QPointer<AuthClient> client, quint64 account)
{
    if (!client)
        throw AuthClient::notSignedIn();
    const AuthSession session = co_await client->currentSession(account);
    co_return session.accessToken;
}

SessionModel::Renewal SessionModel::renewal()
{
    const QPointer<AuthClient> client = m_client;
    const quint64 account = client ? client->account() : 0;
    return [client, account](QString refused) {
        return boundRenewal(client, account, std::move(refused));
    };
}

// Passes on the token the backend refused along with the account, so that the client can tell
// which token needs replacing. By-value parameters matter here for the same reason as in
// boundToken().
QCoro::Task<QString> SessionModel::boundRenewal(QPointer<AuthClient> client, quint64 account,
                                                QString refused)
{
    if (!client)
        throw AuthClient::notSignedIn();
    const AuthSession session = co_await client->renewedSession(account, std::move(refused));
    co_return session.accessToken;
}

// Tells the client, not the model, that the account's sign-in is over. The model follows only
// through the client's signInEnded signal, which runs endSession().
std::function<void()> SessionModel::endedHandler()
{
    const QPointer<SessionModel> self(this);
    const quint64 account = m_client ? m_client->account() : 0;
    return [self, account] {
        if (self && self->m_client)
            self->m_client->endSession(account);
    };
}

void SessionModel::endSession()
{
    // A repeated end, or one arriving after the user signed out, must not put the session-ended
    // text on a screen that has nothing to do with it.
    if (!m_phase.isSignedIn())
        return;
    cancelSignInWithGoogle();
    setJustSignedIn(false);
    setError(sessionEndedText);
    setPhase(Phase::signedOut());
}

// Every phase other than signed in, the demo included, shares the sample key.
QString SessionModel::accountKey(const Phase &phase)
{
    return phase.isSignedIn() ? phase.email() : sampleAccountKey;
}

bool SessionModel::signedInOnce()
{
    return Preferences::shared().signedInOnce();
}

namespace {

// The first rule whose words the text contains decides.
std::optional<QString> readableText(const QString &text)
{
    struct Rule
    {
        QStringList needles;
        QString text;
    };
    // Order matters when a text fits two rules: "weak network" gives the offline text, because
    // that rule stands before the one for passwords. The needles are plain substrings, so "weak"
    // also matches inside "weak_password".
    static const QList<Rule> rules{
        {{QStringLiteral("invalid login")},
         QStringLiteral("That email and password do not match.")},
        {{QStringLiteral("email not confirmed")},
         QStringLiteral("Confirm your email first. The link is in your inbox.")},
        {{QStringLiteral("network"), QStringLiteral("offline")},
         QStringLiteral("You look offline. Check your connection.")},
        {{QStringLiteral("blocked_domain"), QStringLiteral("Database error saving new user")},
         QStringLiteral("That email address is not accepted. With a personal address, create the "
                        "account with email and password; disposable addresses are not allowed.")},
        {{QStringLiteral("already registered")},
         QStringLiteral("There is already an account with that email. Sign in instead.")},
        {{QStringLiteral("password should be"), QStringLiteral("weak")},
         QStringLiteral("Pick a longer password: at least 8 characters.")},
    };
    for (const Rule &rule : rules) {
        for (const QString &needle : rule.needles) {
            if (text.contains(needle, Qt::CaseInsensitive))
                return rule.text;
        }
    }
    return std::nullopt;
}

} // namespace

QString SessionModel::readable(const std::exception &error)
{
    if (const auto *apiError = dynamic_cast<const APIError *>(&error)) {
        // The service's error code ("weak_password", "blocked_domain") takes part in the match
        // but is never shown.
        const QString description = apiError->localizedDescription();
        // For the description "Try another" with the code "weak_password" the search runs over
        // "Try another weak_password" and gives the password text. If no rule fits, the
        // description is returned without the code.
        return readableText(description + QLatin1Char(' ') + apiError->code.value_or(QString()))
            .value_or(description);
    }
    return readable(QString::fromUtf8(error.what()));
}

QString SessionModel::readable(const QString &description)
{
    return readableText(description).value_or(description);
}
