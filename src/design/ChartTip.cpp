/*
 * Draws a two-line tip with shadow, rounded box and text, either into a caller's painter through
 * the static paint() or as a widget of its own. boxSize() and shadowMargins() supply the geometry:
 * sizeHint() adds them up, boxRect() places the box between the margins, and moveBoxTo() takes the
 * margins off again. A changed text changes the box, so the setters resize the widget before they
 * ask for a repaint.
 */
#include "ChartTip.h"

#include "Accessibility.h"
#include "Fonts.h"
#include "Shadow.h"
#include "Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal titleSize = 11;
constexpr qreal valueSize = 12.5;
constexpr qreal lineSpacing = 2;
constexpr qreal padX = 9;
constexpr qreal padY = 7;
constexpr qreal cornerRadius = 6;
constexpr qreal borderWidth = 1;
constexpr qreal shadowOpacity = 0.45;
constexpr qreal shadowBlur = 12;
constexpr QPointF shadowOffset(0, 8);

QFont titleFont()
{
    return Fonts::system(titleSize);
}

QFont valueFont()
{
    return Fonts::system(valueSize, Fonts::Weight::Medium);
}

} // namespace

ChartTip::ChartTip(QWidget *parent)
    : ChartTip(QString(), QString(), parent)
{ }

ChartTip::ChartTip(const QString &title, const QString &value, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_value(value)
{
    // The pointer reaches the widgets below, so a tip that appears under it does not take their
    // hover away.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(sizeHint());
    // Name and value are read from the members when they are asked for, so the setters have
    // nothing to pass on here.
    Accessibility::describe(this,
                            {.role = QAccessible::ToolTip,
                             .name = [this] { return m_title; },
                             .value = [this] { return m_value; }});
}

void ChartTip::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    // The tip may stand free of any layout, so it takes its new size itself; updateGeometry()
    // informs a layout if there is one.
    resize(sizeHint());
    updateGeometry();
    update();
}

void ChartTip::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    resize(sizeHint());
    updateGeometry();
    update();
}

QSizeF ChartTip::boxSize(const QString &title, const QString &value)
{
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF valueMetrics(valueFont());
    // The value is measured with Fonts::tabularWidth() because paint() draws it with
    // Fonts::drawTabular(); the two have to agree or the text would not fit its box.
    const qreal width
        = qMax(titleMetrics.horizontalAdvance(title), Fonts::tabularWidth(valueFont(), value));
    // Whole pixels keep the border crisp.
    return {
        qreal(qCeil(width + 2 * padX)),
        qreal(qCeil(padY + titleMetrics.height() + lineSpacing + valueMetrics.height() + padY))};
}

QMarginsF ChartTip::shadowMargins()
{
    // The shadow is shifted down by 8, so it needs less room above the box and more below: a reach
    // of 20 would give 20 left and right, 12 above and 28 below.
    const qreal reach = Shadow::reach(shadowBlur);
    return {qMax(0.0, reach - shadowOffset.x()), qMax(0.0, reach - shadowOffset.y()),
            reach + shadowOffset.x(), reach + shadowOffset.y()};
}

void ChartTip::paint(QPainter &painter, const QRectF &box, const QString &title,
                     const QString &value)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    Shadow::paint(painter, box, cornerRadius, QColor::fromRgbF(0, 0, 0, shadowOpacity), shadowBlur,
                  shadowOffset);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::tooltip());
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    // Half of the pen falls on either side of its path. Moving the path in by 0.5 keeps the whole
    // stroke inside the box, and the radius shrinks by as much so that the corners stay
    // concentric.
    const qreal inset = borderWidth / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::lineStrong(), borderWidth));
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                            cornerRadius - inset);

    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF valueMetrics(valueFont());
    qreal y = box.top() + padY;
    painter.setFont(titleFont());
    painter.setPen(Theme::text2());
    painter.drawText(QPointF(box.left() + padX, y + titleMetrics.ascent()), title);
    y += titleMetrics.height() + lineSpacing;
    painter.setPen(Theme::text());
    Fonts::drawTabular(painter, QPointF(box.left() + padX, y + valueMetrics.ascent()), valueFont(),
                       value);
    painter.restore();
}

QRectF ChartTip::boxRect() const
{
    const QMarginsF m = shadowMargins();
    return {QPointF(m.left(), m.top()), boxSize(m_title, m_value)};
}

void ChartTip::moveBoxTo(QPoint point)
{
    const QMarginsF m = shadowMargins();
    move(point - QPoint(qRound(m.left()), qRound(m.top())));
}

QSize ChartTip::sizeHint() const
{
    const QSizeF box = boxSize(m_title, m_value);
    const QMarginsF m = shadowMargins();
    return QSize(qCeil(box.width() + m.left() + m.right()),
                 qCeil(box.height() + m.top() + m.bottom()));
}

void ChartTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, boxRect(), m_title, m_value);
}
