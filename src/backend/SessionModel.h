#pragma once

#include "WebAuth.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AuthClient;
class SecretStore;

// The user's session for the whole run: which phase the app is in, the sign-in operations
// with their readable errors, the restore at launch and sign-out, and fresh access tokens for
// every backend call. The shell creates one, wires incoming velto:// addresses to handle(),
// and gives accessToken() to the backend source as its token provider.
//
// Every published field notifies on every assignment; screens may write them too (the
// sign-in screen its own error text, the sample-account button phase and justSignedIn).
class SessionModel : public QObject
{
    Q_OBJECT
public:
    class Phase
    {
    public:
        enum class Kind { signedIn, starting, signedOut, demo };

        Phase() = default;
        [[nodiscard]] static Phase signedIn(QString email);
        [[nodiscard]] static Phase starting() { return Phase(); }
        [[nodiscard]] static Phase signedOut() { return Phase(Kind::signedOut); }
        [[nodiscard]] static Phase demo() { return Phase(Kind::demo); }

        [[nodiscard]] Kind kind() const { return m_kind; }
        // The account's address while signed in; empty otherwise.
        [[nodiscard]] const QString &email() const { return m_email; }
        [[nodiscard]] bool isSignedIn() const { return m_kind == Kind::signedIn; }

        friend bool operator==(const Phase &, const Phase &) = default;

    private:
        explicit Phase(Kind kind)
            : m_kind(kind)
        { }
        Kind m_kind = Kind::starting;
        QString m_email;
    };

    // What the session works with: the desktop keyring when no store is given, under the
    // keyring service name (a test gives one of its own, never the app's). The browser is
    // UrlOpener::shared().
    struct Services
    {
        std::shared_ptr<SecretStore> secrets;
        std::chrono::milliseconds browserTimeout = WebAuth::defaultTimeout;
        QString keyringService = QStringLiteral("Velto");
    };

    static inline const QString sampleAccountKey = QStringLiteral("sample");

    // Builds the authentication client when the build names the service and its key, then
    // settles the first phase from the event loop.
    explicit SessionModel(QObject *parent = nullptr);
    explicit SessionModel(Services services, QObject *parent = nullptr);
    ~SessionModel() override;

    [[nodiscard]] const Phase &phase() const { return m_phase; }
    void setPhase(Phase phase);
    [[nodiscard]] const std::optional<QString> &awaitingConfirmation() const
    {
        return m_awaitingConfirmation;
    }
    void setAwaitingConfirmation(std::optional<QString> email);
    [[nodiscard]] bool busy() const { return m_busy; }
    void setBusy(bool busy);
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    void setError(std::optional<QString> error);
    [[nodiscard]] bool justSignedIn() const { return m_justSignedIn; }
    void setJustSignedIn(bool justSignedIn);

    QCoro::Task<> signIn(QString email, QString password);
    QCoro::Task<> signUp(QString email, QString password, QString name);
    // Opens the Google sign-in in the browser and waits for its callback through handle().
    QCoro::Task<> signInWithGoogle();
    // The waiting screen's Cancel: ends a running Google sign-in as if the user closed it.
    void cancelSignInWithGoogle();
    [[nodiscard]] bool googleSignInRunning() const;
    // An address the desktop handed to the app (a launch argument, or one a later launch
    // passed on). Only the callback of a Google sign-in that is waiting for it is taken.
    void handle(const QString &url);
    // Returns at once; the phase becomes signedOut once nothing is left to restore.
    void signOut();
    // A fresh access token, renewed first when it is about to expire; several callers at once
    // share one renewal. Throws APIError 401 "Not signed in." when nobody is.
    QCoro::Task<QString> accessToken();
    // The same, bound to the account signed in now, for a data source made for it: its calls
    // fail with 401 "Your session ended. Sign in again." once that sign-in has ended, so a call
    // still running never gets the token of the next account.
    using TokenProvider = std::function<QCoro::Task<QString>()>;
    [[nodiscard]] TokenProvider tokenProvider();
    // For the same source: a fresh token in place of one the backend refused, and the end of
    // the sign-in when the backend refuses the fresh one too.
    using Renewal = std::function<QCoro::Task<QString>(QString refused)>;
    [[nodiscard]] Renewal renewal();
    [[nodiscard]] std::function<void()> endedHandler();
    // The sign-in of this run is over on the backend's word: signed out here, with the reason on
    // the sign-in screen. Nothing more is sent for it.
    void endSession();

    static inline const QString sessionEndedText
        = QStringLiteral("Your session ended. Sign in again.");
    // Once the keyring refused to keep the session: it lasts this run only.
    [[nodiscard]] const std::optional<QString> &keyringNote() const { return m_keyringNote; }

    // The suffix of per-account settings keys: the e-mail when signed in, "sample" otherwise.
    [[nodiscard]] static QString accountKey(const Phase &phase);
    // Whether anyone ever signed in on this machine (the sign-in screen's opening mode).
    [[nodiscard]] static bool signedInOnce();
    // The text the sign-in screen shows for a failed sign-in or account creation.
    [[nodiscard]] static QString readable(const std::exception &error);
    [[nodiscard]] static QString readable(const QString &description);

Q_SIGNALS:
    void phaseChanged();
    void awaitingConfirmationChanged();
    void busyChanged();
    void errorChanged();
    void justSignedInChanged();
    void keyringNoteChanged();

private:
    QCoro::Task<> restore();
    static QCoro::Task<QString> boundToken(QPointer<AuthClient> client, quint64 account);
    static QCoro::Task<QString> boundRenewal(QPointer<AuthClient> client, quint64 account,
                                             QString refused);
    QCoro::Task<> finishSignOut();

    Services m_services;
    QPointer<AuthClient> m_client;
    QPointer<WebAuth> m_webAuth;
    quint64 m_generation = 0; // bumped by every phase change after the restore began

    Phase m_phase;
    std::optional<QString> m_awaitingConfirmation;
    bool m_busy = false;
    std::optional<QString> m_error;
    bool m_justSignedIn = false;
    std::optional<QString> m_keyringNote;
};
