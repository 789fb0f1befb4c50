/*
 * Keeps one store matched to the session's phase. sync() compares the phase with the last one it
 * handled, stops the old store, gets a source from the factories in Sources and wraps it in a new
 * store. Listeners hear storeChanged() while the old store still exists and before the new one
 * starts.
 */
#include "AppState.h"

#include "AppConfig.h"
#include "Badge.h"
#include "DemoSource.h"
#include "LiveSource.h"
#include "Notifier.h"
#include "OrvaneStore.h"

#include <QCoreApplication>

AppState::AppState(QObject *parent)
    : AppState(standardSources(), parent)
{ }

AppState::AppState(Sources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{ }

AppState::~AppState()
{
    if (m_store)
        m_store->stop();
}

AppState::Sources AppState::standardSources()
{
    Sources sources;
    sources.demo = [] { return std::make_shared<DemoSource>(QCoreApplication::arguments()); };
    sources.live = [](SessionModel &session) -> std::shared_ptr<OrvaneSource> {
        auto source = std::make_shared<LiveSource>(AppConfig::apiURL(), session.tokenProvider());
        source->setSessionHandlers(session.renewal(), session.endedHandler());
        return source;
    };
    return sources;
}

void AppState::sync(SessionModel &session)
{
    const Phase phase = session.phase();
    if (m_owner && *m_owner == phase)
        return;
    // Recorded before storeChanged() goes out, so a nested sync() with the same phase returns at
    // once.
    m_owner = phase;
    if (m_store) {
        m_store->stop();
        // The old account's count and notifications, whose actions would lead nowhere now.
        Badge::shared().setCount(0);
        Notifier::shared().withdrawAll();
    }

    // Stays null for a phase that is neither demo nor signed in, and m_store then becomes null
    // too.
    std::shared_ptr<OrvaneSource> source;
    if (phase.kind() == Phase::Kind::demo)
        source = m_sources.demo();
    else if (phase.isSignedIn())
        source = m_sources.live(session);

    OrvaneStore *old = m_store;
    m_store = source ? new OrvaneStore(std::move(source), phase.kind() == Phase::Kind::demo, this)
                     : nullptr;
    if (m_store || old)
        Q_EMIT storeChanged();
    // Dropped only now, after everything that showed it has let go of it.
    if (old)
        old->deleteLater();
    if (m_store) {
        (void)Notifier::shared().requestPermission();
        // Started after storeChanged(), so that listeners can connect to the new store before it
        // begins its work.
        m_store->start();
    }
}
