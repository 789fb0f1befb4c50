#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;

// The hosted authentication service's auth API on 127.0.0.1, for tests: password sign-in,
// sign-up (with or without e-mail confirmation), single-use refresh tokens, the Google
// authorize step and the PKCE exchange, and logout. Every call is recorded; a call without the
// public key is refused. Answers of refreshes can be held back to play a slow network.
//
// Its port, public key, tokens and codes belong to this server alone, for as long as it lives,
// so that tests running side by side can never reach or accept each other's calls: a call
// with another server's key is refused and not recorded.
class FakeAuthServer : public QObject
{
    Q_OBJECT
public:
    struct Call
    {
        QByteArray method;
        QString path; // below /auth/v1
        QUrlQuery query;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QJsonObject body;
    };

    explicit FakeAuthServer(QObject *parent = nullptr);
    ~FakeAuthServer() override;

    // The service URL (the auth API lives under /auth/v1).
    [[nodiscard]] QUrl url() const;
    [[nodiscard]] const QString &publicKey() const { return m_publicKey; }
    // The service goes down: every connection drops without an answer, held ones too. The port
    // stays taken, so that no other server answers in its place.
    void stop();

    void addUser(const QString &email, const QString &password, bool confirmed = true);
    // Sign-up answers only the new user, who must confirm the e-mail first.
    void setConfirmationRequired(bool required) { m_confirmationRequired = required; }
    void setAccessTokenLifetime(qint64 seconds) { m_lifetime = seconds; }
    void setGoogleEmail(const QString &email) { m_googleEmail = email; }
    void revokeRefreshTokens() { m_refreshTokens.clear(); }

    void setHoldRefreshes(bool hold) { m_holdRefreshes = hold; }
    [[nodiscard]] int heldRefreshes() const;
    void releaseRefreshes();

    [[nodiscard]] const QList<Call> &calls() const { return m_calls; }
    // The calls to one path, and for /token of one grant type.
    [[nodiscard]] QList<Call> calls(const QString &path, const QString &grantType = {}) const;
    // Every token and code this server handed out, for checks that none leaked.
    [[nodiscard]] QStringList issuedSecrets() const { return m_issued; }
    [[nodiscard]] QJsonObject metadataOf(const QString &email) const;

Q_SIGNALS:
    void received();

private:
    class Http;
    struct Answer;
    struct User
    {
        QString password;
        bool confirmed = true;
        QJsonObject metadata;
    };
    struct Code
    {
        QString challenge;
        QString email;
    };

    void respond(const QHttpServerRequest &request, QHttpServerResponder &&responder,
                 QTcpSocket *socket);
    Answer answer(const Call &call);
    Answer token(const Call &call);
    Answer signup(const Call &call);
    Answer logout(const Call &call);
    Answer authorize(const Call &call);
    Answer session(const QString &email);

    std::unique_ptr<Http> m_http;
    quint16 m_port = 0;
    QList<Call> m_calls;
    QMap<QString, User> m_users;
    QHash<QString, QString> m_refreshTokens; // unused token -> e-mail
    QHash<QString, QString> m_accessTokens; // token -> e-mail
    QHash<QString, Code> m_codes;
    QStringList m_issued;
    qint64 m_lifetime = 3600;
    bool m_confirmationRequired = false;
    QString m_googleEmail = QStringLiteral("google.user@example.com");
    bool m_holdRefreshes = false;
    struct Held;
    QList<std::shared_ptr<Held>> m_held;
    int m_serial = 0;
    QString m_tag; // in every key, token and code of this server
    QString m_publicKey;
    bool m_down = false;
};
