/*
 * Shows one campaign metric at a time as a day chart, beneath a row of clickable metric totals and
 * beside a picker for the length of the period. The summary, metric and period are held by the
 * chart widget; the tabs and their accessible parts read them back through it each time they
 * measure, paint or answer. Clicks, keys and assistive actions all end in setMetric, which
 * repaints the tabs and rebuilds the day chart through refreshChart. A pick of a period is merely
 * announced through periodPicked: nothing changes here until the host answers with setPeriod and,
 * for new figures, setSummary.
 */
#include "PeriodChart.h"

#include "AccessibleParts.h"
#include "ChartDays.h"
#include "DayChart.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "KeyboardList.h"
#include "Paint.h"
#include "PillPicker.h"
#include "Rates.h"
#include "RoundedBlock.h"
#include "RuledRow.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr qreal kLabelSize = 12;
constexpr qreal kValueSize = 20;
constexpr qreal kValueTracking = -0.3;
constexpr qreal kBadgeSize = 11.5;
constexpr qreal kLabelGap = 4;
constexpr qreal kBadgeGap = 8;
// Part of each tab's own rectangle, so it both separates the tabs and takes clicks; the underline
// and the focus ring leave it out.
constexpr qreal kTabRightPadding = 28;
constexpr qreal kTabBottomPadding = 12;
constexpr qreal kUnderline = 1.5;
constexpr int kPickerBelow = 10;
constexpr int kMinimumGap = 8;
constexpr int kSpacing = 16;
constexpr qreal kPlaceholderRadius = 4;
constexpr qreal kAreaOpacity = 0.07;
constexpr qreal kTipSpacing = 8;
constexpr qreal kTabRingRadius = 6;
constexpr qreal kTabRingPadX = 6;
constexpr qreal kTabRingPadTop = 4;

QFont labelFont()
{
    return Fonts::system(kLabelSize);
}

QFont valueFont()
{
    return Fonts::tracked(kValueSize, kValueTracking);
}

QFont badgeFont()
{
    return Fonts::system(kBadgeSize);
}

} // namespace

namespace {
// Declared ahead because the constructor of Tabs calls it, while the accessible class it leads to
// needs Tabs and so comes later.
void installAccessible();
} // namespace

// The four metric tabs, drawn side by side; a click picks a metric, as do the arrows.
class PeriodChart::Tabs : public QWidget
{
    Q_OBJECT
public:
    explicit Tabs(PeriodChart *chart)
        : QWidget(chart)
        , m_chart(chart)
    {
        installAccessible();
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The chart takes the focus for its tabs: they sit on the header's edges, where a ring
        // round them would be cut off, while the chart has the page's margin round it.
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Metric"));
    }

    // Where the ring goes: round the chosen tab's label, figure and underline, in the chart.
    [[nodiscard]] QRectF ringArea() const
    {
        // The rectangle is moved from the tabs' coordinates into the chart's. Its width comes from
        // the content, not the padded tab: content 50 wide gives a ring area 62 wide, starting 6
        // to the left. Room is added above but not below, so the area ends level with the
        // underline.
        const Metric m = m_chart->selectedMetric();
        const QRectF box = rectOf(m).translated(QPointF(mapTo(m_chart, QPoint())));
        return {box.left() - kTabRingPadX, box.top() - kTabRingPadTop,
                contentWidth(m) + 2 * kTabRingPadX, box.height() + kTabRingPadTop};
    }

    // Lets the chart, which holds the focus, hand its key events to the protected handler.
    void key(QKeyEvent *event) { keyPressEvent(event); }

    [[nodiscard]] PeriodChart *chart() const { return m_chart; }

    // The wider of the label and the figure with its badge, rounded up to a whole pixel. With a
    // label of 48.2, a figure of 30 and a badge of 35.5, the second line is 30 + 8 + 35.5 = 73.5,
    // so the result is 74.
    [[nodiscard]] qreal contentWidth(Metric metric) const
    {
        const Totals t = totals(m_chart->summary(), metric);
        qreal value = Fonts::tabularWidth(valueFont(), QString::number(t.current));
        if (const auto b = badge(t))
            value += kBadgeGap + Fonts::tabularWidth(badgeFont(), b->text);
        return qCeil(qMax(Paint::textWidth(labelFont(), label(metric)), value));
    }

    // Finds a tab by adding up the widths of those before it: with contents 50 and 60 wide, the
    // first tab covers 0 to 78 and the second starts at 78 and is 88 wide. Painting, hit testing
    // and the ring all rely on this one layout.
    [[nodiscard]] QRectF rectOf(Metric metric) const
    {
        qreal x = 0;
        for (const Metric each : metrics) {
            const qreal w = contentWidth(each) + kTabRightPadding;
            if (each == metric)
                return QRectF(x, 0, w, height());
            x += w;
        }
        return {};
    }

    // Must add up the same widths as rectOf, or the last tab would be cut off. The underline needs
    // no height of its own, as it lies within the bottom padding.
    QSize sizeHint() const override
    {
        qreal w = 0;
        for (const Metric each : metrics)
            w += contentWidth(each) + kTabRightPadding;
        const qreal h = Paint::lineHeight(labelFont()) + kLabelGap + Paint::lineHeight(valueFont())
            + kTabBottomPadding;
        return {qCeil(w), qCeil(h)};
    }

    // A point on the edge shared by two tabs goes to the left one, since QRectF counts its edges
    // as inside and the first match wins.
    [[nodiscard]] std::optional<Metric> metricAt(QPointF point) const
    {
        for (const Metric each : metrics) {
            if (rectOf(each).contains(point))
                return each;
        }
        return std::nullopt;
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press of another button, or one outside the tabs, clears a pending press.
        m_pressed = event->button() == Qt::LeftButton ? metricAt(event->position()) : std::nullopt;
    }

    // Picks only the tab the press was on.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The press is taken and cleared whatever follows, so it cannot be matched with a later
        // release.
        const std::optional<Metric> pressed = std::exchange(m_pressed, std::nullopt);
        if (event->button() == Qt::LeftButton && pressed && metricAt(event->position()) == pressed)
            m_chart->setMetric(*pressed);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Qt sets the keypad modifier on arrow keys on macOS and on the keypad's own Enter, so it
        // counts as plain.
        const bool plain
            = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
        const auto at = qsizetype(
            std::find(metrics.begin(), metrics.end(), m_chart->selectedMetric()) - metrics.begin());
        qsizetype next = -1;
        // With another modifier held the switch sees 0, which no case matches, so the event takes
        // the default path.
        switch (plain ? event->key() : 0) {
        case Qt::Key_Left:
            // Movement stops at the ends instead of wrapping: on the first tab this is max(0, -1)
            // = 0, and setMetric then returns early.
            next = qMax<qsizetype>(0, at - 1);
            break;
        case Qt::Key_Right:
            next = qMin<qsizetype>(qsizetype(metrics.size()) - 1, at + 1);
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = qsizetype(metrics.size()) - 1;
            break;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Choosing the current tab again changes nothing, but the key counts as handled and
            // does not travel on to a parent.
            next = at;
            break;
        default:
            // QWidget's handler ignores the event, so Qt offers it next to the parent of the
            // chart, where it was first delivered.
            QWidget::keyPressEvent(event);
            return;
        }
        m_chart->setMetric(metrics[size_t(next)]);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const qreal labelHeight = Paint::lineHeight(labelFont());
        const QFont value = valueFont();
        // One baseline serves the figure and its smaller badge, so the two sizes line up at the
        // foot.
        const qreal baseline
            = Paint::centredBaseline(value, labelHeight + kLabelGap, Paint::lineHeight(value));
        for (const Metric each : metrics) {
            const QRectF box = rectOf(each);
            const bool selected = each == m_chart->selectedMetric();
            const Totals t = totals(m_chart->summary(), each);
            Paint::textLine(painter, QRectF(box.left(), 0, box.width(), labelHeight), labelFont(),
                            selected ? Theme::text2() : Theme::text3(), label(each));
            const QString figure = QString::number(t.current);
            painter.setPen(selected ? Theme::text() : Theme::text2());
            Fonts::drawTabular(painter, QPointF(box.left(), baseline), value, figure);
            // Placed with the same measures and gap as contentWidth, which is what keeps the badge
            // inside the room reserved for it.
            if (const auto b = badge(t)) {
                painter.setPen(b->rising ? Theme::green() : Theme::red());
                Fonts::drawTabular(
                    painter,
                    QPointF(box.left() + Fonts::tabularWidth(value, figure) + kBadgeGap, baseline),
                    badgeFont(), b->text);
            }
            if (selected) {
                painter.fillRect(
                    QRectF(box.left(), height() - kUnderline, contentWidth(each), kUnderline),
                    Theme::blue());
            }
        }
    }

private:
    PeriodChart *m_chart;
    // The tab under a left press still waiting for its release; empty otherwise.
    std::optional<Metric> m_pressed;
};

namespace {

// The metric tabs as page tabs, each named with its figure and change.
class TabsAccessible : public AccessibleParts
{
public:
    explicit TabsAccessible(QWidget *tabs)
        : AccessibleParts(tabs, QAccessible::PageTabList, QAccessible::PageTab)
    { }

    int partCount() const override { return int(PeriodChart::metrics.size()); }
    QString partText(int index, QAccessible::Text t) const override
    {
        const PeriodChart::Metric m = PeriodChart::metrics[size_t(index)];
        if (t == QAccessible::Name)
            return PeriodChart::label(m);
        if (t == QAccessible::Value)
            return PeriodChart::spokenTotal(PeriodChart::totals(chart()->summary(), m));
        return {};
    }
    // tabRect answers in the chart's coordinates, so the tabs' origin is subtracted to get back to
    // their own. Rounding goes outwards, so the whole tab stays covered.
    QRect partRect(int index) const override
    {
        const PeriodChart::Metric m = PeriodChart::metrics[size_t(index)];
        const QPoint origin = static_cast<QWidget *>(object())->mapTo(chart(), QPoint());
        return chart()->tabRect(m).translated(-QPointF(origin)).toAlignedRect();
    }
    QAccessible::State partState(int index) const override
    {
        QAccessible::State state = AccessibleParts::partState(index);
        const bool chosen = PeriodChart::metrics[size_t(index)] == chart()->selectedMetric();
        state.selected = chosen;
        state.checkable = true;
        state.checked = chosen;
        // The tabs themselves take no focus, so the chosen one is reported as focused while the
        // chart has it.
        state.focused = chosen && chart()->hasFocus();
        return state;
    }
    void partAction(int index) override { chart()->setMetric(PeriodChart::metrics[size_t(index)]); }

private:
    // Adding the tabs to the header's layout made the header their parent, so the chart is found
    // by walking up. The methods here use the result unchecked: the tabs have to stay somewhere
    // beneath a PeriodChart.
    PeriodChart *chart() const
    {
        QObject *up = object()->parent();
        while (up && !qobject_cast<PeriodChart *>(up))
            up = up->parent();
        return static_cast<PeriodChart *>(up);
    }
};

QAccessibleInterface *tabsFactory(const QString &className, QObject *object);

void installAccessible()
{
    // A static local runs its initialiser on the first call alone, however many charts are made.
    static const bool installed = [] {
        QAccessible::installFactory(tabsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface *tabsFactory(const QString &className, QObject *object)
{
    // Qt tries the factories with the object's class name and then those of its base classes; null
    // lets it go on looking. The text has to match the meta-object name of Tabs, so renaming the
    // class means changing it here too.
    if (className != QLatin1String("PeriodChart::Tabs") || !object)
        return nullptr;
    return new TabsAccessible(static_cast<QWidget *>(object));
}

} // namespace

PeriodChart::PeriodChart(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new Tabs(this))
    , m_picker(new PillPicker(this))
    , m_placeholder(new RoundedBlock(kPlaceholderRadius, Theme::card(), std::nullopt, this))
    , m_chart(new DayChart(this))
{
    setObjectName(QStringLiteral("campaigns.chart"));
    setFocusPolicy(Qt::TabFocus);
    m_tabs->setObjectName(QStringLiteral("campaigns.metrics"));
    ring();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    auto *header = new RuledRow(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_tabs, 0, Qt::AlignBottom);
    row->addSpacing(kMinimumGap);
    row->addStretch(1);
    auto *pickerBox = new QVBoxLayout;
    pickerBox->setContentsMargins(0, 0, 0, kPickerBelow);
    pickerBox->addWidget(m_picker);
    row->addLayout(pickerBox);
    // addLayout takes no alignment, so it is set afterwards, once the row holds the box. Tabs and
    // picker both sit at the bottom, the picker raised by its margin.
    row->setAlignment(pickerBox, Qt::AlignBottom);
    column->addWidget(header);

    QList<ChoiceRow::Option> options;
    // Each option's value is its number of days, which the handler below turns back into a period.
    for (const StatsPeriod each : {StatsPeriod::week, StatsPeriod::month, StatsPeriod::quarter}) {
        const int days = StatsPeriods::rawValue(each);
        options.append({days, QString::number(days) + QStringLiteral(" days"), std::nullopt});
    }
    m_picker->setOptions(options);
    // Set before the connection is made, so the initial selection cannot be announced as a pick.
    m_picker->setSelection(StatsPeriods::rawValue(m_period));
    m_picker->setObjectName(QStringLiteral("campaigns.period"));
    connect(m_picker, &ChoiceRow::selectionChanged, this, [this](const QVariant &value) {
        if (const auto picked = StatsPeriods::fromRawValue(value.toLongLong()))
            Q_EMIT periodPicked(*picked);
    });

    auto *chartBox = new QWidget(this);
    // A fixed height keeps the layout still when the placeholder and the chart change places.
    chartBox->setFixedHeight(chartHeight);
    m_chartPages = new QStackedLayout(chartBox);
    m_chartPages->addWidget(m_placeholder);
    m_chartPages->addWidget(m_chart);
    column->addWidget(chartBox);

    m_chart->setFixedHeight(chartHeight);
    m_chart->setPointSeries(1);
    m_chart->setTipSpacing(kTipSpacing);
    // Looks up the metric and the days at the time of the call, so it needs no renewal when they
    // change. Three replies on a day read "3 replies"; an index outside the shown days gives an
    // empty tip.
    m_chart->setTipText([this](int day) -> DayChart::Tip {
        if (day < 0 || day >= m_shownDays.size())
            return {};
        return {ChartDays::tipTitle(m_chart->days().value(day)),
                QString::number(count(m_shownDays[day], m_metric)) + u' '
                    + label(m_metric).toLower()};
    });
    // Comes last because it needs the stacked pages and chooses the first one to show.
    refreshChart();
}

QString PeriodChart::label(Metric metric)
{
    switch (metric) {
    case Metric::invites:
        return QStringLiteral("Invites");
    case Metric::accepted:
        return QStringLiteral("Accepted");
    case Metric::messages:
        return QStringLiteral("Messages");
    case Metric::replies:
        return QStringLiteral("Replies");
    }
    return {};
}

// The inverse of label, matching the whole text and its case, so rewording a label also changes
// what is accepted here.
std::optional<PeriodChart::Metric> PeriodChart::fromLabel(const QString &text)
{
    for (const Metric each : metrics) {
        if (label(each) == text)
            return each;
    }
    return std::nullopt;
}

PeriodChart::Totals PeriodChart::totals(const std::optional<CampaignsSummary> &summary,
                                        Metric metric)
{
    if (!summary)
        return {};
    // Generic, so that it reads both the summary and its previous figures, whatever their types,
    // as long as they have these four fields.
    const auto pick = [metric](const auto &figures) -> qint64 {
        switch (metric) {
        case Metric::invites:
            return figures.invites;
        case Metric::accepted:
            return figures.accepted;
        case Metric::messages:
            return figures.messages;
        case Metric::replies:
            return figures.replies;
        }
        return 0;
    };
    Totals out{pick(*summary), std::nullopt};
    if (summary->previous)
        out.previous = pick(*summary->previous);
    return out;
}

// The change against the previous period, or nothing when that is missing or below 1, which also
// rules out dividing by zero. From 12 to 15 the ratio is 3 / 12 = 0.25. No change reads "+0%" and
// counts as rising; a negative number brings its own minus.
std::optional<PeriodChart::Badge> PeriodChart::badge(const Totals &totals)
{
    if (!totals.previous || *totals.previous < 1)
        return std::nullopt;
    const qint64 change
        = Rates::percent(double(totals.current - *totals.previous) / double(*totals.previous));
    return Badge{(change >= 0 ? QStringLiteral("+") : QString()) + QString::number(change) + u'%',
                 change >= 0};
}

qint64 PeriodChart::count(const CampaignDay &day, Metric metric)
{
    switch (metric) {
    case Metric::invites:
        return day.invites;
    case Metric::accepted:
        return day.accepted;
    case Metric::messages:
        return day.messages;
    case Metric::replies:
        return day.replies;
    }
    return 0;
}

// The default takes the quarter and any period without a case of its own.
int PeriodChart::labelStride(StatsPeriod period)
{
    switch (period) {
    case StatsPeriod::week:
        return 1;
    case StatsPeriod::month:
        return 5;
    default:
        return 14;
    }
}

void PeriodChart::setSummary(std::optional<CampaignsSummary> summary)
{
    m_summary = std::move(summary);
    // Tab widths follow the figures: a total going from 9 to 10000 widens its tab and shifts those
    // to its right.
    m_tabs->updateGeometry();
    m_tabs->update();
    refreshChart();
}

void PeriodChart::setPeriod(StatsPeriod period)
{
    // Done even when the period is unchanged, so the picker falls back into step if the host keeps
    // the old period after a pick.
    m_picker->setSelection(StatsPeriods::rawValue(period));
    if (period == m_period)
        return;
    m_period = period;
    // The period affects the label stride and the spoken text; the days drawn remain those of the
    // current summary until setSummary brings others.
    refreshChart();
}

void PeriodChart::setMetric(Metric metric)
{
    if (metric == m_metric)
        return;
    // Stored before the steps below, as the ring, the accessible parts and the chart all read the
    // metric back.
    m_metric = metric;
    m_tabs->updateGeometry();
    m_tabs->update();
    // Attached again so that a ring belonging to a focused chart follows the choice to its new
    // tab.
    if (hasFocus())
        ring();
    AccessibleParts::partFocused(
        m_tabs, int(std::find(metrics.begin(), metrics.end(), metric) - metrics.begin()));
    refreshChart();
}

// Puts the badge into words, with the direction replacing the sign: a total of 15 with the badge
// "-25%" becomes "15, down 25 %".
QString PeriodChart::spokenTotal(const Totals &totals)
{
    QString text = QString::number(totals.current);
    if (const auto b = badge(totals)) {
        QString change = b->text;
        change.remove(u'+').remove(u'-').remove(u'%');
        text += (b->rising ? QStringLiteral(", up ") : QStringLiteral(", down ")) + change
            + QStringLiteral(" %");
    }
    return text;
}

QString PeriodChart::spokenSummary() const
{
    // arg applies to the middle piece alone, so a percent sign in the spoken total is not taken
    // for a placeholder.
    return label(m_metric)
        + QStringLiteral(", last %1 days: ").arg(StatsPeriods::rawValue(m_period))
        + spokenTotal(totals(m_summary, m_metric));
}

bool PeriodChart::showsPlaceholder() const
{
    return m_chartPages->currentWidget() == m_placeholder;
}

QRectF PeriodChart::tabRect(Metric metric) const
{
    return m_tabs->rectOf(metric).translated(m_tabs->mapTo(this, QPoint()));
}

QWidget *PeriodChart::tabs() const
{
    return m_tabs;
}

void PeriodChart::ring()
{
    // The area is worked out from the control passed in, so the callback captures nothing; the
    // cast holds because it is attached to this chart.
    FocusRing::attach(this, {kTabRingRadius, [](const QWidget *control) {
                                 const auto *chart = static_cast<const PeriodChart *>(control);
                                 return KeyboardList::fitRing(control, chart->m_tabs->ringArea());
                             }});
}

void PeriodChart::keyPressEvent(QKeyEvent *event)
{
    m_tabs->key(event);
}

// Rebuilds everything that depends on the summary, metric or period; each setter calls it after
// storing its value.
void PeriodChart::refreshChart()
{
    // The names are set before the early return, so the placeholder speaks the totals as well.
    setAccessibleName(spokenSummary());
    m_chart->setAccessibleName(spokenSummary());
    m_placeholder->setAccessibleName(spokenSummary());
    // A missing summary and a summary without days both become an empty list and lead to the
    // placeholder.
    const ChartDays::Readable readable = ChartDays::readable(
        m_summary ? m_summary->days.value_or(QList<CampaignDay>()) : QList<CampaignDay>());
    // Kept in step with the dates given to the chart below, because the tip uses one day index for
    // both.
    m_shownDays = readable.days;
    if (m_shownDays.isEmpty()) {
        m_chart->setHoveredDay(-1);
        m_chartPages->setCurrentWidget(m_placeholder);
        return;
    }
    QList<double> values;
    values.reserve(m_shownDays.size());
    for (const CampaignDay &day : m_shownDays)
        values.append(double(count(day, m_metric)));
    m_chart->setDays(readable.dates);
    m_chart->setLabelStride(labelStride(m_period));
    // The same values go in twice, once as a faint fill and once as a full-strength line.
    m_chart->setSeries({{label(m_metric), Theme::withOpacity(Theme::blue(), kAreaOpacity), values,
                         ChartSeries::Kind::Area},
                        {label(m_metric), Theme::blue(), values, ChartSeries::Kind::Line}});
    // Switched after the new data is in, so the chart does not come forward with the previous
    // days.
    m_chartPages->setCurrentWidget(m_chart);
}

#include "PeriodChart.moc"
