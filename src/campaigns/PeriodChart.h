#pragma once

#include "Campaign.h"

#include <QWidget>

#include <optional>

class DayChart;
class PillPicker;
class QStackedLayout;

// The statistics block at the top of the campaign list: the totals of four metrics as tabs,
// each with its change against the period before, a picker of 7, 30 or 90 days, and a daily
// chart of the chosen metric with a rule and tip under the pointer. The period belongs to the
// host: the picker only reports it (periodPicked), the host hands it back (setPeriod).
class PeriodChart : public QWidget
{
    Q_OBJECT
public:
    enum class Metric { invites, accepted, messages, replies };
    static constexpr std::array<Metric, 4> metrics{Metric::invites, Metric::accepted,
                                                   Metric::messages, Metric::replies};
    static constexpr int chartHeight = 190;

    struct Totals
    {
        qint64 current = 0;
        std::optional<qint64> previous;
    };
    // The change badge of a tab: "+50%" in green, "-67%" in red.
    struct Badge
    {
        QString text;
        bool rising = true;
    };

    explicit PeriodChart(QWidget *parent = nullptr);

    void setSummary(std::optional<CampaignsSummary> summary);
    [[nodiscard]] const std::optional<CampaignsSummary> &summary() const { return m_summary; }
    void setPeriod(StatsPeriod period);
    [[nodiscard]] StatsPeriod period() const { return m_period; }
    void setMetric(Metric metric);
    // The chosen tab's metric (named apart from QWidget::metric, the paint metrics).
    [[nodiscard]] Metric selectedMetric() const { return m_metric; }

    // The tab's label, "Invites", "Accepted", "Messages" or "Replies"; from exactly those texts
    // back.
    [[nodiscard]] static QString label(Metric metric);
    [[nodiscard]] static std::optional<Metric> fromLabel(const QString &text);
    [[nodiscard]] static Totals totals(const std::optional<CampaignsSummary> &summary,
                                       Metric metric);
    [[nodiscard]] static std::optional<Badge> badge(const Totals &totals);
    // "45, up 67 %": a total and its change as a screen reader says them.
    [[nodiscard]] static QString spokenTotal(const Totals &totals);
    // "Replies, last 30 days: 45, up 67 %": what the chart shows, for a screen reader.
    [[nodiscard]] QString spokenSummary() const;
    [[nodiscard]] static qint64 count(const CampaignDay &day, Metric metric);
    // Day labels every day for a week, every fifth for a month, every fourteenth otherwise.
    [[nodiscard]] static int labelStride(StatsPeriod period);

    [[nodiscard]] DayChart *chart() const { return m_chart; }
    [[nodiscard]] PillPicker *picker() const { return m_picker; }
    [[nodiscard]] bool showsPlaceholder() const;
    // Where each metric's tab is drawn, in this widget's coordinates.
    [[nodiscard]] QRectF tabRect(Metric metric) const;
    // The metric tabs; the chart takes the keyboard's focus for them, and the arrows choose.
    [[nodiscard]] QWidget *tabs() const;

Q_SIGNALS:
    void periodPicked(StatsPeriod period);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Tabs;
    void refreshChart();
    void ring();

    std::optional<CampaignsSummary> m_summary;
    StatsPeriod m_period = StatsPeriod::month;
    Metric m_metric = Metric::replies;
    QList<CampaignDay> m_shownDays;

    Tabs *m_tabs;
    PillPicker *m_picker;
    QStackedLayout *m_chartPages;
    QWidget *m_placeholder;
    DayChart *m_chart;
};
