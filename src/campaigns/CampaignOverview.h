#pragma once

#include "CampaignPerson.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class DayChart;
class OrvaneStore;
class QStackedLayout;
class Spinner;
class StatStrip;
class TextView;

// The funnel's bars: one row per label and count, each bar as wide as its count against the
// first row's, never wider than its track, and the step-to-step rate after it.
class FunnelRows : public QWidget
{
    Q_OBJECT
public:
    using Rows = QList<std::pair<QString, qint64>>;

    explicit FunnelRows(const Rows &rows = {}, QWidget *parent = nullptr);

    void setRows(const Rows &rows);
    [[nodiscard]] const Rows &rows() const { return m_rows; }

    // The bar of `count` against `top` over a track `track` wide.
    [[nodiscard]] static qreal barWidth(qint64 count, qint64 top, qreal track);
    // The first row's count, at least 1.
    [[nodiscard]] static qint64 top(const Rows &rows);
    // Empty on the first row and after a row below 1.
    [[nodiscard]] static QString rateText(const Rows &rows, int index);
    // Where row `index`'s track lies, in this widget.
    [[nodiscard]] QRectF trackRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Rows m_rows;
};

// The Overview tab of the campaign screen: four figures, the funnel, the last 30 days of
// invites, messages and replies, and how far each top-level step of the live sequence got.
// The figures follow the campaign the host passes; the history and the reach come from one
// load of the campaign's statistics each time the tab comes on screen.
class CampaignOverview : public QWidget
{
    Q_OBJECT
public:
    static constexpr int historyDays = 30;
    static constexpr int chartHeight = 170;

    struct Figure
    {
        QString label;
        QString value;
        QString note;
        friend bool operator==(const Figure &, const Figure &) = default;
    };
    struct Reach
    {
        StepType type;
        QString name;
        qint64 reached = 0;
        qint64 replied = 0;
        friend bool operator==(const Reach &, const Reach &) = default;
    };

    CampaignOverview(OrvaneStore &store, const Campaign &campaign, const QList<CampaignStep> &steps,
                     QWidget *parent = nullptr);
    ~CampaignOverview() override;

    void setCampaign(const Campaign &campaign);
    void setSteps(const QList<CampaignStep> &steps);

    // "13%" for 0.125.
    [[nodiscard]] static QString percent(double ratio);
    [[nodiscard]] static QList<Figure> figures(const Campaign::Counts &counts);
    [[nodiscard]] static FunnelRows::Rows funnel(const Campaign::Counts &counts);
    [[nodiscard]] static QList<Reach> reach(const QList<CampaignStep> &steps,
                                            const std::optional<CampaignStats> &stats);
    // "12 invites · 8 messages · 2 replies".
    [[nodiscard]] static QString tipValue(const CampaignDay &day);

    QCoro::Task<> load();
    [[nodiscard]] const std::optional<CampaignStats> &stats() const { return m_stats; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }

    [[nodiscard]] StatStrip *strip() const { return m_strip; }
    [[nodiscard]] FunnelRows *funnelRows() const { return m_funnel; }
    [[nodiscard]] DayChart *chart() const { return m_chart; }
    [[nodiscard]] bool showsChart() const;
    [[nodiscard]] bool showsSpinner() const;
    [[nodiscard]] QString historyMessage() const;
    [[nodiscard]] QList<Reach> shownReach() const;

private:
    class ReachList;
    void refreshFigures();
    void refreshHistory();

    QPointer<OrvaneStore> m_store;
    Campaign m_campaign;
    QList<CampaignStep> m_steps;
    std::optional<CampaignStats> m_stats;
    std::optional<QString> m_error;
    QList<CampaignDay> m_chartDays;

    StatStrip *m_strip;
    FunnelRows *m_funnel;
    QStackedLayout *m_history;
    DayChart *m_chart;
    TextView *m_message;
    QWidget *m_spinnerBox;
    ReachList *m_reach;
};
