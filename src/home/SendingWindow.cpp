/*
 * Draws the day's hour strip and a summary of the sending schedule from the store's status. A
 * status change runs refresh, which turns the status into m_values, fills the dot, texts and strip
 * from them and ends in tick. A coroutine also runs tick once a minute, so the marker moves while
 * the status stands still. The strip sits outside the layout: an event filter on a placeholder
 * widget keeps it in place.
 */
#include "SendingWindow.h"

#include "Clock.h"
#include "Fonts.h"
#include "KeyValueRow.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "SectionHead.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr int kHours = 24;
constexpr qreal kCellSpacing = 2;
constexpr qreal kCellRadius = 2;
constexpr qreal kBegunOpacity = 0.42;
constexpr qreal kAheadBorderOpacity = 0.18;
constexpr qreal kMarkerWidth = 1.5;
constexpr qreal kMarkerRadius = 1;

constexpr int kStateSpacing = 6;
constexpr qreal kDot = 6;
constexpr qreal kStateSize = 12;
constexpr qreal kLabelSize = 10.5;
// Larger than the strip's overhang of 4, so the marker's lower end stays clear of the labels.
constexpr int kLabelsTop = 8;
constexpr int kLabelsBottom = 12;

constexpr auto kRedraw = 60s;

// Local to this file, so the header holds it as a plain QWidget and the code below casts it back.
class Dot : public QWidget
{
public:
    explicit Dot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(qCeil(kDot), qCeil(kDot));
    }
    void setColor(const QColor &color)
    {
        if (color == m_color)
            return;
        m_color = color;
        update();
    }
    [[nodiscard]] QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(0, 0, kDot, kDot));
    }

private:
    QColor m_color = Theme::text4();
};

} // namespace

// HourStrip

HourStrip::HourStrip(QWidget *parent)
    : QWidget(parent)
{
    // The strip overlaps its neighbours by the overhang, so clicks there have to reach the widgets
    // underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The comparison with now is strict: at exactly 10:00 the cell of hour 10 is still Ahead, at 10:01
// it is Begun.
HourStrip::Cell HourStrip::cell(int hour, qint64 start, qint64 end, qreal now)
{
    if (hour < start || hour >= end)
        return Cell::Outside;
    return now > hour ? Cell::Begun : Cell::Ahead;
}

// Centres the marker on the time: 240 wide at 10.5 gives 240 * 10.5 / 24 - 0.75 = 104.25. The gaps
// between cells are not counted, so at a full hour the centre lies hour / 12 pixels before that
// hour's cell, within the gap.
qreal HourStrip::markerX(qreal width, qreal now)
{
    return width * now / kHours - kMarkerWidth / 2;
}

void HourStrip::setHours(qint64 start, qint64 end)
{
    if (start == m_start && end == m_end)
        return;
    m_start = start;
    m_end = end;
    update();
}

void HourStrip::setNow(qreal now)
{
    // qFuzzyCompare is relative and does not work against 0, the value at midnight; adding 1 keeps
    // both sides away from it. A minute's step, about 0.017, is still far above the tolerance.
    if (qFuzzyCompare(now + 1, m_now + 1))
        return;
    m_now = now;
    update();
}

QRectF HourStrip::cellRect(int hour) const
{
    // 24 cells leave 23 gaps: a width of 286 gives (286 - 46) / 24 = 10 per cell, and hour 3
    // starts at 3 * 12 = 36. Below 46 pixels the result is negative, hence the clamp to 0.
    const qreal cellWidth = (width() - (kHours - 1) * kCellSpacing) / kHours;
    return {hour * (cellWidth + kCellSpacing), overhang, qMax<qreal>(0, cellWidth), cellsHeight};
}

QRectF HourStrip::markerRect() const
{
    return {markerX(width(), m_now), 0, kMarkerWidth, cellsHeight + 2 * overhang};
}

QSize HourStrip::sizeHint() const
{
    return {kHours * 8, qCeil(cellsHeight + 2 * overhang)};
}

QSize HourStrip::minimumSizeHint() const
{
    return {0, qCeil(cellsHeight + 2 * overhang)};
}

void HourStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int hour = 0; hour < kHours; ++hour) {
        const QRectF shape = cellRect(hour);
        switch (cell(hour, m_start, m_end, m_now)) {
        case Cell::Outside:
            Paint::fillRounded(painter, shape, kCellRadius, Theme::card());
            break;
        case Cell::Begun:
            Paint::fillRounded(painter, shape, kCellRadius,
                               Theme::withOpacity(Theme::blue(), kBegunOpacity));
            break;
        case Cell::Ahead:
            Paint::fillRounded(painter, shape, kCellRadius, Theme::blueWeak());
            Paint::innerBorder(painter, shape, kCellRadius,
                               Theme::withOpacity(Theme::blue(), kAheadBorderOpacity));
            break;
        }
    }
    Paint::fillRounded(painter, markerRect(), kMarkerRadius, Theme::text());
}

// SendingWindow

SendingWindow::SendingWindow(OrvaneStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_dot(new Dot(this))
    , m_state(new TextView(QString(), {Fonts::system(kStateSize), Theme::text2()}, this))
    , m_stripSlot(new QWidget(this))
    , m_strip(new HourStrip(this))
    , m_hours(new KeyValueRow(QStringLiteral("Hours"), QString(), Theme::text(), true, this))
    , m_days(new KeyValueRow(QStringLiteral("Days"), QString(), Theme::text(), false, this))
    , m_zone(new KeyValueRow(QStringLiteral("Time zone"), QString(), Theme::text(), false, this))
    , m_ticking(makeCancellation())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *head = new SectionHead(QStringLiteral("Sending window"), QString(), this);
    head->trailing()->setSpacing(kStateSpacing);
    head->trailing()->addWidget(m_dot, 0, Qt::AlignVCenter);
    head->trailing()->addWidget(m_state, 0, Qt::AlignVCenter);
    m_state->setObjectName(QStringLiteral("window.state"));
    column->addWidget(head);

    // The strip itself lies over its slot and reaches past it, so the marker can stand out
    // above and below the cells without pushing the neighbours away.
    m_stripSlot->setFixedHeight(qCeil(HourStrip::cellsHeight));
    m_stripSlot->installEventFilter(this);
    column->addWidget(m_stripSlot);
    m_strip->setObjectName(QStringLiteral("window.strip"));
    // The head is created after the strip and would otherwise be stacked over the part that
    // reaches above the slot.
    m_strip->raise();

    auto *labels = new QHBoxLayout;
    labels->setContentsMargins(0, kLabelsTop, 0, kLabelsBottom);
    // Five labels, 00 to 24, with a stretch after all but the last, so the outer two sit at the
    // strip's ends.
    for (int hour = 0; hour <= kHours; hour += 6) {
        auto *label = new TextView(QString::asprintf("%02d", hour),
                                   {Fonts::system(kLabelSize), Theme::text3()}, this);
        label->setTabular(true);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        labels->addWidget(label);
        if (hour < kHours)
            labels->addStretch(1);
    }
    column->addLayout(labels);

    m_hours->setObjectName(QStringLiteral("window.hours"));
    m_days->setObjectName(QStringLiteral("window.days"));
    m_zone->setObjectName(QStringLiteral("window.zone"));
    column->addWidget(m_hours);
    column->addWidget(m_days);
    column->addWidget(m_zone);
    column->addStretch(1);

    connect(&m_store, &OrvaneStore::statusChanged, this, &SendingWindow::refresh);
    // The loop sleeps before its first tick, so this call gives the marker its first position.
    refresh();
    minuteLoop(this, m_ticking);
}

SendingWindow::~SendingWindow()
{
    // The loop's QPointer goes null only in the base class destructors; cancelling here covers the
    // time before that.
    m_ticking->cancel();
}

// Static, with the window and the token passed by value, so nothing after a suspension relies on
// `this`. Both are checked again after the sleep because either can change during it.
QCoro::Task<> SendingWindow::minuteLoop(QPointer<SendingWindow> window, Cancellation cancel)
{
    while (window && !cancel->isCancelled()) {
        co_await Clock::shared().sleep(kRedraw, cancel);
        if (!window || cancel->isCancelled())
            co_return;
        window->tick();
    }
}

SendingWindow::Values SendingWindow::values(const std::optional<LinkedinStatus> &status)
{
    Values out;
    if (!status) {
        out.timezone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        return out;
    }
    out.startHour = status->schedule.startHour;
    out.endHour = status->schedule.endHour;
    out.days = status->schedule.days;
    out.timezone = status->schedule.timezone;
    out.sendingNow = status->sendingNow;
    return out;
}

// Sorts its own copy, so order has no effect on the two exact comparisons: 5, 4, 3, 2, 1 also
// reads as Monday to Friday. An empty list gives an empty string.
QString SendingWindow::days(QList<qint64> days)
{
    std::sort(days.begin(), days.end());
    if (days == QList<qint64>{1, 2, 3, 4, 5})
        return QStringLiteral("Monday to Friday");
    if (days == QList<qint64>{0, 1, 2, 3, 4, 5, 6})
        return QStringLiteral("Every day");
    const QLocale locale;
    QStringList names;
    for (const qint64 day : std::as_const(days)) {
        // The second modulo brings negatives into range: -1 gives (-1 + 7) % 7 = 6, Saturday, and
        // 8 gives 1, Monday. Qt numbers Sunday 7 where the schedule has 0, so the next line maps
        // it.
        const int fromSunday = int(((day % 7) + 7) % 7);
        const int weekday = fromSunday == 0 ? Qt::Sunday : fromSunday;
        names.append(Text::firstCharacters(locale.dayName(weekday, QLocale::LongFormat), 3));
    }
    return names.join(QStringLiteral(", "));
}

QString SendingWindow::hoursText(qint64 start, qint64 end)
{
    return QString::asprintf("%02lld:00 to %02lld:00", static_cast<long long>(start),
                             static_cast<long long>(end));
}

qreal SendingWindow::currentHour(const QDateTime &now, const QString &timezone)
{
    const QTimeZone zone(timezone.toUtf8());
    const QTime time = (zone.isValid() ? now.toTimeZone(zone) : now.toLocalTime()).time();
    // The seconds are dropped and the minutes become a fraction: 10:45 is 10.75.
    return time.hour() + time.minute() / 60.0;
}

QString SendingWindow::stateText() const
{
    return m_state->text();
}

QColor SendingWindow::dotColor() const
{
    return static_cast<Dot *>(m_dot)->color();
}

void SendingWindow::refresh()
{
    m_values = values(m_store.status());
    static_cast<Dot *>(m_dot)->setColor(m_values.sendingNow ? Theme::green() : Theme::text4());
    m_state->setText(m_values.sendingNow ? QStringLiteral("Sending now")
                                         : QStringLiteral("Resting"));
    m_strip->setHours(m_values.startHour, m_values.endHour);
    m_hours->setValue(hoursText(m_values.startHour, m_values.endHour));
    m_days->setValue(days(m_values.days));
    m_zone->setValue(m_values.timezone);
    tick();
}

void SendingWindow::tick()
{
    m_strip->setNow(currentHour(Clock::shared().now(), m_values.timezone));
}

void SendingWindow::placeStrip()
{
    // Slot and strip have the same parent, so no mapping is needed. A slot at y 40, 24 high, puts
    // the strip at y 36, 32 high, and the top offset in cellRect brings the cells back onto the
    // slot.
    const QRect slot = m_stripSlot->geometry();
    const int overhang = qCeil(HourStrip::overhang);
    m_strip->setGeometry(slot.adjusted(0, -overhang, 0, overhang));
}

// Qt sends Move and Resize after updating the geometry, so placeStrip already reads the new one.
bool SendingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stripSlot
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeStrip();
    return QWidget::eventFilter(watched, event);
}
