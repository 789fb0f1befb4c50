/*
 * Takes the current period from a preference and looks up the store's totals for it. A pick
 * travels through that preference: choose() writes it, the change signal reaches
 * preferenceChanged(), and a different period starts a load. Until the newest load ends, summary()
 * can fall back on the figures choose() kept.
 */
#include "PeriodFigures.h"

#include "OrvaneStore.h"
#include "Preferences.h"

PeriodFigures::PeriodFigures(OrvaneStore &store, QString preferenceKey, StatsPeriod fallback,
                             QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_key(std::move(preferenceKey))
    , m_fallback(fallback)
    , m_loading(fallback)
{
    connect(&Preferences::shared(), &Preferences::changed, this, &PeriodFigures::preferenceChanged);
    connect(&store, &OrvaneStore::periodsChanged, this, &PeriodFigures::changed);
    startLoading();
}

StatsPeriod PeriodFigures::period(qint64 storedDays, StatsPeriod fallback)
{
    return StatsPeriods::fromRawValue(storedDays).value_or(fallback);
}

StatsPeriod PeriodFigures::period() const
{
    bool number = false;
    const qint64 stored = Preferences::shared().value(m_key).toLongLong(&number);
    return number ? period(stored, m_fallback) : m_fallback;
}

std::optional<CampaignsSummary> PeriodFigures::summary() const
{
    if (m_store) {
        if (auto held = m_store->summary(period()))
            return held;
    }
    return m_lastShown;
}

void PeriodFigures::choose(StatsPeriod period)
{
    // Taken before the write, because summary() looks up whichever period the preference holds.
    m_lastShown = summary();
    Preferences::shared().setValue(m_key, qint64(StatsPeriods::rawValue(period)));
}

void PeriodFigures::preferenceChanged(const QString &key)
{
    if (key != m_key)
        return;
    if (period() != m_loading)
        startLoading();
    Q_EMIT changed();
}

void PeriodFigures::startLoading()
{
    m_loading = period();
    // Picking 7, 30, then 7 again numbers three loads; only the last may drop the kept figures,
    // though the first has the same period.
    load(this, m_store, m_loading, ++m_generation);
}

QCoro::Task<> PeriodFigures::load(QPointer<PeriodFigures> self, QPointer<OrvaneStore> store,
                                  StatsPeriod period, quint64 generation)
{
    if (!store)
        co_return;
    co_await store->want(period);
    // The load of a period no longer chosen only fills the store.
    if (!self || self->m_generation != generation)
        co_return;
    // Dropped even if the store has no totals yet: summary() is then empty, not another period's
    // figures.
    self->m_lastShown.reset();
    Q_EMIT self->changed();
}
