#include "AuthClient.h"
#include "FakeAuthServer.h"
#include "KeychainSecretStore.h"
#include "Outcome.h"
#include "SessionModel.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <QCoroTask>

using Phase = SessionModel::Phase;

namespace {

const QString ada = QStringLiteral("ada@example.com");
const QString adaPassword = QStringLiteral("correct horse battery");

} // namespace

// The session over the desktop keyring (a private, unlocked Secret Service), under a keyring
// service name of this run's own: run on a real desktop, it must never read, replace or delete
// the user's own sign-in, which the app keeps under its own service name.
class TestSessionKeyring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sessionSurvivesARestartUntilSignOut();

private:
    std::unique_ptr<SessionModel> launch();

    FakeAuthServer m_server;
    const QString m_service
        = QStringLiteral("Velto tests ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeychainSecretStore m_keyring{m_service};
};

void TestSessionKeyring::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Velto Tests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_sessionkeyring"));
    m_server.addUser(ada, adaPassword);
    qputenv("VELTO_AUTH_URL", m_server.url().toEncoded());
    qputenv("VELTO_AUTH_KEY", m_server.publicKey().toUtf8());
}

std::unique_ptr<SessionModel> TestSessionKeyring::launch()
{
    // No store given: the session takes the desktop keyring.
    SessionModel::Services services;
    services.keyringService = m_service;
    auto session = std::make_unique<SessionModel>(services);
    if (!QTest::qWaitFor([&] { return session->phase() != Phase::starting(); }))
        QTest::qFail("the first phase never settled", __FILE__, __LINE__);
    return session;
}

void TestSessionKeyring::sessionSurvivesARestartUntilSignOut()
{
    {
        auto first = launch();
        QCOMPARE(first->phase(), Phase::signedOut());
        await(first->signIn(ada, adaPassword));
        QCOMPARE(first->phase(), Phase::signedIn(ada));
        // Kept under this run's service name, where nothing of the user's is.
        const auto kept = QCoro::waitFor(m_keyring.read(AuthClient::storageKey));
        QVERIFY(kept && kept->contains(m_server.issuedSecrets().last().toUtf8()));
    }
    {
        auto second = launch();
        QCOMPARE(second->phase(), Phase::signedIn(ada));
        QCOMPARE(await(second->accessToken()), m_server.issuedSecrets().first());
        second->signOut();
        QTRY_COMPARE(second->phase(), Phase::signedOut());
    }
    QCOMPARE(launch()->phase(), Phase::signedOut());
    QCOMPARE(m_server.calls(QStringLiteral("/token")).size(), 1);
    QCOMPARE(QCoro::waitFor(m_keyring.read(AuthClient::storageKey)), std::nullopt);
}

QTEST_GUILESS_MAIN(TestSessionKeyring)
#include "tst_sessionkeyring.moc"
