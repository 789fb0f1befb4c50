#pragma once

#include "Campaign.h"

#include <QWidget>

#include <optional>

class Heatmap;
class OrvaneStore;
class SectionHead;
class TextView;

// The Home page's year of activity: a day's requests plus messages over the store's 364-day
// history as a heat map, with the year's total, the current streak and a colour legend. Before
// the first history arrives it shows a placeholder; a history without activity gets a quiet card.
class HomeActivity : public QWidget
{
    Q_OBJECT
public:
    enum class State { Placeholder, Empty, Map };

    explicit HomeActivity(OrvaneStore &store, QWidget *parent = nullptr);

    // One value per day of the history, oldest first: that day's invites plus messages.
    [[nodiscard]] static QList<qint64> dailyValues(const std::optional<CampaignsSummary> &history);
    // Consecutive active days ending with the newest value.
    [[nodiscard]] static qint64 streak(const QList<qint64> &values);
    // "1,234 actions in the last year", with the locale's grouping.
    [[nodiscard]] static QString totalNote(qint64 total);
    [[nodiscard]] static QString streakTitle(qint64 streak);

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] SectionHead *head() const { return m_head; }
    [[nodiscard]] Heatmap *heatmap() const { return m_heatmap; }
    // The streak label's text, or nothing while the label is hidden.
    [[nodiscard]] std::optional<QString> streakText() const;

private:
    void refresh();

    OrvaneStore &m_store;
    State m_state = State::Placeholder;
    SectionHead *m_head;
    QWidget *m_streak;
    TextView *m_streakTitle;
    QWidget *m_legend;
    QWidget *m_emptyCard;
    Heatmap *m_heatmap;
    QWidget *m_placeholder;
};
