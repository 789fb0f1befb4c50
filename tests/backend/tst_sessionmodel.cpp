/*
 * Drives a real SessionModel against an in-process sign-in service, an in-memory secret store and
 * a faked desktop, and checks what the user sees, what is stored and what was sent. init() builds
 * fresh fakes for each test row and points the environment at the new server; launch() then plays
 * the start of the app, and destroying the returned session plays quitting. State that must
 * outlive a launch sits in the store, the settings and the server, so a second launch() in one
 * test shows what was really kept. Time passes by advancing the fake clock, never by waiting for
 * expiry. Some tests go below the session and drive AuthClient or LiveSource directly, where
 * request hooks or a failing backend are needed.
 */
#include "AuthClient.h"
#include "Clock.h"
#include "FakeAuthServer.h"
#include "FakeBackend.h"
#include "FakeDesktop.h"
#include "LiveSource.h"
#include "Outcome.h"
#include "Preferences.h"
#include "SecretStore.h"
#include "SessionModel.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <QCoroSignal>
#include <QCoroTask>

using Phase = SessionModel::Phase;
using namespace std::chrono_literals;

// Both types are used as columns of test data, and QTest can only carry a column whose type is
// known to the meta-type system. The declarations have to stand before the first addColumn or
// QFETCH that names them.
Q_DECLARE_METATYPE(SessionModel::Phase)
Q_DECLARE_METATYPE(FakeBackend::Answer)

char *toString(const SessionModel::Phase &phase)
{
    // The array is indexed by the number behind kind(), so its order must follow the order of the
    // kinds. A kind added or moved without the same change here would print a wrong name or read
    // past the end.
    static const char *names[] = {"signedIn", "starting", "signedOut", "demo"};
    QByteArray text = names[int(phase.kind())];
    if (phase.isSignedIn())
        text += "(" + phase.email().toUtf8() + ")";
    return qstrdup(text.constData());
}

namespace {

// The account init() registers with every new server; tests that need an unknown address use
// another one.
const QString ada = QStringLiteral("ada@example.com");
const QString adaPassword = QStringLiteral("correct horse battery");
// Stands for an absent optional, so that a missing error and an empty error text compare as
// different and print differently.
const QString none = QStringLiteral("<none>");

// Flattens an optional text for QCOMPARE, so a failure prints the actual message next to the
// expected one.
QString text(const std::optional<QString> &value)
{
    return value.value_or(none);
}

// The PKCE challenge for a verifier. A SHA-256 digest is 32 bytes, which base64 turns into 44
// characters ending in one equals sign; with the padding left out 43 remain, the length
// googleSignInRoundTrip() expects.
QString s256(const QString &verifier)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// What the browser does with the authorize address: the service answers with a redirect to
// the callback, which the desktop hands to the app.
QString visit(const QUrl &url)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    // The redirect leads to a velto: address, which the network manager cannot fetch. It must stay
    // unfollowed, so that its Location header can be read as the callback.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Declared after the manager and therefore destroyed before it: a reply left to the manager
    // would be deleted twice.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    // The reply reports its end from the event loop, which does not run before wait(), so a spy
    // made after get() still sees the signal.
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait())
        return {};
    // Without a Location header, or when the wait above runs out, the result is an empty string;
    // callers check the callback's start or its code where that matters.
    return QString::fromUtf8(reply->rawHeader("Location"));
}

// The message of the APIError a token request failed with; <none> when it succeeded.
QString tokenFailure(SessionModel &session)
{
    // Status and message are joined into one text, such as "401 Not signed in.", so that one
    // comparison covers both. Another kind of exception is not caught and fails the test.
    try {
        await(session.accessToken());
    } catch (const APIError &error) {
        return QString::number(error.status) + QLatin1Char(' ') + error.message;
    }
    return none;
}

// A message handler is a plain function without captures, so what it collects has to live outside
// the test object. The test that installs it clears the list first.
QStringList captured;

// A keyring that is slow to write: writes wait until released, removals do not, so a removal
// asked later can land first.
class SlowWritingStore : public QObject, public MemorySecretStore
{
    Q_OBJECT
public:
    // Key and secret are taken by value: a coroutine that is suspended until release() must own
    // its arguments, since the caller's may be gone by then.
    QCoro::Task<bool> write(QString key, QByteArray secret) override
    {
        // The flag is looked at once, on entry. A held write raises the waiting count before it
        // suspends and lowers it on resuming, so a test can tell a write that was asked for and is
        // stuck from one that was never asked for.
        if (holding) {
            ++waiting;
            co_await qCoro(this, &SlowWritingStore::released);
            --waiting;
        }
        co_return co_await MemorySecretStore::write(key, secret);
    }
    void release()
    {
        // Cleared before the signal goes out, so that a write started by whoever the resumed one
        // wakes is not held again with nobody left to release it.
        holding = false;
        Q_EMIT released();
    }

    // Off at the start, so a test can let a sign-in be stored normally and hold only the writes
    // that follow.
    bool holding = false;
    int waiting = 0;

Q_SIGNALS:
    void released();
};

// Keeps messages of every level, debug output included, because a secret in a debug line is a leak
// as well.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    captured.append(message);
}

} // namespace

// One fixture for the whole session life. QTest runs init() and cleanup() around each row of data,
// not just around each function, so rows do not share a server, a store or a clock.
class TestSessionModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void passwordSignInStoresTheSession_data();
    void passwordSignInStoresTheSession();
    void failedSignInShowsReadableText_data();
    void failedSignInShowsReadableText();
    void signUp_data();
    void signUp();
    void restoreAtLaunch_data();
    void restoreAtLaunch();
    void concurrentTokenRequestsShareOneRefresh();
    void refusedRefreshEndsTheSession();
    void withoutKeyringTheSessionLastsOneRun();
    void signOutLeavesNothingToRestore_data();
    void signOutLeavesNothingToRestore();
    void signOutTheKeyringRefuses_data();
    void signOutTheKeyringRefuses();
    void signOutDuringRestoreWins();
    void signOutWhileARenewedSessionIsBeingStored();
    void keyringNeverHoldsUpRequests_data();
    void keyringNeverHoldsUpRequests();
    void unrenewableSessionSignsOut_data();
    void unrenewableSessionSignsOut();
    void sampleAccountLaunchFlag_data();
    void sampleAccountLaunchFlag();
    void googleSignInRoundTrip();
    void callbacksNotOursAreIgnored_data();
    void callbacksNotOursAreIgnored();
    void unsolicitedCallbackIsIgnored();
    void forgedCodeFailsAtTheExchange();
    void googleSignInEndsAsCancellation_data();
    void googleSignInEndsAsCancellation();
    void googleBrowserCannotOpen_data();
    void googleBrowserCannotOpen();
    void buildWithoutService_data();
    void buildWithoutService();
    void unencryptedServiceIsRefused();
    void serviceFaults_data();
    void serviceFaults();
    void readable_data();
    void readable();
    void secretsStayOutOfLogsSettingsAndErrors();

private:
    // With settle off the session is returned while it may still be starting, which a test needs
    // when it holds the restore open on purpose. The browser time-out is passed on to the
    // session's Google sign-in.
    std::unique_ptr<SessionModel>
    launch(std::chrono::milliseconds browserTimeout = WebAuth::defaultTimeout, bool settle = true);
    // Signs Ada in at one launch and quits, leaving her session stored.
    void signInAndQuit();
    // Starts a Google sign-in and returns the authorize address the browser was sent to.
    QUrl startGoogle(SessionModel &session, QCoro::Task<> &attempt);
    // Looks straight into the store, past the session, and so also answers while the store plays
    // an unavailable keyring.
    [[nodiscard]] bool stored() const { return m_store->contains(AuthClient::storageKey); }
    // Counts renewal requests that reached the current server, refused ones included. The count
    // starts at zero with each init(), and grants of other kinds on the same path are left out.
    [[nodiscard]] int refreshes() const
    {
        return int(
            m_server->calls(QStringLiteral("/token"), QStringLiteral("refresh_token")).size());
    }

    std::unique_ptr<FakeAuthServer> m_server;
    // Shared with the sessions and clients built on it. A test may put another store here, but
    // only before launch(), which hands the current one over.
    std::shared_ptr<MemorySecretStore> m_store;
    std::unique_ptr<FakeDesktop> m_desktop;
};

void TestSessionModel::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // These two names decide which settings file a default-built QSettings opens. They must be set
    // before init() runs, because init() clears that file.
    QCoreApplication::setOrganizationName(QStringLiteral("Velto Tests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_sessionmodel"));
}

void TestSessionModel::init()
{
    // The mark that somebody signed in once lives in the settings and would otherwise carry over
    // from the row before; passwordSignInStoresTheSession() relies on starting without it.
    QSettings().clear();
    m_server = std::make_unique<FakeAuthServer>();
    m_server->addUser(ada, adaPassword);
    m_store = std::make_shared<MemorySecretStore>();
    m_desktop = std::make_unique<FakeDesktop>();
    // A session is pointed at its service through the environment, so the server has to exist
    // first and the variables have to be set before launch(). Tests for a missing or unencrypted
    // service overwrite them afterwards.
    qputenv("VELTO_AUTH_URL", m_server->url().toEncoded());
    qputenv("VELTO_AUTH_KEY", m_server->publicKey().toUtf8());
    qunsetenv("VELTO_DEMO");
}

void TestSessionModel::cleanup()
{
    m_desktop.reset();
    m_server.reset();
    // A failed check returns from the test at once, so the flag is taken back here rather than at
    // the end of the test that sets it.
    qunsetenv("VELTO_DEMO");
}

std::unique_ptr<SessionModel> TestSessionModel::launch(std::chrono::milliseconds browserTimeout,
                                                       bool settle)
{
    // The session shares the store, so what it writes is still there after it is destroyed; that
    // is what makes a second launch() a restart rather than a first start.
    auto session = std::make_unique<SessionModel>(SessionModel::Services{m_store, browserTimeout});
    // Leaving the starting phase marks the end of the restore, whatever its result. qFail is
    // called directly because the QFAIL macro contains a bare return, which does not compile in a
    // function with a result; the session is still returned, so callers get no null pointer.
    if (settle && !QTest::qWaitFor([&] { return session->phase() != Phase::starting(); }))
        QTest::qFail("the first phase never settled", __FILE__, __LINE__);
    return session;
}

void TestSessionModel::signInAndQuit()
{
    // The session is a local, so it is destroyed on return and only the store and the server
    // remember the sign-in.
    auto first = launch();
    await(first->signIn(ada, adaPassword));
    QVERIFY(first->phase().isSignedIn());
    QVERIFY(stored());
}

QUrl TestSessionModel::startGoogle(SessionModel &session, QCoro::Task<> &attempt)
{
    // The task runs at once up to its first real wait, so the page has already been given to the
    // opener when the call returns. The task itself goes out through the parameter because it ends
    // only after a callback, a cancel, a time-out or an error, and the test has to await it then.
    attempt = session.signInWithGoogle();
    // Expects exactly one page opened since init(). A second Google sign-in in the same test gets
    // an empty address here and has to read the opener's list itself.
    if (m_desktop->opener.opened.size() != 1)
        return {};
    return m_desktop->opener.opened.constLast();
}

void TestSessionModel::passwordSignInStoresTheSession_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("as typed") << ada;
    QTest::newRow("spaces and tabs around") << QStringLiteral(" \t%1 \t").arg(ada);
    // A no-break or em space pasted along with an address is a space too.
    QTest::newRow("other kinds of space around") << QStringLiteral("\u00a0%1\u2003").arg(ada);
}

// A sign-in that is not stored makes the user sign in again at every launch.
void TestSessionModel::passwordSignInStoresTheSession()
{
    QFETCH(QString, typed);
    auto session = launch();
    QCOMPARE(session->phase(), Phase::signedOut());
    // The address has to reach the service trimmed, while this mark must still be unset; it turns
    // true with the first sign-in and, as signOutLeavesNothingToRestore() shows, stays true after
    // signing out.
    QVERIFY(!SessionModel::signedInOnce());

    await(session->signIn(typed, adaPassword));
    QCOMPARE(session->phase(), Phase::signedIn(ada));
    QVERIFY(session->justSignedIn());
    QVERIFY(!session->busy());
    QCOMPARE(text(session->error()), none);
    QVERIFY(SessionModel::signedInOnce());
    QVERIFY(stored());

    // Filtering by path and grant leaves only password sign-ins. One call is expected, carrying
    // the trimmed address, the password as typed and the public key as a header.
    const auto calls = m_server->calls(QStringLiteral("/token"), QStringLiteral("password"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].body.value("email").toString(), ada);
    QCOMPARE(calls[0].body.value("password").toString(), adaPassword);
    QCOMPARE(calls[0].headers.value("apikey"), m_server->publicKey().toUtf8());
    // The server lists the secrets it issued in pairs, the access token before the refresh token,
    // so after one sign-in the first entry is the access token. The total below stays at 1, which
    // shows the token came from memory and not from another request.
    QCOMPARE(await(session->accessToken()), m_server->issuedSecrets().first());
    QCOMPARE(m_server->calls().size(), 1);
}

void TestSessionModel::failedSignInShowsReadableText_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("serviceDown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("wrong password") << QStringLiteral("wrong") << true << false
                                    << QStringLiteral("That email and password do not match.");
    QTest::newRow("e-mail not confirmed")
        << adaPassword << false << false
        << QStringLiteral("Confirm your email first. The link is in your inbox.");
    QTest::newRow("offline") << adaPassword << true << true
                             << QStringLiteral("You look offline. Check your connection.");
}

void TestSessionModel::failedSignInShowsReadableText()
{
    QFETCH(QString, password);
    QFETCH(bool, confirmed);
    QFETCH(bool, serviceDown);
    QFETCH(QString, expected);
    // Registers Ada again, over the account from init(), so that the row's confirmed flag applies.
    m_server->addUser(ada, adaPassword, confirmed);
    auto session = launch();
    // Stopped only after the launch, so the failure belongs to the sign-in itself and the address
    // in the environment still names a real, now closed, port.
    if (serviceDown)
        m_server->stop();

    await(session->signIn(ada, password));
    QCOMPARE(text(session->error()), expected);
    QCOMPARE(session->phase(), Phase::signedOut());
    QVERIFY(!session->busy());
    // A failed attempt must leave the form ready for the next try: not busy, nothing stored and no
    // welcome for a user who is not in.
    QVERIFY(!session->justSignedIn());
    QVERIFY(!stored());
}

void TestSessionModel::signUp_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("confirmationRequired");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<QString>("awaiting");
    QTest::addColumn<QString>("error");
    // An empty object means the row does not check the metadata, as in the rows where the service
    // turns the sign-up down.
    QTest::addColumn<QJsonObject>("metadata");

    const QString grace = QStringLiteral("grace@example.com");
    const QJsonObject mac{{"signup_via", "mac"}};
    QTest::newRow("confirmation pending")
        << QStringLiteral("  %1\t").arg(grace) << adaPassword << QStringLiteral(" Grace Hopper\t")
        << true << Phase::signedOut() << grace << none
        << QJsonObject{{"signup_via", "mac"}, {"full_name", "Grace Hopper"}};
    // A name of blanks counts as no name: the expected metadata has no full_name at all, rather
    // than an empty one. In the row above, the blanks around the name are cut.
    QTest::newRow("session at once, blank name")
        << grace << adaPassword << QStringLiteral(" \t ") << false << Phase::signedIn(grace) << none
        << none << mac;
    QTest::newRow("already registered")
        << ada << adaPassword << QString() << false << Phase::signedOut() << none
        << QStringLiteral("There is already an account with that email. Sign in instead.")
        << QJsonObject();
    QTest::newRow("weak password")
        << grace << QStringLiteral("abc") << QString() << false << Phase::signedOut() << none
        << QStringLiteral("Pick a longer password: at least 8 characters.") << QJsonObject();
}

void TestSessionModel::signUp()
{
    QFETCH(QString, typed);
    QFETCH(QString, password);
    QFETCH(QString, name);
    QFETCH(bool, confirmationRequired);
    QFETCH(Phase, phase);
    QFETCH(QString, awaiting);
    QFETCH(QString, error);
    QFETCH(QJsonObject, metadata);
    m_server->setConfirmationRequired(confirmationRequired);
    auto session = launch();

    await(session->signUp(typed, password, name));
    QCOMPARE(session->phase(), phase);
    QCOMPARE(text(session->awaitingConfirmation()), awaiting);
    QCOMPARE(text(session->error()), error);
    // Signing up only counts as signing in when the service returns a session at once. When a
    // confirmation is pending nothing is stored, and the address waiting for it is shown instead.
    QCOMPARE(session->justSignedIn(), phase.isSignedIn());
    QCOMPARE(stored(), phase.isSignedIn());
    QVERIFY(!session->busy());
    const auto calls = m_server->calls(QStringLiteral("/signup"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].body.value("email").toString(), typed.trimmed());
    if (!metadata.isEmpty())
        QCOMPARE(calls[0].body.value("data").toObject(), metadata);
}

void TestSessionModel::restoreAtLaunch_data()
{
    QTest::addColumn<qint64>("secondsLater");
    QTest::addColumn<QString>("service");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<int>("refreshes");
    QTest::addColumn<bool>("storedAfter");

    const Phase signedIn = Phase::signedIn(ada);
    // A token lives 3600 seconds, and the two middle rows close in on the point where it is
    // renewed early. At 3509 seconds 91 are left and it is used as it is; at 3511 seconds 89 are
    // left and one renewal is expected.
    QTest::newRow("valid") << qint64(600) << "up" << signedIn << 0 << true;
    QTest::newRow("91 s left") << qint64(3600 - 91) << "up" << signedIn << 0 << true;
    QTest::newRow("89 s left") << qint64(3600 - 89) << "up" << signedIn << 1 << true;
    QTest::newRow("expired") << qint64(7200) << "up" << signedIn << 1 << true;
    // The last two rows differ in what a failed renewal means. A refusal is final, so the stored
    // session goes; an unreachable service says nothing about the session, so it stays for a later
    // launch although this one ends signed out.
    QTest::newRow("refresh refused")
        << qint64(7200) << "revoked" << Phase::signedOut() << 1 << false;
    QTest::newRow("service down, kept for later")
        << qint64(7200) << "down" << Phase::signedOut() << -1 << true;
}

void TestSessionModel::restoreAtLaunch()
{
    QFETCH(qint64, secondsLater);
    QFETCH(QString, service);
    QFETCH(Phase, phase);
    QFETCH(int, refreshes);
    QFETCH(bool, storedAfter);
    signInAndQuit();
    // The clock moves between the two launches, so the second one meets a session that aged while
    // the app was closed.
    m_desktop->clock.advance(std::chrono::seconds(secondsLater));
    if (service == QLatin1String("revoked"))
        m_server->revokeRefreshTokens();
    if (service == QLatin1String("down"))
        m_server->stop();

    auto session = launch();
    QCOMPARE(session->phase(), phase);
    QVERIFY(!session->justSignedIn());
    QCOMPARE(stored(), storedAfter);
    // With the service stopped, the number of attempts is not pinned down, and there is no token
    // to ask for.
    if (refreshes < 0)
        return;
    QCOMPARE(this->refreshes(), refreshes);
    if (phase.isSignedIn()) {
        // The token handed out is the newest one, and the newest refresh token is the one kept.
        const QStringList issued = m_server->issuedSecrets();
        // The newest pair is at the end of the list. After a sign-in and one renewal there are
        // four entries: index 2 is the new access token and index 3 the refresh token that has to
        // be in the store. Without a renewal the same sum gives index 0.
        QCOMPARE(await(session->accessToken()), issued.at(issued.size() - 2));
        QVERIFY(m_store->value(AuthClient::storageKey).contains(issued.last().toUtf8()));
        // Asking for the token must not renew it again right after the restore.
        QCOMPARE(this->refreshes(), refreshes);
    }
}

// Refresh tokens are single-use: two refreshes at once would spend the same token twice and
// the second would end the session.
void TestSessionModel::concurrentTokenRequestsShareOneRefresh()
{
    auto session = launch();
    await(session->signIn(ada, adaPassword));
    m_desktop->clock.advance(3600s);
    // With the answer held back, the five requests below are under way at the same time; an
    // immediate answer could let them run one after another and prove nothing.
    m_server->setHoldRefreshes(true);

    QStringList tokens;
    // The coroutine works through references to the lambda's captures, so the lambda, the list and
    // the session must live until the last call has finished. The wait for five tokens below makes
    // sure of that on the passing path.
    auto fetch = [&]() -> QCoro::Task<> { tokens.append(co_await session->accessToken()); };
    for (int i = 0; i < 5; ++i)
        fetch();
    // One held renewal, not five: the other callers wait for the first one's result.
    QTRY_COMPARE(m_server->heldRefreshes(), 1);
    m_server->releaseRefreshes();
    QTRY_COMPARE(tokens.size(), 5);

    QCOMPARE(refreshes(), 1);
    const QStringList issued = m_server->issuedSecrets();
    const QString renewed = issued.at(issued.size() - 2);
    // Each of the five callers gets the same renewed token, and the call after them reuses it, so
    // the count of renewals is still 1 at the end.
    QCOMPARE(tokens, QStringList(5, renewed));
    QVERIFY(m_store->value(AuthClient::storageKey).contains(issued.last().toUtf8()));
    QCOMPARE(await(session->accessToken()), renewed);
    QCOMPARE(refreshes(), 1);
}

void TestSessionModel::refusedRefreshEndsTheSession()
{
    auto session = launch();
    await(session->signIn(ada, adaPassword));
    m_server->revokeRefreshTokens();
    m_desktop->clock.advance(3600s);

    // The first request tries the renewal, is refused and ends the session. The second finds no
    // session and fails with another text without asking the service, which is why one renewal is
    // counted for two failures.
    QCOMPARE(tokenFailure(*session), QStringLiteral("401 Your session ended. Sign in again."));
    QVERIFY(!stored());
    QCOMPARE(tokenFailure(*session), QStringLiteral("401 Not signed in."));
    QCOMPARE(refreshes(), 1);
}

void TestSessionModel::withoutKeyringTheSessionLastsOneRun()
{
    m_store->setAvailable(false);
    auto session = launch();
    await(session->signIn(ada, adaPassword));
    QCOMPARE(session->phase(), Phase::signedIn(ada));
    QCOMPARE(await(session->accessToken()), m_server->issuedSecrets().first());
    session.reset();

    // The keyring works again before the second launch. Were it still unavailable, a signed-out
    // start would not show that nothing had been written.
    m_store->setAvailable(true);
    QCOMPARE(launch()->phase(), Phase::signedOut());
}

void TestSessionModel::signOutLeavesNothingToRestore_data()
{
    QTest::addColumn<bool>("serviceDown");
    QTest::newRow("service up") << false;
    QTest::newRow("service down") << true;
}

// A sign-out that depends on the service's answer would bring the account back at the next
// launch whenever the network is away.
void TestSessionModel::signOutLeavesNothingToRestore()
{
    QFETCH(bool, serviceDown);
    auto session = launch();
    await(session->signIn(ada, adaPassword));
    // Read before the sign-out, to compare with the token the logout request carries.
    const QString accessToken = m_server->issuedSecrets().first();
    if (serviceDown)
        m_server->stop();

    session->signOut();
    // The phase changes without waiting for the service, so the logout request may still be on its
    // way; its count is therefore polled below instead of compared at once.
    QTRY_COMPARE(session->phase(), Phase::signedOut());
    QVERIFY(!session->justSignedIn());
    QVERIFY(!stored());
    QVERIFY(SessionModel::signedInOnce());
    QCOMPARE(tokenFailure(*session), QStringLiteral("401 Not signed in."));
    if (!serviceDown) {
        QTRY_COMPARE(m_server->calls(QStringLiteral("/logout")).size(), 1);
        const auto logout = m_server->calls(QStringLiteral("/logout")).first();
        QCOMPARE(logout.headers.value("authorization"), "Bearer " + accessToken.toUtf8());
        QCOMPARE(logout.query.queryItemValue("scope"), QStringLiteral("global"));
    }
    session.reset();

    // Taken after the logout arrived. With nothing stored, the next launch has no reason to
    // contact the service, so the count must not move. With the server stopped the comparison is
    // skipped.
    const int callsBefore = serviceDown ? 0 : int(m_server->calls().size());
    QCOMPARE(launch()->phase(), Phase::signedOut());
    if (!serviceDown)
        QCOMPARE(m_server->calls().size(), callsBefore);
}

void TestSessionModel::signOutTheKeyringRefuses_data()
{
    QTest::addColumn<bool>("refusesAgain"); // at the next launch too
    QTest::newRow("keyring back at the next launch") << false;
    QTest::newRow("keyring still refusing") << true;
}

// A session the keyring would not delete at sign-out would come back at the next launch: the
// user is told, and the next launch deletes it before it restores anything.
void TestSessionModel::signOutTheKeyringRefuses()
{
    QFETCH(bool, refusesAgain);
    signInAndQuit();
    auto session = launch();
    QCOMPARE(session->phase(), Phase::signedIn(ada));
    // Only the password sign-in has been sent by now, since the restored session was still valid.
    // The difference taken further down is therefore the logout alone.
    const auto refreshed = m_server->calls().size();

    // Refused only after the launch has read the session; refusing earlier would leave nobody to
    // sign out.
    m_store->setAvailable(false);
    session->signOut();
    QTRY_COMPARE(session->phase(), Phase::signedOut());
    QCOMPARE(text(session->error()),
             QStringLiteral("You are signed out, but the keyring would not let Velto remove your "
                            "saved sign-in. Velto removes it when it next starts."));
    session.reset();
    // The saved sign-in is really still there, so the signed-out launches below are due to the
    // remembered sign-out and not to an empty store.
    QVERIFY(stored());

    m_store->setAvailable(!refusesAgain);
    QCOMPARE(launch()->phase(), Phase::signedOut());
    // If the keyring refuses again, the session survives this launch too, yet is not restored. The
    // removal is tried once more at the following launch, when the keyring is back.
    QCOMPARE(stored(), refusesAgain);
    m_store->setAvailable(true);
    QCOMPARE(launch()->phase(), Phase::signedOut());
    QVERIFY(!stored());
    // Nothing of the old session was used again.
    QCOMPARE(m_server->calls(QStringLiteral("/token")).size(), 1);
    QTRY_COMPARE(m_server->calls().size() - refreshed, 1); // the logout

    // A new sign-in is kept as usual and is restored at the next launch.
    auto next = launch();
    // The remembered sign-out must not outlive its purpose, or it would delete this new session at
    // the next start.
    await(next->signIn(ada, adaPassword));
    next.reset();
    QCOMPARE(launch()->phase(), Phase::signedIn(ada));
}

void TestSessionModel::signOutDuringRestoreWins()
{
    signInAndQuit();
    m_desktop->clock.advance(7200s);
    m_server->setHoldRefreshes(true);
    // Does not wait for the first phase: the renewal is held, so the session cannot leave the
    // starting phase until the sign-out below.
    auto session = launch(WebAuth::defaultTimeout, false);
    QTRY_COMPARE(m_server->heldRefreshes(), 1);

    session->signOut();
    QTRY_COMPARE(session->phase(), Phase::signedOut());
    QVERIFY(!stored());

    auto *client = session->findChild<AuthClient *>();
    QVERIFY(client);
    // The spy must exist before the renewal is released, or the signal could pass unseen. It marks
    // the moment the late answer has been dealt with; the event round after it lets whatever hangs
    // on that answer run before the checks.
    QSignalSpy settled(client, &AuthClient::settled);
    m_server->releaseRefreshes();
    QVERIFY(settled.wait());
    QCoreApplication::processEvents();

    // The late answer carries a fresh, valid session. It must neither bring the user back nor be
    // written to the store after the sign-out removed the old one.
    QCOMPARE(session->phase(), Phase::signedOut());
    QVERIFY(!session->justSignedIn());
    QVERIFY(!stored());
    QCOMPARE(tokenFailure(*session), QStringLiteral("401 Not signed in."));
    session.reset();
    QCOMPARE(launch()->phase(), Phase::signedOut());
}

void TestSessionModel::signOutWhileARenewedSessionIsBeingStored()
{
    auto slow = std::make_shared<SlowWritingStore>();
    // Both pointers share one object: the session gets it through m_store, and the test steers it
    // through the other pointer. This has to come before launch().
    m_store = slow;
    auto session = launch();
    await(session->signIn(ada, adaPassword));
    m_desktop->clock.advance(3600s);
    // Set after the sign-in, so the first session is stored as usual and only the write of the
    // renewed one gets stuck.
    slow->holding = true;

    QString failure;
    auto fetch = [&]() -> QCoro::Task<> {
        try {
            co_await session->accessToken();
            failure = none;
        } catch (const APIError &error) {
            failure = QString::number(error.status) + QLatin1Char(' ') + error.message;
        }
    };
    fetch();
    // The renewed token is handed out while the keyring still holds on to its write.
    QTRY_COMPARE(failure, none);
    QTRY_COMPARE(slow->waiting, 1);
    session->signOut();
    QTRY_COMPARE(session->phase(), Phase::signedOut());
    // Released only after the sign-out has finished, which forces the order at issue: removal
    // first, then the write of the old session.
    slow->release();
    // The write lands after the removal here; what it brought back goes again.
    QTRY_COMPARE(slow->waiting, 0);
    QTRY_VERIFY(!stored());

    QVERIFY(!stored());
    session.reset();
    QCOMPARE(launch()->phase(), Phase::signedOut());
}

void TestSessionModel::keyringNeverHoldsUpRequests_data()
{
    QTest::addColumn<bool>("refuses");
    QTest::newRow("keyring prompt left open") << false;
    QTest::newRow("keyring refuses the write") << true;
}

// A keyring prompt behind the window held up the sign-in and every renewal: the session lives
// in memory first, and a refused write is not asked again this run.
void TestSessionModel::keyringNeverHoldsUpRequests()
{
    QFETCH(bool, refuses);
    auto slow = std::make_shared<SlowWritingStore>();
    // The two settings exclude each other: either the keyring takes the write and never finishes
    // it, or it turns it down at once.
    slow->holding = !refuses;
    slow->setAvailable(!refuses);
    m_store = slow;
    auto session = launch();
    // Connected before the sign-in, whose write is the first one the keyring can refuse.
    QSignalSpy notes(session.get(), &SessionModel::keyringNoteChanged);

    await(session->signIn(ada, adaPassword));
    QCOMPARE(session->phase(), Phase::signedIn(ada));
    // The sign-in has finished although its write is still waiting; in the refusing row nothing
    // waits, because that write fails right away.
    QCOMPARE(slow->waiting, refuses ? 0 : 1);
    QCOMPARE(await(session->accessToken()), m_server->issuedSecrets().first());

    // Two renewals, each reaching the service with the first write still pending.
    for (int renewal = 1; renewal <= 2; ++renewal) {
        m_desktop->clock.advance(3600s);
        const QString token = await(session->accessToken());
        QCOMPARE(refreshes(), renewal);
        const QStringList issued = m_server->issuedSecrets();
        QCOMPARE(token, issued.at(issued.size() - 2));
    }
    // Three sessions have come by now, but only one write is waiting: later ones do not pile up
    // behind it. In the refusing row the user is told once, not once for each session.
    QCOMPARE(slow->waiting, refuses ? 0 : 1);
    QCOMPARE(slow->writes(), 0);
    QCOMPARE(notes.size(), refuses ? 1 : 0);
    QCOMPARE(session->keyringNote().has_value(), refuses);

    if (!refuses) {
        // Once the prompt is answered, the newest session is the one kept.
        slow->release();
        QTRY_VERIFY(m_store->value(AuthClient::storageKey)
                        .contains(m_server->issuedSecrets().last().toUtf8()));
        // Two writes for three sessions: the held one from the sign-in, then one with the newest
        // session. The first renewal was overtaken and is never written.
        QTRY_COMPARE(slow->writes(), 2);
        return;
    }
    // Not kept, and the keyring is not asked at sign-out either; the next launch starts signed
    // out.
    session->signOut();
    QTRY_COMPARE(session->phase(), Phase::signedOut());
    // The keyring is still refusing here, yet there is no complaint as in
    // signOutTheKeyringRefuses(): nothing of this session was ever kept, so nothing has to be
    // removed.
    QCOMPARE(text(session->error()), none);
    session.reset();
    slow->setAvailable(true);
    QCOMPARE(launch()->phase(), Phase::signedOut());
}

void TestSessionModel::unrenewableSessionSignsOut_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the service refuses the renewal") << "refused renewal";
    QTest::newRow("the backend refuses a renewed token") << "backend 401";
}

// "Your session ended." used to be shown over old data with nothing acted on: the app signs
// out here, forgets the stored session and sends nothing more for it.
void TestSessionModel::unrenewableSessionSignsOut()
{
    QFETCH(QString, how);
    FakeBackend backend;
    // The answer to any request without one of its own. In the 401 row the next call replaces it,
    // so the backend refuses the renewed token just as it refuses the first.
    backend.otherwise(FakeBackend::Answer::json(R"({"campaigns":[]})"));
    if (how == u"backend 401")
        backend.otherwise(FakeBackend::Answer::json(R"({"error":"unauthorized"})", 401));
    auto session = launch();
    await(session->signIn(ada, adaPassword));
    auto source = std::make_shared<LiveSource>(backend.url(), session->tokenProvider());
    // Joins the two halves: the source asks the session for a renewal after a 401 and reports to
    // it when that does not help. Without these handlers the error would stay with the caller and
    // the session would remain signed in.
    source->setSessionHandlers(session->renewal(), session->endedHandler());
    if (how == u"refused renewal") {
        m_server->revokeRefreshTokens();
        m_desktop->clock.advance(3600s);
    }

    const auto call = outcomeOf(source->campaigns());
    QVERIFY(call.done);
    QCOMPARE(call.errorText(), std::optional(SessionModel::sessionEndedText));
    QCOMPARE(session->phase(), Phase::signedOut());
    QCOMPARE(text(session->error()), SessionModel::sessionEndedText);
    QVERIFY(!stored());
    // One renewal in both rows, for different reasons: in the first it is refused, in the second
    // it succeeds but the backend turns down the new token too, and no further one is tried.
    QCOMPARE(refreshes(), 1);
    // The backend saw the refused token and the renewed one, once each, and nothing after.
    const qsizetype sent = how == u"backend 401" ? 2 : 0;
    QCOMPARE(backend.requests().size(), sent);
    if (sent == 2)
        QVERIFY(backend.requests()[0].header("Authorization")
                != backend.requests()[1].header("Authorization"));
    // A later call fails before anything is sent, because there is no session left to take a token
    // from.
    QVERIFY(!outcomeOf(source->campaigns()).ok());
    QCOMPARE(backend.requests().size(), sent);
    QCOMPARE(refreshes(), 1);
}

void TestSessionModel::sampleAccountLaunchFlag_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<Phase>("phase");
    // Only the value 1 opens the sample account. Another word for true is not taken as the flag,
    // and the stored session is restored as usual.
    QTest::newRow("1") << QByteArray("1") << Phase::demo();
    QTest::newRow("a word for true") << QByteArray("true") << Phase::signedIn(ada);
}

// The sample account must open even over a stored session, without touching it.
void TestSessionModel::sampleAccountLaunchFlag()
{
    QFETCH(QByteArray, value);
    QFETCH(Phase, phase);
    signInAndQuit();
    const auto callsBefore = m_server->calls().size();
    qputenv("VELTO_DEMO", value);

    auto session = launch();
    QCOMPARE(session->phase(), phase);
    QVERIFY(!session->justSignedIn());
    // Neither row contacts the service: the sample account needs none, and the restored session is
    // still valid.
    QCOMPARE(m_server->calls().size(), callsBefore);
    QVERIFY(stored());
    QCOMPARE(SessionModel::accountKey(session->phase()), phase.isSignedIn() ? ada : "sample");
}

void TestSessionModel::googleSignInRoundTrip()
{
    auto session = launch();
    QCoro::Task<> attempt;
    // The address is compared piece by piece below, since the order of its query items does not
    // matter.
    const QUrl authorize = startGoogle(*session, attempt);
    QVERIFY(session->busy());

    const QUrlQuery query(authorize);
    QCOMPARE(authorize.adjusted(QUrl::RemoveQuery),
             m_server->url().resolved(QUrl(QStringLiteral("/auth/v1/authorize"))));
    QCOMPARE(query.queryItemValue("provider"), QStringLiteral("google"));
    // The callback address is percent-encoded inside the query, so it has to be fully decoded
    // before it is compared.
    QCOMPARE(query.queryItemValue("redirect_to", QUrl::FullyDecoded),
             QStringLiteral("velto://auth-callback"));
    QCOMPARE(query.queryItemValue("code_challenge_method"), QStringLiteral("s256"));
    QCOMPARE(query.queryItemValue("prompt"), QStringLiteral("select_account"));
    const QString challenge = query.queryItemValue("code_challenge");
    QCOMPARE(challenge.size(), 43);

    const QString callback = visit(authorize);
    QVERIFY(callback.startsWith(QLatin1String("velto://auth-callback?code=")));
    session->handle(callback);
    // A task can be moved but not copied, and awaiting takes it over. It ends once the callback's
    // code has been exchanged, so the results can be checked directly.
    await(std::move(attempt));

    QCOMPARE(session->phase(), Phase::signedIn(QStringLiteral("google.user@example.com")));
    QVERIFY(session->justSignedIn());
    QVERIFY(!session->busy());
    QCOMPARE(text(session->error()), none);
    QVERIFY(stored());
    const auto exchanges = m_server->calls(QStringLiteral("/token"), QStringLiteral("pkce"));
    QCOMPARE(exchanges.size(), 1);
    QCOMPARE(exchanges[0].body.value("auth_code").toString(),
             QUrlQuery(QUrl(callback)).queryItemValue("code"));
    // The verifier stays in the app until the exchange. Hashing the one that was sent must give
    // the challenge from the authorize address, which ties the code to the sign-in that asked for
    // it.
    QCOMPARE(s256(exchanges[0].body.value("code_verifier").toString()), challenge);

    // The same callback again: its code is exchanged once.
    session->handle(callback);
    // Gives a wrongly started second exchange the chance to go out before the calls are counted.
    QCoreApplication::processEvents();
    QCOMPARE(m_server->calls(QStringLiteral("/token"), QStringLiteral("pkce")).size(), 1);
}

void TestSessionModel::callbacksNotOursAreIgnored_data()
{
    QTest::addColumn<QString>("callback"); // %1 is the genuine code
    // QUrl turns a scheme into lower case, so once parsed this address looks like the genuine one;
    // the difference is only in the raw text.
    QTest::newRow("scheme in capitals") << QStringLiteral("VELTO://auth-callback?code=%1");
    QTest::newRow("other scheme") << QStringLiteral("https://auth-callback?code=%1");
    QTest::newRow("other host") << QStringLiteral("velto://sign-in?code=%1");
    QTest::newRow("other path") << QStringLiteral("velto://auth-callback/elsewhere?code=%1");
    QTest::newRow("tokens in the fragment")
        << QStringLiteral("velto://auth-callback#access_token=stolen&refresh_token=stolen");
    QTest::newRow("tokens in the query")
        << QStringLiteral("velto://auth-callback?access_token=stolen&refresh_token=stolen");
    // This row and the next carry the genuine code, so they are turned away for what comes with
    // it: one extra token or fragment is enough.
    QTest::newRow("code with a token")
        << QStringLiteral("velto://auth-callback?code=%1&access_token=stolen");
    QTest::newRow("code with a fragment") << QStringLiteral("velto://auth-callback?code=%1#x");
    QTest::newRow("error instead of a code")
        << QStringLiteral("velto://auth-callback?error=access_denied");
    QTest::newRow("empty code") << QStringLiteral("velto://auth-callback?code=");
}

// Only the service's redirect with a code may finish a sign-in; a session taken from tokens in
// an address would sign the user in to whatever account the sender chose.
void TestSessionModel::callbacksNotOursAreIgnored()
{
    QFETCH(QString, callback);
    auto session = launch();
    QCoro::Task<> attempt;
    const QString genuine = visit(startGoogle(*session, attempt));
    const QString code = QUrlQuery(QUrl(genuine)).queryItemValue("code");
    QVERIFY(!code.isEmpty());

    // The code goes in only where the row has a place for it, since arg() on a text without a
    // marker prints a warning.
    session->handle(callback.contains(QLatin1String("%1")) ? callback.arg(code) : callback);
    QCoreApplication::processEvents();
    // Ignored means that the attempt goes on waiting. An address from elsewhere must not end it
    // either, or any program able to open a link could break off a sign-in.
    QVERIFY(session->googleSignInRunning());
    QVERIFY(session->busy());
    QCOMPARE(session->phase(), Phase::signedOut());
    QCOMPARE(m_server->calls(QStringLiteral("/token")).size(), 0);

    // The genuine callback still works after the ignored one, with the verifier unspent.
    session->handle(genuine);
    await(std::move(attempt));
    QCOMPARE(session->phase(), Phase::signedIn(QStringLiteral("google.user@example.com")));
    QCOMPARE(m_server->calls(QStringLiteral("/token"), QStringLiteral("pkce")).size(), 1);
}

void TestSessionModel::unsolicitedCallbackIsIgnored()
{
    // A code the service really issued, for a sign-in this app did not start.
    QUrl authorize = m_server->url().resolved(QUrl(QStringLiteral("/auth/v1/authorize")));
    // The challenge comes from a verifier this app never had, so the service issues a real code
    // that belongs to somebody else's sign-in.
    authorize.setQuery(QStringLiteral("provider=google&redirect_to=velto://auth-callback"
                                      "&code_challenge=%1&code_challenge_method=s256")
                           .arg(s256(QStringLiteral("someone else's verifier"))));
    const QString callback = visit(authorize);
    QVERIFY(callback.startsWith(QLatin1String("velto://auth-callback?code=")));

    auto session = launch();
    // No Google sign-in is running, so the callback is dropped before any exchange, although its
    // form is right.
    session->handle(callback);
    QCoreApplication::processEvents();
    QCOMPARE(session->phase(), Phase::signedOut());
    QVERIFY(!session->busy());
    QCOMPARE(m_server->calls(QStringLiteral("/token")).size(), 0);
}

// A code of the right shape that belongs to another sign-in is stopped by the verifier.
void TestSessionModel::forgedCodeFailsAtTheExchange()
{
    auto session = launch();
    QCoro::Task<> attempt;
    // The genuine callback is fetched but kept back, to be delivered after the attempt has failed.
    const QString genuine = visit(startGoogle(*session, attempt));
    session->handle(QStringLiteral("velto://auth-callback?code=forged"));
    await(std::move(attempt));

    QCOMPARE(session->phase(), Phase::signedOut());
    QVERIFY(!session->busy());
    QVERIFY(session->error().has_value());
    QVERIFY(!stored());
    // The failed exchange has ended the attempt and used up its verifier. The genuine code now
    // comes too late, and the count of exchanges stays at 1.
    session->handle(genuine);
    QCoreApplication::processEvents();
    QCOMPARE(m_server->calls(QStringLiteral("/token"), QStringLiteral("pkce")).size(), 1);
    QCOMPARE(session->phase(), Phase::signedOut());
}

void TestSessionModel::googleSignInEndsAsCancellation_data()
{
    QTest::addColumn<bool>("timeOut");
    QTest::newRow("our Cancel") << false;
    QTest::newRow("time-out") << true;
}

// Closing the browser step must leave the form usable and quiet, and its verifier unusable.
void TestSessionModel::googleSignInEndsAsCancellation()
{
    QFETCH(bool, timeOut);
    // 50 milliseconds make the time-out happen within the test; in the other row the normal
    // time-out is long enough for the cancel to come first.
    auto session = launch(timeOut ? 50ms : WebAuth::defaultTimeout);
    QCoro::Task<> attempt;
    const QUrl authorize = startGoogle(*session, attempt);
    if (!timeOut)
        session->cancelSignInWithGoogle();
    await(std::move(attempt));

    QVERIFY(!session->busy());
    // Giving up is not an error, so no text is shown, for the time-out as for Cancel.
    QCOMPARE(text(session->error()), none);
    QCOMPARE(session->phase(), Phase::signedOut());
    QVERIFY(!session->googleSignInRunning());

    // The page is still open in the browser and the service still issues a code for it. Nobody
    // waits for that code any more, so it must not be sent to the token address.
    session->handle(visit(authorize));
    QCoreApplication::processEvents();
    QCOMPARE(m_server->calls(QStringLiteral("/token")).size(), 0);
    QCOMPARE(session->phase(), Phase::signedOut());
}

void TestSessionModel::googleBrowserCannotOpen_data()
{
    QTest::addColumn<bool>("handedOn");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("error");
    const QString couldNotStart
        = QStringLiteral("The Google sign-in window could not open. Try again.");
    QTest::newRow("the desktop refuses the page") << false << false << couldNotStart;
    // xdg-open starts, then finds no browser.
    QTest::newRow("the desktop fails once asked") << true << false << couldNotStart;
    QTest::newRow("the browser shows the page") << true << true << none;
}

// A browser that cannot show the page ends the wait with an error, not at the time-out; one
// that shows it leaves the wait to the user.
void TestSessionModel::googleBrowserCannotOpen()
{
    QFETCH(bool, handedOn);
    QFETCH(bool, shown);
    QFETCH(QString, error);
    // What the opener answers at once. When it accepts the page it also keeps a callback, through
    // which the test says later whether the page was really shown.
    m_desktop->opener.result = handedOn;
    auto session = launch();
    QCoro::Task<> attempt = session->signInWithGoogle();
    QCOMPARE(m_desktop->opener.reports.size(), handedOn ? 1 : 0);
    if (handedOn) {
        m_desktop->opener.reports.constLast()(shown);
        QCoreApplication::processEvents();
        QCOMPARE(session->googleSignInRunning(), shown);
        // A page that is shown leaves the attempt waiting, so the test ends it by cancelling;
        // otherwise the await below would last until the time-out. The cancel leaves no error, as
        // that row expects.
        if (shown)
            session->cancelSignInWithGoogle();
    }
    await(std::move(attempt));
    QCOMPARE(text(session->error()), error);
    QVERIFY(!session->busy());
    QVERIFY(!session->googleSignInRunning());
}

void TestSessionModel::buildWithoutService_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("no service address") << QByteArray() << QByteArray("key");
    // Without a scheme the text parses as a relative path, so the address has no host even though
    // it looks like one.
    QTest::newRow("address without host") << QByteArray("auth.example") << QByteArray("key");
    QTest::newRow("blank key") << QByteArray("https://auth.example") << QByteArray(" \t");
}

void TestSessionModel::buildWithoutService()
{
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, key);
    // Replaces what init() set, and has to come before launch().
    qputenv("VELTO_AUTH_URL", url);
    qputenv("VELTO_AUTH_KEY", key);
    auto session = launch();
    QCOMPARE(session->phase(), Phase::signedOut());

    await(session->signIn(ada, adaPassword));
    QCOMPARE(text(session->error()), QStringLiteral("Sign-in is not set up in this build."));
    await(session->signUp(ada, adaPassword, QString()));
    QCOMPARE(text(session->error()), QStringLiteral("Sign-up is not set up in this build."));
    session->setError(std::nullopt);
    await(session->signInWithGoogle());
    QCOMPARE(text(session->error()), QStringLiteral("Sign-in is not set up in this build."));
    QVERIFY(m_desktop->opener.opened.isEmpty());
    QVERIFY(!session->busy());
    QCOMPARE(tokenFailure(*session), QStringLiteral("401 Not signed in."));

    // Signing out must also work in a build without a service, and from the sample account, which
    // has no session to end.
    session->setPhase(Phase::demo());
    session->signOut();
    QTRY_COMPARE(session->phase(), Phase::signedOut());
    // The fake server is running all the while, but nothing in this build points to it.
    QCOMPARE(m_server->calls().size(), 0);
}

// The password, a refresh token or a code would travel in clear to a host that is not this
// machine: nothing is sent, and the user reads why.
void TestSessionModel::unencryptedServiceIsRefused()
{
    const QString refusal = QStringLiteral(
        "This build of Velto points at a sign-in service address without encryption (http). "
        "Nothing was sent; it needs an https address.");
    const QUrl service(QStringLiteral("http://auth.example.com"));
    qputenv("VELTO_AUTH_URL", service.toEncoded());
    auto session = launch();
    await(session->signIn(ada, adaPassword));
    QCOMPARE(text(session->error()), refusal);
    await(session->signUp(ada, adaPassword, QString()));
    QCOMPARE(text(session->error()), refusal);
    // The refusal has the same text each time. Clearing it first makes the check after the Google
    // attempt show that this attempt set it again.
    session->setError(std::nullopt);
    await(session->signInWithGoogle());
    QCOMPARE(text(session->error()), refusal);
    QVERIFY(m_desktop->opener.opened.isEmpty());
    QCOMPARE(session->phase(), Phase::signedOut());

    // A stored session about to expire is not renewed over it, and sign-out sends no logout.
    const qint64 expiresAt = m_desktop->clock.now().toSecsSinceEpoch() + 10;
    m_store->insert(AuthClient::storageKey,
                    QStringLiteral(R"({"access_token":"a","token_type":"bearer",)"
                                   R"("refresh_token":"r","expires_at":%1,"user":{"id":"u1"}})")
                        .arg(expiresAt)
                        .toUtf8());
    // A client of its own rather than the session's, so that a request hook can be set. The
    // address is not the fake server's, so the hook is what shows whether something was about to
    // be sent.
    AuthClient client(service, m_server->publicKey(), m_store);
    int sent = 0;
    client.setRequestHook([&sent](QNetworkRequest &) { ++sent; });
    const auto failed = [](QCoro::Task<AuthSession> task) {
        try {
            await(std::move(task));
        } catch (const APIError &error) {
            return error.message;
        }
        return none;
    };
    QCOMPARE(failed(client.currentSession()), refusal);
    QCOMPARE(failed(client.signInWithPassword(ada, adaPassword)), refusal);
    // Signing out must not fail although no logout can be sent; an exception here would leave
    // await() and fail the test.
    await(client.signOut());
    QCOMPARE(sent, 0);
}

void TestSessionModel::serviceFaults_data()
{
    using Answer = FakeBackend::Answer;
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message");
    const QString late
        = QStringLiteral("The sign-in service did not answer in time. Try again in a moment.");
    // Neither says "offline": the service may have answered a moment before.
    QTest::newRow("trickles a byte at a time") << Answer::trickle(50) << late;
    QTest::newRow("never answers") << Answer::never() << late;
    // Not "could not be reached": the service was reached and said no.
    QTest::newRow("401 without a text")
        << Answer::json("{}", 401) << QStringLiteral("The sign-in was refused.");
    // Only the announced length is large, 1 shifted left by 30 or 1073741824 bytes. The call has
    // to give up on the announcement, without waiting for that much data.
    QTest::newRow("announces a gigabyte")
        << Answer::announced(qint64(1) << 30)
        << QStringLiteral("The answer of the sign-in service could not be read.");
    // The service's own text is kept but cut: of 2000 letters the first 500 are shown.
    QTest::newRow("long error text")
        << Answer::json(R"({"error_code":"x","msg":")" + QByteArray(2000, 'm') + R"("})", 400)
        << QString(500, u'm');
}

// A stalled or oversized answer of the service ends the call instead of holding it open or
// filling the memory; its error text stays readable.
void TestSessionModel::serviceFaults()
{
    QFETCH(FakeBackend::Answer, answer);
    QFETCH(QString, message);
    FakeBackend service;
    service.otherwise(answer);
    AuthClient client(service.url(), QStringLiteral("key"), m_store);
    // Shortens the transfer time-out to 400 milliseconds so the silent service is given up on
    // quickly.
    client.setRequestHook([](QNetworkRequest &request) { request.setTransferTimeout(400); });
    const auto outcome = outcomeOf(client.signInWithPassword(ada, adaPassword));
    // Checked first: a call that still hangs has no outcome to look at.
    QVERIFY(outcome.done);
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->message, message);
    // The sign-in screen shows it as it stands.
    QCOMPARE(SessionModel::readable(*outcome.error), message);
    QVERIFY(!stored());
}

void TestSessionModel::readable_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    const QString mismatch = QStringLiteral("That email and password do not match.");
    const QString password = QStringLiteral("Pick a longer password: at least 8 characters.");
    const QString refused = QStringLiteral(
        "That email address is not accepted. With a personal address, create the account with "
        "email and password; disposable addresses are not allowed.");
    // The text fits the rule for a wrong login and, through the word network, the one for being
    // offline. The order of the rules decides, so moving them can change what users read.
    QTest::newRow("first rule wins")
        << QStringLiteral("Invalid login over the network") << QString() << mismatch;
    QTest::newRow("weak in capitals")
        << QStringLiteral("Password is too WEAK") << QString() << password;
    QTest::newRow("system offline text")
        << QStringLiteral("The Internet connection appears to be offline.") << QString()
        << QStringLiteral("You look offline. Check your connection.");
    QTest::newRow("database error")
        << QStringLiteral("Database error saving new user") << QString() << refused;
    // The message alone says nothing a rule knows; the match comes from the code. The row after it
    // has an unknown code, so its message is passed on unchanged.
    QTest::newRow("matched by the service's code")
        << QStringLiteral("Signups not allowed") << QStringLiteral("blocked_domain") << refused;
    QTest::newRow("no rule, code not shown")
        << QStringLiteral("Something else happened") << QStringLiteral("unexpected_failure")
        << QStringLiteral("Something else happened");
}

void TestSessionModel::readable()
{
    QFETCH(QString, message);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    // An empty column stands for an answer without a code, which is an absent value and not an
    // empty one.
    const APIError error(400, code.isEmpty() ? std::nullopt : std::optional(code), message);
    QCOMPARE(SessionModel::readable(error), expected);
}

void TestSessionModel::secretsStayOutOfLogsSettingsAndErrors()
{
    captured.clear();
    // Installed before the launch, so that the start of the session is covered too, and put back
    // after the inner block, when the session has been destroyed and can log no more.
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    QStringList shown;
    QStringList secrets{adaPassword, QStringLiteral("wrong password here")};
    {
        auto session = launch();
        // Collects each error as it is shown, because a later step clears or replaces it and a
        // look at the end would miss it.
        connect(session.get(), &SessionModel::errorChanged, this,
                [&] { shown.append(text(session->error())); });
        // At this point the last secret in the list is the wrong password; issued tokens and
        // verifiers are added only after the run.
        await(session->signIn(ada, secrets.last()));
        await(session->signIn(ada, adaPassword));
        // Forces a renewal, so that the tokens of a renewed session are among the secrets searched
        // for.
        m_desktop->clock.advance(3600s);
        await(session->accessToken());
        session->signOut();
        QTRY_COMPARE(session->phase(), Phase::signedOut());

        QCoro::Task<> attempt;
        startGoogle(*session, attempt);
        session->handle(QStringLiteral("velto://auth-callback?code=forged"));
        await(std::move(attempt));
        // Started directly, since startGoogle() accepts only one opened page and this is the
        // second. The page wanted is the last in the opener's list.
        attempt = session->signInWithGoogle();
        session->handle(visit(m_desktop->opener.opened.constLast()));
        await(std::move(attempt));
        QVERIFY(session->phase().isSignedIn());
        session->signOut();
        QTRY_COMPARE(session->phase(), Phase::signedOut());
        // Waits inside the block, while the session is alive, until both logouts have arrived;
        // those requests carry access tokens and belong to what is checked.
        QTRY_COMPARE(m_server->calls(QStringLiteral("/logout")).size(), 2);
    }
    qInstallMessageHandler(previous);

    // The test never sees the verifiers in the app, so it takes them from the exchanges the server
    // received: the forged attempt and the genuine one.
    for (const auto &call : m_server->calls(QStringLiteral("/token"), QStringLiteral("pkce")))
        secrets.append(call.body.value("code_verifier").toString());
    secrets += m_server->issuedSecrets();
    // Settings are written to disk with a delay. Without this the file read next could be stale
    // and the search would pass for the wrong reason.
    QSettings().sync();
    QFile settings(QSettings().fileName());
    const QString settingsText
        = settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll()) : QString();
    // Names the one key that may exist, which also catches a value stored in a form the text
    // search would not recognise.
    QCOMPARE(QSettings().allKeys(), QStringList{Preferences::signedInOnceKey});
    const QString logs = captured.join(QLatin1Char('\n'));
    const QString errors = shown.join(QLatin1Char('\n'));
    // Guards against a search through a list that came out too short. Two passwords, two verifiers
    // and the token pairs of the sign-in, the renewal and the Google sign-in make 10.
    QVERIFY(secrets.size() > 8);
    for (const QString &secret : std::as_const(secrets)) {
        // Every text contains the empty string, so an empty entry would make the searches below
        // fail and point at a leak that is not there.
        QVERIFY(!secret.isEmpty());
        QVERIFY2(!logs.contains(secret), qPrintable(logs));
        QVERIFY2(!settingsText.contains(secret), qPrintable(settingsText));
        QVERIFY2(!errors.contains(secret), qPrintable(errors));
    }
}

// Runs on a core application without a graphical interface, so no display is needed; pages go to
// the fake opener. The moc output is included below because classes with Q_OBJECT are defined in
// this source file itself.
QTEST_GUILESS_MAIN(TestSessionModel)
#include "tst_sessionmodel.moc"
