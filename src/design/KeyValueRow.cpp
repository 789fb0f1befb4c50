/*
 * Lays out and paints a key and a value on one line, sharing the width between them at paint time.
 * Setters that can alter the text's width call updateGeometry as well as update, while the colour
 * only repaints. Changes to the key or value are also announced to assistive technology.
 * valueWidth serves both the size hint and painting, so the two agree on how much room the value
 * needs.
 */
#include "KeyValueRow.h"

#include "Accessibility.h"
#include "Fonts.h"
#include "Hairline.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kTextSize = 13;
constexpr qreal kMinimumGap = 12;
constexpr qreal kVerticalPadding = 6;

QFont keyFont()
{
    return Fonts::system(kTextSize);
}

QFont valueFont()
{
    return Fonts::system(kTextSize, Fonts::Weight::Medium);
}

} // namespace

KeyValueRow::KeyValueRow(QWidget *parent)
    : KeyValueRow(QString(), QString(), Theme::text(), false, parent)
{ }

KeyValueRow::KeyValueRow(const QString &key, const QString &value, const QColor &valueColor,
                         bool mono, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
    , m_value(value)
    , m_valueColor(valueColor)
    , m_mono(mono)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The callbacks read the members when they are called, so the setters only have to send a
    // notification and need not describe the row again.
    Accessibility::describe(this,
                            {.role = QAccessible::StaticText,
                             .name = [this] { return m_key; },
                             .value = [this] { return m_value; }});
}

void KeyValueRow::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    updateGeometry();
    update();
    Accessibility::notify(this, QAccessible::NameChanged);
}

void KeyValueRow::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    updateGeometry();
    update();
    Accessibility::notify(this, QAccessible::ValueChanged);
}

void KeyValueRow::setValueColor(const QColor &color)
{
    if (color == m_valueColor)
        return;
    m_valueColor = color;
    update();
}

void KeyValueRow::setMono(bool mono)
{
    if (mono == m_mono)
        return;
    m_mono = mono;
    updateGeometry();
    update();
}

qreal KeyValueRow::valueWidth() const
{
    // The measure must match the way paintEvent draws: fixed-width digits can take a different
    // width from the font's natural ones.
    return m_mono ? Fonts::tabularWidth(valueFont(), m_value)
                  : Paint::textWidth(valueFont(), m_value);
}

QSize KeyValueRow::sizeHint() const
{
    const qreal width = Paint::textWidth(keyFont(), m_key) + kMinimumGap + valueWidth();
    return {qCeil(width), qCeil(2 * kVerticalPadding + Paint::lineHeight(valueFont()))};
}

QSize KeyValueRow::minimumSizeHint() const
{
    // Just the gap is required in width, so a layout may squeeze the row far below its hint; the
    // height stays that of the full hint.
    return {qCeil(kMinimumGap), sizeHint().height()};
}

void KeyValueRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Hairline::paint(painter, QRectF(0, 0, width(), 1));
    const QRectF line(0, kVerticalPadding, width(), height() - 2 * kVerticalPadding);
    // The key, a short label, keeps its natural width; a long value is what gives way.
    const qreal key
        = qMin(Paint::textWidth(keyFont(), m_key), qMax<qreal>(0, width() - kMinimumGap));
    // With a width of 100, a key of 40 and a value of 70, the key keeps 40 and the value gets 100
    // - 40 - 12 = 48. Below a width of 12 both come to 0, as the qMax calls keep the widths from
    // going negative.
    const qreal value = qMin(valueWidth(), qMax<qreal>(0, width() - key - kMinimumGap));
    Paint::textLine(painter, QRectF(0, line.top(), key, line.height()), keyFont(), Theme::text2(),
                    m_key);
    const QRectF valueBox(width() - value, line.top(), value, line.height());
    // drawTabular takes a starting point and no box to stay within, so it is used only when the
    // value has its whole width. A narrowed value goes to textLine, which is given the box.
    if (m_mono && value >= valueWidth()) {
        painter.setPen(m_valueColor);
        Fonts::drawTabular(painter,
                           QPointF(valueBox.left(),
                                   Paint::centredBaseline(valueFont(), line.top(), line.height())),
                           valueFont(), m_value);
    } else {
        Paint::textLine(painter, valueBox.adjusted(0, 0, 1, 0), valueFont(), m_valueColor, m_value,
                        Qt::AlignRight | Qt::AlignVCenter);
    }
}
