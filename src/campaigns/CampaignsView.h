#pragma once

#include "Campaign.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>

class BlueButton;
class CampaignDetailView;
class CampaignTable;
class Notice;
class OrvaneStore;
class PeriodChart;
class PeriodFigures;
class PillPicker;
class QScrollArea;
class QStackedLayout;
class QStackedWidget;
class QuietState;

// The Campaigns screen: the list (filter pills, the period chart, the campaign table, or a
// quiet state for an account without campaigns), or, while a campaign is open, that
// campaign's screen in the list's place. The open campaign belongs to the host: it hands it
// in with setOpenID() and hears of every change the screen makes through openIDChanged().
class CampaignsView : public QWidget
{
    Q_OBJECT
public:
    enum class Show { all, running, paused };
    struct Counts
    {
        qint64 all = 0;
        qint64 running = 0;
        qint64 paused = 0; // every campaign not running, drafts included
    };

    explicit CampaignsView(OrvaneStore &store, QWidget *parent = nullptr);
    ~CampaignsView() override;

    [[nodiscard]] const std::optional<QString> &openID() const { return m_openID; }
    void setOpenID(std::optional<QString> campaignID);

    [[nodiscard]] Show showing() const { return m_show; }
    void setShowing(Show show);
    [[nodiscard]] static QList<Campaign> shown(const QList<Campaign> &campaigns, Show show);
    [[nodiscard]] static Counts counts(const QList<Campaign> &campaigns);

    // The stored day count as a period: anything but 1, 7, 30 or 90 reads as 30 days.
    [[nodiscard]] static StatsPeriod period(qint64 storedDays);
    [[nodiscard]] StatsPeriod currentPeriod() const;
    // The store's summary of the period, else the one kept on screen while it loads.
    [[nodiscard]] std::optional<CampaignsSummary> chartSummary() const;
    // The chart's picker: keeps the figures shown so far, then stores the new period.
    void choosePeriod(StatsPeriod period);

    // The store has loaded and holds no campaign.
    [[nodiscard]] bool isEmpty() const;
    // Opens the new-campaign sheet unless it is open already.
    void openNewCampaign();
    [[nodiscard]] bool isCreating() const { return !m_sheet.isNull(); }

    [[nodiscard]] PillPicker *pills() const { return m_pills; }
    [[nodiscard]] BlueButton *newButton() const { return m_newButton; }
    [[nodiscard]] QuietState *emptyState() const { return m_empty; }
    [[nodiscard]] PeriodChart *chart() const { return m_chart; }
    [[nodiscard]] CampaignTable *table() const { return m_table; }
    [[nodiscard]] Notice *errorLine() const { return m_error; }
    [[nodiscard]] CampaignDetailView *detail() const { return m_detail; }
    [[nodiscard]] QDialog *sheet() const { return m_sheet; }
    [[nodiscard]] bool showsList() const;

Q_SIGNALS:
    void openIDChanged(const std::optional<QString> &campaignID);

private:
    QWidget *buildBar();
    // The chart over the table, in one scrolling column.
    QWidget *buildScroll();
    void refreshList();
    void refreshChart();

    QPointer<OrvaneStore> m_store;
    std::optional<QString> m_openID;
    Show m_show = Show::all;

    QStackedLayout *m_pages;
    QWidget *m_list;
    PillPicker *m_pills;
    BlueButton *m_newButton;
    Notice *m_error;
    QStackedWidget *m_body;
    QuietState *m_empty;
    QScrollArea *m_scroll = nullptr;
    PeriodChart *m_chart;
    CampaignTable *m_table;
    PeriodFigures *m_period;
    CampaignDetailView *m_detail = nullptr;
    QPointer<QDialog> m_sheet;
};
