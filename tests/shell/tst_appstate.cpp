#include "AppState.h"
#include "AuthClient.h"
#include "FakeAuthServer.h"
#include "FakeBackend.h"
#include "OrvaneStore.h"
#include "Samples.h"
#include "SecretStore.h"
#include "ShellFixture.h"
#include "SupportChat.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class AppStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_desktop = std::make_unique<FakeDesktop>();
        Notifier::setShared(&m_notifier);
        m_notifier.asked = 0;
        m_notifier.withdrawals = 0;
        m_notifier.posted.clear();
        m_sources = std::make_unique<BuiltSources>();
        m_session = makeSession();
    }
    void cleanup()
    {
        m_session.reset();
        m_sources.reset();
        m_desktop.reset();
        Notifier::setShared(nullptr);
    }

    // Each row walks the phases in order, syncing after every change, and names the stores that
    // were built on the way: a store is built only for a real change into demo or signedIn, and
    // a signed-in address that differs only in letter case is another account.
    void transitions_data()
    {
        QTest::addColumn<QStringList>("phases");
        QTest::addColumn<QStringList>("built");
        QTest::addColumn<bool>("storeAtEnd");

        QTest::newRow("launch, still starting")
            << QStringList{"starting"} << QStringList{} << false;
        QTest::newRow("launch into sign-in")
            << QStringList{"starting", "signedOut"} << QStringList{} << false;
        QTest::newRow("first sync already signed out")
            << QStringList{"signedOut"} << QStringList{} << false;
        QTest::newRow("launch into the sample account")
            << QStringList{"starting", "demo"} << QStringList{"demo"} << true;
        QTest::newRow("first sync signed in")
            << QStringList{"signedIn:ada@example.com"} << QStringList{"live"} << true;
        QTest::newRow("the same account again")
            << QStringList{"signedIn:ada@example.com", "signedIn:ada@example.com"}
            << QStringList{"live"} << true;
        QTest::newRow("the same address in other letters")
            << QStringList{"signedIn:ada@example.com", "signedIn:Ada@example.com"}
            << QStringList{"live", "live"} << true;
        QTest::newRow("another account") << QStringList{"signedIn:a@x.io", "signedIn:b@x.io"}
                                         << QStringList{"live", "live"} << true;
        QTest::newRow("leaving the sample account")
            << QStringList{"demo", "signedOut"} << QStringList{"demo"} << false;
        QTest::newRow("sample account, then a real one")
            << QStringList{"demo", "signedIn:ada@example.com"} << QStringList{"demo", "live"}
            << true;
        QTest::newRow("signed in, then the sample account")
            << QStringList{"signedIn:ada@example.com", "demo"} << QStringList{"live", "demo"}
            << true;
        QTest::newRow("sign out and back in")
            << QStringList{"signedIn:a@x.io", "signedOut", "signedIn:a@x.io"}
            << QStringList{"live", "live"} << true;
    }
    void transitions()
    {
        QFETCH(QStringList, phases);
        QFETCH(QStringList, built);
        QFETCH(bool, storeAtEnd);

        AppState app(m_sources->sources());
        QList<QPointer<OrvaneStore>> stores;
        for (const QString &name : phases) {
            m_session->setPhase(phaseNamed(name));
            app.sync(*m_session);
            QCOMPARE(app.owner(), std::optional(m_session->phase()));
            if (app.store() && (stores.isEmpty() || stores.constLast() != app.store()))
                stores.append(app.store());
        }
        QCOMPARE(m_sources->kinds(), built);
        QCOMPARE(app.store() != nullptr, storeAtEnd);
        // Permission is asked once for every store built, right before it starts.
        QCOMPARE(m_notifier.asked, built.size());
        // Every store built was started: its first refresh asked the source for the inbox.
        for (const auto &entry : m_sources->built)
            QCOMPARE(entry.source->count(QStringLiteral("inbox")), 1);
        if (app.store())
            QCOMPARE(app.store()->isDemo(), built.constLast() == u"demo");
    }

    // A replaced or dropped store is stopped before the next one exists and then says nothing
    // more to its source, however long the app runs on: its refresh loop and support polling
    // would otherwise speak for the wrong account.
    void replacedStoreGoesQuiet_data()
    {
        QTest::addColumn<QString>("next");
        QTest::newRow("signed out") << QStringLiteral("signedOut");
        QTest::newRow("another account") << QStringLiteral("signedIn:b@x.io");
        QTest::newRow("the sample account") << QStringLiteral("demo");
    }
    void replacedStoreGoesQuiet()
    {
        QFETCH(QString, next);
        AppState app(m_sources->sources());
        m_session->setPhase(phaseNamed(QStringLiteral("signedIn:a@x.io")));
        app.sync(*m_session);
        QPointer<OrvaneStore> first = app.store();
        m_desktop->clock.advance(61s);
        const auto old = m_sources->built.constFirst().source;
        QVERIFY(old->count(QStringLiteral("inbox")) >= 2);

        QSignalSpy changed(&app, &AppState::storeChanged);
        m_session->setPhase(phaseNamed(next));
        app.sync(*m_session);
        QCOMPARE(changed.count(), 1);
        QVERIFY(app.store() != first);
        old->clearCalls();
        m_desktop->clock.advance(30min);
        QCOMPARE(old->calls().size(), 0);
        // The old store goes once nothing shows it any more.
        waitUntil([&] { return first.isNull(); }, 1000);
        QVERIFY(first.isNull());
    }

    // Signing out or changing accounts takes the old account's badge count and notifications
    // away: their actions would open what is no longer there.
    void leavingAnAccountClearsBadgeAndNotifications_data()
    {
        QTest::addColumn<QString>("next");
        QTest::newRow("sign-out") << "signedOut";
        QTest::newRow("another account") << "signedIn:bob@example.com";
    }
    void leavingAnAccountClearsBadgeAndNotifications()
    {
        QFETCH(QString, next);
        AppState app([] {
            AppState::Sources sources;
            sources.live = [](SessionModel &) {
                auto source = std::make_shared<ScriptedSource>();
                source->answer("inbox", Samples::page({Samples::conversation("i1", 2)}));
                return source;
            };
            return sources;
        }());
        m_session->setPhase(Phase::signedIn(QStringLiteral("ada@example.com")));
        app.sync(*m_session);
        QVERIFY(waitUntil([&] { return app.store()->loaded(); }));
        QCOMPARE(m_desktop->badge.last(), 1);
        m_notifier.post(QStringLiteral("reply-i1"), QStringLiteral("Ana replied"), QString());

        const qsizetype before = m_desktop->badge.counts.size();
        m_session->setPhase(phaseNamed(next));
        app.sync(*m_session);
        // Cleared first; another account's store then shows its own count.
        QCOMPARE(m_desktop->badge.counts.value(before, -1), 0);
        QCOMPARE(m_notifier.withdrawals, 1);
        QVERIFY(m_notifier.posted.isEmpty());
    }

    // A live source asks for a token at every call; once the session is gone there is none.
    void tokenWithoutSession()
    {
        const SessionModel::TokenProvider token = m_session->tokenProvider();
        m_session.reset();
        const auto outcome = outcomeOf(token());
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->status, 401);
        QCOMPARE(outcome.error->message, QStringLiteral("Not signed in."));
    }

    // A backend that refuses even a renewed token ended the session only in words: the store
    // kept polling over old data. Now the app signs out, the store goes, and nothing more is
    // sent.
    void refusedTokenSignsOutAndStopsTheStore()
    {
        FakeAuthServer auth;
        auth.addUser(QStringLiteral("ada@example.com"), QStringLiteral("ada's password"));
        FakeBackend backend;
        backend.otherwise(FakeBackend::Answer::json(R"({"error":"unauthorized"})", 401));
        qputenv("VELTO_AUTH_URL", auth.url().toEncoded());
        qputenv("VELTO_AUTH_KEY", auth.publicKey().toUtf8());
        qputenv("VELTO_API_URL", backend.url().toEncoded());
        auto secrets = std::make_shared<MemorySecretStore>();
        SessionModel session(SessionModel::Services{secrets});
        AppState state;
        connect(&session, &SessionModel::phaseChanged, &state, [&] { state.sync(session); });
        QVERIFY(waitUntil([&] { return session.phase() == Phase::signedOut(); }));
        await(session.signIn(QStringLiteral("ada@example.com"), QStringLiteral("ada's password")));
        QVERIFY(state.store());

        QVERIFY(waitUntil([&] { return session.phase() == Phase::signedOut(); }));
        QCOMPARE(session.error(), std::optional(SessionModel::sessionEndedText));
        QVERIFY(!state.store());
        QVERIFY(!secrets->contains(AuthClient::storageKey));
        QCOMPARE(auth.calls(QStringLiteral("/token"), QStringLiteral("refresh_token")).size(), 1);
        QTest::qWait(50);
        const qsizetype sent = backend.requests().size();
        m_desktop->clock.advance(std::chrono::minutes(5));
        QTest::qWait(50);
        QCOMPARE(backend.requests().size(), sent);
        qunsetenv("VELTO_AUTH_URL");
        qunsetenv("VELTO_AUTH_KEY");
        qunsetenv("VELTO_API_URL");
    }

    // An import sent in batches asks for a token before each one. Ada signs out and Bob signs in
    // while her first batch is under way: her later batches must not go out under his account.
    void sourceKeepsToItsAccount()
    {
        FakeAuthServer auth;
        auth.addUser(QStringLiteral("ada@example.com"), QStringLiteral("ada's password"));
        auth.addUser(QStringLiteral("bob@example.com"), QStringLiteral("bob's password"));
        FakeBackend backend;
        backend.otherwise(FakeBackend::Answer::json(R"({"added":1000,"skipped":0})"));
        qputenv("VELTO_AUTH_URL", auth.url().toEncoded());
        qputenv("VELTO_AUTH_KEY", auth.publicKey().toUtf8());
        qputenv("VELTO_API_URL", backend.url().toEncoded());
        SessionModel session(SessionModel::Services{std::make_shared<MemorySecretStore>()});
        QVERIFY(waitUntil([&] { return session.phase() == Phase::signedOut(); }));
        await(session.signIn(QStringLiteral("ada@example.com"), QStringLiteral("ada's password")));
        QVERIFY(session.phase().isSignedIn());
        const auto source = AppState::standardSources().live(session);

        backend.holdAnswers(true);
        QList<ImportPerson> people(2500);
        for (qsizetype i = 0; i < people.size(); ++i)
            people[i].linkedinUrl = QStringLiteral("https://www.linkedin.com/in/p%1").arg(i);
        const auto import = launch(
            source->importPeople(QStringLiteral("c1"), people, QStringLiteral("people.csv")));
        QVERIFY(backend.waitForRequests(1));
        session.signOut();
        QVERIFY(waitUntil([&] { return session.phase() == Phase::signedOut(); }));
        await(session.signIn(QStringLiteral("bob@example.com"), QStringLiteral("bob's password")));
        backend.holdAnswers(false);
        backend.releaseAnswers();

        QVERIFY(waitUntil([&] { return import->done; }));
        QVERIFY(import->error);
        QCOMPARE(import->error->status, 401);
        QCOMPARE(import->error->message, QStringLiteral("Your session ended. Sign in again."));
        QCOMPARE(backend.requests().size(), 1);
        qunsetenv("VELTO_AUTH_URL");
        qunsetenv("VELTO_AUTH_KEY");
        qunsetenv("VELTO_API_URL");
    }

private:
    std::unique_ptr<FakeDesktop> m_desktop;
    CountingNotifier m_notifier;
    std::unique_ptr<BuiltSources> m_sources;
    std::unique_ptr<SessionModel> m_session;
};

QTEST_MAIN(AppStateTest)
#include "tst_appstate.moc"
