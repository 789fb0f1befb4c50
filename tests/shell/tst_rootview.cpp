/*
 * Drives a RootView through the phases of a session and checks which page it shows, how it changes
 * pages and what is left after signing out. The tests act by setting the phase on the session; the
 * root view answers by swapping its page, and the app state by building or dropping the store
 * behind the shell. Each test shows the window and waits for the sign-in page before it sets
 * another phase. The sources and screens record what was built, so a needless rebuild shows up as
 * an extra entry.
 */
#include "CrossFade.h"
#include "MainShell.h"
#include "OrvaneStore.h"
#include "RootView.h"
#include "ShellFixture.h"
#include "Sidebar.h"
#include "StartingView.h"
#include "Updates.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace std::chrono_literals;

class RootViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Runs once for the whole class, unlike init(), so the two preferences below hold for
        // every test.
        resetSettings();
        Preferences::shared().setIntroStyle(QStringLiteral("off"));
        Preferences::shared().setFlag(QStringLiteral("onboarding.welcomeTour.sample"), true);
    }

    void init()
    {
        // Motion::shared() outlives a test and crossFade() changes its override, so the still
        // state is set again before each test.
        stillMotion();
        m_desktop = std::make_unique<FakeDesktop>();
        m_updates = std::make_unique<Updates>(Updates::Config{});
        m_sources = std::make_unique<BuiltSources>();
        m_app = std::make_unique<AppState>(m_sources->sources());
        m_session = std::make_unique<SessionModel>(
            SessionModel::Services{std::make_shared<MemorySecretStore>()});
        // m_screens is a plain member that lives across tests. Assigning a new one empties its
        // "made" list, and this must happen before screens() is handed to the root view.
        m_screens = RecordingScreens();
        m_root = std::make_unique<RootView>(*m_session, *m_app, m_screens.screens(), *m_updates);
        m_root->resize(1400, 880);
    }
    void cleanup()
    {
        // Takes things down in the exact reverse of init(): the root view goes first because it
        // was built on the session, the app state and the updates.
        m_root.reset();
        m_session.reset();
        m_app.reset();
        m_sources.reset();
        m_updates.reset();
        m_desktop.reset();
    }

    // The window follows the phase: the sky until the session settles, then the sign-in screen,
    // then the shell over the store built for the phase.
    void followsThePhase()
    {
        // No page is built until the window is shown.
        QCOMPARE(m_root->page(), RootView::Page::none);
        m_root->show();
        QCOMPARE(m_root->page(), RootView::Page::starting);
        QVERIFY(qobject_cast<StartingView *>(m_root->content()));
        QCOMPARE(m_app->owner(), std::optional(Phase::starting()));
        QVERIFY(waitUntil([this] { return m_root->page() == RootView::Page::signIn; }));
        QCOMPARE(m_screens.made, QStringList{"signIn"});
        // The shell's minimum width must not apply yet: the sign-in page may be narrower, and only
        // the shell raises the limit.
        QCOMPARE(m_root->minimumSizeHint().width() < MainShell::minimumShellSize.width(), true);

        m_session->setPhase(Phase::demo());
        QCOMPARE(m_root->page(), RootView::Page::shell);
        // Compares addresses: the shell must work on the app's own store, not on another one.
        QCOMPARE(&m_root->shell()->store(), m_app->store());
        QVERIFY(m_root->minimumSizeHint().width() >= MainShell::minimumShellSize.width());

        // The same phase again keeps the shell (and so its screen and state).
        MainShell *shell = m_root->shell();
        m_session->setPhase(Phase::demo());
        QCOMPARE(m_root->shell(), shell);
        // One entry means that neither the earlier phases nor the repeated demo phase built a
        // source.
        QCOMPARE(m_sources->kinds(), QStringList{"demo"});
    }

    // A change of screen cross-fades over 0.35 s; under reduce motion it is immediate.
    void crossFade_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce motion") << true;
    }
    void crossFade()
    {
        QFETCH(bool, reduced);
        // Replaces the state set by stillMotion() in init(), so that the row decides whether there
        // is motion.
        Motion::shared().setOverride(reduced);
        m_root->show();
        QVERIFY(waitUntil([this] { return m_root->page() == RootView::Page::signIn; }));
        // The change from the starting page to sign-in may have left a fade behind. Deleting it at
        // once makes sure that the one found below belongs to the change to the shell.
        qDeleteAll(m_root->findChildren<CrossFade *>());
        m_session->setPhase(Phase::demo());
        CrossFade *fade = m_root->findChild<CrossFade *>();
        QCOMPARE(fade != nullptr, !reduced);
        if (fade) {
            // Looked at right after the phase change, when the fade has hardly begun. The limit
            // below is far longer than the fade itself, which leaves room for a slow machine.
            QVERIFY(fade->opacity() > 0.9);
            QVERIFY(waitUntil([this] { return !m_root->findChild<CrossFade *>(); }, 2000));
        }
    }

    // Leaving from the account menu ends at the sign-in screen, and the store that was left
    // says nothing more to its source.
    void signOutFromAccountMenu_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("sample account")
            << QStringLiteral("demo") << QStringList{"Sample data",
                                                     "Open Velto on the web",
                                                     "Check for replies",
                                                     "Check for Updates…",
                                                     "",
                                                     "Leave sample data"};
        QTest::newRow("signed in")
            << QStringLiteral("signedIn:ada@example.com") << QStringList{"ada@example.com",
                                                                         "Open Velto on the web",
                                                                         "Check for replies",
                                                                         "Check for Updates…",
                                                                         "",
                                                                         "Sign out"};
    }
    void signOutFromAccountMenu()
    {
        QFETCH(QString, phase);
        QFETCH(QStringList, items);
        m_root->show();
        QVERIFY(waitUntil([this] { return m_root->page() == RootView::Page::signIn; }));
        m_session->setPhase(phaseNamed(phase));
        MainShell *shell = m_root->shell();
        QVERIFY(shell);
        QVERIFY(waitUntil([shell] { return shell->store().loaded(); }));

        QMenu *menu = shell->sidebar()->accountMenu();
        QStringList texts;
        for (QAction *action : menu->actions())
            texts.append(action->text());
        QCOMPARE(texts, items);
        // The first entry only names the account, so it cannot be chosen.
        QVERIFY(!menu->actions().constFirst()->isEnabled());

        // Taken before leaving, while the store is still there, so that its source can be
        // questioned afterwards.
        const auto source = m_sources->built.constLast().source;
        // In both rows the last entry is the one that leaves the account.
        menu->actions().constLast()->trigger();
        QVERIFY(waitUntil([this] { return m_root->page() == RootView::Page::signIn; }));
        QVERIFY(!m_app->store());
        // The sign-in screen is made anew: once at the start and once after leaving.
        QCOMPARE(m_screens.made.count(QStringLiteral("signIn")), 2);
        // Calls made up to this point are dropped, so only those after the sign-out count. Moving
        // the fake clock on by half an hour would bring out a timer on that clock that still polls
        // the source.
        source->clearCalls();
        m_desktop->clock.advance(30min);
        QCOMPARE(source->calls().size(), 0);
    }

private:
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<Updates> m_updates;
    std::unique_ptr<BuiltSources> m_sources;
    std::unique_ptr<AppState> m_app;
    std::unique_ptr<SessionModel> m_session;
    RecordingScreens m_screens;
    std::unique_ptr<RootView> m_root;
};

QTEST_MAIN(RootViewTest)
#include "tst_rootview.moc"
