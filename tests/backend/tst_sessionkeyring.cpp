#include "FakeAuthServer.h"
#include "Outcome.h"
#include "SessionModel.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <QCoroTask>

using Phase = SessionModel::Phase;

namespace {

const QString ada = QStringLiteral("ada@example.com");
const QString adaPassword = QStringLiteral("correct horse battery");

} // namespace

// The session over the desktop keyring (a private, unlocked Secret Service).
class TestSessionKeyring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sessionSurvivesARestartUntilSignOut();

private:
    std::unique_ptr<SessionModel> launch();

    FakeAuthServer m_server;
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
    auto session = std::make_unique<SessionModel>(SessionModel::Services());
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
}

QTEST_GUILESS_MAIN(TestSessionKeyring)
#include "tst_sessionkeyring.moc"
