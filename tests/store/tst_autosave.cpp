#include "StepAutosave.h"

#include "FakeDesktop.h"
#include "OrvaneStore.h"
#include "Outcome.h"
#include "Samples.h"
#include "ScriptedSource.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Samples;
using Kind = StepAutosave::State::Kind;

namespace {

const APIError down(503, std::nullopt, QStringLiteral("The service is down."));
const QString c1 = QStringLiteral("c1");

QList<CampaignStep> steps(const QString &text)
{
    return Samples::sequence(text);
}

QString bodyOf(const QList<CampaignStep> &list)
{
    return Samples::messageText(list);
}

// The text of the list a save sent.
QString sentBody(const ScriptedSource::Call &call)
{
    return bodyOf(Wire::decode<QList<CampaignStep>>(call.arguments.value(2).toUtf8()));
}

} // namespace

class AutosaveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void burstMakesOneSaveAfterThePause_data();
    void burstMakesOneSaveAfterThePause();
    void savedReturnsToIdle();
    void failedSaveKeepsTheEditAndTheNextEditSendsItAll();
    void editsWaitBehindTheRequestUnderWay_data();
    void editsWaitBehindTheRequestUnderWay();
    void lateAnswerForDeletedCampaignIsDropped_data();
    void lateAnswerForDeletedCampaignIsDropped();
    void flushBeforeAnAction_data();
    void flushBeforeAnAction();
    void flushedSaveFades();
    void settleDropsTheWaitingEditAndWaitsForTheRequest();
    void campaignsAreKeptApart();

private:
    std::unique_ptr<FakeDesktop> m_desktop;
    std::shared_ptr<ScriptedSource> m_source;
    std::unique_ptr<OrvaneStore> m_store;

    FakeClock &clock() { return m_desktop->clock; }
    // Time passes, then the wake-ups it queued run (a wait for a request's end is one).
    void advance(std::chrono::milliseconds by)
    {
        clock().advance(by);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    StepAutosave &autosave() { return m_store->autosave(); }
    // Answers every save the way the backend does for an active campaign, after `delay`.
    void echoSaves(std::chrono::milliseconds delay = {})
    {
        m_source->respond<Campaign>(
            "updateCampaign",
            [](const ScriptedSource::Call &call) {
                Campaign saved = campaign(call.arguments.value(0), QStringLiteral("Founders"),
                                          QStringLiteral("active"));
                saved.steps = steps(QStringLiteral("live"));
                saved.draftSteps
                    = Wire::decode<QList<CampaignStep>>(call.arguments.value(2).toUtf8());
                return saved;
            },
            delay);
    }
    QList<ScriptedSource::Call> saves() const { return m_source->callsOf("updateCampaign"); }
    QString storeDraft(const QString &id = c1) const
    {
        const auto held = m_store->campaign(id);
        return held && held->draftSteps ? bodyOf(*held->draftSteps) : QString();
    }
};

void AutosaveTest::init()
{
    m_desktop = std::make_unique<FakeDesktop>();
    m_source = std::make_shared<ScriptedSource>();
    m_store = std::make_unique<OrvaneStore>(m_source, false);
    Campaign first = campaign(c1, QStringLiteral("Founders"), QStringLiteral("active"));
    first.steps = steps(QStringLiteral("live"));
    m_source->answer("campaigns", QList<Campaign>{first, campaign("c2", "Hiring", "paused")});
    QVERIFY(launch(m_store->refresh(false))->done);
    m_source->clearCalls();
    echoSaves();
}

void AutosaveTest::cleanup()
{
    m_store.reset();
    m_source.reset();
    m_desktop.reset();
}

void AutosaveTest::burstMakesOneSaveAfterThePause_data()
{
    QTest::addColumn<int>("keystrokes");
    QTest::newRow("one edit") << 1;
    QTest::newRow("a burst of 50") << 50;
}

void AutosaveTest::burstMakesOneSaveAfterThePause()
{
    // Every edit restarts the pause: a burst goes out once, 0.7 s after its last keystroke,
    // carrying the last list.
    QFETCH(int, keystrokes);
    for (int i = 1; i <= keystrokes; ++i) {
        autosave().schedule(c1, steps(QString(i, u'x')));
        QCOMPARE(autosave().state(c1).kind, Kind::saving);
        clock().advance(40ms);
    }
    clock().advance(StepAutosave::pause - 40ms - 1ms);
    QCOMPARE(saves().size(), 0);
    clock().advance(1ms);
    QCOMPARE(saves().size(), 1);
    QCOMPARE(sentBody(saves()[0]), QString(keystrokes, u'x'));
    QCOMPARE(saves()[0].arguments[1], QString()); // no name
    QCOMPARE(autosave().state(c1).kind, Kind::saved);
    QCOMPARE(storeDraft(), QString(keystrokes, u'x'));
    QVERIFY(!autosave().unsaved(c1));
    clock().advance(10s);
    QCOMPARE(saves().size(), 1);
}

void AutosaveTest::savedReturnsToIdle()
{
    autosave().schedule(c1, steps("a"));
    clock().advance(StepAutosave::pause);
    QCOMPARE(autosave().state(c1).kind, Kind::saved);
    clock().advance(StepAutosave::savedShown - 1ms);
    QCOMPARE(autosave().state(c1).kind, Kind::saved);
    clock().advance(1ms);
    QCOMPARE(autosave().state(c1).kind, Kind::idle);
}

void AutosaveTest::failedSaveKeepsTheEditAndTheNextEditSendsItAll()
{
    m_source->failOnce("updateCampaign", down);
    autosave().schedule(c1, steps("first"));
    clock().advance(StepAutosave::pause);
    QCOMPARE(autosave().state(c1),
             StepAutosave::State::failed(QStringLiteral("The service is down.")));
    QCOMPARE(autosave().state(c1).text,
             QStringLiteral("Not saved: ") + Text::isolate(u"The service is down."_qs));
    QCOMPARE(bodyOf(*autosave().unsaved(c1)), QStringLiteral("first"));
    QCOMPARE(storeDraft(), QString());
    // A failure stays until the next edit; nothing is retried by itself.
    clock().advance(30s);
    QCOMPARE(saves().size(), 1);
    QCOMPARE(autosave().state(c1).kind, Kind::failed);

    autosave().schedule(c1, steps("second"));
    clock().advance(StepAutosave::pause);
    QCOMPARE(saves().size(), 2);
    QCOMPARE(Wire::decode<QList<CampaignStep>>(saves()[1].arguments[2].toUtf8()), steps("second"));
    QCOMPARE(autosave().state(c1).kind, Kind::saved);
}

void AutosaveTest::editsWaitBehindTheRequestUnderWay_data()
{
    QTest::addColumn<int>("secondEditMs"); // after the first request went out
    QTest::addColumn<int>("secondRequestMs"); // when the second request goes out
    // The answer takes 1 s. An edit whose pause ends while the request is out goes as soon as
    // the answer is in; one whose pause ends later goes at the end of its pause.
    QTest::newRow("pause over before the answer") << 100 << 1000;
    QTest::newRow("pause over after the answer") << 800 << 1510;
}

void AutosaveTest::editsWaitBehindTheRequestUnderWay()
{
    // One request per campaign at a time: the newer edits wait, only the latest goes, and the
    // older answer neither lands in the store nor says "Saved".
    QFETCH(int, secondEditMs);
    QFETCH(int, secondRequestMs);
    echoSaves(1s);
    autosave().schedule(c1, steps("A"));
    clock().advance(StepAutosave::pause);
    QCOMPARE(saves().size(), 1);
    QCOMPARE(m_source->pending(), 1);

    clock().advance(std::chrono::milliseconds(secondEditMs));
    autosave().schedule(c1, steps("B"));
    clock().advance(10ms);
    autosave().schedule(c1, steps("C"));
    const int now = secondEditMs + 10;

    clock().advance(std::chrono::milliseconds(999 - now));
    QCOMPARE(saves().size(), 1);
    clock().advance(1ms); // the answer to A
    QCOMPARE(storeDraft(), QString()); // out of date, not applied
    QCOMPARE(autosave().state(c1).kind, Kind::saving);
    clock().advance(std::chrono::milliseconds(secondRequestMs - 1000));
    QCOMPARE(saves().size(), 2);
    QCOMPARE(sentBody(saves()[1]), QStringLiteral("C"));
    QCOMPARE(m_source->pending(), 1);
    clock().advance(1s);
    QCOMPARE(storeDraft(), QStringLiteral("C"));
    QCOMPARE(autosave().state(c1).kind, Kind::saved);
    clock().advance(10s);
    QCOMPARE(saves().size(), 2);
}

void AutosaveTest::lateAnswerForDeletedCampaignIsDropped_data()
{
    QTest::addColumn<bool>("byRefresh");
    QTest::newRow("deleted here") << false;
    QTest::newRow("gone after a refresh") << true;
}

void AutosaveTest::lateAnswerForDeletedCampaignIsDropped()
{
    QFETCH(bool, byRefresh);
    echoSaves(2s);
    autosave().schedule(c1, steps("late"));
    clock().advance(StepAutosave::pause);
    QCOMPARE(saves().size(), 1);
    if (byRefresh) {
        m_source->answer("campaigns", QList<Campaign>{campaign("c2", "Hiring", "paused")});
        QVERIFY(launch(m_store->refresh(true))->done);
    } else {
        QVERIFY(launch(m_store->deleteCampaign(c1))->done);
    }
    QVERIFY(!m_store->campaign(c1));
    clock().advance(2s);
    QVERIFY(!m_store->campaign(c1));
    QCOMPARE(m_store->campaigns().size(), 1);
    QCOMPARE(autosave().state(c1).kind, Kind::idle);
    QVERIFY(!autosave().unsaved(c1));
}

void AutosaveTest::flushBeforeAnAction_data()
{
    QTest::addColumn<QString>("before"); // what happened before the flush
    QTest::addColumn<QList<bool>>("saveOutcomes"); // the answers to the saves, in order
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<int>("savesMade");
    QTest::addColumn<QString>("sentLast"); // the list the last save carried
    QTest::addColumn<int>("state");

    const int saved = int(Kind::saved), failed = int(Kind::failed), idle = int(Kind::idle);
    QTest::newRow("nothing edited") << "none" << QList<bool>{} << true << 0 << "" << idle;
    QTest::newRow("edit waiting: saved at once")
        << "waiting" << QList<bool>{true} << true << 1 << "on screen" << saved;
    QTest::newRow("edit waiting: that save fails")
        << "waiting" << QList<bool>{false} << false << 1 << "on screen" << failed;
    QTest::newRow("after a failed save: tried again")
        << "failed" << QList<bool>{false, true} << true << 2 << "on screen" << saved;
    QTest::newRow("after a failed save: fails again")
        << "failed" << QList<bool>{false, false} << false << 2 << "on screen" << failed;
    QTest::newRow("request under way carries the edit")
        << "inFlight" << QList<bool>{true} << true << 1 << "edited" << saved;
    QTest::newRow("request under way fails")
        << "inFlight" << QList<bool>{false} << false << 1 << "edited" << failed;
    // The earlier save's "Saved" is still on screen for its two seconds.
    QTest::newRow("saved already")
        << "saved" << QList<bool>{true} << true << 1 << "edited" << saved;
}

void AutosaveTest::flushBeforeAnAction()
{
    // The action goes on only with the list on screen saved: a waiting edit goes now, and a
    // save that failed is tried again rather than putting an older list live.
    QFETCH(QString, before);
    QFETCH(QList<bool>, saveOutcomes);
    QFETCH(bool, goesOn);
    QFETCH(int, savesMade);
    QFETCH(QString, sentLast);
    QFETCH(int, state);

    const std::chrono::milliseconds answerDelay = before == u"inFlight" ? 1s : 0ms;
    for (const bool ok : saveOutcomes) {
        if (ok)
            m_source->answerOnce(
                "updateCampaign",
                [] {
                    Campaign saved = campaign(c1, "Founders", "active");
                    saved.draftSteps = steps("saved");
                    return saved;
                }(),
                answerDelay);
        else
            m_source->failOnce("updateCampaign", down, answerDelay);
    }
    if (before != u"none")
        autosave().schedule(c1, steps("edited"));
    if (before == u"waiting")
        clock().advance(300ms);
    else if (before == u"failed" || before == u"saved")
        clock().advance(StepAutosave::pause);
    else if (before == u"inFlight")
        clock().advance(StepAutosave::pause + 200ms);

    const auto flushed = launch(autosave().flush(c1, steps("on screen")));
    advance(1s);
    QVERIFY(flushed->done);
    QCOMPARE(*flushed->value, goesOn);
    QCOMPARE(saves().size(), savesMade);
    if (savesMade > 0)
        QCOMPARE(sentBody(saves().constLast()), sentLast);
    QCOMPARE(int(autosave().state(c1).kind), state);
    // Nothing of the flushed edit goes again after its pause, and "Saved" fades.
    clock().advance(10s);
    QCOMPARE(saves().size(), savesMade);
    if (state == int(Kind::saved))
        QCOMPARE(autosave().state(c1).kind, Kind::idle);
}

void AutosaveTest::flushedSaveFades()
{
    // "Saved" after an action's save fades like any other: it outstayed launches and pauses.
    autosave().schedule(c1, steps("a"));
    QVERIFY(launch(autosave().flush(c1, steps("a")))->done);
    QCOMPARE(autosave().state(c1).kind, Kind::saved);
    clock().advance(StepAutosave::savedShown);
    QCOMPARE(autosave().state(c1).kind, Kind::idle);
    QVERIFY(*launch(autosave().flush(c1, steps("a")))->value);
    QCOMPARE(saves().size(), 1);
}

void AutosaveTest::settleDropsTheWaitingEditAndWaitsForTheRequest()
{
    echoSaves(1s);
    autosave().schedule(c1, steps("A"));
    clock().advance(StepAutosave::pause);
    autosave().schedule(c1, steps("B"));
    const auto settled = launch(autosave().settle(c1));
    QVERIFY(!settled->done); // A is still out
    advance(1s);
    QVERIFY(settled->done);
    QCOMPARE(bodyOf(**settled->value), QStringLiteral("B"));
    QCOMPARE(storeDraft(), QStringLiteral("A"));
    autosave().clear(c1);
    QCOMPARE(autosave().state(c1).kind, Kind::idle);
    clock().advance(10s);
    QCOMPARE(saves().size(), 1);
}

void AutosaveTest::campaignsAreKeptApart()
{
    // A request under way for one campaign holds back no other.
    echoSaves(1s);
    autosave().schedule(c1, steps("one"));
    clock().advance(100ms);
    autosave().schedule("c2", steps("two"));
    clock().advance(StepAutosave::pause);
    QCOMPARE(saves().size(), 2);
    QCOMPARE(saves()[1].arguments[0], QStringLiteral("c2"));
    clock().advance(1s);
    QCOMPARE(autosave().state(c1).kind, Kind::saved);
    QCOMPARE(autosave().state("c2").kind, Kind::saved);
}

QTEST_GUILESS_MAIN(AutosaveTest)
#include "Text.h"
#include "tst_autosave.moc"
