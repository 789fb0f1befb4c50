// The campaigns screen inside the shell over the sample account: the shell and the screen
// share the open campaign both ways, and the list and "Competitor commenters" on each tab are
// drawn at the window's default size (saved as PNGs when VELTO_SCREENSHOTS names a folder).
#include "CampaignDetailView.h"
#include "CampaignsView.h"
#include "Deferred.h"
#include "HomeFixture.h"
#include "MainShell.h"
#include "Motion.h"
#include "PeriodChart.h"
#include "Preferences.h"
#include "SessionModel.h"
#include "ShellFixture.h"
#include "Updates.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace Home;

// Each test gets its own shell over a loaded sample account: init() builds the pieces from the
// desktop up to the shell, and cleanup() takes them down again. One test changes the open campaign
// from the shell's state and then from the screen, and checks that the other side follows. The
// other walks through the list and the tabs, waits until each has its content, and passes a
// rendering to keep(). The section is chosen before the shell is shown, so both tests start on the
// campaigns list.
class CampaignsShellTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::shared().setOverride(true);
        QApplication::setPalette(Theme::palette());
    }
    void init();
    void cleanup();

    void shellAndScreenShareTheOpenCampaign();
    void screenshots();

private:
    // Looked up afresh at each call, so no pointer to a replaced screen is kept. It is null when
    // the shell holds no campaigns screen.
    CampaignsView *view() const { return m_shell->findChild<CampaignsView *>(); }
    QImage shot(const QString &name)
    {
        settle();
        // The screen left behind goes at the event loop's next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A new QImage holds undefined pixels, so it is filled with the background before the
        // shell draws over it.
        QImage image(m_shell->size(), QImage::Format_RGB32);
        image.fill(Theme::bg());
        m_shell->render(&image);
        keep(image, name);
        return image;
    }

    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<Updates> m_updates;
    std::unique_ptr<SessionModel> m_session;
    std::unique_ptr<Account> m_account;
    std::unique_ptr<MainShell> m_shell;
};

void CampaignsShellTest::init()
{
    m_desktop = std::make_unique<FakeDesktop>();
    m_updates = std::make_unique<Updates>(Updates::Config{});
    m_session = makeSession();
    // Set before the shell is built, so the tour already counts as seen whenever the shell looks.
    Preferences::shared().setFlag(QStringLiteral("onboarding.welcomeTour.sample"), true);
    m_account = Account::sample();
    m_account->load(m_desktop->clock);
    Screens screens = Screens::standard();
    // Returning false says that no intro plays. The other screens stay the real ones.
    screens.intro
        = [](QWidget *, IntroMode, OrvaneStore &, bool, std::function<void()>) { return false; };
    m_shell = std::make_unique<MainShell>(*m_account->store, *m_session, screens, *m_updates);
    m_shell->resize(1400, 880);
    m_shell->state().setSection(AppSection::campaigns);
    m_shell->show();
    settle();
}

void CampaignsShellTest::cleanup()
{
    // The reverse of the order in init(): the shell goes first because it works with the store,
    // session and updates that are owned here.
    m_shell.reset();
    m_account.reset();
    m_session.reset();
    m_updates.reset();
    m_desktop.reset();
}

void CampaignsShellTest::shellAndScreenShareTheOpenCampaign()
{
    QVERIFY(view());
    QVERIFY(view()->showsList());
    m_shell->state().setOpenCampaign(QStringLiteral("c2"));
    QCOMPARE(view()->openID(), std::optional<QString>("c2"));
    QCOMPARE(view()->detail()->campaignID(), QStringLiteral("c2"));
    Q_EMIT view()->detail()->closeRequested();
    QCOMPARE(m_shell->state().openCampaign(), std::nullopt);
    // The other direction, with c1 rather than c2, so a value left from the first half cannot pass
    // the check.
    view()->setOpenID(QStringLiteral("c1"));
    QCOMPARE(m_shell->state().openCampaign(), std::optional<QString>("c1"));
    // The sidebar's way to the campaigns closes the open one.
    m_shell->state().go(AppSection::campaigns);
    QVERIFY(view()->showsList());
}

void CampaignsShellTest::screenshots()
{
    FakeClock &clock = m_desktop->clock;
    QVERIFY(runUntil(clock, [&] { return view()->chart()->summary().has_value(); }));
    shot(QStringLiteral("campaigns-list"));

    m_shell->state().setOpenCampaign(QStringLiteral("c1"));
    CampaignDetailView *detail = view()->detail();
    QVERIFY(detail);
    QTRY_VERIFY(detail->tabView());
    shot(QStringLiteral("campaign-steps"));

    detail->setTab(CampaignDetailView::Tab::people);
    // The tab view may be null while tabs change, so it is tested first. More than 40 child
    // widgets is taken as the sign that the people have been filled in.
    QVERIFY(runUntil(clock, [&] {
        return detail->tabView() && detail->tabView()->findChildren<QWidget *>().size() > 40;
    }));
    shot(QStringLiteral("campaign-people"));

    detail->setTab(CampaignDetailView::Tab::overview);
    QVERIFY(runUntil(clock, [&] { return detail->tabView() != nullptr; }));
    settle();
    shot(QStringLiteral("campaign-overview"));

    // An edit of the running campaign's steps: saved as unpublished changes, with the band.
    detail->setTab(CampaignDetailView::Tab::steps);
    QList<CampaignStep> edited = detail->steps();
    // Works on a copy of the steps, which must not be empty; nothing changes in the view until
    // setSteps().
    edited.removeLast();
    detail->setSteps(edited);
    // The store is read only after the autosave reports saved; before that the draft might not be
    // there yet.
    QVERIFY(runUntil(clock,
                     [&] { return detail->saveState().kind == StepAutosave::State::Kind::saved; }));
    QVERIFY(m_account->store->campaign(QStringLiteral("c1"))->draftSteps);
    shot(QStringLiteral("campaign-unpublished"));
}

QTEST_MAIN(CampaignsShellTest)
#include "tst_campaigns_shell.moc"
