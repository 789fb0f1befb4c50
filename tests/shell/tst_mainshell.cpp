#include "AppBus.h"
#include "Commands.h"
#include "CrossFade.h"
#include "MainShell.h"
#include "Navigation.h"
#include "OrvaneStore.h"
#include "Preferences.h"
#include "RootView.h"
#include "Samples.h"
#include "ShellFixture.h"
#include "Sidebar.h"
#include "SupportChat.h"
#include "Updates.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Samples;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const APIError down(503, std::nullopt, QStringLiteral("The service is down."));

QString stepName(const std::optional<OnboardingStep> &step)
{
    return step ? OnboardingSteps::rawValue(*step) : QStringLiteral("none");
}

QString modeName(const std::optional<IntroMode> &mode)
{
    if (!mode)
        return QStringLiteral("none");
    return *mode == IntroMode::full ? QStringLiteral("full") : QStringLiteral("short");
}

} // namespace

class MainShellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        stillMotion();
    }

    void init()
    {
        resetSettings();
        m_desktop = std::make_unique<FakeDesktop>();
        m_updates = std::make_unique<Updates>(Updates::Config{});
        m_session = makeSession();
        m_session->setPhase(Phase::demo());
        m_source = std::make_shared<ScriptedSource>();
        m_source->answer("inbox", page({conversation("i1"), conversation("i2", 2)}));
        m_source->answer("campaigns",
                         QList<Campaign>{campaign("c1", "Founders", "active"),
                                         campaign("c2", "Agencies", "paused")});
        m_source->answer("status", linkedin());
        m_screens = RecordingScreens();
        // No intro and no tour unless a test asks for them.
        Preferences::shared().setIntroStyle(QStringLiteral("off"));
        Preferences::shared().setFlag(QStringLiteral("onboarding.welcomeTour.sample"), true);
    }
    void cleanup()
    {
        m_shell.reset();
        m_store.reset();
        m_source.reset();
        m_session.reset();
        m_updates.reset();
        m_desktop.reset();
    }

    // startSection: only the exact raw values of the inbox and the campaigns count.
    void startSection_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("screen");
        QTest::newRow("nothing stored") << std::optional<QString>() << QStringLiteral("home");
        QTest::newRow("inbox") << std::optional(QStringLiteral("inbox")) << QStringLiteral("inbox");
        QTest::newRow("campaigns")
            << std::optional(QStringLiteral("campaigns")) << QStringLiteral("campaigns");
        QTest::newRow("today") << std::optional(QStringLiteral("today")) << QStringLiteral("home");
        QTest::newRow("other letter case")
            << std::optional(QStringLiteral("Inbox")) << QStringLiteral("home");
        QTest::newRow("surrounding space")
            << std::optional(QStringLiteral(" inbox")) << QStringLiteral("home");
        QTest::newRow("empty text") << std::optional(QString()) << QStringLiteral("home");
    }
    void startSection()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, screen);
        if (stored)
            Preferences::shared().setValue(Preferences::startSectionKey, *stored);
        makeShell();
        QCOMPARE(m_screens.made, QStringList{screen});
    }

    // introStyle and the 20-hour rule of "auto"; exactly 72,000 s is still the short intro.
    void introMode_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("justSignedIn");
        QTest::addColumn<double>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("auto, 71,999 s ago") << "auto" << false << 71'999.0 << "short";
        QTest::newRow("auto, exactly 72,000 s ago") << "auto" << false << 72'000.0 << "short";
        QTest::newRow("auto, 72,001 s ago") << "auto" << false << 72'001.0 << "full";
        QTest::newRow("auto, just signed in") << "auto" << true << 10.0 << "full";
        QTest::newRow("auto, never played") << "auto" << false << -1.0 << "full";
        QTest::newRow("full") << "full" << false << 10.0 << "full";
        QTest::newRow("off, just signed in") << "off" << true << 10.0 << "none";
        QTest::newRow("unexpected text acts as auto") << "loud" << false << 10.0 << "short";
    }
    void introMode()
    {
        QFETCH(QString, style);
        QFETCH(bool, justSignedIn);
        QFETCH(double, secondsAgo);
        QFETCH(QString, expected);
        const double now = 1'750'000'000;
        const double last = secondsAgo < 0 ? 0 : now - secondsAgo;
        QCOMPARE(modeName(MainShell::introMode(style, justSignedIn, last, now)), expected);
    }

    // The intro plays once per shell; a full one records when it finished and both end the
    // "just signed in" state, after which the tour can follow.
    void introFinishes_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("recordsTime");
        QTest::newRow("full") << "full" << true;
        QTest::newRow("short") << "auto" << false;
    }
    void introFinishes()
    {
        QFETCH(QString, style);
        QFETCH(bool, recordsTime);
        Preferences::shared().setIntroStyle(style);
        Preferences::shared().setLastFullIntro(
            double(m_desktop->clock.now().toSecsSinceEpoch() - 3600));
        const double before = Preferences::shared().lastFullIntro();
        m_session->setJustSignedIn(false);
        makeShell();
        m_shell->show();
        QVERIFY(waitUntil([this] { return m_shell->introShown(); }));
        QCOMPARE(m_screens.intros.size(), 1);
        QVERIFY(!m_shell->introDone());

        m_session->setJustSignedIn(true);
        m_desktop->clock.advance(5s);
        m_screens.finishIntro();
        QVERIFY(m_shell->introDone());
        QVERIFY(!m_session->justSignedIn());
        const double expected
            = recordsTime ? double(m_desktop->clock.now().toMSecsSinceEpoch()) / 1000 : before;
        QCOMPARE(Preferences::shared().lastFullIntro(), expected);

        m_shell->hide();
        m_shell->show();
        QTest::qWait(10);
        QCOMPARE(m_screens.intros.size(), 1);
    }

    // What the intro opens onto is the page that stays: a new account once saw Home with its
    // figures through the opening intro for the 0.3 s of a cross-fade, before the onboarding
    // replaced it. Until the first refresh tells, nothing is shown under the intro, and what
    // it tells is shown at once, with nothing fading away beneath the intro.
    // Held under the intro, the sidebar and the screen are made after the first frame; they
    // still come before what the shell made after them (the support corner) in the focus order.
    void pageMadeUnderTheIntroKeepsItsFocusOrder()
    {
        Preferences::shared().setIntroStyle(QStringLiteral("full"));
        Screens screens = m_screens.screens();
        screens.supportCorner = [](SupportChat &, QWidget *parent) -> QWidget * {
            auto *button = new QPushButton(QStringLiteral("support"), parent);
            button->setObjectName(QStringLiteral("support"));
            return button;
        };
        m_store = std::make_unique<OrvaneStore>(m_source, true);
        m_shell = std::make_unique<MainShell>(*m_store, *m_session, screens, *m_updates);
        m_shell->resize(MainShell::minimumShellSize);
        QVERIFY(!m_shell->sidebar());
        m_shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_shell.get()));
        QVERIFY(waitUntil([this] { return m_shell->sidebar() != nullptr; }));
        QStringList order;
        QWidget *top = m_shell->window();
        for (QWidget *w = top->nextInFocusChain(); w != top; w = w->nextInFocusChain()) {
            if (w->focusPolicy() == Qt::NoFocus)
                continue;
            order << (w->objectName() == u"support"             ? QStringLiteral("support")
                          : m_shell->sidebar()->isAncestorOf(w) ? QStringLiteral("sidebar")
                                                                : QStringLiteral("other"));
        }
        QVERIFY(order.contains(QStringLiteral("sidebar")));
        QCOMPARE(order.constLast(), QStringLiteral("support"));
    }

    void pageUnderTheIntroStays_data()
    {
        QTest::addColumn<bool>("newAccount");
        QTest::addColumn<bool>("loadsUnderTheIntro");
        QTest::newRow("new account, known under the intro") << true << true;
        QTest::newRow("existing account, known under the intro") << false << true;
        QTest::newRow("new account, known after the intro") << true << false;
        QTest::newRow("existing account, known after the intro") << false << false;
    }
    void pageUnderTheIntroStays()
    {
        QFETCH(bool, newAccount);
        QFETCH(bool, loadsUnderTheIntro);
        if (newAccount)
            m_source->answer("campaigns", QList<Campaign>{});
        Preferences::shared().setIntroStyle(QStringLiteral("full"));
        Motion::shared().setOverride(false);
        const auto still = qScopeGuard([] { stillMotion(); });
        makeShell();
        m_shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_shell.get()));
        QVERIFY(waitUntil([this] { return m_shell->introShown(); }));
        QVERIFY(!m_shell->showsApp());
        QVERIFY(!m_shell->showsOnboarding());

        const auto fades = [this] { return m_shell->findChildren<CrossFade *>().size(); };
        if (!loadsUnderTheIntro)
            m_screens.finishIntro();
        m_store->start();
        QVERIFY(waitUntil([this] { return m_store->loaded(); }));
        QCOMPARE(m_shell->showsOnboarding(), newAccount);
        QCOMPARE(m_shell->showsApp(), !newAccount);
        QCOMPARE(fades() > 0, !loadsUnderTheIntro);
        if (loadsUnderTheIntro)
            m_screens.finishIntro();
        QCOMPARE(m_shell->showsOnboarding(), newAccount);
        QCOMPARE(m_shell->showsApp(), !newAccount);
        QCOMPARE(m_screens.made.contains(u"onboarding:schedule"_qs), newAccount);
    }

    // The tour opens 0.35 s after the intro for an account that has not seen it, and closing
    // it marks it seen for that account only; "Show the Tour" opens it regardless.
    void tourOpensOnceAfterIntro()
    {
        Preferences::shared().setFlag(QStringLiteral("onboarding.welcomeTour.sample"), false);
        makeShell();
        m_store->start();
        QVERIFY(waitUntil([this] { return m_store->loaded(); }));
        m_shell->show();
        QVERIFY(waitUntil([this] { return m_shell->introDone(); }));
        m_desktop->clock.advance(349ms);
        QVERIFY(!m_shell->tourOpen());
        m_desktop->clock.advance(1ms);
        QVERIFY(m_shell->tourOpen());

        m_screens.finishTour();
        QVERIFY(!m_shell->tourOpen());
        // A later change of the onboarding facts does not bring a closed tour back.
        m_store->setStatus(linkedin());
        m_desktop->clock.advance(1s);
        QVERIFY(!m_shell->tourOpen());
        QVERIFY(Preferences::shared().flag(QStringLiteral("onboarding.welcomeTour.sample")));
        QVERIFY(!Preferences::shared().flag(QStringLiteral("onboarding.welcomeTour.a@x.io")));

        Q_EMIT AppBus::shared().showTour();
        QVERIFY(m_shell->tourOpen());
    }

    // The tour opens only over the app itself. Due before the first refresh has told whether
    // the onboarding comes first, it waits for that answer; it never opens over the onboarding,
    // and one that begins while the tour is on its way puts the tour off until it ends.
    void tourWaitsForTheOnboarding_data()
    {
        QTest::addColumn<bool>("onboardingDue");
        QTest::addColumn<bool>("onboardingMeanwhile");
        QTest::newRow("no onboarding") << false << false;
        QTest::newRow("onboarding first") << true << false;
        QTest::newRow("onboarding begins meanwhile") << false << true;
    }
    void tourWaitsForTheOnboarding()
    {
        QFETCH(bool, onboardingDue);
        QFETCH(bool, onboardingMeanwhile);
        Preferences::shared().setFlag(QStringLiteral("onboarding.welcomeTour.sample"), false);
        if (onboardingDue)
            m_source->answer("campaigns", QList<Campaign>{});
        makeShell();
        m_shell->show();
        QVERIFY(waitUntil([this] { return m_shell->introDone(); }));
        m_desktop->clock.advance(1s);
        QVERIFY(!m_shell->tourOpen());

        m_store->start();
        QVERIFY(waitUntil([this] { return m_store->loaded(); }));
        QCOMPARE(m_shell->showsOnboarding(), onboardingDue);
        m_desktop->clock.advance(100ms);
        if (onboardingMeanwhile) {
            m_store->setStatus(linkedin(QStringLiteral("ok"), false));
            QVERIFY(m_shell->showsOnboarding());
        }
        m_desktop->clock.advance(249ms);
        QVERIFY(!m_shell->tourOpen());
        m_desktop->clock.advance(1ms);
        QCOMPARE(m_shell->tourOpen(), !onboardingDue && !onboardingMeanwhile);
        if (m_shell->tourOpen())
            return;

        // Once the onboarding is over the tour follows it.
        m_desktop->clock.advance(5s);
        QVERIFY(!m_shell->tourOpen());
        if (onboardingMeanwhile)
            m_store->setStatus(linkedin());
        for (const char *flag : {"schedule", "skipFirst", "tour"})
            Preferences::shared().setFlag(QStringLiteral("onboarding.%1.sample").arg(flag), true);
        QVERIFY(!m_shell->showsOnboarding());
        m_desktop->clock.advance(350ms);
        QVERIFY(m_shell->tourOpen());
    }

    // Nothing of the onboarding shows before the campaigns and the LinkedIn status have each
    // loaded once: an existing account whose campaigns failed to load must not be sent to the
    // sending-hours step, where saving would overwrite its real schedule.
    void onboardingWaitsForLoads_data()
    {
        QTest::addColumn<bool>("campaignsFail");
        QTest::addColumn<bool>("statusFails");
        QTest::addColumn<QString>("afterFirst");
        QTest::addColumn<QString>("afterSecond");
        QTest::newRow("both loaded, no campaigns") << false << false << "schedule"
                                                   << "schedule";
        QTest::newRow("campaigns failed, then three") << true << false << "none"
                                                      << "none";
        QTest::newRow("status failed, no campaigns") << false << true << "none"
                                                     << "schedule";
    }
    void onboardingWaitsForLoads()
    {
        QFETCH(bool, campaignsFail);
        QFETCH(bool, statusFails);
        QFETCH(QString, afterFirst);
        QFETCH(QString, afterSecond);
        const QList<Campaign> three{campaign("c1"), campaign("c2"), campaign("c3")};
        if (campaignsFail) {
            m_source->failOnce("campaigns", down);
            m_source->answer("campaigns", three);
        } else {
            m_source->answer("campaigns", QList<Campaign>{});
        }
        if (statusFails)
            m_source->failOnce("status", down);

        makeShell();
        m_shell->show();
        m_store->start();
        QVERIFY(waitUntil([this] { return m_store->loaded(); }));
        QCOMPARE(stepName(m_shell->onboardingStep()), afterFirst);
        QCOMPARE(m_shell->showsOnboarding(), afterFirst != u"none");
        m_desktop->clock.advance(61s);
        QVERIFY(waitUntil([this] { return !m_store->refreshing(); }));
        QCOMPARE(stepName(m_shell->onboardingStep()), afterSecond);
    }

    // The support chat learns the page: the section's raw value, or "onboarding".
    void supportPage()
    {
        m_source->answer("campaigns", QList<Campaign>{});
        makeShell();
        m_shell->show();
        QCOMPARE(m_store->support().page(), std::optional(QStringLiteral("today")));
        m_shell->state().setSection(AppSection::inbox);
        QCOMPARE(m_store->support().page(), std::optional(QStringLiteral("inbox")));
        m_store->start();
        QVERIFY(waitUntil([this] { return m_shell->showsOnboarding(); }));
        QCOMPARE(m_store->support().page(), std::optional(QStringLiteral("onboarding")));
        QCOMPARE(m_screens.made.constLast(), QStringLiteral("onboarding:schedule"));
    }

    // The bus messages: a known section switches, anything else is ignored; a conversation
    // opens in the inbox with its unread count cleared.
    void navigationMessages()
    {
        makeShell();
        m_store->start();
        QVERIFY(waitUntil([this] { return m_store->loaded(); }));
        ShellState &state = m_shell->state();

        Q_EMIT AppBus::shared().showSection(QStringLiteral("campaigns"));
        QCOMPARE(state.section(), AppSection::campaigns);
        Q_EMIT AppBus::shared().showSection(QStringLiteral("Inbox"));
        QCOMPARE(state.section(), AppSection::campaigns);

        state.setOpenCampaign(QStringLiteral("c1"));
        Q_EMIT AppBus::shared().showSection(QStringLiteral("campaigns"));
        QCOMPARE(state.openCampaign(), std::optional(QStringLiteral("c1")));
        m_shell->sidebar()->campaignsRow()->click();
        QCOMPARE(state.openCampaign(), std::optional<QString>());

        Q_EMIT AppBus::shared().openConversation(QStringLiteral("i2"));
        QCOMPARE(state.section(), AppSection::inbox);
        QCOMPARE(m_store->selectedID(), std::optional(QStringLiteral("i2")));
        QCOMPARE(m_store->unreadCount(), 0);
        QCOMPARE(m_shell->sidebar()->inboxRow()->count(), 0);

        state.setSection(AppSection::today);
        Q_EMIT AppBus::shared().openConversation(QString());
        QCOMPARE(state.section(), AppSection::inbox);
        QCOMPARE(m_store->selectedID(), std::optional(QStringLiteral("i2")));
        QCOMPARE(m_screens.made, (QStringList{"home", "campaigns", "inbox", "home", "inbox"}));
    }

    // Clicking a notification brings the window forward and opens what it is about: a reply its
    // conversation, the reconnect warning the LinkedIn connection, a support answer the panel.
    void notificationsOpenWhatTheyAreAbout_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("supportOpen");
        QTest::addColumn<QString>("opened");
        QTest::newRow("reply") << "reply-i2" << false << "conversation i2";
        QTest::newRow("reconnect") << "reconnect" << false << "LinkedIn sign-in";
        QTest::newRow("support answer") << "support-t1" << false << "support panel";
        QTest::newRow("support answer, panel open") << "support-t1" << true << "nothing";
    }
    void notificationsOpenWhatTheyAreAbout()
    {
        QFETCH(QString, identifier);
        QFETCH(bool, supportOpen);
        QFETCH(QString, opened);
        makeShell();
        m_store->start();
        QVERIFY(waitUntil([this] { return m_store->loaded(); }));
        m_store->support().setOpen(supportOpen);
        QSignalSpy conversations(&AppBus::shared(), &AppBus::openConversation);
        QSignalSpy support(&AppBus::shared(), &AppBus::openSupport);
        m_shell->hide();

        m_desktop->notifier.click(identifier);
        QVERIFY(m_shell->isVisible());
        QStringList seen;
        if (!conversations.isEmpty())
            seen << QStringLiteral("conversation ") + conversations.first().first().toString();
        if (m_store->linkedinSignIn())
            seen << QStringLiteral("LinkedIn sign-in");
        if (!support.isEmpty())
            seen << QStringLiteral("support panel");
        QCOMPARE(seen.join(u", "), opened == u"nothing" ? QString() : opened);
        if (identifier.startsWith(u"reply-")) {
            QCOMPARE(m_shell->state().section(), AppSection::inbox);
            QCOMPARE(m_store->selectedID(), std::optional(QStringLiteral("i2")));
        } else {
            QCOMPARE(m_shell->state().section(), AppSection::today);
        }
    }

    // "velto.newCampaign" comes 0.15 s after the switch to the campaigns, so that the list
    // exists to hear it: from the menu command and from the sidebar's plus, which also closes
    // an open campaign.
    void newCampaignAfterSwitch_data()
    {
        QTest::addColumn<bool>("fromSidebar");
        QTest::newRow("New Campaign command") << false;
        QTest::newRow("sidebar plus") << true;
    }
    void newCampaignAfterSwitch()
    {
        QFETCH(bool, fromSidebar);
        makeShell();
        BuiltSources sources;
        AppState app(sources.sources());
        app.sync(*m_session);
        Commands commands(app, *m_updates);
        m_shell->state().setSection(AppSection::campaigns);
        m_shell->state().setOpenCampaign(QStringLiteral("c1"));
        m_shell->state().setSection(AppSection::today);

        QStringList heard;
        QObject listener; // the connections end with this test, also when it fails
        connect(&AppBus::shared(), &AppBus::newCampaign, &listener,
                [&] { heard.append(QStringLiteral("newCampaign")); });
        connect(&m_shell->state(), &ShellState::sectionChanged, &listener,
                [&](AppSection section) { heard.append(AppSections::rawValue(section)); });
        if (fromSidebar)
            m_shell->sidebar()->plusButton()->click();
        else
            commands.newCampaign->trigger();
        QCOMPARE(heard, QStringList{"campaigns"});
        QCOMPARE(m_shell->state().openCampaign().has_value(), !fromSidebar);
        m_desktop->clock.advance(149ms);
        QCOMPARE(heard, QStringList{"campaigns"});
        m_desktop->clock.advance(1ms);
        QCOMPARE(heard, (QStringList{"campaigns", "newCampaign"}));
    }

    // The LinkedIn sheet follows the store's request both ways.
    void linkedinSheet()
    {
        makeShell();
        m_shell->show();
        m_store->setLinkedinSignIn(true);
        QVERIFY(m_screens.sheet);
        QVERIFY(m_screens.sheet->isVisible());
        m_screens.sheet->reject();
        QVERIFY(!m_store->linkedinSignIn());
        QVERIFY(waitUntil([this] { return m_screens.sheet.isNull(); }, 1000));

        m_store->setLinkedinSignIn(true);
        QVERIFY(m_screens.sheet);
        m_store->setLinkedinSignIn(false);
        QVERIFY(waitUntil([this] { return m_screens.sheet.isNull(); }, 1000));
        QVERIFY(!m_shell->linkedinSheet());
    }

private:
    void makeShell()
    {
        m_store = std::make_unique<OrvaneStore>(m_source, true);
        m_shell
            = std::make_unique<MainShell>(*m_store, *m_session, m_screens.screens(), *m_updates);
        m_shell->resize(MainShell::minimumShellSize);
    }

    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<Updates> m_updates;
    std::unique_ptr<SessionModel> m_session;
    std::shared_ptr<ScriptedSource> m_source;
    std::unique_ptr<OrvaneStore> m_store;
    RecordingScreens m_screens;
    std::unique_ptr<MainShell> m_shell;
};

QTEST_MAIN(MainShellTest)
#include "tst_mainshell.moc"
