// The campaign screen: its run control, the save that comes before every start, pause and
// publish, discard, the unpublished-changes band, renaming, duplicating and deleting, and the
// working list of steps (loaded once, kept by the store's autosave across visits).
#include "CampaignDetailView.h"

#include "AddPeopleSheet.h"
#include "BlueButton.h"
#include "DraftBar.h"
#include "GhostButton.h"
#include "HomeFixture.h"
#include "Motion.h"
#include "Notice.h"
#include "PeoplePicker.h"
#include "Samples.h"
#include "SaveIndicator.h"
#include "Spinner.h"
#include "StepBuilder.h"
#include "TabStrip.h"
#include "Text.h"
#include "TextView.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Home;
using Kind = StepAutosave::State::Kind;

namespace {

// The failure shared by these tests. Its message is the exact text expected in the action error
// or, for a failed save, after "Not saved: ".
const APIError down(503, std::nullopt, QStringLiteral("The service is down."));
const QString c1 = QStringLiteral("c1");

QList<CampaignStep> steps(const QString &text)
{
    return Samples::sequence(text);
}

// Two connection requests: blocking.
QList<CampaignStep> blocking()
{
    // The generated sequence must have at least two entries, since the one at index 1 is turned
    // into an invite. Its body is reset so that no message text is left on it.
    QList<CampaignStep> list = steps("x");
    list[1].type = StepType::invite;
    list[1].body.reset();
    return list;
}

// Reduces a sequence to its message text, so a test can tell "live", "draft" and "edited" lists
// apart by one word instead of comparing whole steps.
QString bodyOf(const QList<CampaignStep> &list)
{
    return Samples::messageText(list);
}

// Builds campaign c1 in a given state. An empty draft means there are no unpublished changes;
// passing both lists with different texts lets a test see which of the two the screen took.
Campaign campaign(const QString &status, qint64 people = 5,
                  QList<CampaignStep> live = steps("live"),
                  std::optional<QList<CampaignStep>> draft = std::nullopt)
{
    Campaign value = Samples::campaign(c1, QStringLiteral("Founders"), status);
    value.counts.total = people;
    value.steps = live;
    value.draftSteps = draft;
    return value;
}

// Lists the calls in the order they were made, leaving out the four reads named here, so that a
// reload in between does not disturb a check such as "updateCampaign, then setRunning".
QStringList operationsOf(const ScriptedSource &source)
{
    QStringList out;
    for (const auto &call : source.calls()) {
        if (call.operation != u"campaigns" && call.operation != u"inbox"
            && call.operation != u"status" && call.operation != u"summary")
            out.append(call.operation);
    }
    return out;
}

} // namespace

// Drives a real CampaignDetailView and store over a scripted source and a fake clock. A typical
// test opens the screen on one campaign, scripts the answers, acts, moves the clock and then
// checks three places: the calls the source received, the campaign the store holds, and what the
// screen shows. Time passes for the autosave when advance() or runUntil() moves the clock, so a
// test can stop between an edit and its save, or between a request and its answer.
class CampaignDetailTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::shared().setOverride(true); }
    void init();
    void cleanup();

    void runControl_data();
    void runControl();
    void busyAnywhereDisablesPause();
    void startSavesWaitingEditsFirst();
    void afterAFailedSaveTheActionSavesAgain_data();
    void afterAFailedSaveTheActionSavesAgain();
    void savedStepsAreJudgedAgain_data();
    void savedStepsAreJudgedAgain();
    void publishRightAfterAnEdit();
    void failedPublishKeepsTheBand();
    void discard_data();
    void discard();
    void failedDiscardStillSavesTheEdit();
    void draftBand_data();
    void draftBand();
    void loadingPrefersTheDraftAndSendsNothing();
    void editOutlivesTheScreen();
    void editorAndAddPeople();
    void rename_data();
    void rename();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void duplicateStaysOnTheCampaign();
    void campaignGoneShowsNotFound();
    void errorLineEndsWithItsCause_data();
    void errorLineEndsWithItsCause();
    void failedRenameKeepsTheTypedName();
    void freshScreenStartsWithoutSaved();

private:
    // The order matters: members are destroyed from the last to the first, so the view goes before
    // the account whose store it refers to, and the desktop that owns the clock goes last.
    std::unique_ptr<FakeDesktop> m_desktop;
    std::shared_ptr<ScriptedSource> m_source;
    std::unique_ptr<Account> m_account;
    std::unique_ptr<CampaignDetailView> m_view;

    FakeClock &clock() { return m_desktop->clock; }
    OrvaneStore &store() { return *m_account->store; }
    // Moves the fake clock and then lets pending work settle, so that checks after it see the
    // results of what came due.
    void advance(std::chrono::milliseconds by)
    {
        clock().advance(by);
        settle();
    }
    // The store holds `held`, and the screen is open on it with its steps loaded.
    void open(const Campaign &held)
    {
        // The campaign list must be scripted before the account loads, and the view is built on
        // the loaded store. The calls are cleared at the end, so counts in a test start at zero
        // and leave out the loading itself.
        m_source->answer("campaigns", QList<Campaign>{held});
        m_account->load(clock());
        m_view = std::make_unique<CampaignDetailView>(store(), c1);
        settle();
        QVERIFY(m_view->loadedSteps());
        m_source->clearCalls();
    }
    // Saves come back the way the backend keeps them for the campaign's status.
    void echoSaves(const Campaign &base, std::chrono::milliseconds delay = {})
    {
        // Answers each save with the steps that were sent, read from the third argument as JSON.
        // With a base that is active, live "live" and draft "draft", saving "edited" returns live
        // "live" and draft "edited"; with a paused base the same save replaces the live steps.
        m_source->respond<Campaign>(
            "updateCampaign",
            [base](const ScriptedSource::Call &call) {
                Campaign saved = base;
                const auto list = Wire::decode<QList<CampaignStep>>(call.arguments[2].toUtf8());
                // An active campaign keeps sending its live steps, so a save changes its draft
                // until a publish.
                if (base.status == u"active")
                    saved.draftSteps = list;
                else
                    saved.steps = list;
                return saved;
            },
            delay);
    }
    // The text of each save in sending order. Two equal entries mean that the same sequence was
    // sent twice, which is how the retry tests recognise a second attempt.
    QStringList sentBodies() const
    {
        QStringList out;
        for (const auto &call : m_source->callsOf("updateCampaign"))
            out.append(bodyOf(Wire::decode<QList<CampaignStep>>(call.arguments[2].toUtf8())));
        return out;
    }
    // Starts a task, moves the clock and requires the task to have finished by then. The default
    // of 3 s also outlasts the time "Saved" is shown, so tests that must see that state use
    // launch() with a shorter advance instead.
    template <typename T> void run(QCoro::Task<T> task, std::chrono::milliseconds time = 3s)
    {
        const auto out = launch(std::move(task));
        advance(time);
        QVERIFY(out->done);
    }
};

void CampaignDetailTest::init()
{
    // The desktop comes first because it holds the clock that the account is later loaded with;
    // the source is shared between the fixture and the account.
    m_desktop = std::make_unique<FakeDesktop>();
    m_source = std::make_shared<ScriptedSource>();
    m_account = std::make_unique<Account>(m_source);
}

void CampaignDetailTest::cleanup()
{
    // Taken down in the reverse of the order of creation: the view uses the account's store, so
    // the account must outlive it.
    m_view.reset();
    m_account.reset();
    m_source.reset();
    m_desktop.reset();
}

void CampaignDetailTest::runControl_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<qint64>("people");
    QTest::addColumn<bool>("blockingLive");
    QTest::addColumn<bool>("blockingDraft"); // a draft is present only when this row names one
    QTest::addColumn<bool>("pause");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("help");

    const QString twoRequests = QStringLiteral("One connection request per campaign.");
    // Two obstacles at once: nobody to send to, and blocking steps. The help text names the
    // missing people, so that check comes before the one on the steps.
    QTest::newRow("draft, nobody, blocking steps")
        << "draft" << 0ll << true << false << false << "Launch"
        << "paperplane" << false << "Add people before you launch";
    QTest::newRow("draft with people") << "draft" << 3ll << false << false << false << "Launch"
                                       << "paperplane" << true << "Start sending";
    // The live steps are fine here and the draft is not. The control is still disabled, so a
    // draft, when there is one, is what gets judged.
    QTest::newRow("paused, blocking draft steps")
        << "paused" << 3ll << false << true << false << "Resume"
        << "play" << false << twoRequests;
    // The counterpart without a draft: the live steps are judged.
    QTest::newRow("paused, blocking live steps")
        << "paused" << 3ll << true << false << false << "Resume"
        << "play" << false << twoRequests;
    QTest::newRow("paused, fine") << "paused" << 3ll << false << false << false << "Resume"
                                  << "play" << true << "Start sending";
    // Neither zero people nor blocking steps may take away the means to pause. The title, symbol
    // and help in this row are not compared, because the test returns after checking the pause
    // button.
    QTest::newRow("active whatever its steps") << "active" << 0ll << true << true << true << ""
                                               << "" << true << "Pause sending";
}

void CampaignDetailTest::runControl()
{
    QFETCH(QString, status);
    QFETCH(qint64, people);
    QFETCH(bool, blockingLive);
    QFETCH(bool, blockingDraft);
    QFETCH(bool, pause);
    std::optional<QList<CampaignStep>> draft;
    // Left empty when the row names no blocking draft, so that the live steps alone decide.
    if (blockingDraft)
        draft = blocking();
    open(campaign(status, people, blockingLive ? blocking() : steps("live"), draft));
    // Exactly one of the two buttons is shown. isVisibleTo() asks whether a button would show if
    // the screen did, which works although the screen itself has not been shown.
    QCOMPARE(m_view->pauseButton()->isVisibleTo(m_view.get()), pause);
    QCOMPARE(m_view->startButton()->isVisibleTo(m_view.get()), !pause);
    if (pause) {
        QVERIFY(m_view->pauseButton()->isEnabled());
        QVERIFY(!m_view->pauseButton()->showsSpinner());
        QVERIFY(m_view->pauseButton()->toolTip().contains(QStringLiteral("Pause sending")));
        return;
    }
    QTEST(m_view->startButton()->title(), "title");
    QTEST(m_view->startButton()->symbol(), "symbol");
    QTEST(m_view->startButton()->enabledFlag(), "enabled");
    // The help is worked out from a campaign value alone, here the one the screen currently holds.
    QTEST(CampaignDetailView::runHelp(*m_view->campaign()), "help");
}

void CampaignDetailTest::busyAnywhereDisablesPause()
{
    // A pause started elsewhere (the list's row menu) makes this screen busy too.
    open(campaign("active"));
    // The answer takes 1 s, which leaves a moment to look at the screen while the call is still
    // out. Once it has arrived the campaign is paused and the start button takes over with
    // "Resume".
    m_source->answerOnce("setRunning", campaign("paused"), 1s);
    (void)launch(store().setRunning(*store().campaign(c1), false));
    // The screen has started nothing itself, so its busy state has to come from the store.
    QVERIFY(m_view->isBusy());
    QVERIFY(!m_view->pauseButton()->isEnabled());
    QVERIFY(m_view->pauseButton()->showsSpinner());
    advance(1s);
    QVERIFY(!m_view->isBusy());
    QVERIFY(m_view->startButton()->isVisibleTo(m_view.get()));
    QCOMPARE(m_view->startButton()->title(), QStringLiteral("Resume"));
}

void CampaignDetailTest::startSavesWaitingEditsFirst()
{
    open(campaign("paused"));
    echoSaves(campaign("paused"));
    m_source->answer("setRunning", campaign("active"));
    m_view->setSteps(steps("edited"));
    // The state changes with the edit, before a request has gone out.
    QCOMPARE(m_view->saveState().kind, Kind::saving);
    // Shorter than the autosave pause, so the edit is still waiting when the action starts.
    advance(300ms);
    run(m_view->toggleRun());
    QCOMPARE(operationsOf(*m_source), (QStringList{"updateCampaign", "setRunning"}));
    // One entry: the action sends the waiting edit itself, and the autosave does not send it a
    // second time.
    QCOMPARE(sentBodies(), QStringList{"edited"});
    // The second argument is the wanted state, not the current one: "true" asks for the campaign
    // to run.
    QCOMPARE(m_source->callsOf("setRunning")[0].arguments, (QStringList{"c1", "true"}));
    QCOMPARE(store().campaign(c1)->status, QStringLiteral("active"));
    QVERIFY(!m_view->isActing());
    QVERIFY(!m_view->actionError());
}

void CampaignDetailTest::afterAFailedSaveTheActionSavesAgain_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("retryWorks");
    QTest::newRow("resume, saved on the second try") << "resume" << true;
    QTest::newRow("resume, fails again") << "resume" << false;
    QTest::newRow("publish, saved on the second try") << "publish" << true;
    QTest::newRow("publish, fails again") << "publish" << false;
    QTest::newRow("pause, fails again") << "pause" << false;
}

void CampaignDetailTest::afterAFailedSaveTheActionSavesAgain()
{
    // "Not saved" must never mean an older sequence goes live: the action saves what is on
    // screen first, and stops when that fails too.
    QFETCH(QString, action);
    QFETCH(bool, retryWorks);
    const bool active = action != u"resume";
    // Publish and pause need an active campaign, whose edits go to a draft; resume needs a paused
    // one, whose edits go to the live steps. echoSaves() follows the same split.
    const Campaign held
        = active ? campaign("active", 5, steps("live"), steps("draft")) : campaign("paused");
    open(held);
    echoSaves(held);
    m_source->answer("setRunning", campaign(active ? "paused" : "active"));
    m_source->answer("publish", campaign("active", 5, steps("edited")));
    // Scripted failures are used up in order before the echoing answer applies. The autosave meets
    // this one; the action's own save then meets either the 500 queued below or the echo.
    m_source->failOnce("updateCampaign", down);
    if (!retryWorks)
        m_source->failOnce("updateCampaign",
                           APIError(500, std::nullopt, QStringLiteral("Still down.")));

    m_view->setSteps(steps("edited"));
    // Lets the autosave fire and fail before the action starts, so the action finds an edit that
    // is marked as not saved.
    advance(StepAutosave::pause);
    QCOMPARE(m_view->saveState().text,
             QStringLiteral("Not saved: ") + Text::isolate(u"The service is down."_qs));
    // toggleRun() covers both resume and pause, depending on the campaign's status.
    run(action == u"publish" ? m_view->publish() : m_view->toggleRun());

    // The first entry is the failed autosave, the second the save made by the action.
    QCOMPARE(sentBodies(), (QStringList{"edited", "edited"}));
    const QString acted
        = action == u"publish" ? QStringLiteral("publish") : QStringLiteral("setRunning");
    // With a failed retry the count must be 0, pause included: the action does not go on past a
    // sequence that could not be stored.
    QCOMPARE(m_source->count(acted), retryWorks ? 1 : 0);
    if (retryWorks) {
        // Saved, and faded since, as after any save.
        QCOMPARE(m_view->saveState().kind, Kind::idle);
    } else {
        QCOMPARE(m_view->saveState().text,
                 QStringLiteral("Not saved: ") + Text::isolate(u"Still down."_qs));
        QCOMPARE(m_view->saveIndicator()->text(),
                 QStringLiteral("Not saved: ") + Text::isolate(u"Still down."_qs));
        QCOMPARE(m_view->saveIndicator()->color(), Theme::orange());
    }
    // A failed save is reported by the save indicator alone. The action error stays empty, so the
    // same failure is not shown twice.
    QVERIFY(!m_view->actionError());
    QVERIFY(!m_view->isActing());
}

void CampaignDetailTest::savedStepsAreJudgedAgain_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("resume") << "resume";
    QTest::newRow("launch") << "launch";
    QTest::newRow("publish") << "publish";
}

void CampaignDetailTest::savedStepsAreJudgedAgain()
{
    // The header judged the store's copy from before the edit; the save brings back steps with
    // a blocking problem, and the action stops with its message.
    QFETCH(QString, action);
    // toggleRun() serves both launch and resume, and the status chosen here decides which one it
    // is: a draft is launched, a paused campaign resumed.
    const QString status = action == u"publish" ? QStringLiteral("active")
        : action == u"launch"                   ? QStringLiteral("draft")
                                                : QStringLiteral("paused");
    const Campaign held
        = campaign(status, 5, steps("live"),
                   status == u"active" ? std::optional(steps("draft")) : std::nullopt);
    open(held);
    echoSaves(held);
    // Makes sure the campaign as held would be allowed to run. Without this the action could stop
    // at that first check, and the later one on the saved steps would go untested.
    QVERIFY(CampaignDetailView::runnable(held));
    m_view->setSteps(blocking());
    advance(100ms);
    run(action == u"publish" ? m_view->publish() : m_view->toggleRun());
    // The edit itself is stored, blocking or not; what is held back is the run or publish that
    // would follow.
    QCOMPARE(m_source->count("updateCampaign"), 1);
    QCOMPARE(m_source->count("setRunning"), 0);
    QCOMPARE(m_source->count("publish"), 0);
    QCOMPARE(m_view->actionError(), std::optional<QString>("One connection request per campaign."));
    QCOMPARE(m_view->errorLine()->text(), QStringLiteral("One connection request per campaign."));
}

void CampaignDetailTest::publishRightAfterAnEdit()
{
    const Campaign held = campaign("active", 5, steps("live"), steps("draft"));
    open(held);
    echoSaves(held);
    // The answer carries the edited steps as live and has no draft, which is what makes the band
    // disappear further down.
    m_source->answer("publish", campaign("active", 5, steps("edited")));
    QVERIFY(m_view->draftBar()->isVisibleTo(m_view.get()));
    m_view->setSteps(steps("edited"));
    advance(300ms);
    // The long wait leaves time for "Saved" to fade and for a leftover autosave to show itself as
    // an extra operation in the next check.
    run(m_view->publish(), 10s);
    QCOMPARE(operationsOf(*m_source), (QStringList{"updateCampaign", "publish"}));
    QCOMPARE(m_view->saveState().kind, Kind::idle); // "Saved" fades after the action's save
    QVERIFY(!store().campaign(c1)->draftSteps);
    QCOMPARE(bodyOf(*store().campaign(c1)->steps), QStringLiteral("edited"));
    QVERIFY(!m_view->draftBar()->isVisibleTo(m_view.get()));
    // The editor keeps the edited list although its source has moved from the draft to the live
    // steps.
    QCOMPARE(bodyOf(m_view->steps()), QStringLiteral("edited"));
}

void CampaignDetailTest::failedPublishKeepsTheBand()
{
    open(campaign("active", 5, steps("live"), steps("draft")));
    m_source->failOnce("publish", down);
    run(m_view->publish());
    // Nothing was edited, so the publish goes out without a save before it.
    QCOMPARE(m_source->count("updateCampaign"), 0);
    QCOMPARE(m_view->actionError(), std::optional<QString>("The service is down."));
    QVERIFY(m_view->draftBar()->isVisibleTo(m_view.get()));
}

void CampaignDetailTest::discard_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("operations");
    QTest::newRow("nothing waiting") << "none" << QStringList{"discard"};
    // The waiting edit would land after the discard and bring the draft back.
    QTest::newRow("an edit waiting") << "waiting" << QStringList{"discard"};
    // The discard goes only once that save has answered.
    QTest::newRow("a save under way") << "inFlight" << QStringList{"updateCampaign", "discard"};
}

void CampaignDetailTest::discard()
{
    QFETCH(QString, before);
    const Campaign held = campaign("active", 5, steps("live"), steps("draft"));
    open(held);
    // Saves take 1 s to answer, so that a discard can be started while one is still out.
    echoSaves(held, 1s);
    m_source->answer("discard", campaign("active", 5, steps("live")));
    QCOMPARE(bodyOf(m_view->steps()), QStringLiteral("draft"));
    if (before != u"none") {
        m_view->setSteps(steps("edited"));
        // At pause + 100 ms the save has been sent and has at most 1 s to go; at 100 ms the edit
        // is still waiting and no request exists.
        advance(before == u"inFlight" ? StepAutosave::pause + 100ms : 100ms);
    }
    // Launched rather than run, because the test has to look at the moment before the save has
    // answered.
    const auto discarded = launch(m_view->discard());
    if (before == u"inFlight") {
        QVERIFY(!discarded->done);
        QCOMPARE(m_source->count("discard"), 0);
    }
    // Long enough for the outstanding save to answer and for the discard that waits on it to go
    // out and return.
    advance(1s);
    QVERIFY(discarded->done);
    QTEST(operationsOf(*m_source), "operations");
    // In all three rows the editor ends on the live steps, so an edit that was waiting or just
    // saved is dropped too.
    QCOMPARE(bodyOf(m_view->steps()), QStringLiteral("live"));
    QVERIFY(!store().campaign(c1)->draftSteps);
    QVERIFY(!m_view->draftBar()->isVisibleTo(m_view.get()));
    // The discard leaves the indicator as it stands: the save under way said "Saved".
    QCOMPARE(m_view->saveState().kind, before == u"inFlight" ? Kind::saved : Kind::idle);
    // Putting the live steps back is no edit.
    advance(5s);
    QTEST(operationsOf(*m_source), "operations");
    QVERIFY(m_view->loadedSteps());
}

void CampaignDetailTest::failedDiscardStillSavesTheEdit()
{
    const Campaign held = campaign("active", 5, steps("live"), steps("draft"));
    open(held);
    echoSaves(held);
    m_source->failOnce("discard", down);
    m_view->setSteps(steps("edited"));
    advance(100ms);
    // Kept to 100 ms so that the checks below run before the edit's save is due. They show that a
    // failed discard leaves the typed steps in the editor.
    run(m_view->discard(), 100ms);
    QCOMPARE(m_view->actionError(), std::optional<QString>("The service is down."));
    QCOMPARE(bodyOf(m_view->steps()), QStringLiteral("edited"));
    // The edit must still be due for saving after the failure; if the discard had dropped it for
    // good, nothing would be sent here and the change would be lost.
    advance(StepAutosave::pause);
    QCOMPARE(sentBodies(), QStringList{"edited"});
    QCOMPARE(bodyOf(*store().campaign(c1)->draftSteps), QStringLiteral("edited"));
}

void CampaignDetailTest::draftBand_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("hasDraft");
    QTest::addColumn<bool>("blockingDraft");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("publishable");
    QTest::newRow("running with changes") << "active" << true << false << true << true;
    QTest::newRow("running, blocking changes") << "active" << true << true << true << false;
    // Without a draft the band is hidden, yet the publish button's own flag stays on: it reflects
    // blocking problems, not whether there is something to publish.
    QTest::newRow("running, no changes") << "active" << false << false << false << true;
    // The band depends on the status as well as on the draft, so a paused campaign does not show
    // it.
    QTest::newRow("paused with a draft") << "paused" << true << false << false << true;
}

void CampaignDetailTest::draftBand()
{
    QFETCH(QString, status);
    QFETCH(bool, hasDraft);
    QFETCH(bool, blockingDraft);
    std::optional<QList<CampaignStep>> draft;
    if (hasDraft)
        draft = blockingDraft ? blocking() : steps("draft");
    open(campaign(status, 5, steps("live"), draft));
    QTEST(m_view->draftBar()->isVisibleTo(m_view.get()), "shown");
    QTEST(m_view->draftBar()->publishButton()->enabledFlag(), "publishable");
    // Discard stays available even when blocking steps disable publish, since it is a way out of
    // that state.
    QVERIFY(m_view->draftBar()->discardButton()->isEnabled());
}

void CampaignDetailTest::loadingPrefersTheDraftAndSendsNothing()
{
    open(campaign("active", 5, steps("live"), steps("draft")));
    QCOMPARE(bodyOf(m_view->steps()), QStringLiteral("draft"));
    // Filling the editor with the draft must not count as an edit. If it did, an autosave would go
    // out in this time and be counted below.
    advance(10s);
    QCOMPARE(m_source->count("updateCampaign"), 0);
    QCOMPARE(m_view->saveState().kind, Kind::idle);
    // The 5 is the campaign's total number of people, the default in campaign(). The first tab
    // carries no count.
    QCOMPARE(m_view->tabStrip()->options()[1].count, std::optional<qint64>(5));
    QVERIFY(!m_view->tabStrip()->options()[0].count);
}

void CampaignDetailTest::editOutlivesTheScreen()
{
    const Campaign held = campaign("paused");
    open(held);
    // The slow answer keeps the save out long enough for the screen to be opened a second time.
    echoSaves(held, 1s);
    m_view->setSteps(steps("edited"));
    advance(300ms);
    // The waiting edit belongs to the store's autosave, not to the view, so destroying the view
    // neither cancels it nor sends it early.
    m_view.reset(); // back to the list within the pause
    advance(StepAutosave::pause);
    QCOMPARE(sentBodies(), QStringList{"edited"});
    // Opened again while that save is still out: the editor shows the edit, not the older
    // list of the store, and the indicator says it is being saved.
    m_view = std::make_unique<CampaignDetailView>(store(), c1);
    settle();
    QCOMPARE(bodyOf(m_view->steps()), QStringLiteral("edited"));
    QCOMPARE(m_view->saveIndicator()->text(), QStringLiteral("Saving"));
    advance(1s);
    QCOMPARE(m_view->saveIndicator()->text(), QStringLiteral("Saved"));
    QCOMPARE(bodyOf(*store().campaign(c1)->steps), QStringLiteral("edited"));
    // Opening the screen again picks up the save under way instead of starting another.
    QCOMPARE(m_source->count("updateCampaign"), 1);
}

void CampaignDetailTest::editorAndAddPeople()
{
    // The Steps tab is the sequence editor over the working list, and an edit in it is saved;
    // "Add people" opens the add-people sheet on the campaign, and its add reloads the people.
    const Campaign held = campaign("paused");
    open(held);
    echoSaves(held);
    // Wide enough for the editor's full layout, which is checked below through isCompact().
    m_view->resize(1180, 800);
    m_view->show();
    // The tab's content may appear a little after the window is shown, so this waits for it
    // instead of checking once.
    QTRY_VERIFY(m_view->tabView());
    auto *editor = qobject_cast<StepBuilder *>(m_view->tabView());
    QVERIFY(editor);
    QVERIFY(!editor->isCompact());
    QCOMPARE(editor->steps(), m_view->steps());
    // Emits the editor's signal directly in place of typing, which tests the connection from
    // editor to working list without depending on the editor's fields.
    Q_EMIT editor->stepsChanged(steps("edited"));
    QCOMPARE(bodyOf(m_view->steps()), QStringLiteral("edited"));
    advance(StepAutosave::pause + 100ms);
    QCOMPARE(sentBodies(), QStringList{"edited"});

    const Lead lead = Samples::lead(QStringLiteral("l1"));
    m_source->answer("leads", QList<Lead>{lead});
    m_source->answer("addLeads", AddResult{1, 0});
    store().setStatus(Samples::linkedin());
    QVERIFY(m_view->addPeopleButton()->isEnabled());
    m_view->addPeopleButton()->click();
    auto *sheet = m_view->findChild<AddPeopleSheet *>();
    QVERIFY(sheet);
    QCOMPARE(sheet->campaign().id, c1);
    // The sheet is modal to its window and opens without blocking, so the test can carry on after
    // the click and work with it.
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    // The lead can be picked once the list has loaded, so the clock is moved until the picker
    // reports that it has.
    QVERIFY(runUntil(clock(), [&] { return !sheet->picker()->loadingLeads(); }));
    sheet->picker()->toggleLead(lead.id);
    sheet->addButton()->click();
    advance(2s);
    QCOMPARE(m_source->callsOf("addLeads").first().arguments[0], c1);
    // A counter that goes up when the people have to be read again: one add, one step from 0 to 1.
    QCOMPARE(m_view->peopleReload(), 1);
}

void CampaignDetailTest::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QStringList>("sent"); // the names sent
    QTest::newRow("trimmed") << "  Founders, round two \t" << false
                             << QStringList{"Founders, round two"};
    // Trimming leaves an empty name. That counts as no change: no request goes out and the old
    // name stays.
    QTest::newRow("spaces only") << "   " << false << QStringList{};
    QTest::newRow("escape") << "Other" << true << QStringList{};
}

void CampaignDetailTest::rename()
{
    QFETCH(QString, typed);
    QFETCH(bool, escape);
    open(campaign("paused"));
    // Returns the name it was sent, the second argument, so the header shows what the backend kept
    // and not merely what was typed.
    m_source->respond<Campaign>("updateCampaign", [](const ScriptedSource::Call &call) {
        Campaign renamed = campaign("paused");
        renamed.name = call.arguments[1];
        return renamed;
    });
    m_view->startRenaming();
    QVERIFY(m_view->isRenaming());
    QCOMPARE(m_view->renameField()->text(), QStringLiteral("Founders"));
    QVERIFY(!m_view->renameField()->isHidden());
    m_view->renameField()->setText(typed);
    // Escape and Return both close the field; the difference is whether a name is sent.
    if (escape)
        QTest::keyClick(m_view->renameField(), Qt::Key_Escape);
    else
        QTest::keyClick(m_view->renameField(), Qt::Key_Return);
    settle();
    QVERIFY(!m_view->isRenaming());
    QVERIFY(m_view->renameField()->isHidden());
    QStringList sent;
    for (const auto &call : m_source->callsOf("updateCampaign"))
        sent.append(call.arguments[1]);
    QTEST(sent, "sent");
    // With nothing sent the header must be back at "Founders"; otherwise it shows the trimmed
    // name, without the spaces and tab that were typed around it.
    QCOMPARE(m_view->nameLine()->text(), sent.isEmpty() ? QStringLiteral("Founders") : sent[0]);
    QVERIFY(!m_view->actionError());
}

void CampaignDetailTest::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("confirms");
    QTest::newRow("deleted") << false << true;
    QTest::newRow("refused") << true << true;
    QTest::newRow("dismissed with Escape") << false << false;
}

void CampaignDetailTest::deleteAsksFirst()
{
    QFETCH(bool, fails);
    QFETCH(bool, confirms);
    open(campaign("paused"));
    if (fails)
        m_source->failOnce("deleteCampaign", down);
    // Connected before the dialog opens, so that a close request cannot be missed.
    QSignalSpy closed(m_view.get(), &CampaignDetailView::closeRequested);
    m_view->askToDelete();
    ConfirmDialog *box = m_view->deleteConfirmation();
    QVERIFY(box);
    QCOMPARE(box->title(), QStringLiteral("Delete ") + Text::isolate(u"Founders"_qs) + u'?');
    QCOMPARE(box->message(),
             QStringLiteral("Everyone still in it stops getting steps. This cannot be undone."));
    QCOMPARE(box->actionButton()->title(), QStringLiteral("Delete campaign"));
    // Asking alone sends nothing; the request depends on the confirmation.
    QCOMPARE(m_source->count("deleteCampaign"), 0);
    if (confirms)
        box->findChild<QAbstractButton *>(QStringLiteral("campaign.deleteCampaign"))->click();
    else
        QTest::keyClick(box, Qt::Key_Escape);
    advance(1s);
    QCOMPARE(m_source->count("deleteCampaign"), confirms ? 1 : 0);
    // The screen closes after a delete that worked. For "refused" this gives one request, no
    // close, the campaign still in the store and an error; for "dismissed with Escape" no request,
    // no close and no error.
    QCOMPARE(closed.size(), confirms && !fails ? 1 : 0);
    QCOMPARE(store().campaign(c1).has_value(), fails || !confirms);
    QCOMPARE(m_view->actionError().has_value(), fails);
}

void CampaignDetailTest::duplicateStaysOnTheCampaign()
{
    open(campaign("paused"));
    Campaign copy = campaign("draft");
    // A different id makes the answer a second campaign in the store, which then holds two, rather
    // than a new version of c1.
    copy.id = QStringLiteral("c9");
    copy.name = QStringLiteral("Founders (copy)");
    m_source->answerOnce("createCampaign", copy);
    run(m_view->duplicate());
    // The name of the copy is made on this side and sent with the request.
    QCOMPARE(m_source->callsOf("createCampaign")[0].arguments[0],
             QStringLiteral("Founders (copy)"));
    QCOMPARE(store().campaigns().size(), 2);
    QCOMPARE(m_view->campaignID(), c1);
    m_source->failOnce("createCampaign", down);
    run(m_view->duplicate());
    QCOMPARE(m_view->actionError(), std::optional<QString>("The service is down."));
}

void CampaignDetailTest::campaignGoneShowsNotFound()
{
    open(campaign("paused"));
    QVERIFY(!m_view->showsNotFound());
    // The next load brings an empty list, so the campaign vanishes from the store while its screen
    // is open.
    m_source->answer("campaigns", QList<Campaign>{});
    m_account->load(clock());
    QVERIFY(m_view->showsNotFound());
}

void CampaignDetailTest::errorLineEndsWithItsCause_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("working");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("rename, then a rename") << "rename"
                                           << "rename" << true;
    QTest::newRow("duplicate, then a duplicate") << "duplicate"
                                                 << "duplicate" << true;
    QTest::newRow("rename, then a duplicate") << "rename"
                                              << "duplicate" << false;
    QTest::newRow("duplicate, then a rename") << "duplicate"
                                              << "rename" << false;
    // A start is the exception to the rule of kinds: when it works, it also clears an error left
    // by a rename.
    QTest::newRow("rename, then a start") << "rename"
                                          << "start" << true;
}

// The red line stayed after a later rename or duplicate had worked: a success of the same kind
// ends it, another kind leaves it.
void CampaignDetailTest::errorLineEndsWithItsCause()
{
    QFETCH(QString, failing);
    QFETCH(QString, working);
    QFETCH(bool, cleared);
    open(campaign("paused"));
    Campaign copy = campaign("draft");
    copy.id = QStringLiteral("c9");
    m_source->answer("createCampaign", copy);
    m_source->answer("updateCampaign", campaign("paused"));
    m_source->answer("setRunning", campaign("active"));
    // Performs one action of the named kind to its end, so that the same code can play both the
    // failing and the working part.
    const auto act = [this](const QString &action) {
        if (action == u"rename") {
            m_view->startRenaming();
            m_view->renameField()->setText(QStringLiteral("New"));
            run(m_view->submitRename());
            // A failed rename opens the field again with the typed name, so it is closed here to
            // let the next action start from the plain header. After a rename that worked the
            // field is already closed.
            m_view->cancelRenaming();
        } else if (action == u"duplicate") {
            run(m_view->duplicate());
        } else {
            run(m_view->toggleRun());
        }
    };
    // Hits the first call and no later one; the second action gets the normal answer scripted
    // above. "start" does not occur as a failing kind, so two operations are enough here.
    m_source->failOnce(failing == u"rename" ? "updateCampaign" : "createCampaign", down);
    act(failing);
    QCOMPARE(m_view->actionError(), std::optional<QString>("The service is down."));
    act(working);
    QCOMPARE(!m_view->actionError().has_value(), cleared);
    // The line's visibility has to follow the error itself, so that no empty or outdated line
    // stays behind.
    QCOMPARE(m_view->errorLine()->isVisibleTo(m_view.get()), !cleared);
}

// A failed rename threw the typed name away, and a slow one showed the old name meanwhile.
void CampaignDetailTest::failedRenameKeepsTheTypedName()
{
    open(campaign("paused"));
    // The failure arrives after 1 s, which gives the test a stretch in which the rename is still
    // under way.
    m_source->failOnce("updateCampaign", down, 1s);
    m_view->startRenaming();
    m_view->renameField()->setText(QStringLiteral("Spring founders"));
    QTest::keyClick(m_view->renameField(), Qt::Key_Return);
    settle();
    QVERIFY(!m_view->isRenaming());
    // While the request is out the header already shows the new name, with a spinner beside it to
    // mark it as unconfirmed.
    QCOMPARE(m_view->nameLine()->text(), QStringLiteral("Spring founders"));
    QVERIFY(m_view->renameSpinner()->isVisibleTo(m_view.get()));
    const QByteArray shots = qgetenv("VELTO_SCREENSHOTS");
    m_view->resize(1000, 300);
    // Pictures are written when the environment variable names a folder; without it the test runs
    // the same checks and saves nothing.
    if (!shots.isEmpty())
        m_view->grab().save(QString::fromLocal8Bit(shots)
                            + QStringLiteral("/rename-under-way.png"));
    advance(1s);
    QVERIFY(!m_view->renameSpinner()->isVisibleTo(m_view.get()));
    // The field comes back with the typed text, so the user can try again without typing it anew.
    QVERIFY(m_view->isRenaming());
    QCOMPARE(m_view->renameField()->text(), QStringLiteral("Spring founders"));
    QCOMPARE(m_view->actionError(), std::optional<QString>("The service is down."));
    // The typed name lives in the view alone until the backend accepts it; the store keeps the old
    // one.
    QCOMPARE(store().campaign(c1)->name, QStringLiteral("Founders"));
    if (!shots.isEmpty())
        m_view->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/rename-failed.png"));
}

// "Saved" stayed in the header after a launch and was there again when the campaign was
// opened later: it fades after every save, and a new screen starts without it.
void CampaignDetailTest::freshScreenStartsWithoutSaved()
{
    open(campaign("paused"));
    echoSaves(campaign("paused"));
    m_source->answer("setRunning", campaign("active"));
    m_view->setSteps(Samples::sequence(QStringLiteral("edited")));
    // Launched with a short advance, because the 3 s of run() would let "Saved" fade before it
    // could be checked.
    const auto started = launch(m_view->toggleRun());
    advance(100ms);
    QVERIFY(started->done);
    QCOMPARE(m_view->saveState().kind, Kind::saved);
    // The new view is built before the old one is destroyed, so for a moment both are attached to
    // the same store.
    m_view = std::make_unique<CampaignDetailView>(store(), c1);
    settle();
    // Checked before the clock moves again: the state is still fresh from the save, so an empty
    // text here is not the result of fading.
    QCOMPARE(m_view->saveIndicator()->text(), QString());
    // After the full display time the state itself has returned to idle, although the screen that
    // made the save is gone.
    advance(StepAutosave::savedShown);
    QCOMPARE(m_view->saveState().kind, Kind::idle);
}

QTEST_MAIN(CampaignDetailTest)
#include "tst_campaigndetail.moc"
