// The onboarding over the sample account in the real shell, as "-onboarding" and
// "-onboarding -connected" open it: every way through its pages ends on the app's screens,
// creating a first campaign included. With VELTO_SCREENSHOTS set, each page is kept.
#include "BlueButton.h"
#include "ConnectStep.h"
#include "DemoSource.h"
#include "FirstCampaignStep.h"
#include "GhostButton.h"
#include "HomeFixture.h"
#include "MainShell.h"
#include "NewCampaignSheet.h"
#include "OnboardingView.h"
#include "OrvaneStore.h"
#include "PeoplePicker.h"
#include "ScheduleStep.h"
#include "ShellFixture.h"
#include "StartPage.h"
#include "TemplateLibrary.h"
#include "TourStep.h"
#include "Updates.h"

#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// "?" stands for a shell that claims to show onboarding while its page is not an OnboardingView.
// It matches no expected step, so the comparison fails with a readable value instead of a crash on
// a null pointer.
QString shown(const MainShell &shell)
{
    if (!shell.showsOnboarding())
        return QStringLiteral("none");
    const auto *view = qobject_cast<const OnboardingView *>(shell.onboardingPage());
    return view ? OnboardingSteps::rawValue(view->step()) : QStringLiteral("?");
}

// Gives the current step's widget as Page, or null when the onboarding is gone or another step is
// on view. The "skip" action uses that null to tell two pages apart; callers that dereference the
// result at once must already know which step is showing.
template <typename Page> Page *page(const MainShell &shell)
{
    const auto *view = qobject_cast<const OnboardingView *>(shell.onboardingPage());
    return view ? qobject_cast<Page *>(view->stepView()) : nullptr;
}

} // namespace

// QTest runs the private slots, feeding walkThrough() one row of walkThrough_data() at a time.
// Each test builds its own desktop, session, store and shell as locals, so only the shared
// preferences pass from one test to the next, and init() sets those again. createCampaign() sits
// outside the slots so that QTest does not run it as a test.
class OnboardingShellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode moves the standard paths to separate test locations, so it has to come before
        // anything that reads or writes settings.
        QStandardPaths::setTestModeEnabled(true);
        stillMotion();
        QApplication::setPalette(Theme::palette());
    }
    void init()
    {
        resetSettings();
        // These follow resetSettings() so that the reset cannot undo them. QTest calls init()
        // before every data row, not just once for each test function.
        Preferences::shared().setIntroStyle(QStringLiteral("off"));
        Preferences::shared().setFlag(QStringLiteral("onboarding.welcomeTour.sample"), true);
    }

    // Each row: the sample account's flags, what the user does on each page in turn, and the
    // page shown before each action ("none" once the app's screens are back).
    void walkThrough_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("actions");
        // Holds one entry more than "actions": steps[i] is the page before actions[i], and the
        // last entry is the page after all of them.
        QTest::addColumn<QStringList>("steps");
        const QStringList onboarding{"-onboarding"};
        const QStringList connected{"-onboarding", "-connected"};
        // "wait" stays on the connect page, hence "connect" twice. Here creating the campaign ends
        // the onboarding directly, while in the connected row the tour still follows.
        QTest::newRow("skip connect, create a campaign")
            << onboarding << QStringList{"wait", "skip", "create"}
            << QStringList{"connect", "connect", "firstCampaign", "none"};
        // "allow" leaves the user on the tour page, so "tour" is listed twice: before the press
        // and after it.
        QTest::newRow("skip connect, skip first")
            << onboarding << QStringList{"skip", "skip", "allow", "open"}
            << QStringList{"connect", "firstCampaign", "tour", "tour", "none"};
        // Connecting in the browser moves the page on by itself, with no press.
        QTest::newRow("connect in the browser, hours, skip first")
            << onboarding << QStringList{"browser", "save", "skip", "open"}
            << QStringList{"connect", "schedule", "firstCampaign", "tour", "none"};
        QTest::newRow("connected: hours, campaign, last page")
            << connected << QStringList{"save", "create", "allow", "open"}
            << QStringList{"schedule", "firstCampaign", "tour", "tour", "none"};
    }
    void walkThrough()
    {
        QFETCH(QStringList, flags);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, steps);
        // Rows with different flags pass through pages of the same name, and the prefix keeps
        // their pictures apart.
        const QString prefix = flags.contains(u"-connected") ? QStringLiteral("connected-")
                                                             : QStringLiteral("onboarding-");
        FakeDesktop desktop;
        Updates updates(Updates::Config{});
        // Session, store and updates are declared before the shell that is built on them, so they
        // are destroyed after it. The demo phase is set before the shell is made.
        auto session = makeSession();
        session->setPhase(Phase::demo());
        OrvaneStore store(std::make_shared<DemoSource>(flags), true);
        MainShell shell(store, *session, Screens::standard(), updates);
        Home::finish(desktop.clock, store.refresh(false));
        shell.resize(1280, 820);
        shell.show();
        Home::settle();

        for (qsizetype i = 0; i < actions.size(); ++i) {
            const QString &action = actions[i];
            QCOMPARE(shown(shell), steps[i]);
            Home::settle();
            // After "allow" the step's name is unchanged, so the name alone would skip the
            // picture. In the connected row at i = 3, steps[3] and steps[2] are both "tour", but
            // actions[2] is "allow", so "connected-tour-allowed" is kept as well.
            const bool allowed = i > 0 && actions[i - 1] == u"allow";
            if (i == 0 || steps[i] != steps[i - 1] || allowed)
                Home::keep(shell.grab().toImage(),
                           prefix + steps[i] + (allowed ? QStringLiteral("-allowed") : QString()));
            if (action == u"wait") {
                // Goes only as far as the store waiting for LinkedIn and does not finish the
                // connection; the row's next action then skips from this waiting state.
                const auto started = launch(
                    store.startLinkedinConnect(QUrl(QStringLiteral("https://example.com/li"))));
                QVERIFY(Home::runUntil(desktop.clock, [&] { return store.awaitingLinkedin(); }));
                QVERIFY(page<ConnectStep>(shell)->waitingLine()->isVisible());
                Home::settle();
                Home::keep(shell.grab().toImage(), prefix + QStringLiteral("connect-waiting"));
                Q_UNUSED(started)
            } else if (action == u"browser") {
                // This local hides the page<>() helper for the rest of the branch. Its value is
                // read only after done and ok() have been checked.
                const auto page = launch(store.source()->connectLinkedin(QStringLiteral("UTC")));
                QVERIFY(Home::runUntil(desktop.clock, [&] { return page->done; }));
                QVERIFY(page->ok());
                const auto started = launch(store.startLinkedinConnect(*page->value));
                // Nothing is clicked here: the test runs the clock until the step is no longer
                // "connect".
                QVERIFY(Home::runUntil(
                    desktop.clock, [&] { return shown(shell) != steps[i]; }, 600));
                Q_UNUSED(started)
            } else if (action == u"skip") {
                // Both the connect page and the first campaign page have a skip button. The rows
                // use "skip" on these two pages only, so a null ConnectStep means the other one.
                if (auto *connect = page<ConnectStep>(shell))
                    connect->skipButton()->click();
                else
                    page<FirstCampaignStep>(shell)->skipButton()->click();
            } else if (action == u"save") {
                page<ScheduleStep>(shell)->saveButton()->click();
                QVERIFY(Home::runUntil(desktop.clock, [&] { return shown(shell) != steps[i]; }));
            } else if (action == u"create") {
                createCampaign(shell, desktop.clock, prefix);
            } else if (action == u"allow") {
                page<TourStep>(shell)->allowButton()->click();
                // The step does not change here, so the wait is on the page's notification state
                // instead of on shown().
                QVERIFY(waitUntil([&] {
                    return page<TourStep>(shell)->notifications() == TourStep::Notifications::on;
                }));
            } else if (action == u"open") {
                page<TourStep>(shell)->openButton()->click();
            }
            // "skip" and "open" do not wait for a result themselves, so this is their only pause
            // before the next page check.
            Home::settle();
        }
        // The loop compares one step for each action, which leaves the last entry to be checked
        // here. Finishing the onboarding must also leave the store on the sample data.
        QCOMPARE(shown(shell), steps.last());
        QVERIFY(!shell.onboardingPage());
        QVERIFY(store.isDemo());
    }

    // "Leave sample data" ends the session, through the shell's own session object.
    void leaveSampleData()
    {
        FakeDesktop desktop;
        Updates updates(Updates::Config{});
        auto session = makeSession();
        session->setPhase(Phase::demo());
        OrvaneStore store(std::make_shared<DemoSource>(QStringList{"-onboarding"}), true);
        MainShell shell(store, *session, Screens::standard(), updates);
        Home::finish(desktop.clock, store.refresh(false));
        shell.show();
        auto *view = qobject_cast<OnboardingView *>(shell.onboardingPage());
        QVERIFY(view);
        QCOMPARE(view->signOutButton()->text(), QStringLiteral("Leave sample data"));
        view->signOutButton()->click();
        // The phase is waited for, not compared straight after the click, so signing out may
        // finish later.
        QVERIFY(waitUntil([&] { return session->phase().kind() == Phase::Kind::signedOut; }));
    }

private:
    // Through the sheet as a user goes: a playbook, its steps, people later, saved as a draft.
    void createCampaign(MainShell &shell, FakeClock &clock, const QString &prefix)
    {
        // Must be called while the first campaign step is on view; otherwise the page is null and
        // the check stops the helper.
        auto *first = page<FirstCampaignStep>(shell);
        QVERIFY(first);
        first->createButton()->click();
        // The sheet is destroyed after it closes. The QPointer then turns null, which the waits at
        // the end rely on.
        QPointer<NewCampaignSheet> sheet = first->sheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        const TemplateLibrary::Playbook &playbook = TemplateLibrary::shared().playbooks.first();
        // The sheet builds its pages a moment after it opens.
        QVERIFY(waitUntil([&] { return sheet->start() != nullptr; }));
        sheet->start()->pickCard(playbook.id);
        sheet->advance();
        sheet->advance();
        // The people picker may not exist yet after the second advance, so it is awaited before
        // use.
        QVERIFY(waitUntil([&] { return sheet->picker() != nullptr; }));
        sheet->picker()->setSource(PeoplePicker::Source::later);
        sheet->advance();
        QCOMPARE(sheet->page(), int(NewCampaignSheet::launchPage));
        Home::settle();
        Home::keep(sheet->grab().toImage(), prefix + QStringLiteral("firstCampaign-sheet"));
        sheet->draftButton()->click();
        // isNull() is tested first because the sheet may already be gone, and isVisible() must not
        // be called through a null pointer.
        QVERIFY(Home::runUntil(clock, [&] { return sheet.isNull() || !sheet->isVisible(); }));
        // Expects exactly one campaign, so the sample account has to start with none under these
        // flags.
        QVERIFY(waitUntil([&] { return shell.store().campaigns().size() == 1; }));
        QVERIFY(waitUntil([&] { return sheet.isNull(); }));
    }
};

QTEST_MAIN(OnboardingShellTest)
#include "tst_onboarding_shell.moc"
