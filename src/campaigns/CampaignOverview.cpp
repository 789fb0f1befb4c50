/*
 * Draws one campaign's statistics as a scrolling column of totals, funnel bars, a day chart and
 * per-step rows. Data comes in on two paths. The campaign's counts pass through figures() and
 * funnel() to refreshFigures() at once, while load() awaits the statistics and hands them to
 * refreshHistory(), which also picks the chart, the message or the spinner. The static functions
 * turn numbers into text and rows without touching widgets. Both refresh methods use the child
 * widgets directly, so the constructor builds everything before it calls them and then starts the
 * load.
 */
#include "CampaignOverview.h"

#include "ChartDays.h"
#include "DayChart.h"
#include "Failure.h"
#include "Fonts.h"
#include "Hairline.h"
#include "Icons.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "Rates.h"
#include "ScrollColumn.h"
#include "SectionHead.h"
#include "Spinner.h"
#include "StatCell.h"
#include "StatStrip.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtMath>

#include <numeric>

namespace {

constexpr int kColumnPaddingX = 40;
constexpr int kColumnPaddingTop = 28;
constexpr int kColumnPaddingBottom = 48;
constexpr int kSectionAbove = 28;

// Funnel
constexpr qreal kFunnelSpacing = 10;
constexpr qreal kFunnelItemSpacing = 14;
constexpr qreal kFunnelLabelWidth = 90;
constexpr qreal kFunnelBarHeight = 18;
constexpr qreal kFunnelRadius = 3;
constexpr qreal kFunnelCountWidth = 48;
constexpr qreal kFunnelRateWidth = 44;
constexpr qreal kRowTextSize = 13;
constexpr qreal kSmallTextSize = 11.5;

// Per-step rows
constexpr qreal kReachRowHeight = 36;
constexpr qreal kReachPadding = 4;
constexpr qreal kReachSpacing = 16;
constexpr qreal kReachSymbolWidth = 16;
// The fixed width makes the "reached" counts of all rows start at the same x: 4 + 16 + 16 + 180 +
// 16 = 232.
constexpr qreal kReachNameWidth = 180;

// Legend
constexpr qreal kKeySide = 8;
constexpr qreal kKeyRadius = 2;

const QString kDot = QStringLiteral(" · ");

QFont rowFont()
{
    return Fonts::system(kRowTextSize);
}

QFont smallFont()
{
    return Fonts::system(kSmallTextSize);
}

// Trailing text starts its own measured width left of the box's right edge, so digits line up on
// the right. Nothing here clips: a text wider than its box runs out past the left edge.
void tabularText(QPainter &painter, const QRectF &box, const QString &text, const QColor &color,
                 const QFont &font, bool trailing)
{
    painter.setPen(color);
    const qreal width = Fonts::tabularWidth(font, text);
    const qreal x = trailing ? box.right() - width : box.left();
    Fonts::drawTabular(painter, QPointF(x, Paint::centredBaseline(font, box.top(), box.height())),
                       font, text);
}

// One legend key of the history chart: a small square in the series colour and its name.
class LegendKey : public QWidget
{
public:
    LegendKey(const QColor &color, const QString &label, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
        , m_label(label)
    {
        // Fixed both ways, so the layout gives the key exactly its sizeHint().
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Square, gap of 6, then the text. Rounding up and the spare pixel keep a fractional text
        // width from cutting the last letter. paintEvent() uses the same 6, so change both
        // together.
        return {qCeil(kKeySide + 6 + Paint::textWidth(smallFont(), m_label)) + 1,
                qCeil(Paint::lineHeight(smallFont()))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // kKeySide is a qreal, so the halving keeps fractions: a height of 15 puts the square at
        // 3.5.
        Paint::fillRounded(painter, QRectF(0, (height() - kKeySide) / 2, kKeySide, kKeySide),
                           kKeyRadius, m_color);
        Paint::textLine(painter, QRectF(kKeySide + 6, 0, width() - kKeySide - 6, height()),
                        smallFont(), Theme::text3(), m_label);
    }

private:
    QColor m_color;
    QString m_label;
};

} // namespace

// FunnelRows

FunnelRows::FunnelRows(const Rows &rows, QWidget *parent)
    : QWidget(parent)
    , m_rows(rows)
{
    // The height follows sizeHint(), which depends on the number of rows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FunnelRows::setRows(const Rows &rows)
{
    // Equal rows cost neither a new layout nor a repaint, so callers may pass the same counts
    // again freely.
    if (rows == m_rows)
        return;
    m_rows = rows;
    // The layout asks for sizeHint() again only after this call; without it, added rows would be
    // cut off at the old height. The repaint is still needed when only counts changed.
    updateGeometry();
    update();
}

qint64 FunnelRows::top(const Rows &rows)
{
    // The floor gives barWidth() a usable divisor. With no one joined, a count of 0 becomes 0 / 1
    // and the track stays empty.
    return qMax<qint64>(1, rows.isEmpty() ? 1 : rows.constFirst().second);
}

qreal FunnelRows::barWidth(qint64 count, qint64 top, qreal track)
{
    // A later count above the first (people added while others moved on) still stops at the
    // end of its track.
    const double share = double(qMax<qint64>(0, count)) / double(qMax<qint64>(1, top));
    // Over a track of 176, a count of 30 against 120 gives 44. A count of 150 against 120 is a
    // share of 1.25, held to 1, so the bar fills the 176.
    return track * qBound(0.0, share, 1.0);
}

QString FunnelRows::rateText(const Rows &rows, int index)
{
    if (index <= 0 || index >= rows.size())
        return {};
    // The rate compares with the row directly above, whereas the bar compares with the first row,
    // so a short bar can stand beside a high rate.
    const auto rate = Rates::rate(rows[index].second, rows[index - 1].second);
    return rate ? QString::number(*rate) + u'%' : QString();
}

// The track fills what the fixed columns leave. At a width of 400 it runs from 90 + 14 = 104 to
// 400 - 120 = 280, so it is 176 wide.
QRectF FunnelRows::trackRect(int index) const
{
    // sizeHint() and paintEvent() work out the same row height on their own. The three must agree,
    // or the bars drift away from their labels and the last row is cut.
    const qreal rowHeight = qMax(kFunnelBarHeight, Paint::lineHeight(rowFont()));
    const qreal y = index * (rowHeight + kFunnelSpacing);
    const qreal left = kFunnelLabelWidth + kFunnelItemSpacing;
    const qreal right
        = width() - kFunnelRateWidth - kFunnelItemSpacing - kFunnelCountWidth - kFunnelItemSpacing;
    // Below a width of 224 the fixed columns use up all the room; the floor then gives an empty
    // track instead of a negative one.
    return QRectF(left, y + (rowHeight - kFunnelBarHeight) / 2, qMax<qreal>(0, right - left),
                  kFunnelBarHeight);
}

QSize FunnelRows::sizeHint() const
{
    const qreal rowHeight = qMax(kFunnelBarHeight, Paint::lineHeight(rowFont()));
    // There is one gap fewer than there are rows: five rows of 18 need 90 + 40 = 130. Without the
    // empty case, no rows would give -10.
    const qreal height
        = m_rows.isEmpty() ? 0 : m_rows.size() * rowHeight + (m_rows.size() - 1) * kFunnelSpacing;
    // The 400 is only a wish, since the horizontal policy lets the layout stretch the widget.
    return {400, qCeil(height)};
}

void FunnelRows::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Taken once for the whole paint, so all bars share one scale.
    const qint64 first = top(m_rows);
    const qreal rowHeight = qMax(kFunnelBarHeight, Paint::lineHeight(rowFont()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const auto &[label, count] = m_rows[i];
        const QRectF line(0, i * (rowHeight + kFunnelSpacing), width(), rowHeight);
        Paint::textLine(painter, QRectF(0, line.top(), kFunnelLabelWidth, rowHeight), rowFont(),
                        Theme::text2(), label);
        const QRectF track = trackRect(i);
        Paint::fillRounded(painter, track, kFunnelRadius, Theme::card());
        const qreal bar = barWidth(count, first, track.width());
        // A count of zero leaves just the empty track, which is already drawn.
        if (bar > 0) {
            // The last row, the end of the funnel, is the one in blue. This goes by position, not
            // by label.
            Paint::fillRounded(painter, QRectF(track.left(), track.top(), bar, track.height()),
                               kFunnelRadius,
                               i == m_rows.size() - 1 ? Theme::blue() : Theme::bg4());
        }
        // The track's right edge does not depend on the row, so counts and rates form straight
        // columns.
        const qreal countLeft = track.right() + kFunnelItemSpacing;
        tabularText(painter, QRectF(countLeft, line.top(), kFunnelCountWidth, rowHeight),
                    QString::number(count), Theme::text(), rowFont(), true);
        tabularText(painter,
                    QRectF(countLeft + kFunnelCountWidth + kFunnelItemSpacing, line.top(),
                           kFunnelRateWidth, rowHeight),
                    rateText(m_rows, i), Theme::text3(), smallFont(), true);
    }
}

// The per-step rows, drawn as one list.
class CampaignOverview::ReachList : public QWidget
{
public:
    explicit ReachList(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Besides the drawn rows, this keeps the widget's height and its accessible text in step with
    // the data.
    void setRows(const QList<Reach> &rows)
    {
        if (rows == m_rows)
            return;
        m_rows = rows;
        // The widget has no sizeHint() of its own, so the height is set outright: five rows give 5
        // * 36 + 1 = 181.
        setFixedHeight(qCeil(m_rows.size() * kReachRowHeight) + 1);
        // Read out as drawn, a step a line.
        QStringList spoken;
        // The rows are painted, not child widgets, so a screen reader finds them only through this
        // description.
        for (const Reach &row : m_rows) {
            spoken << row.name + QStringLiteral(": ") + QString::number(row.reached)
                    + QStringLiteral(" reached, ") + QString::number(row.replied)
                    + QStringLiteral(" replied");
        }
        setAccessibleName(QStringLiteral("By step"));
        setAccessibleDescription(spoken.join(u'\n'));
        update();
    }
    [[nodiscard]] const QList<Reach> &rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The top rule is drawn once. Each row then adds just its bottom rule, so neighbours share
        // one line instead of doubling it.
        Hairline::paint(painter, QRectF(0, 0, width(), 1));
        const QFont font = rowFont();
        for (int i = 0; i < m_rows.size(); ++i) {
            const Reach &row = m_rows[i];
            // Only the content is inset by the padding; the rules run the full width.
            const QRectF line(kReachPadding, i * kReachRowHeight, width() - kReachPadding * 2,
                              kReachRowHeight);
            qreal x = line.left();
            const qreal side = Icons::extent(kSmallTextSize);
            // The icon is centred in a slot of fixed width, so symbols of different extents do not
            // shift the names.
            Icons::draw(painter,
                        QRectF(x + (kReachSymbolWidth - side) / 2, line.center().y() - side / 2,
                               side, side),
                        Icons::forStep(row.type), kSmallTextSize, Theme::text3());
            x += kReachSymbolWidth + kReachSpacing;
            Paint::textLine(painter, QRectF(x, line.top(), kReachNameWidth, line.height()), font,
                            Theme::text(), row.name);
            x += kReachNameWidth + kReachSpacing;
            const QString reached = QString::number(row.reached) + QStringLiteral(" reached");
            tabularText(painter, QRectF(x, line.top(), line.right() - x, line.height()), reached,
                        Theme::text2(), font, false);
            // Uses the whole line as its box and aligns to the right, so it ends at the row's
            // inner edge whatever the length of the other texts.
            tabularText(painter, line, QString::number(row.replied) + QStringLiteral(" replied"),
                        Theme::text(), font, true);
            Hairline::paint(painter, QRectF(0, line.bottom() - 1, width(), 1));
        }
    }

private:
    QList<Reach> m_rows;
};

// CampaignOverview

CampaignOverview::CampaignOverview(OrvaneStore &store, const Campaign &campaign,
                                   const QList<CampaignStep> &steps, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_campaign(campaign)
    , m_steps(steps)
    , m_strip(new StatStrip)
    , m_funnel(new FunnelRows)
    , m_chart(new DayChart)
    , m_message(
          new TextView(QString(), {.font = Fonts::system(13), .color = Theme::text2(), .lines = 0}))
    , m_spinnerBox(new QWidget)
    , m_reach(nullptr)
{
    setObjectName(QStringLiteral("campaign.overview"));
    // The sections go into the inner column, the scroll area into this widget's own layout. The
    // widgets made without a parent above get one below, by setParent() or when a layout takes
    // them.
    const ScrollColumn page = ScrollColumn::make(this);
    QWidget *column = page.column;
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(kColumnPaddingX, kColumnPaddingTop, kColumnPaddingX,
                              kColumnPaddingBottom);
    // With no spacing of its own, the column's gaps are exactly the explicit addSpacing() calls.
    stack->setSpacing(0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The rows and buttons take the focus, not the area they scroll in.
    page.scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(page.scroll);

    // Totals strip
    m_strip->setParent(column);
    // One cell for each entry of figures(). refreshFigures() fills them by position, so a fifth
    // figure would stay unseen until a cell is added here.
    for (int i = 0; i < 4; ++i)
        m_strip->addCell(new StatCell(m_strip));
    stack->addWidget(m_strip);

    // Funnel
    stack->addSpacing(kSectionAbove);
    stack->addWidget(new SectionHead(QStringLiteral("Funnel"),
                                     QStringLiteral("Everyone who joined, by the furthest step "
                                                    "they reached"),
                                     column));
    m_funnel->setParent(column);
    stack->addWidget(m_funnel);

    // History
    stack->addSpacing(kSectionAbove);
    auto *historyHead = new SectionHead(QStringLiteral("Last 30 days"), QString(), column);
    historyHead->trailing()->setSpacing(6);
    // These three colours and names must match the series set in refreshHistory(), or the legend
    // points at the wrong bars.
    historyHead->trailing()->addWidget(
        new LegendKey(Theme::series2(), QStringLiteral("Invites"), historyHead));
    historyHead->trailing()->addWidget(
        new LegendKey(Theme::series3(), QStringLiteral("Messages"), historyHead));
    historyHead->trailing()->addWidget(
        new LegendKey(Theme::blue(), QStringLiteral("Replies"), historyHead));
    stack->addWidget(historyHead);
    auto *history = new QWidget(column);
    // Holds the chart's height while the message or the spinner is up, so the section below does
    // not jump.
    history->setMinimumHeight(chartHeight);
    m_history = new QStackedLayout(history);
    m_chart->setFixedHeight(chartHeight);
    m_chart->setBarWidth(0.6);
    m_chart->setLabelStride(7);
    // The index counts into m_chartDays, which refreshHistory() takes from the same readable()
    // result as the chart's dates, so both describe one day. An index out of range gives an empty
    // tip.
    m_chart->setTipText([this](int day) -> DayChart::Tip {
        if (day < 0 || day >= m_chartDays.size())
            return {};
        return {ChartDays::tipTitle(m_chart->days().value(day)), tipValue(m_chartDays[day])};
    });
    m_history->addWidget(m_chart);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_history->addWidget(m_message);
    auto *spinnerLayout = new QVBoxLayout(m_spinnerBox);
    spinnerLayout->addWidget(new Spinner(Spinner::Size::Small, m_spinnerBox), 0, Qt::AlignCenter);
    m_history->addWidget(m_spinnerBox);
    stack->addWidget(history);

    // By step
    stack->addSpacing(kSectionAbove);
    stack->addWidget(new SectionHead(QStringLiteral("By step"), QString(), column));
    // Made here and not in the initialiser list because it needs the column as its parent.
    m_reach = new ReachList(column);
    stack->addWidget(m_reach);
    // Takes up spare height, so the sections stay together at the top.
    stack->addStretch(1);

    // Everything the two refreshes touch exists by now. With neither statistics nor an error yet,
    // refreshHistory() shows the spinner, and load() then starts the request that replaces it.
    refreshFigures();
    refreshHistory();
    load();
}

CampaignOverview::~CampaignOverview() = default;

void CampaignOverview::setCampaign(const Campaign &campaign)
{
    // Only the figures and the funnel follow a changed campaign. The statistics already loaded
    // stay as they are, and no new request goes out.
    if (campaign == m_campaign)
        return;
    m_campaign = campaign;
    refreshFigures();
}

void CampaignOverview::setSteps(const QList<CampaignStep> &steps)
{
    // New steps are matched against the statistics already held, without another request.
    if (steps == m_steps)
        return;
    m_steps = steps;
    refreshHistory();
}

QString CampaignOverview::percent(double ratio)
{
    return Rates::percentText(ratio);
}

// Works on the counts alone, so it can be called without a widget.
QList<CampaignOverview::Figure> CampaignOverview::figures(const Campaign::Counts &c)
{
    const auto number = [](qint64 value) { return QString::number(value); };
    // The test avoids a division by zero. With no one messaged the rate reads "0%"; with 3 replies
    // from 24 messaged it is 0.125, shown as "13%".
    const QString replyRate
        = c.messaged < 1 ? QStringLiteral("0%") : percent(double(c.replied) / double(c.messaged));
    // Unlike the reply rate, acceptance without a single invite shows a dash, as there is nothing
    // to accept.
    const QString acceptance
        = c.invited < 1 ? QStringLiteral("–") : percent(double(c.accepted) / double(c.invited));
    // The order is the order of the cells on screen.
    return {
        {QStringLiteral("Reply rate"), replyRate,
         number(c.replied) + QStringLiteral(" of ") + number(c.messaged)
             + QStringLiteral(" messaged")},
        {QStringLiteral("Acceptance"), acceptance,
         number(c.accepted) + QStringLiteral(" of ") + number(c.invited)
             + QStringLiteral(" invited")},
        {QStringLiteral("People"), number(c.total),
         number(c.inProgress) + QStringLiteral(" in progress")},
        {QStringLiteral("Finished"), number(c.finished),
         number(c.stopped) + QStringLiteral(" stopped")},
    };
}

FunnelRows::Rows CampaignOverview::funnel(const Campaign::Counts &c)
{
    // The order carries meaning: the first row sets the scale, each rate looks one row up, and the
    // last row is blue. With 200 joined, 150 invited and 90 accepted, the accepted bar fills 45%
    // of its track while its rate is taken from 90 of 150.
    return {{QStringLiteral("Joined"), c.total},
            {QStringLiteral("Invited"), c.invited},
            {QStringLiteral("Accepted"), c.accepted},
            {QStringLiteral("Messaged"), c.messaged},
            {QStringLiteral("Replied"), c.replied}};
}

// Gives one row for each step, in the order passed. A step without a count, or a call without
// statistics, leaves its row at zero, so the list keeps its length while loading.
QList<CampaignOverview::Reach> CampaignOverview::reach(const QList<CampaignStep> &steps,
                                                       const std::optional<CampaignStats> &stats)
{
    QList<Reach> rows;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        Reach row{steps[i].type, StepRules::name(steps, i), 0, 0};
        if (stats) {
            for (const CampaignStats::StepCount &count : stats->steps) {
                // Matched by id, not by position, because setSteps() can change the list after the
                // statistics were loaded. Counts of steps no longer in the list are dropped.
                if (count.stepId == steps[i].id) {
                    row.reached = count.reached;
                    row.replied = count.replied;
                    break;
                }
            }
        }
        rows.append(row);
    }
    return rows;
}

QString CampaignOverview::tipValue(const CampaignDay &day)
{
    return QString::number(day.invites) + QStringLiteral(" invites") + kDot
        + QString::number(day.messages) + QStringLiteral(" messages") + kDot
        + QString::number(day.replies) + QStringLiteral(" replies");
}

// A QCoro task starts running at once, so callers need not await it. It runs up to the first
// suspension before control returns to them.
QCoro::Task<> CampaignOverview::load()
{
    if (!m_store)
        co_return;
    // This widget can be deleted while the request is under way. Results therefore go into locals,
    // and no member is touched after the await until self has been checked.
    QPointer<CampaignOverview> self(this);
    const auto source = m_store->source();
    std::optional<CampaignStats> answer;
    QString failure;
    try {
        answer = co_await source->stats(m_campaign.id, historyDays);
    } catch (...) {
        // Called inside the handler, while the exception is still the current one.
        failure = Failure::text();
    }
    if (!self)
        co_return;
    // A failure leaves m_stats alone, so a chart from an earlier load stays up: refreshHistory()
    // looks at the statistics before the error.
    if (answer)
        m_stats = std::move(answer);
    else
        m_error = failure;
    refreshHistory();
}

void CampaignOverview::refreshFigures()
{
    const QList<Figure> shown = figures(m_campaign.counts);
    const QList<StatCell *> cells = m_strip->cells();
    // Bounded by both lists, so a mismatch in length leaves cells unfilled instead of reading past
    // an end.
    for (int i = 0; i < cells.size() && i < shown.size(); ++i) {
        cells[i]->setLabel(shown[i].label);
        cells[i]->setValue(shown[i].value);
        cells[i]->setNote(shown[i].note);
    }
    // Fed from the same counts as the cells, so the two sections cannot disagree.
    m_funnel->setRows(funnel(m_campaign.counts));
}

void CampaignOverview::refreshHistory()
{
    // Comes before the choice of page, because the step rows are shown, with zeros if need be,
    // whatever state the chart is in.
    m_reach->setRows(reach(m_steps, m_stats));
    const ChartDays::Readable readable
        = ChartDays::readable(m_stats ? m_stats->days : QList<CampaignDay>());
    if (m_stats && !m_stats->days.isEmpty()) {
        // Kept as a member because the tip callback reads it long after this method has returned.
        m_chartDays = readable.days;
        QList<double> invites, messages, replies;
        // The three lists grow together, so index i means the same day in each of them and in
        // m_chartDays.
        for (const CampaignDay &day : m_chartDays) {
            invites.append(double(day.invites));
            messages.append(double(day.messages));
            replies.append(double(day.replies));
        }
        const auto total = [](const QList<double> &values) {
            // The cast makes the sum print as a plain integer. Formatted as a double, 1234567
            // would come out as 1.23457e+06.
            return QString::number(qint64(std::accumulate(values.cbegin(), values.cend(), 0.0)));
        };
        m_chart->setAccessibleName(
            QStringLiteral("Last 30 days: %1 invites, %2 messages, %3 replies")
                .arg(total(invites), total(messages), total(replies)));
        m_chart->setDays(readable.dates);
        m_chart->setSeries({{QStringLiteral("Invites"), Theme::series2(), invites},
                            {QStringLiteral("Messages"), Theme::series3(), messages},
                            {QStringLiteral("Replies"), Theme::blue(), replies}});
        m_history->setCurrentWidget(m_chart);
    } else if (m_error) {
        m_message->setText(*m_error);
        m_history->setCurrentWidget(m_message);
    } else {
        m_history->setCurrentWidget(m_spinnerBox);
    }
}

bool CampaignOverview::showsChart() const
{
    // Asks the layout rather than a separate flag, so the answer cannot differ from what is on
    // screen.
    return m_history->currentWidget() == m_chart;
}

bool CampaignOverview::showsSpinner() const
{
    return m_history->currentWidget() == m_spinnerBox;
}

QString CampaignOverview::historyMessage() const
{
    // The text view keeps its last text after another page covers it, so the text counts only
    // while its page is current.
    return m_history->currentWidget() == m_message ? m_message->text() : QString();
}

QList<CampaignOverview::Reach> CampaignOverview::shownReach() const
{
    // Reads back what the list was last given to draw, instead of working it out again.
    return m_reach->rows();
}
