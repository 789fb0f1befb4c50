#pragma once

#include "APIError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class SecretStore;

// A signed-in session of the authentication service.
struct AuthSession
{
    QString accessToken;
    QString tokenType;
    QString refreshToken;
    QDateTime expiresAt; // UTC
    QString userID;
    std::optional<QString> email;
};

// What account creation answered: a usable session, or only the account, which waits for the
// e-mailed confirmation.
struct SignUpResult
{
    std::optional<AuthSession> session;
    std::optional<QString> email;
};

// Our client of the hosted authentication service's auth API (<service URL>/auth/v1). It keeps
// the one current session, in memory and in the secret store, and renews it when less than 90
// seconds of its access token remain. Refresh tokens are single-use, so one refresh runs at a
// time and every caller that needs one shares it. The session is kept in memory first and
// written to the store in the background, so no request waits for a keyring prompt. A sign-out
// overtakes anything still under way: a late answer never brings the session back. Tokens,
// passwords and verifiers appear in no log and no error text. Its requests go through the app's one
// network manager (Network::manager()), which follows no redirects, so a password or token never
// travels on to another host, and only over https (plain http to this machine aside): any other
// address is refused before anything is sent.
//
// Failures are APIError: the service's own message and code for a refused call, a fixed text
// naming the network for a transport failure.
class AuthClient : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 refreshMarginSeconds = 90;
    static constexpr int timeoutMs = 30'000;
    static inline const QString storageKey = QStringLiteral("session");

    // Sees every request just before it goes out; tests shorten its time-out there.
    using RequestHook = std::function<void(QNetworkRequest &)>;

    AuthClient(QUrl serviceURL, QString publicKey, std::shared_ptr<SecretStore> secrets,
               QObject *parent = nullptr);
    ~AuthClient() override;

    void setRequestHook(RequestHook hook) { m_hook = std::move(hook); }

    // The current session, read from the store on first use and renewed first when it is about
    // to expire. Throws APIError 401 "Not signed in." when there is none; a refresh the service
    // refuses deletes the stored session and throws 401 "Your session ended. Sign in again.";
    // a refresh that fails on the way keeps the session for the next try. Given an account(),
    // only that sign-in's session is handed out: once it has ended (signed out, replaced by
    // another sign-in, refused at a refresh) the call throws 401 "Your session ended.".
    QCoro::Task<AuthSession> currentSession(std::optional<quint64> account = std::nullopt);
    // Who is signed in now: changes with every sign-in and sign-out, not with a refresh.
    [[nodiscard]] quint64 account() const { return m_epoch; }
    // A session whose access token is not `refused`: renewed now when the current one still
    // carries it (the backend refused it), shared with any renewal under way.
    QCoro::Task<AuthSession> renewedSession(quint64 account, QString refused);
    // The backend refuses even a renewed token: the sign-in of `account` is over here. Forgets
    // it in memory and in the store and tells signInEnded().
    void endSession(quint64 account);
    // The keyring refused (or the user cancelled) a write: the session lives in memory for this
    // run and the keyring is not asked again until the next launch.
    [[nodiscard]] bool keyringRefused() const { return m_keyringRefused; }

    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password);
    // data: the account's metadata.
    QCoro::Task<SignUpResult> signUp(QString email, QString password, QJsonObject data);

    // The browser sign-in's first step: the authorize address for a provider with a fresh proof
    // key kept here (replacing any older one), the redirect address and extra query items.
    // Throws APIError for a service address that is not encrypted.
    [[nodiscard]] QUrl beginCodeFlow(const QString &provider, const QUrl &redirectTo,
                                     const QList<QPair<QString, QString>> &extraQuery);
    [[nodiscard]] bool codeFlowPending() const { return !m_verifier.isEmpty(); }
    void endCodeFlow();
    // The code of a callback address: only redirectTo?code=... is one; anything else (another
    // scheme, host or path, a fragment, other query items such as tokens) is not.
    [[nodiscard]] static std::optional<QString> callbackCode(const QUrl &url,
                                                             const QUrl &redirectTo);
    // Exchanges the callback's code with the pending verifier, which is used once and dropped.
    QCoro::Task<AuthSession> exchangeCodeFlow(QUrl callback);

    // Forgets the session in memory and in the store, whatever follows, then asks the service
    // to end all of the user's sessions without waiting for its answer. False when the store
    // kept the session: its removal is then tried again at the next launch, before (instead
    // of) restoring anything.
    QCoro::Task<bool> signOut();

    // Thrown by a sign-in whose result was dropped because a sign-out or a later sign-in came
    // first; nobody should show it.
    class Superseded : public APIError
    {
    public:
        Superseded();
    };

    [[nodiscard]] static APIError notSignedIn();
    [[nodiscard]] static APIError sessionEnded();

Q_SIGNALS:
    // A load from the store or a refresh ended (for the callers waiting on it).
    void settled();
    // The service refused a renewal, or the backend a renewed token: nobody is signed in now.
    void signInEnded();
    // Said once per run, at the first write the keyring refused.
    void keyringRefusedChanged();

private:
    struct Refresh
    {
        bool done = false;
        std::optional<AuthSession> session;
        std::exception_ptr error;
    };

    [[nodiscard]] QUrl endpoint(const QString &path, const QUrlQuery &query = {}) const;
    void checkTransport() const;
    QCoro::Task<QJsonObject> call(QByteArray verb, QString path, QUrlQuery query, QJsonObject body);
    void sendLogout(const QString &accessToken);
    QCoro::Task<> loadStored();
    // Removes or writes the stored session, remembering a removal the store refused.
    static QCoro::Task<bool> forget(std::shared_ptr<SecretStore> secrets);
    static QCoro::Task<bool> keep(std::shared_ptr<SecretStore> secrets, AuthSession session);
    // The session in memory goes to the store behind the caller's back: nobody waits for a
    // keyring prompt. One write at a time; only the newest session waiting is written.
    void storeBehind(AuthSession session);
    static QCoro::Task<> writeBehind(QPointer<AuthClient> self);
    void forgetBehind();
    QCoro::Task<bool> forgetUnlessRefused();
    QCoro::Task<> runRefresh(std::shared_ptr<Refresh> refresh);
    // A new session from the token endpoint, kept unless a sign-out came first.
    QCoro::Task<AuthSession> grantSession(QString grantType, QJsonObject body);
    QCoro::Task<AuthSession> adopt(AuthSession session, quint64 signOutsAtStart);
    [[nodiscard]] AuthSession parseSession(const QJsonObject &answer) const;

    QUrl m_base;
    QString m_publicKey;
    std::shared_ptr<SecretStore> m_secrets;
    RequestHook m_hook;

    enum class Load { unloaded, loading, loaded };
    Load m_load = Load::unloaded;
    std::optional<AuthSession> m_session;
    quint64 m_epoch = 0; // bumped whenever who is signed in changes
    quint64 m_signOuts = 0; // bumped by every sign-out
    std::shared_ptr<Refresh> m_refresh;
    std::optional<AuthSession> m_unwritten;
    bool m_writing = false;
    bool m_keyringRefused = false;
    QString m_verifier;
    QUrl m_redirectTo;
};
