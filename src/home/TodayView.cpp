/*
 * Lays out the Home page as a bar above a scrolling column and fills the greeting, date, subline
 * and figures from the store. Status changes run refreshHeader, period changes run refreshFigures,
 * and inbox changes run both. A pick travels from the picker to m_period, whose changed signal
 * brings it back to refreshFigures, which also sets the picker's selection. The other panels take
 * the store themselves and are only placed here. The column must be built before the first
 * refresh, which indexes the four cells.
 */
#include "TodayView.h"

#include "AppBus.h"
#include "Clock.h"
#include "ConnectCard.h"
#include "Dates.h"
#include "Fonts.h"
#include "HomeActivity.h"
#include "HomeLimits.h"
#include "OrvaneStore.h"
#include "PageBar.h"
#include "PeopleWaiting.h"
#include "PeriodFigures.h"
#include "PillPicker.h"
#include "Preferences.h"
#include "SendingWindow.h"
#include "StatCell.h"
#include "StatStrip.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Includes the padding, so the contents get at most 1080 - 2 * 40 = 1000.
constexpr int kColumnMaxWidth = 1080;
constexpr int kColumnPaddingX = 40;
constexpr int kColumnPaddingTop = 28;
constexpr int kColumnPaddingBottom = 48;

constexpr qreal kDateSize = 12.5;
constexpr qreal kGreetingSize = 20;
constexpr qreal kGreetingTracking = -0.3;
constexpr qreal kSublineSize = 13;
constexpr int kSublineAbove = 4;
constexpr int kSublineBelow = 24;
constexpr int kConnectBelow = 24;
constexpr int kActivityAbove = 36;
constexpr int kRowAbove = 28;
constexpr int kRowSpacing = 48;
constexpr int kWaitingAbove = 28;

const QString kInboxSection = QStringLiteral("inbox");
// A name equal to this one counts as no name, and the greeting leaves it out.
const QString kSampleName = QStringLiteral("You");

QFont greetingFont()
{
    return Fonts::tracked(kGreetingSize, kGreetingTracking, Fonts::Weight::Medium);
}

// Each option's value is the period's day count, the same number refreshFigures passes to
// setSelection and the picker's handler turns back into a period.
QList<ChoiceRow::Option> periodOptions()
{
    QList<ChoiceRow::Option> options;
    for (const StatsPeriod period : StatsPeriods::allCases) {
        const int days = StatsPeriods::rawValue(period);
        options.append({days,
                        period == StatsPeriod::today
                            ? QStringLiteral("Today")
                            : QString::number(days) + QStringLiteral(" days"),
                        std::nullopt});
    }
    return options;
}

} // namespace

// Members are initialised in the header's order, which therefore matters: m_column and
// m_connectBox must exist before the widgets that take them as parent. m_column itself starts
// without a parent and gets one in buildScroll.
TodayView::TodayView(OrvaneStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_date(new TextView(QString(), {Fonts::system(kDateSize), Theme::text3()}, this))
    , m_picker(new PillPicker(periodOptions(), QVariant(), this))
    , m_scroll(new QScrollArea(this))
    , m_column(new QWidget)
    , m_greeting(new TextView(QString(), {greetingFont(), Theme::text()}, m_column))
    , m_subline(new TextView(QString(), {Fonts::system(kSublineSize), Theme::text2()}, m_column))
    , m_connectBox(new QWidget(m_column))
    , m_connect(new ConnectCard(store, connectMessage, m_connectBox))
    , m_figures(new StatStrip(m_column))
    , m_activity(new HomeActivity(store, m_column))
    , m_limits(new HomeLimits(store, m_column))
    , m_window(new SendingWindow(store, m_column))
    , m_waiting(new PeopleWaiting(store, m_column))
    , m_period(new PeriodFigures(store, Preferences::homePeriodKey, StatsPeriod::today, this))
{
    setObjectName(QStringLiteral("home"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(buildBar());
    buildColumn();
    page->addWidget(buildScroll(), 1);

    // Only hands the choice on; the figures follow through the changed signal below. A value that
    // matches no period is ignored.
    connect(m_picker, &ChoiceRow::selectionChanged, this, [this](const QVariant &value) {
        if (const auto picked = StatsPeriods::fromRawValue(value.toLongLong()))
            m_period->choose(*picked);
    });
    connect(m_period, &PeriodFigures::changed, this, &TodayView::refreshFigures);
    connect(&store, &OrvaneStore::statusChanged, this, &TodayView::refreshHeader);
    // The unread count appears both in the subline and in the fourth cell, so an inbox change has
    // to refresh both halves.
    connect(&store, &OrvaneStore::inboxChanged, this, [this] {
        refreshHeader();
        refreshFigures();
    });

    refreshHeader();
    refreshFigures();
}

QWidget *TodayView::buildBar()
{
    auto *bar = new PageBar(this);
    bar->setTitle(QStringLiteral("Home"));
    m_date->setObjectName(QStringLiteral("home.date"));
    m_picker->setObjectName(QStringLiteral("home.period"));
    bar->trailing()->addWidget(m_date);
    bar->trailing()->addWidget(m_picker);
    return bar;
}

void TodayView::buildColumn()
{
    m_column->setObjectName(QStringLiteral("home.column"));
    m_column->setMaximumWidth(kColumnMaxWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(kColumnPaddingX, kColumnPaddingTop, kColumnPaddingX,
                               kColumnPaddingBottom);
    column->setSpacing(0);
    m_greeting->setObjectName(QStringLiteral("home.greeting"));
    column->addWidget(m_greeting);
    column->addSpacing(kSublineAbove);
    m_subline->setObjectName(QStringLiteral("home.subline"));
    column->addWidget(m_subline);
    column->addSpacing(kSublineBelow);

    // The box holds the card together with the space below it, so hiding the box removes both.
    // Spacing added to the column itself would stay behind as a gap.
    auto *connectLayout = new QVBoxLayout(m_connectBox);
    connectLayout->setContentsMargins(0, 0, 0, kConnectBelow);
    connectLayout->setSpacing(0);
    m_connect->setObjectName(QStringLiteral("home.connect"));
    connectLayout->addWidget(m_connect);
    column->addWidget(m_connectBox);

    m_figures->setObjectName(QStringLiteral("home.figures"));
    // refreshFigures fills these by index: sent, accepted, replied, waiting. The last one is the
    // way into the inbox, so a new cell or another order has to be matched there and in the action
    // below.
    for (int i = 0; i < 4; ++i)
        m_figures->addCell(new StatCell(m_figures));
    m_figures->cells().constLast()->setAction(
        [] { Q_EMIT AppBus::shared().showSection(kInboxSection); });
    column->addWidget(m_figures);

    column->addSpacing(kActivityAbove);
    m_activity->setObjectName(QStringLiteral("home.activity"));
    column->addWidget(m_activity);

    column->addSpacing(kRowAbove);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kRowSpacing);
    m_limits->setObjectName(QStringLiteral("home.limits"));
    m_window->setObjectName(QStringLiteral("home.window"));
    // The two share the row's width equally, whatever their contents ask for.
    for (QWidget *half : {static_cast<QWidget *>(m_limits), static_cast<QWidget *>(m_window)}) {
        half->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(half, 1, Qt::AlignTop);
    }
    column->addLayout(row);

    column->addSpacing(kWaitingAbove);
    m_waiting->setObjectName(QStringLiteral("home.waiting"));
    column->addWidget(m_waiting);
    column->addStretch(1);
}

QWidget *TodayView::buildScroll()
{
    // The padded column keeps to the leading edge; a wide window leaves its room on the right.
    auto *canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("home.canvas"));
    auto *canvasRow = new QHBoxLayout(canvas);
    canvasRow->setContentsMargins(0, 0, 0, 0);
    canvasRow->setSpacing(0);
    // The column has the only stretch factor, so it grows until its maximum width, and the spacer
    // then takes what is left: a canvas of 1400 gives 1080 to the column and 320 to the right.
    canvasRow->addWidget(m_column, 1, Qt::AlignTop);
    canvasRow->addStretch(0);

    m_scroll->setObjectName(QStringLiteral("home.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Makes the canvas follow the viewport's width; the horizontal scroll bar is off, so anything
    // wider could not be scrolled to.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(canvas);
    m_scroll->viewport()->setAutoFillBackground(false);
    // setWidget turns this property on for the widget it is given, so it has to be cleared after
    // that call.
    canvas->setAutoFillBackground(false);
    return m_scroll;
}

TodayView::~TodayView() = default;

// The hour picks the phrase: 0 to 4 late night, 5 to 11 morning, 12 to 17 afternoon, 18 to 23
// evening. A missing name, or one with no words in it, leaves the phrase on its own.
QString TodayView::greeting(const QTime &time, const std::optional<LinkedinStatus> &status)
{
    const int hour = time.hour();
    QString text = hour < 5 ? QStringLiteral("Late night")
        : hour < 12         ? QStringLiteral("Good morning")
        : hour < 18         ? QStringLiteral("Good afternoon")
                            : QStringLiteral("Good evening");
    if (status && status->name && *status->name != kSampleName) {
        const QStringList words = Text::oneLine(*status->name).split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty())
            text += QStringLiteral(", ") + Text::isolate(words.constFirst());
    }
    return text;
}

// The order of the cases decides which sentence wins: a status of "reconnect" is reported even if
// sendingNow or connected is set. Without a status the text says resting rather than asking for a
// connection, in line with wantsConnectCard.
QString TodayView::subline(const std::optional<LinkedinStatus> &status, int unreadCount)
{
    QString sending;
    if (!status)
        sending = QStringLiteral("Velto is resting until the next sending window.");
    else if (status->status == u"reconnect")
        sending = QStringLiteral("LinkedIn needs reconnecting.");
    else if (status->sendingNow)
        sending = QStringLiteral("Velto is sending.");
    else if (status->connected)
        sending = QStringLiteral("Velto is resting until the next sending window.");
    else
        sending = QStringLiteral("Nothing sends until LinkedIn is connected.");

    QString waiting;
    if (unreadCount == 0)
        waiting = QStringLiteral("No one is waiting for an answer.");
    else if (unreadCount == 1)
        waiting = QStringLiteral("1 person is waiting for your answer.");
    else
        waiting
            = QString::number(unreadCount) + QStringLiteral(" people are waiting for your answer.");
    return sending + u' ' + waiting;
}

std::optional<QString> TodayView::change(std::optional<qint64> current,
                                         std::optional<qint64> previous, StatsPeriod period)
{
    // A previous count below 1 is turned away here, which also keeps the division below from
    // dividing by zero.
    if (!current || !previous || *previous < 1)
        return std::nullopt;
    // Converted to double first, since integer division would drop the fraction: 10 against 8
    // gives 2 / 8 * 100 = 25. Halves round away from zero, so 1 against 8 is -87.5 and becomes
    // -88.
    const double ratio = (double(*current) - double(*previous)) / double(*previous) * 100.0;
    const auto percent = qint64(std::round(ratio));
    // Negative numbers bring their own sign, so only the plus is added; no change reads as "+0%".
    return (percent >= 0 ? QStringLiteral("+") : QString()) + QString::number(percent)
        + QStringLiteral("% vs prior ") + QString::number(StatsPeriods::rawValue(period))
        + QStringLiteral(" days");
}

StatsPeriod TodayView::period(qint64 storedDays)
{
    return PeriodFigures::period(storedDays, StatsPeriod::today);
}

// An unknown status does not count as disconnected, so the card stays away until a status says so.
bool TodayView::wantsConnectCard(const std::optional<LinkedinStatus> &status)
{
    return status && status->enabled && !status->connected;
}

StatsPeriod TodayView::currentPeriod() const
{
    return m_period->period();
}

std::optional<CampaignsSummary> TodayView::shownSummary() const
{
    return m_period->summary();
}

QList<StatCell *> TodayView::cells() const
{
    return m_figures->cells();
}

QString TodayView::greetingText() const
{
    return m_greeting->text();
}

QString TodayView::sublineText() const
{
    return m_subline->text();
}

QString TodayView::dateText() const
{
    return m_date->text();
}

ConnectCard *TodayView::connectCard() const
{
    // isHidden reflects the box's own setting from refreshHeader. isVisible would also be false
    // whenever the page itself is not on screen.
    return m_connectBox->isHidden() ? nullptr : m_connect;
}

void TodayView::refreshHeader()
{
    if (!m_store)
        return;
    // Read once, so the date and the greeting cannot fall on different sides of midnight. Both use
    // the device's zone, unlike the sending window's marker, which follows the schedule's.
    const QDateTime now = Clock::shared().now().toLocalTime();
    const auto &status = m_store->status();
    m_date->setText(Dates::fullDay(now.date()));
    m_greeting->setText(greeting(now.time(), status));
    m_subline->setText(subline(status, m_store->unreadCount()));
    m_connectBox->setVisible(wantsConnectCard(status));
}

void TodayView::refreshFigures()
{
    if (!m_store)
        return;
    const StatsPeriod period = currentPeriod();
    const auto sum = shownSummary();
    // Without a summary the counts show as 0. The earlier counts stay empty unless the summary has
    // a previous period, and change then yields no note.
    qint64 sent = 0, accepted = 0, replies = 0;
    std::optional<qint64> acceptedBefore, repliesBefore;
    if (sum) {
        sent = sum->invites + sum->messages;
        accepted = sum->accepted;
        replies = sum->replies;
        if (sum->previous) {
            acceptedBefore = sum->previous->accepted;
            repliesBefore = sum->previous->replies;
        }
    }
    // Today gets no comparison. The empty string is still passed to setNote, so a note from a
    // longer period does not stay on the cell.
    const auto noteFor = [&](qint64 current, std::optional<qint64> before) {
        if (!sum || period == StatsPeriod::today)
            return QString();
        return change(current, before, period).value_or(QString());
    };

    // The picker is built without a selection, so the first call here also shows the period
    // m_period starts with.
    m_picker->setSelection(StatsPeriods::rawValue(period));
    const QList<StatCell *> cells = m_figures->cells();
    cells[0]->setLabel(StatsPeriods::sentLabel(period));
    cells[0]->setValue(QString::number(sent));
    cells[1]->setLabel(QStringLiteral("Accepted"));
    cells[1]->setValue(QString::number(accepted));
    cells[1]->setNote(noteFor(accepted, acceptedBefore));
    cells[2]->setLabel(QStringLiteral("Replied"));
    cells[2]->setValue(QString::number(replies));
    cells[2]->setNote(noteFor(replies, repliesBefore));
    // Comes from the store rather than the summary, so this cell does not depend on the chosen
    // period and agrees with the subline.
    const int unread = m_store->unreadCount();
    cells[3]->setLabel(QStringLiteral("Waiting for you"));
    cells[3]->setValue(QString::number(unread));
    cells[3]->setAccent(unread > 0);
}
