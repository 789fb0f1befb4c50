/*
 * Paints a label and a count in one row over a rounded track, and reports the same values to
 * accessibility tools. The setters store a value, ask for a repaint and send a notification;
 * nothing measured is kept, so paintEvent and sizeHint work out widths afresh from the current
 * fields. Painting goes from the right edge leftwards, because the figures take their full width
 * first and the label gets what remains.
 */
#include "LimitBar.h"

#include "Accessibility.h"
#include "Fonts.h"
#include "Paint.h"
#include "Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kTextSize = 13;
constexpr qreal kSpacing = 6;
constexpr qreal kBottomPadding = 14;
constexpr qreal kBarHeight = 4;
constexpr qreal kBarRadius = 2;
constexpr qreal kMinimumGap = 8;

QFont labelFont()
{
    return Fonts::system(kTextSize);
}

QFont usedFont()
{
    return Fonts::system(kTextSize, Fonts::Weight::Medium);
}

QString capText(qint64 cap)
{
    return QStringLiteral(" / ") + QString::number(cap);
}

} // namespace

LimitBar::LimitBar(QWidget *parent)
    : LimitBar(QString(), 0, 0, parent)
{ }

LimitBar::LimitBar(const QString &label, qint64 used, qint64 cap, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_used(used)
    , m_cap(cap)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The lambdas read the fields when called, so later setter calls need no new description.
    Accessibility::describe(this,
                            {.role = QAccessible::StaticText,
                             .name = [this] { return m_label; },
                             .value = [this] { return countText(); }});
}

QString LimitBar::countText() const
{
    return QStringLiteral("%1 of %2").arg(m_used).arg(m_cap);
}

void LimitBar::setLabel(const QString &label)
{
    // An unchanged value returns before the repaint and the notification, so listeners hear only
    // of real changes; the other setters do the same.
    if (label == m_label)
        return;
    m_label = label;
    update();
    Accessibility::notify(this, QAccessible::NameChanged);
}

void LimitBar::setUsed(qint64 used)
{
    if (used == m_used)
        return;
    m_used = used;
    update();
    Accessibility::notify(this, QAccessible::ValueChanged);
}

void LimitBar::setCap(qint64 cap)
{
    if (cap == m_cap)
        return;
    m_cap = cap;
    update();
    Accessibility::notify(this, QAccessible::ValueChanged);
}

qreal LimitBar::fillRatio(qint64 used, qint64 cap)
{
    if (cap < 1)
        return 0;
    // The test above keeps the divisor positive. 12 of 20 gives 0.6, 25 of 20 is cut to 20 / 20 =
    // 1, and a negative count is held at 0.
    return qBound(0.0, qreal(qMin(used, cap)) / qreal(cap), 1.0);
}

QSize LimitBar::sizeHint() const
{
    const qreal width = Fonts::tabularWidth(labelFont(), m_label) + kMinimumGap
        + Fonts::tabularWidth(usedFont(), QString::number(m_used))
        + Fonts::tabularWidth(labelFont(), capText(m_cap));
    const qreal height = Paint::lineHeight(labelFont()) + kSpacing + kBarHeight + kBottomPadding;
    return {qCeil(width), qCeil(height)};
}

QSize LimitBar::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the bar below its full text, while the height stays fixed.
    return {0, sizeHint().height()};
}

void LimitBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(labelFont());
    const qreal baseline = metrics.ascent();

    const QString used = QString::number(m_used);
    const QString cap = capText(m_cap);
    const qreal capWidth = Fonts::tabularWidth(labelFont(), cap);
    const qreal usedWidth = Fonts::tabularWidth(usedFont(), used);
    // At width 200, with 30 for the cap text and 15 for the count, the count starts at 155, the
    // cap text at 170, and the label has 147 after the gap.
    const qreal figuresLeft = width() - capWidth - usedWidth;
    painter.setPen(Theme::text());
    Fonts::drawTabular(painter, QPointF(figuresLeft, baseline), usedFont(), used);
    painter.setPen(Theme::text3());
    Fonts::drawTabular(painter, QPointF(width() - capWidth, baseline), labelFont(), cap);

    // Figures wider than the widget would make this negative, so it stops at 0.
    const qreal labelRoom = qMax<qreal>(0, figuresLeft - kMinimumGap);
    if (Fonts::tabularWidth(labelFont(), m_label) <= labelRoom) {
        painter.setPen(Theme::text2());
        Fonts::drawTabular(painter, QPointF(0, baseline), labelFont(), m_label);
    } else {
        Paint::textLine(painter, QRectF(0, 0, labelRoom, metrics.height()), labelFont(),
                        Theme::text2(), m_label);
    }

    const QRectF track = trackRect();
    Paint::fillRounded(painter, track, kBarRadius, Theme::selected());
    const qreal fill = track.width() * fillRatio(m_used, m_cap);
    // An empty share skips the fill, leaving the bare track.
    if (fill > 0)
        Paint::fillRounded(painter,
                           Paint::snapped(QRectF(track.topLeft(), QSizeF(fill, track.height())),
                                          devicePixelRatioF()),
                           kBarRadius, Theme::blue());
}

QRectF LimitBar::trackRect() const
{
    const QFontMetricsF metrics(labelFont());
    return Paint::snapped(QRectF(0, metrics.height() + kSpacing, width(), kBarHeight),
                          devicePixelRatioF());
}
