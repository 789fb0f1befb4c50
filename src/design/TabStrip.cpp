/*
 * Lays out and paints a row of text tabs, with the geometry measured afresh from the labels at
 * each call rather than stored. Each tab's width feeds its rectangle, and that rectangle in turn
 * places the focus ring, the size hint and the painting, so all of them agree. The compact flag
 * picks the spacing, text size and height together.
 */
#include "TabStrip.h"

#include "Fonts.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kSpacing = 20;
constexpr qreal kCompactSpacing = 14;
constexpr qreal kTextSize = 13;
constexpr qreal kCompactTextSize = 12.5;
constexpr qreal kHeight = 38;
constexpr qreal kCompactHeight = 30;
constexpr qreal kCountSpacing = 6;
constexpr qreal kUnderline = 1.5;
constexpr qreal kUnderlineRadius = 1;
// The focus ring gives the tab's label room at its sides, and clears the underline.
constexpr qreal kRingRadius = 4;
constexpr qreal kRingMarginX = 6;
constexpr qreal kRingHeight = 24;

} // namespace

TabStrip::TabStrip(QWidget *parent)
    : ChoiceRow(QAccessible::PageTabList, QAccessible::PageTab, kRingRadius, parent)
{
    // Tabs are placed from x = 0, so width beyond the last tab stays empty on the right.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

TabStrip::TabStrip(const QList<Option> &options, const QVariant &selection, bool compact,
                   QWidget *parent)
    : TabStrip(parent)
{
    m_compact = compact;
    setOptions(options);
    setSelection(selection);
}

void TabStrip::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    updateGeometry();
    update();
}

// The font does not depend on which tab is selected, so moving the selection never shifts the
// tabs.
QFont TabStrip::tabFont() const
{
    return Fonts::system(m_compact ? kCompactTextSize : kTextSize, Fonts::Weight::Medium);
}

// Rounded up so that, with whole spacings, every tab starts on a whole pixel: a 41.3 label and a
// 7.2 count give 41.3 + 6 + 7.2 = 54.5, so 55.
qreal TabStrip::tabWidth(const Option &option) const
{
    qreal width = Paint::textWidth(tabFont(), option.label);
    if (option.count)
        width += kCountSpacing + Fonts::tabularWidth(tabFont(), QString::number(*option.count));
    return qCeil(width);
}

QRectF TabStrip::optionRect(int index) const
{
    const qreal spacing = m_compact ? kCompactSpacing : kSpacing;
    qreal x = 0;
    for (int i = 0; i < index; ++i)
        x += tabWidth(options().at(i)) + spacing;
    return {x, 0, tabWidth(options().at(index)), m_compact ? kCompactHeight : kHeight};
}

// The ring is centred in the tab's height: (38 - 24) / 2 leaves 7 above and below, or 3 when
// compact, more than the 1.5 the underline takes.
QRectF TabStrip::focusRect(int index) const
{
    const QRectF tab = optionRect(index);
    const qreal inset = (tab.height() - kRingHeight) / 2;
    return tab.adjusted(-kRingMarginX, inset, kRingMarginX, -inset);
}

QSize TabStrip::sizeHint() const
{
    const qreal height = m_compact ? kCompactHeight : kHeight;
    // With no options there is no last tab to measure, and index -1 must not reach optionRect().
    // The height is kept.
    if (options().isEmpty())
        return {0, int(height)};
    const QRectF last = optionRect(int(options().size()) - 1);
    return {qCeil(last.right()), int(height)};
}

QSize TabStrip::minimumSizeHint() const
{
    return sizeHint();
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = tabFont();
    const int selected = selectedIndex();
    for (int i = 0; i < options().size(); ++i) {
        const Option &option = options().at(i);
        const QRectF box = optionRect(i);
        const qreal titleWidth = Paint::textWidth(font, option.label);
        Paint::textLine(painter, QRectF(box.left(), box.top(), titleWidth + 1, box.height()), font,
                        i == selected ? Theme::text() : Theme::text2(), option.label);
        if (option.count) {
            painter.setPen(Theme::text3());
            Fonts::drawTabular(painter,
                               QPointF(box.left() + titleWidth + kCountSpacing,
                                       Paint::centredBaseline(font, box.top(), box.height())),
                               font, QString::number(*option.count));
        }
        // The line lies inside the tab's bottom edge, from 36.5 to 38 at full height, and runs
        // under the count as well as the label.
        if (i == selected)
            Paint::fillRounded(
                painter, QRectF(box.left(), box.bottom() - kUnderline, box.width(), kUnderline),
                kUnderlineRadius, Theme::text());
    }
}
