/*
 * Draws daily counts as a grid of squares, one column per week from Monday down to Sunday, with
 * month names below and a tip at the pointer. The values run from oldest to newest, the last being
 * today's. The static layout() pads them with -1 to whole weeks and sizes the squares; painting,
 * hit testing, labels and size hints all work from such a Layout, computed anew from the current
 * date. Mouse events store a hover, from which tip() and paintEvent() derive what they show.
 */
#include "Heatmap.h"

#include "Accessibility.h"
#include "ChartTip.h"
#include "Clock.h"
#include "Fonts.h"
#include "Theme.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace {

constexpr qreal minimumCell = 4;
constexpr qreal cellRadius = 2;
constexpr qreal todayOutset = 1.5;
constexpr qreal hoverOutset = 1;
constexpr qreal outlineRadius = 3;
constexpr qreal outlineWidth = 1;
constexpr qreal labelSpacing = 8;
constexpr qreal labelRowHeight = 14;
constexpr qreal labelSize = 10.5;
constexpr QPointF tipOffset(12, -44);
constexpr qreal tipRoom = 150; // the tip's left edge stays this far in from the right
// Months that follow each other within this many columns would print over each other.
constexpr int labelMinColumns = 3;

QFont labelFont()
{
    return Fonts::system(labelSize);
}

// The locale's long date pattern without its year, with short names: "ddd, MMM d" in English,
// "ddd d MMM" in French.
QString dayPattern(const QLocale &locale)
{
    struct Token
    {
        QString text;
        QChar field; // the pattern letter, or null for literal text
    };
    const QString pattern = locale.dateFormat(QLocale::LongFormat);
    QList<Token> tokens;
    // Neighbouring literal pieces merge into one token, so removing the year can take a whole
    // separator such as ", " with it.
    const auto literal = [&](const QString &text) {
        if (tokens.isEmpty() || !tokens.last().field.isNull())
            tokens.append({QString(), QChar()});
        tokens.last().text += text;
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        // Quoted text keeps its quotes, so that QLocale still reads it as literal when the pattern
        // is used. A quote that is never closed runs to the end.
        if (c == u'\'') {
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end + 1;
            literal(pattern.mid(i, stop - i));
            i = stop;
        } else if (c.isLetter() && c.unicode() < 128) {
            qsizetype j = i;
            while (j < pattern.size() && pattern.at(j) == c)
                ++j;
            tokens.append({pattern.mid(i, j - i), c});
            i = j;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    const auto year = std::find_if(tokens.begin(), tokens.end(),
                                   [](const Token &t) { return t.field == u'y'; });
    if (year != tokens.end()) {
        // "dddd, MMMM d, yyyy" splits into seven tokens; the year is the last and not the first
        // field, so it goes together with the ", " before it, leaving "dddd, MMMM d".
        const qsizetype at = year - tokens.begin();
        const bool first
            = std::none_of(tokens.begin(), year, [](const Token &t) { return !t.field.isNull(); });
        // A leading year takes the literal after it with it ("2025年"), a later one the
        // literal before it (", 2025").
        qsizetype from = at, to = at + 1;
        if (first && to < tokens.size() && tokens.at(to).field.isNull())
            ++to;
        else if (!first && from > 0 && tokens.at(from - 1).field.isNull())
            --from;
        tokens.remove(from, to - from);
    }
    QString result;
    for (const Token &t : std::as_const(tokens)) {
        // Only the full names, four letters or more, are shortened; a day number "d" or a month
        // number "MM" passes through unchanged.
        if (t.field == u'd' && t.text.size() >= 4)
            result += QStringLiteral("ddd");
        else if (t.field == u'M' && t.text.size() >= 4)
            result += QStringLiteral("MMM");
        else
            result += t.text;
    }
    return result.trimmed();
}

QPainterPath roundedSquare(QPointF origin, qreal side, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(origin, QSizeF(side, side)), radius, radius);
    return path;
}

} // namespace

Heatmap::Heatmap(QWidget *parent)
    : Heatmap({}, 3, 18, parent)
{ }

Heatmap::Heatmap(const QList<qint64> &values, qreal gap, qreal maxCell, QWidget *parent)
    : QWidget(parent)
    , m_values(values)
    , m_gap(gap)
    , m_maxCell(maxCell)
{
    // Without tracking, move events would arrive only while a button is held, and no tip would
    // show on plain hovering.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The square size follows from the width, and the height from the square size.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Accessibility::describe(this, {.role = QAccessible::Chart, .name = [this] {
                                       // A host may name the chart itself instead.
                                       return m_summary.isEmpty() ? accessibleName() : m_summary;
                                   }});
}

void Heatmap::setSummary(const QString &summary)
{
    if (summary == m_summary)
        return;
    m_summary = summary;
    Accessibility::notify(this, QAccessible::NameChanged);
}

void Heatmap::setValues(const QList<qint64> &values)
{
    if (values == m_values)
        return;
    m_values = values;
    // The hovered index belongs to the old grid and could now stand for another day.
    m_hover.reset();
    update();
}

void Heatmap::setGap(qreal gap)
{
    if (gap == m_gap)
        return;
    m_gap = gap;
    // The squares move under a resting pointer, so the old index no longer fits its point; the
    // next mouse move sets a new one.
    m_hover.reset();
    updateGeometry();
    update();
}

void Heatmap::setMaxCell(qreal maxCell)
{
    if (maxCell == m_maxCell)
        return;
    m_maxCell = maxCell;
    m_hover.reset();
    updateGeometry();
    update();
}

const std::array<QColor, 5> &Heatmap::steps()
{
    static const std::array<QColor, 5> table{
        QColor::fromRgb(0x17, 0x18, 0x1B), // no activity
        QColor::fromRgb(0x1D, 0x2A, 0x4A), // below a quarter of the largest count
        QColor::fromRgb(0x26, 0x40, 0x7A), // below half
        QColor::fromRgb(0x3A, 0x62, 0xC2), // below three quarters
        QColor::fromRgb(0x5B, 0x8C, 0xFF), // three quarters and up
    };
    return table;
}

int Heatmap::step(qint64 count, qint64 largest)
{
    if (count <= 0)
        return 0;
    // The divisor is at least 1, so a zero maximum cannot divide by zero. With a largest count of
    // 8, a count of 1 gives 0.125 and step 1, 2 gives 0.25 and step 2, and 6 gives 0.75 and step
    // 4.
    const double ratio = double(count) / double(qMax<qint64>(largest, 1));
    if (ratio < 0.25)
        return 1;
    if (ratio < 0.5)
        return 2;
    if (ratio < 0.75)
        return 3;
    return 4;
}

qint64 Heatmap::largest(const QList<qint64> &values)
{
    // Starts at 1, so an empty or all-zero list still yields a usable divisor.
    qint64 most = 1;
    for (qint64 v : values)
        most = qMax(most, v);
    return most;
}

int Heatmap::row(const QDate &day)
{
    // Qt counts Monday as 1 and Sunday as 7.
    return day.dayOfWeek() - 1;
}

Heatmap::Layout Heatmap::layout(const QList<qint64> &values, qreal width, qreal gap, qreal maxCell,
                                const QDate &today)
{
    Layout layout;
    const int todayRow = row(today);
    const qsizetype n = values.size();
    // Padding before the oldest day, so that today lands in its weekday's row. On a Thursday (row
    // 3) with 10 values, (3 - 9) % 7 is -6 in C++, and adding 7 gives 1: the oldest day is a
    // Tuesday. The second % 7 brings results that were not negative back below 7.
    layout.lead = int(((todayRow - (n - 1)) % 7 + 7) % 7);
    layout.cells.reserve(layout.lead + n + 6 - todayRow);
    layout.cells.fill(-1, layout.lead);
    layout.cells.append(values);
    // Fills the week up to Sunday, which makes the cell count a multiple of 7: 1 + 10 + 3 = 14 in
    // the example above.
    for (int i = 0; i < 6 - todayRow; ++i)
        layout.cells.append(-1);
    layout.weeks = int(layout.cells.size() / 7);
    layout.gap = gap;
    const qreal across = layout.cells.size() >= 14 ? layout.weeks : 1;
    // The gaps between columns come off first and the rest is shared out: two weeks in a width of
    // 39 with a gap of 3 give (39 - 3) / 2 = 18.
    const qreal cell = (qMax(width, 0.0) - (layout.weeks - 1) * gap) / across;
    // The minimum is applied last and so wins over both the width and maxCell; in a very narrow
    // space the grid grows wider than the room it was given.
    layout.cell = qMax(qMin(cell, maxCell), minimumCell);
    return layout;
}

std::optional<int> Heatmap::Layout::index(QPointF point) const
{
    // The gap to the right of and below a square counts as part of it. With squares of 18 and a
    // gap of 3, the point (45, 30) falls in column 2, row 1, which is index 15.
    const qreal pitch = cell + gap;
    if (pitch <= 0)
        return std::nullopt;
    // Truncation towards zero: the margin left of and above the grid belongs to the first
    // column and the top row.
    const qreal column = std::trunc(point.x() / pitch);
    const qreal row = std::trunc(point.y() / pitch);
    if (column < 0 || column >= weeks || row < 0 || row >= 7)
        return std::nullopt;
    const int i = int(column) * 7 + int(row);
    // Padding cells hold -1 and cannot be hit.
    if (i >= cells.size() || cells.at(i) < 0)
        return std::nullopt;
    return i;
}

QPointF Heatmap::Layout::origin(int index) const
{
    // Cells run down each column first, so the quotient is the week and the remainder the weekday:
    // index 15 sits at column 2, row 1.
    return {(index / 7) * (cell + gap), (index % 7) * (cell + gap)};
}

QList<Heatmap::MonthStart> Heatmap::monthStarts(const Layout &layout, qsizetype days,
                                                const QDate &today)
{
    QList<MonthStart> recorded;
    std::optional<int> lastMonth;
    const QLocale locale;
    for (int c = 0; c < layout.weeks; ++c) {
        // The top cell of column c holds value 7 * c - lead, counted back from today's value at
        // days - 1. With 10 days and a lead of 1, column 1 starts at value 6, three days before a
        // Thursday: its Monday. In column 0 this may reach back before the first value.
        const QDate monday = today.addDays(-((days - 1) - (7 * qint64(c) - layout.lead)));
        if (!monday.isValid())
            continue;
        if (lastMonth == monday.month())
            continue;
        lastMonth = monday.month();
        recorded.append({c, locale.standaloneMonthName(monday.month(), QLocale::ShortFormat)});
    }
    QList<MonthStart> kept;
    for (qsizetype i = 0; i < recorded.size(); ++i) {
        const bool last = i + 1 == recorded.size();
        // Of two starts too close together the earlier is dropped: with columns 0, 2 and 6, the
        // first goes and 2 and 6 stay. The last has no follower and is kept.
        if (last || recorded.at(i + 1).column - recorded.at(i).column >= labelMinColumns)
            kept.append(recorded.at(i));
    }
    return kept;
}

QList<std::pair<QRectF, QString>> Heatmap::monthLabels() const
{
    const Layout grid = layout();
    const qreal top = canvasHeight(grid) + labelSpacing;
    const QFontMetricsF metrics(labelFont());
    QList<std::pair<QRectF, QString>> labels;
    for (const MonthStart &month : monthStarts(grid, m_values.size(), today())) {
        const qreal textWidth = metrics.horizontalAdvance(month.name);
        // Aligned with the month's column but pulled left when the name would cross the right
        // edge, and never placed left of 0.
        const qreal x = std::max(
            0.0, std::min(month.column * (grid.cell + grid.gap) + margin, width() - textWidth));
        labels.append({QRectF(x, top, textWidth, labelRowHeight), month.name});
    }
    return labels;
}

QString Heatmap::dayTitle(const QDate &day)
{
    const QLocale locale;
    return locale.toString(day, dayPattern(locale));
}

QDate Heatmap::today() const
{
    // Read from the shared Clock rather than the system, and turned to local time, so the day
    // changes at local midnight.
    return Clock::shared().now().toLocalTime().date();
}

Heatmap::Layout Heatmap::layout() const
{
    return layout(m_values, width() - 2 * margin, m_gap, m_maxCell, today());
}

qreal Heatmap::canvasHeight(const Layout &layout) const
{
    // Seven rows with six gaps between them, and the margin above and below.
    return 7 * layout.cell + 6 * layout.gap + 2 * margin;
}

std::optional<Heatmap::Tip> Heatmap::tip() const
{
    if (!m_hover)
        return std::nullopt;
    const Layout grid = layout();
    if (m_hover->index >= grid.cells.size())
        return std::nullopt;
    const qint64 n = m_values.size();
    // Days before today: with 10 values and a lead of 1, index 10 is value 9, so 0 days back.
    const qint64 back = (n - 1) - (m_hover->index - grid.lead);
    const QDate now = today();
    const QDate day = now.addDays(-back);
    Tip tip;
    tip.title = dayTitle(day.isValid() ? day : now);
    tip.value = QString::number(grid.cells.at(m_hover->index)) + QStringLiteral(" actions");
    // Placed to the right of and above the pointer, then held inside: at (30, 20) in a width of
    // 400 the tip goes to x 42, and y, which would be -24, becomes 0.
    tip.position = {qMin(m_hover->point.x() + tipOffset.x(), width() - tipRoom),
                    qMax(m_hover->point.y() + tipOffset.y(), 0.0)};
    return tip;
}

int Heatmap::heightForWidth(int width) const
{
    // Laid out for the width asked about, not the widget's present one, since a layout asks before
    // it resizes.
    const Layout grid = layout(m_values, width - 2 * margin, m_gap, m_maxCell, today());
    return qCeil(canvasHeight(grid) + labelSpacing + labelRowHeight);
}

QSize Heatmap::sizeHint() const
{
    // Wide enough for the largest squares.
    const Layout grid = layout(m_values, 0, m_gap, m_maxCell, today());
    // The number of weeks does not depend on the width, so the layout at width 0 can supply it.
    // Two weeks with squares of 18 and a gap of 3 need 2 * 21 - 3 = 39 plus the margins.
    const int width = qCeil(grid.weeks * (m_maxCell + m_gap) - m_gap + 2 * margin);
    return {width, heightForWidth(width)};
}

QSize Heatmap::minimumSizeHint() const
{
    // At width 0 the squares are at their minimum, which gives the smallest height the widget can
    // use.
    return {0, heightForWidth(0)};
}

void Heatmap::paintEvent(QPaintEvent *)
{
    const Layout grid = layout();
    const qint64 most = largest(m_values);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.save();
    // Cell origins count from the grid's corner. The shift is undone before the labels and the
    // tip, whose positions are already in widget coordinates.
    painter.translate(margin, margin);
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < grid.cells.size(); ++i) {
        const qint64 count = grid.cells.at(i);
        if (count < 0)
            continue;
        painter.setBrush(steps()[step(count, most)]);
        painter.drawRoundedRect(QRectF(grid.origin(int(i)), QSizeF(grid.cell, grid.cell)),
                                cellRadius, cellRadius);
    }
    painter.setBrush(Qt::NoBrush);
    // Today is the last value, right after the lead. With no values this would point before the
    // first day, hence the check for an empty list.
    const qsizetype todayIndex = grid.lead + m_values.size() - 1;
    if (!m_values.isEmpty() && todayIndex < grid.cells.size()) {
        const QPointF at = grid.origin(int(todayIndex)) - QPointF(todayOutset, todayOutset);
        painter.strokePath(roundedSquare(at, grid.cell + 2 * todayOutset, outlineRadius),
                           QPen(Theme::text(), outlineWidth));
    }
    if (m_hover && m_hover->index < grid.cells.size()) {
        const QPointF at = grid.origin(m_hover->index) - QPointF(hoverOutset, hoverOutset);
        painter.strokePath(roundedSquare(at, grid.cell + 2 * hoverOutset, outlineRadius),
                           QPen(Theme::text2(), outlineWidth));
    }
    painter.restore();

    painter.setFont(labelFont());
    painter.setPen(Theme::text3());
    for (const auto &[box, name] : monthLabels())
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, name);

    // Painted last so that it covers squares and labels.
    if (const std::optional<Tip> shown = tip()) {
        const QSizeF box = ChartTip::boxSize(shown->title, shown->value);
        ChartTip::paint(painter, QRectF(shown->position, box), shown->title, shown->value);
    }
}

void Heatmap::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    const Layout grid = layout();
    std::optional<Hover> next;
    // Keeps the hover to the grid's own height, so the row of month names sets none.
    if (point.y() >= 0 && point.y() < canvasHeight(grid)) {
        if (const std::optional<int> i = grid.index(point - QPointF(margin, margin)))
            next = Hover{*i, point};
    }
    setHover(next);
    QWidget::mouseMoveEvent(event);
}

void Heatmap::leaveEvent(QEvent *event)
{
    setHover(std::nullopt);
    QWidget::leaveEvent(event);
}

void Heatmap::setHover(std::optional<Hover> hover)
{
    // The point is compared as well as the index, because the tip follows the pointer within one
    // square; only an identical hover skips the repaint.
    const bool same = hover.has_value() == m_hover.has_value()
        && (!hover || (hover->index == m_hover->index && hover->point == m_hover->point));
    if (same)
        return;
    m_hover = hover;
    update();
}
