#pragma once

#include "Campaign.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <optional>

class OrvaneStore;

// A statistics period the user picks, kept in a preference, and the store's totals for it.
// When another period is picked, the figures shown until then stay on screen while the new
// period's totals load; the store keeps every period asked for up to date from then on.
class PeriodFigures : public QObject
{
    Q_OBJECT
public:
    PeriodFigures(OrvaneStore &store, QString preferenceKey, StatsPeriod fallback,
                  QObject *parent = nullptr);

    // A stored day count as a period: anything but 1, 7, 30 or 90 reads as `fallback`.
    [[nodiscard]] static StatsPeriod period(qint64 storedDays, StatsPeriod fallback);
    [[nodiscard]] StatsPeriod period() const;
    // The store's totals of the period, else those shown before the last pick.
    [[nodiscard]] std::optional<CampaignsSummary> summary() const;
    // Keeps the figures shown so far, then stores the new period.
    void choose(StatsPeriod period);

Q_SIGNALS:
    // The period or its figures changed.
    void changed();

private:
    static QCoro::Task<> load(QPointer<PeriodFigures> self, QPointer<OrvaneStore> store,
                              StatsPeriod period, quint64 generation);
    void startLoading();
    void preferenceChanged(const QString &key);

    QPointer<OrvaneStore> m_store;
    const QString m_key;
    const StatsPeriod m_fallback;
    std::optional<CampaignsSummary> m_lastShown;
    StatsPeriod m_loading;
    quint64 m_generation = 0;
};
