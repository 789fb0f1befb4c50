/*
 * Keeps a list page in a stack and puts at most one campaign's own page beside it, switching
 * between the two in setOpenID(). Store signals lead to refreshList(), which recounts the pills,
 * chooses between the quiet state and the scrolling column, and gives the table the campaigns that
 * pass the filter; the period figures lead to refreshChart(). A click in the table, a newly
 * created campaign and the open page's close request all end in setOpenID(). The store is held by
 * a QPointer, so code that runs after construction checks it before use.
 */
#include "CampaignsView.h"

#include "AppBus.h"
#include "BlueButton.h"
#include "CampaignDetailView.h"
#include "CampaignTable.h"
#include "Fade.h"
#include "KeyboardList.h"
#include "NewCampaignSheet.h"
#include "Notice.h"
#include "OrvaneStore.h"
#include "PageBar.h"
#include "PeriodChart.h"
#include "PeriodFigures.h"
#include "PillPicker.h"
#include "Preferences.h"
#include "QuietState.h"
#include "ScrollColumn.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Must not be less than CampaignTable::overflowRoom: buildScroll() takes that room off the right
// padding, and a smaller value would give a negative margin.
constexpr int kColumnPaddingX = 40;
constexpr int kColumnPaddingTop = 28;
constexpr int kColumnPaddingBottom = 48;
constexpr int kTableAbove = 28;
constexpr int kFadeMs = 150;
constexpr qreal kButtonRingRadius = 6;

const QString kEmptyMessage = QStringLiteral(
    "Start one from a playbook in a minute. Velto sends from your LinkedIn, inside your daily "
    "limits.");

BlueButton *newCampaignButton(QWidget *parent)
{
    return new BlueButton(QStringLiteral("New campaign"), QStringLiteral("plus"), QString(),
                          parent);
}

} // namespace

// The chart and the table start without a parent; buildScroll() moves them into the scrolling
// column, which owns them from then on.
CampaignsView::CampaignsView(OrvaneStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_list(new QWidget(this))
    , m_pills(new PillPicker(m_list))
    , m_newButton(newCampaignButton(m_list))
    , m_error(new Notice(Notice::underBar(), m_list))
    , m_body(new QStackedWidget(m_list))
    , m_chart(new PeriodChart)
    , m_table(new CampaignTable(store))
    , m_period(new PeriodFigures(store, Preferences::campaignsPeriodKey, StatsPeriod::month, this))
{
    setObjectName(QStringLiteral("campaigns"));
    m_pages = new QStackedLayout(this);
    m_pages->addWidget(m_list);

    auto *page = new QVBoxLayout(m_list);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(buildBar());
    m_error->setObjectName(QStringLiteral("campaigns.error"));
    page->addWidget(m_error);

    // A second button with the same action as the bar's: refreshList() hides the bar's one while
    // the account is empty, and this one takes over.
    auto *emptyButton = newCampaignButton(nullptr);
    m_empty = new QuietState(QStringLiteral("paperplane"), QStringLiteral("No campaigns yet"),
                             kEmptyMessage, emptyButton, m_body);
    m_empty->setObjectName(QStringLiteral("campaigns.empty"));
    m_body->addWidget(m_empty);

    m_body->addWidget(buildScroll());
    page->addWidget(m_body, 1);

    // The pills carry each Show value as the int that buildBar() gave them, so the cast gets the
    // same value back.
    connect(m_pills, &ChoiceRow::selectionChanged, this,
            [this](const QVariant &value) { setShowing(Show(value.toInt())); });
    connect(m_newButton, &QAbstractButton::clicked, this, &CampaignsView::openNewCampaign);
    connect(emptyButton, &QAbstractButton::clicked, this, &CampaignsView::openNewCampaign);
    connect(m_chart, &PeriodChart::periodPicked, this, &CampaignsView::choosePeriod);
    connect(m_table, &CampaignTable::openRequested, this,
            [this](const QString &id) { setOpenID(id); });
    connect(&AppBus::shared(), &AppBus::newCampaign, this, &CampaignsView::openNewCampaign);
    connect(m_period, &PeriodFigures::changed, this, &CampaignsView::refreshChart);
    connect(&store, &OrvaneStore::campaignsChanged, this, &CampaignsView::refreshList);
    connect(&store, &OrvaneStore::loadedChanged, this, &CampaignsView::refreshList);
    // Only what the campaign actions say: the inbox's refresh failures are the inbox's.
    connect(&store, &OrvaneStore::campaignErrorChanged, this, [this] {
        if (m_store)
            m_error->setText(m_store->campaignError().value_or(QString()));
    });
    connect(&store, &OrvaneStore::cameLate, this,
            [this](const QString &, const QString &text) { m_error->setNote(text); });

    // The signal reports only later changes, so an error the store already holds is fetched here
    // once.
    m_error->setText(store.campaignError().value_or(QString()));
    // The column scrolls to what the keyboard reaches; it is no stop of its own.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    KeyboardList::markButtons(m_list, kButtonRingRadius);
    KeyboardList::chain(KeyboardList::readingOrder(m_list));
    // The first fill is made by hand for the same reason: the store may have loaded before this
    // view was connected to it.
    refreshList();
    refreshChart();
}

QWidget *CampaignsView::buildBar()
{
    auto *bar = new PageBar(m_list);
    bar->setTitle(QStringLiteral("Campaigns"));
    m_pills->setObjectName(QStringLiteral("campaigns.show"));
    m_pills->setOptions({{int(Show::all), QStringLiteral("All"), 0},
                         {int(Show::running), QStringLiteral("Running"), 0},
                         {int(Show::paused), QStringLiteral("Paused"), 0}});
    m_pills->setSelection(int(m_show));
    bar->trailing()->addWidget(m_pills);
    m_newButton->setObjectName(QStringLiteral("campaigns.new"));
    bar->trailing()->addWidget(m_newButton);
    return bar;
}

QWidget *CampaignsView::buildScroll()
{
    const ScrollColumn scrolling = ScrollColumn::make(m_body);
    m_scroll = scrolling.scroll;
    QWidget *column = scrolling.column;
    auto *stack = new QVBoxLayout(column);
    // The right padding is the table's overflow room; the chart keeps it as a margin.
    stack->setContentsMargins(kColumnPaddingX, kColumnPaddingTop,
                              kColumnPaddingX - int(CampaignTable::overflowRoom),
                              kColumnPaddingBottom);
    stack->setSpacing(0);
    // With padding and overflow room both 40, the column's right margin is 0 and the table runs to
    // the edge. This row puts the 40 back, so the chart ends where the table's shared column width
    // ends.
    auto *chartRow = new QHBoxLayout;
    chartRow->setContentsMargins(0, 0, int(CampaignTable::overflowRoom), 0);
    m_chart->setParent(column);
    chartRow->addWidget(m_chart);
    stack->addLayout(chartRow);
    stack->addSpacing(kTableAbove);
    m_table->setParent(column);
    stack->addWidget(m_table);
    stack->addStretch(1);
    m_scroll->setObjectName(QStringLiteral("campaigns.scroll"));
    return m_scroll;
}

// The sheet is a child of this view. Deleting it here takes it down while the view's members still
// exist; left to QWidget's destructor, it would go after them.
CampaignsView::~CampaignsView()
{
    if (m_sheet)
        delete m_sheet;
}

void CampaignsView::setOpenID(std::optional<QString> campaignID)
{
    // Also ends the round trip with the host: when it hears openIDChanged() and hands the same ID
    // back, nothing happens.
    if (campaignID == m_openID)
        return;
    m_openID = std::move(campaignID);
    // Each campaign gets a screen of its own, from its first state.
    if (m_detail) {
        m_pages->removeWidget(m_detail);
        // The call may come from this page's own closeRequested signal, so the page has to live
        // until control returns to the event loop.
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    if (m_openID && m_store) {
        m_detail = new CampaignDetailView(*m_store, *m_openID, this);
        connect(m_detail, &CampaignDetailView::closeRequested, this,
                [this] { setOpenID(std::nullopt); });
        m_pages->addWidget(m_detail);
        m_pages->setCurrentWidget(m_detail);
        fadeIn(m_detail, kFadeMs);
    } else {
        // The list comes back as it is made: the chart on its first metric.
        m_chart->setMetric(PeriodChart::Metric::replies);
        m_pages->setCurrentWidget(m_list);
        fadeIn(m_list, kFadeMs);
    }
    // Sent last, when the page has already changed, so a listener that asks showsList() or
    // detail() gets the new state.
    Q_EMIT openIDChanged(m_openID);
}

bool CampaignsView::showsList() const
{
    return m_pages->currentWidget() == m_list;
}

void CampaignsView::setShowing(Show show)
{
    // Set before the early return, so the pills are brought in line even when the filter itself
    // does not change.
    m_pills->setSelection(int(show));
    if (show == m_show)
        return;
    m_show = show;
    refreshList();
}

QList<Campaign> CampaignsView::shown(const QList<Campaign> &campaigns, Show show)
{
    if (show == Show::all)
        return campaigns;
    QList<Campaign> out;
    for (const Campaign &campaign : campaigns) {
        // Keeps a campaign when "is active" and "running is wanted" agree. For Show::paused, a
        // campaign with status "draft" gives false == false and is kept, so that filter means
        // everything that is not active.
        if ((campaign.status == u"active") == (show == Show::running))
            out.append(campaign);
    }
    return out;
}

// Splits the list as shown() does, so each pill's number matches the rows its filter gives: of
// five campaigns with two active, running is 2 and paused is 3, whatever the status of those
// three.
CampaignsView::Counts CampaignsView::counts(const QList<Campaign> &campaigns)
{
    Counts out;
    out.all = campaigns.size();
    for (const Campaign &campaign : campaigns)
        out.running += campaign.status == u"active" ? 1 : 0;
    out.paused = out.all - out.running;
    return out;
}

StatsPeriod CampaignsView::period(qint64 storedDays)
{
    return PeriodFigures::period(storedDays, StatsPeriod::month);
}

StatsPeriod CampaignsView::currentPeriod() const
{
    return m_period->period();
}

std::optional<CampaignsSummary> CampaignsView::chartSummary() const
{
    return m_period->summary();
}

void CampaignsView::choosePeriod(StatsPeriod period)
{
    m_period->choose(period);
}

// False until the store has loaded, so the "No campaigns yet" message does not flash up while the
// list is still on its way.
bool CampaignsView::isEmpty() const
{
    return m_store && m_store->loaded() && m_store->campaigns().isEmpty();
}

// m_sheet is a QPointer and the sheet deletes itself on closing, so the pointer clears by itself
// and the next call can open a new sheet.
void CampaignsView::openNewCampaign()
{
    if (m_sheet || !m_store)
        return;
    // The creation run can outlive both the sheet and this view, so the callback holds a guarded
    // pointer and does nothing once the view is gone.
    QPointer<CampaignsView> self(this);
    m_sheet = NewCampaignSheet::open(
        *m_store,
        [self](const Campaign &created) {
            if (self)
                self->setOpenID(created.id);
        },
        this);
}

void CampaignsView::refreshList()
{
    if (!m_store)
        return;
    // The pills count the whole list; only the table gets the filtered one.
    const QList<Campaign> &all = m_store->campaigns();
    const Counts count = counts(all);
    m_pills->setCount(int(Show::all), count.all);
    m_pills->setCount(int(Show::running), count.running);
    m_pills->setCount(int(Show::paused), count.paused);
    const bool empty = isEmpty();
    m_pills->setVisible(!empty);
    m_newButton->setVisible(!empty);
    m_body->setCurrentWidget(empty ? static_cast<QWidget *>(m_empty) : m_scroll);
    m_table->setCampaigns(shown(all, m_show));
}

void CampaignsView::refreshChart()
{
    m_chart->setPeriod(currentPeriod());
    m_chart->setSummary(chartSummary());
}
