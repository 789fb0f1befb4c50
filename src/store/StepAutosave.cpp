#include "StepAutosave.h"

#include "Clock.h"
#include "Failure.h"
#include "OrvaneStore.h"
#include "SignalWait.h"
#include "Text.h"

namespace {

void cancel(Cancellation &token)
{
    if (auto running = std::exchange(token, nullptr))
        running->cancel();
}

} // namespace

StepAutosave::State StepAutosave::State::failed(const QString &reason)
{
    return State{Kind::failed, QStringLiteral("Not saved: ") + Text::isolate(reason)};
}

StepAutosave::StepAutosave(OrvaneStore &store)
    : m_store(store)
{ }

StepAutosave::~StepAutosave()
{
    // Wakes every pause and display still asleep; each sees its token cancelled and ends.
    for (Entry &entry : m_entries) {
        cancel(entry.waiting);
        cancel(entry.shown);
    }
}

StepAutosave::Entry *StepAutosave::entry(const QString &campaignID)
{
    const auto found = m_entries.find(campaignID);
    return found == m_entries.end() ? nullptr : &*found;
}

StepAutosave::State StepAutosave::state(const QString &campaignID) const
{
    const auto found = m_entries.constFind(campaignID);
    return found == m_entries.cend() ? State{} : found->state;
}

std::optional<QList<CampaignStep>> StepAutosave::unsaved(const QString &campaignID) const
{
    const auto found = m_entries.constFind(campaignID);
    return found == m_entries.cend() ? std::nullopt : found->unsaved;
}

void StepAutosave::setState(const QString &campaignID, State state)
{
    Entry *e = entry(campaignID);
    if (!e || e->state == state)
        return;
    e->state = std::move(state);
    Q_EMIT stateChanged(campaignID);
}

void StepAutosave::schedule(const QString &campaignID, QList<CampaignStep> steps)
{
    Entry &e = m_entries[campaignID];
    e.unsaved = std::move(steps);
    e.due = true;
    cancel(e.waiting);
    cancel(e.shown);
    e.waiting = makeCancellation();
    const Cancellation waiting = e.waiting;
    setState(campaignID, State{State::Kind::saving, {}});
    waitThenSave(this, campaignID, waiting);
}

QCoro::Task<> StepAutosave::waitThenSave(QPointer<StepAutosave> self, QString campaignID,
                                         Cancellation waiting)
{
    co_await Clock::shared().sleep(pause, waiting);
    if (!self || waiting->isCancelled())
        co_return;
    Entry *e = self->entry(campaignID);
    if (!e || e->waiting != waiting)
        co_return;
    e->waiting.reset();
    // With a request under way this returns at once; that request sends the list when it ends.
    co_await self->send(campaignID, true);
}

QCoro::Task<bool> StepAutosave::send(QString campaignID, bool fade)
{
    Entry *e = entry(campaignID);
    if (!e || e->inFlight || !e->due || !e->unsaved)
        co_return false;
    e->inFlight = true;
    e->due = false;
    const QList<CampaignStep> steps = *e->unsaved;
    QPointer<StepAutosave> self(this);
    const auto source = m_store.source();
    std::optional<Campaign> answer;
    QString failure;
    try {
        answer = co_await source->updateCampaign(campaignID, std::nullopt, steps);
    } catch (...) {
        failure = Failure::text();
    }
    const bool took = answer.has_value();
    if (!self)
        co_return took;
    e = entry(campaignID);
    if (!e)
        co_return took; // cleared meanwhile: the campaign is gone
    e->inFlight = false;

    if (!m_store.campaign(campaignID)) {
        // Deleted while the request was out: its answer must not bring the campaign back.
        clear(campaignID);
        co_return took;
    }
    if (e->due) {
        // A newer list waits behind this answer, which is out of date already: it is not
        // applied, and the indicator keeps saying "Saving" for the newer one.
        if (!e->waiting)
            send(campaignID, fade);
    } else if (answer) {
        e->unsaved.reset();
        if (fade) {
            e->shown = makeCancellation();
            fadeSaved(self, campaignID, e->shown);
        }
        m_store.apply(std::move(*answer));
        setState(campaignID, State{State::Kind::saved, {}});
    } else {
        setState(campaignID, State::failed(failure));
    }
    if (self)
        Q_EMIT saveEnded(campaignID);
    co_return took;
}

QCoro::Task<> StepAutosave::fadeSaved(QPointer<StepAutosave> self, QString campaignID,
                                      Cancellation shown)
{
    co_await Clock::shared().sleep(savedShown, shown);
    if (!self || shown->isCancelled())
        co_return;
    Entry *e = self->entry(campaignID);
    if (!e || e->shown != shown)
        co_return;
    e->shown.reset();
    if (e->state.kind == State::Kind::saved)
        self->setState(campaignID, State{});
}

QCoro::Task<> StepAutosave::waitForRequest(QString campaignID)
{
    QPointer<StepAutosave> self(this);
    while (self) {
        const Entry *e = entry(campaignID);
        if (!e || !e->inFlight)
            co_return;
        co_await nextSignal(this, &StepAutosave::saveEnded);
    }
}

QCoro::Task<bool> StepAutosave::flush(QString campaignID, QList<CampaignStep> onScreen)
{
    Entry *e = entry(campaignID);
    if (!e)
        co_return true;
    const bool failedBefore = e->state.kind == State::Kind::failed;
    if (!failedBefore && e->state.kind != State::Kind::saving)
        co_return true;
    cancel(e->waiting);
    QPointer<StepAutosave> self(this);
    co_await waitForRequest(campaignID);
    if (!self)
        co_return false;
    e = entry(campaignID);
    if (!e)
        co_return false;
    // The request that was under way carried the last edit: its outcome is the answer.
    if (!failedBefore && !e->due)
        co_return e->state.kind != State::Kind::failed;
    // An edit still waiting, or a failed save: what is on screen goes now, so an older list
    // than the one shown is never the one put live.
    cancel(e->shown);
    e->unsaved = std::move(onScreen);
    e->due = true;
    setState(campaignID, State{State::Kind::saving, {}});
    // "Saved" fades as after any save: it must not outstay the action that follows.
    co_return co_await send(campaignID, true);
}

QCoro::Task<std::optional<QList<CampaignStep>>> StepAutosave::settle(QString campaignID)
{
    Entry *e = entry(campaignID);
    if (!e)
        co_return std::nullopt;
    std::optional<QList<CampaignStep>> dropped;
    if (e->due) {
        dropped = e->unsaved;
        e->due = false;
        cancel(e->waiting);
    }
    co_await waitForRequest(campaignID);
    co_return dropped;
}

void StepAutosave::dropEdits(const QString &campaignID)
{
    Entry *e = entry(campaignID);
    if (!e)
        return;
    cancel(e->waiting);
    e->unsaved.reset();
    e->due = false;
    // Nothing is on its way any more; "Saved" or a failure stays as it stands.
    if (e->state.kind == State::Kind::saving && !e->inFlight)
        setState(campaignID, State{});
}

void StepAutosave::clear(const QString &campaignID)
{
    Entry *e = entry(campaignID);
    if (!e)
        return;
    cancel(e->waiting);
    cancel(e->shown);
    m_entries.remove(campaignID);
    Q_EMIT stateChanged(campaignID);
    Q_EMIT saveEnded(campaignID);
}
