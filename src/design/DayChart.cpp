/*
 * Draws daily values as stacked bars, stacked areas and lines over a grid, and follows the pointer
 * with a rule, a point and a ChartTip. The setters store the data and drop what depends on it:
 * invalidate() clears both the cached layout and the cached picture, while style changes clear the
 * picture alone. layout() works out the axis and plot on demand, and dayCentre() and yFor() turn
 * days and values into positions for the painting and the tip. Pointer events go through
 * setHoveredDay(), which moves the tip and repaints without redrawing the picture.
 */
#include "DayChart.h"

#include "Accessibility.h"
#include "ChartTip.h"
#include "Fonts.h"
#include "Paint.h"
#include "Theme.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace {

constexpr qreal kLabelSize = 10.5;
constexpr qreal kAxisGap = 6; // between value labels and the plot
constexpr qreal kDayLabelGap = 4; // between the plot and day labels
constexpr qreal kRuleWidth = 1;
constexpr qreal kGridWidth = 1;
// The radius follows as sqrt(30 / pi), about 3.1.
constexpr qreal kPointArea = 30; // square points, like a symbol size
constexpr int kDefaultHeight = 170;

QFont labelFont()
{
    return Fonts::system(kLabelSize);
}

QString axisText(double value)
{
    // Ten significant digits hide binary rounding: a tick computed as 0.30000000000000004 reads
    // 0.3.
    return QLocale().toString(value, 'g', 10);
}

} // namespace

// Picks a step of 1, 2, 5 or 10 times a power of ten, never smaller than the rough step, and
// rounds the top up to a whole number of steps. `desired` is thus a target, and the axis may end
// up with fewer intervals.
NiceAxis NiceAxis::forMaximum(double maximum, int desired, bool integral)
{
    NiceAxis axis;
    desired = qMax(1, desired);
    // Written as a negation so that NaN is caught along with zero and negative maxima; all of them
    // get a plain axis from 0 to 1.
    if (!(maximum > 0) || !std::isfinite(maximum)) {
        axis.step = 1;
        axis.top = 1;
        axis.ticks = {0, 1};
        return axis;
    }
    // For a maximum of 87 and 4 desired steps: rough is 21.75, power 10 and fraction 2.175, so
    // nice is 5 and the step 50. The top becomes 100, with ticks at 0, 50 and 100.
    const double rough = maximum / desired;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    double nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    axis.step = nice * power;
    // Counts have no halves: a maximum of 1 with 4 desired steps gives a step of 0.5, which
    // becomes 1.
    if (integral)
        axis.step = qMax(1.0, std::round(axis.step));
    // The small allowance keeps a quotient that lands a rounding error above 3 from adding a
    // fourth step.
    axis.top = std::ceil(maximum / axis.step - 1e-9) * axis.step;
    // Ticks are multiplied out, not added up, so errors do not pile up; the allowance keeps the
    // top tick in.
    for (int i = 0; i * axis.step <= axis.top + axis.step * 1e-9; ++i)
        axis.ticks.append(i * axis.step);
    return axis;
}

DayChart::DayChart(QWidget *parent)
    : QWidget(parent)
    , m_dayLabel(&DayChart::defaultDayLabel)
{
    // Without tracking, move events come only while a button is held and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::describe(this, {.role = QAccessible::Chart, .name = [this] {
                                       // A host may name the chart itself instead.
                                       return m_summary.isEmpty() ? accessibleName() : m_summary;
                                   }});
}

void DayChart::setSummary(const QString &summary)
{
    if (summary == m_summary)
        return;
    m_summary = summary;
    Accessibility::notify(this, QAccessible::NameChanged);
}

DayChart::~DayChart()
{
    // The tip lives on the window so it can rise above the chart; it goes with the chart.
    delete m_tip;
}

QString DayChart::defaultDayLabel(const QDate &day)
{
    // Day and abbreviated month, in the order the locale writes dates.
    const QString shortFormat = QLocale().dateFormat(QLocale::ShortFormat);
    // A short format such as "M/d/yy" gives "MMM d", and "dd.MM.yy" gives "d MMM".
    const bool monthFirst
        = shortFormat.indexOf(QLatin1Char('M')) < shortFormat.indexOf(QLatin1Char('d'));
    return QLocale().toString(day, monthFirst ? QStringLiteral("MMM d") : QStringLiteral("d MMM"));
}

void DayChart::setDays(const QList<QDate> &days)
{
    if (days == m_days)
        return;
    m_days = days;
    invalidate();
    // With the sixth day hovered and only five left, the old index would point past the list. The
    // check runs after the new days are stored.
    if (m_hovered >= m_days.size())
        setHoveredDay(-1);
    update();
}

void DayChart::setSeries(const QList<ChartSeries> &series)
{
    if (series == m_series)
        return;
    m_series = series;
    invalidate();
    // New values can move the hovered point and change the tip's text, even though the pointer
    // stays still.
    placeTip();
    update();
}

void DayChart::setLabelStride(int stride)
{
    if (stride == m_stride)
        return;
    m_stride = stride;
    // The stride affects more than the labels: 0 or less gives their strip back to the plot, so
    // the layout goes too.
    invalidate();
    update();
}

void DayChart::setDayLabel(DayLabel label)
{
    // An empty function is replaced by the default, so paintDayLabels() can call the label without
    // a check.
    m_dayLabel = label ? std::move(label) : DayLabel(&DayChart::defaultDayLabel);
    m_marks = QPixmap();
    update();
}

void DayChart::setBarWidth(qreal ratio)
{
    if (qFuzzyCompare(ratio, m_barWidth))
        return;
    m_barWidth = ratio;
    // Axis and plot do not depend on the bar width, so only the picture has to be redrawn.
    m_marks = QPixmap();
    update();
}

void DayChart::setLineWidth(qreal width)
{
    if (qFuzzyCompare(width, m_lineWidth))
        return;
    m_lineWidth = width;
    m_marks = QPixmap();
    update();
}

void DayChart::setPointSeries(int index)
{
    if (index == m_pointSeries)
        return;
    m_pointSeries = index;
    // The point belongs to the hover, which is painted over the picture, so the picture stays
    // valid.
    update();
}

void DayChart::setTipText(TipText text)
{
    m_tipText = std::move(text);
    placeTip();
}

void DayChart::setTipSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, m_tipSpacing))
        return;
    m_tipSpacing = spacing;
    placeTip();
}

void DayChart::setHoveredDay(int day)
{
    // Anything outside the list means no day, so later code can index with m_hovered once it is
    // not negative.
    if (day < 0 || day >= m_days.size())
        day = -1;
    if (day == m_hovered)
        return;
    m_hovered = day;
    placeTip();
    update();
    // Emitted last and only for a real change, so a slot finds the chart and its tip already on
    // the new day.
    Q_EMIT hoveredDayChanged(day);
}

// Adds up one kind of series for a day, up to and including index `upTo`; passing the number of
// series takes them all. Negative values count as 0 and series too short for the day add nothing:
// 3, -1 and 4 stack to 7.
double DayChart::stackTop(int day, ChartSeries::Kind kind, int upTo) const
{
    double sum = 0;
    for (int s = 0; s <= upTo && s < m_series.size(); ++s) {
        const ChartSeries &series = m_series.at(s);
        if (series.kind == kind && day < series.values.size())
            sum += qMax(0.0, series.values.at(day));
    }
    return sum;
}

// Bars and areas form separate stacks, and a line stands by itself: bars of 3 and 4 with a line at
// 9 give 9, not 16.
double DayChart::stackedMaximum() const
{
    double maximum = 0;
    for (int day = 0; day < m_days.size(); ++day) {
        maximum = qMax(maximum, stackTop(day, ChartSeries::Kind::Bar, int(m_series.size())));
        maximum = qMax(maximum, stackTop(day, ChartSeries::Kind::Area, int(m_series.size())));
        for (const ChartSeries &series : m_series)
            if (series.kind == ChartSeries::Kind::Line && day < series.values.size())
                maximum = qMax(maximum, series.values.at(day));
    }
    return maximum;
}

void DayChart::invalidate()
{
    m_layout.reset();
    m_marks = QPixmap();
}

const DayChart::Layout &DayChart::layout() const
{
    // The size is part of the cached layout, so a resize is noticed here without a call to
    // invalidate().
    if (m_layout && m_layout->size == size())
        return *m_layout;
    Layout l;
    l.size = size();
    l.axis = NiceAxis::forMaximum(stackedMaximum());
    const qreal labelHeight = m_stride > 0 ? Paint::lineHeight(labelFont()) + kDayLabelGap : 0;
    // Room for half a value label above the top grid line.
    const qreal top = qCeil(Paint::lineHeight(labelFont()) / 2);
    // The axis is passed in because axis() itself calls layout(), which is not finished here. For
    // the same reason nothing in this method may use plotRect() or yFor().
    const qreal left = axisWidth(l.axis);
    // A widget smaller than its labels gets an empty plot, not one with a negative size.
    l.plot = QRectF(left, top, qMax<qreal>(0, width() - left),
                    qMax<qreal>(0, height() - top - labelHeight));
    m_layout = l;
    return *m_layout;
}

NiceAxis DayChart::axis() const
{
    return layout().axis;
}

qreal DayChart::axisWidth(const NiceAxis &axis) const
{
    qreal widest = 0;
    for (double tick : axis.ticks)
        widest = qMax(widest, Paint::textWidth(labelFont(), axisText(tick)));
    return qCeil(widest) + kAxisGap;
}

QRectF DayChart::plotRect() const
{
    return layout().plot;
}

// The full height of the widget counts, day labels included, but the value labels on the left do
// not. With the plot at 30, 280 wide and 7 days, each band is 40, so x = 115 falls 2.125 bands in
// and gives day 2.
int DayChart::dayAt(QPointF point) const
{
    const QRectF plot = plotRect();
    if (m_days.isEmpty() || plot.width() <= 0 || point.x() < plot.left()
        || point.x() >= plot.right() || point.y() < 0 || point.y() > height())
        return -1;
    const qreal band = plot.width() / m_days.size();
    // The bound catches a division that rounds up to the number of days just short of the right
    // edge.
    return qBound(0, int((point.x() - plot.left()) / band), int(m_days.size()) - 1);
}

qreal DayChart::dayCentre(int day) const
{
    const QRectF plot = plotRect();
    if (m_days.isEmpty())
        return plot.left();
    const qreal band = plot.width() / m_days.size();
    return plot.left() + band * (day + 0.5);
}

// Values are held between 0 and the axis top, so negative ones sit on the base line. With the
// plot's bottom at 110, a height of 100 and a top of 50, the value 20 lands at 70.
qreal DayChart::yFor(double value) const
{
    const QRectF plot = plotRect();
    const double top = layout().axis.top;
    return plot.bottom() - plot.height() * qBound(0.0, value / top, 1.0);
}

qreal DayChart::markTop(int day) const
{
    // The same rules as in stackedMaximum(), applied to one day and turned into a position.
    double top = qMax(stackTop(day, ChartSeries::Kind::Bar, int(m_series.size())),
                      stackTop(day, ChartSeries::Kind::Area, int(m_series.size())));
    for (const ChartSeries &series : m_series)
        if (series.kind == ChartSeries::Kind::Line && day < series.values.size())
            top = qMax(top, series.values.at(day));
    return yFor(top);
}

QSize DayChart::sizeHint() const
{
    return {400, kDefaultHeight};
}

void DayChart::paintGrid(QPainter &painter, const NiceAxis &axis) const
{
    const QRectF plot = plotRect();
    const QFont font = labelFont();
    for (double tick : axis.ticks) {
        const qreal y = qRound(yFor(tick)) + 0.5;
        painter.setPen(QPen(Theme::grid(), kGridWidth));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        const qreal lineHeight = Paint::lineHeight(font);
        Paint::textLine(painter, QRectF(0, y - lineHeight / 2, plot.left() - kAxisGap, lineHeight),
                        font, Theme::text3(), axisText(tick), Qt::AlignRight | Qt::AlignVCenter);
    }
}

void DayChart::paintBars(QPainter &painter) const
{
    const QRectF plot = plotRect();
    // Needs at least one day; paintMarks() checks that before it calls.
    const qreal band = plot.width() / m_days.size();
    const qreal barWidth = band * m_barWidth;
    for (int day = 0; day < m_days.size(); ++day) {
        double base = 0;
        for (const ChartSeries &series : m_series) {
            if (series.kind != ChartSeries::Kind::Bar || day >= series.values.size())
                continue;
            const double value = qMax(0.0, series.values.at(day));
            if (value <= 0)
                continue;
            // Each bar starts where the last one ended: values 3 and 4 are drawn from 0 to 3 and
            // from 3 to 7.
            const qreal y0 = yFor(base);
            const qreal y1 = yFor(base + value);
            painter.fillRect(QRectF(dayCentre(day) - barWidth / 2, y1, barWidth, y0 - y1),
                             series.color);
            base += value;
        }
    }
}

void DayChart::paintAreas(QPainter &painter) const
{
    // The height reached so far for each day; the next area stands on it.
    QList<double> base(m_days.size(), 0.0);
    for (const ChartSeries &series : m_series) {
        if (series.kind != ChartSeries::Kind::Area || m_days.isEmpty())
            continue;
        QPainterPath path;
        QList<QPointF> upper;
        for (int day = 0; day < m_days.size(); ++day) {
            // A series that ends early continues with 0, so its area thins out to nothing on top
            // of those below it.
            const double value = day < series.values.size() ? qMax(0.0, series.values.at(day)) : 0;
            upper.append(QPointF(dayCentre(day), yFor(base[day] + value)));
        }
        path.moveTo(upper.first());
        for (const QPointF &p : upper)
            path.lineTo(p);
        // The outline goes along the upper edge from left to right and comes back along the old
        // base from right to left.
        for (int day = int(m_days.size()) - 1; day >= 0; --day)
            path.lineTo(QPointF(dayCentre(day), yFor(base[day])));
        path.closeSubpath();
        painter.fillPath(path, series.color);
        // Raised only after the path is complete, because its lower edge still needs the old
        // heights.
        for (int day = 0; day < m_days.size(); ++day)
            base[day] += day < series.values.size() ? qMax(0.0, series.values.at(day)) : 0;
    }
}

void DayChart::paintLines(QPainter &painter) const
{
    for (const ChartSeries &series : m_series) {
        if (series.kind != ChartSeries::Kind::Line || m_days.isEmpty())
            continue;
        QPainterPath path;
        for (int day = 0; day < m_days.size(); ++day) {
            // Missing days are drawn at 0, so the line drops to the base and does not break off.
            const double value = day < series.values.size() ? series.values.at(day) : 0;
            const QPointF p(dayCentre(day), yFor(value));
            if (day == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.setPen(QPen(series.color, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
}

void DayChart::paintDayLabels(QPainter &painter) const
{
    // A stride of 0 means no labels, and it would also keep the loop below from ever moving on.
    if (m_stride <= 0)
        return;
    const QRectF plot = plotRect();
    const QFont font = labelFont();
    const qreal top = plot.bottom() + kDayLabelGap;
    const qreal lineHeight = Paint::lineHeight(font);
    // A stride of 7 over 30 days labels days 0, 7, 14, 21 and 28.
    for (int day = 0; day < m_days.size(); day += m_stride) {
        const QString text = m_dayLabel(m_days.at(day));
        const qreal width = Paint::textWidth(font, text) + 1;
        // Centred under its day, but never past the chart's edges.
        const qreal x = qBound<qreal>(0, dayCentre(day) - width / 2, this->width() - width);
        Paint::textLine(painter, QRectF(x, top, width, lineHeight), font, Theme::text3(), text);
    }
}

void DayChart::paintHover(QPainter &painter) const
{
    if (m_hovered < 0)
        return;
    const QRectF plot = plotRect();
    const qreal x = qRound(dayCentre(m_hovered)) + 0.5;
    painter.setPen(QPen(Theme::lineStrong(), kRuleWidth));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    if (m_pointSeries >= 0 && m_pointSeries < m_series.size()) {
        const ChartSeries &series = m_series.at(m_pointSeries);
        const double value = m_hovered < series.values.size() ? series.values.at(m_hovered) : 0;
        const qreal radius = std::sqrt(kPointArea / M_PI);
        painter.setPen(Qt::NoPen);
        painter.setBrush(series.color);
        painter.drawEllipse(QPointF(dayCentre(m_hovered), yFor(value)), radius, radius);
    }
}

void DayChart::paintMarks(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintGrid(painter, axis());
    // What comes later covers what came before: lines lie over bars, and bars over areas. Without
    // days the grid alone is drawn.
    if (!m_days.isEmpty()) {
        paintAreas(painter);
        paintBars(painter);
        paintLines(painter);
        paintDayLabels(painter);
    }
}

void DayChart::paintEvent(QPaintEvent *)
{
    // Grid, marks and labels change only with the data or the size; the pointer moves over
    // them all the time, so they are drawn once into a picture and only the hover on top.
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that a fraction of a pixel is still covered: 401 at a ratio of 1.5 needs 602.
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    // The setters assign an empty pixmap, whose size does not match, and that triggers the redraw.
    // A move to a screen with another ratio does so too.
    if (m_marks.size() != pixels || !qFuzzyCompare(m_marks.devicePixelRatio(), ratio)) {
        m_marks = QPixmap(pixels);
        // Set before painting starts, so paintMarks() can go on working in widget coordinates.
        m_marks.setDevicePixelRatio(ratio);
        // A new pixmap holds undefined pixels, and what lies behind the chart has to show through
        // between the marks.
        m_marks.fill(Qt::transparent);
        QPainter marks(&m_marks);
        paintMarks(marks);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_marks);
    if (!m_days.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        paintHover(painter);
    }
}

void DayChart::placeTip()
{
    // The tip needs a hovered day, a text function and a visible chart; losing one of them hides
    // it.
    if (m_hovered < 0 || !m_tipText || !isVisible()) {
        if (m_tip)
            m_tip->hide();
        return;
    }
    QWidget *host = window();
    // A chart that has moved to another window needs a new tip there, as the old one is a child of
    // the former window.
    if (!m_tip || m_tip->parentWidget() != host) {
        delete m_tip;
        m_tip = new ChartTip(host);
    }
    const Tip text = m_tipText(m_hovered);
    m_tip->setTitle(text.title);
    m_tip->setValue(text.value);
    const QSizeF box = ChartTip::boxSize(text.title, text.value);
    // Above the mark, centred on the day, kept inside the chart's width; it may rise above
    // the chart itself.
    qreal top = plotRect().top();
    if (m_pointSeries >= 0 && m_pointSeries < m_series.size()) {
        const ChartSeries &series = m_series.at(m_pointSeries);
        // Starts from the top of the hover point, so that the tip clears the dot and not just its
        // centre.
        top = yFor(m_hovered < series.values.size() ? series.values.at(m_hovered) : 0)
            - std::sqrt(kPointArea / M_PI);
    }
    // On a chart 300 wide with a box of 80, a day centred at 20 would put the box at -20 and gets
    // 0; one at 290 would put it at 250 and gets 220.
    const qreal x = qBound<qreal>(0, dayCentre(m_hovered) - box.width() / 2, width() - box.width());
    const QPoint local(qRound(x), qRound(top - m_tipSpacing - box.height()));
    // The position refers to the box; moveBoxTo() allows for the shadow around it.
    m_tip->moveBoxTo(mapTo(host, local));
    m_tip->show();
    // Siblings added to the window after the tip would otherwise cover it.
    m_tip->raise();
}

void DayChart::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    setHoveredDay(dayAt(event->position()));
}

void DayChart::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHoveredDay(-1);
}

void DayChart::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The tip is a child of the window, not of the chart, so it would stay on screen when the
    // chart goes.
    if (m_tip)
        m_tip->hide();
}

void DayChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The day's centre and the value's height both shift with the size, even though the hovered
    // day stays the same.
    placeTip();
}
