/*
 * Draws a row of segments in a rounded track, with the chosen one raised as a pill. The segment
 * width computed from label and count feeds the option rectangles, the size hint and, through
 * them, the painting, so these stay in step. Options and selection are held by the base class and
 * read afresh at each paint.
 */
#include "PillPicker.h"

#include "Fonts.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kInset = 2;
constexpr qreal kSpacing = 2;
constexpr qreal kTrackRadius = 6;
constexpr qreal kLabelSize = 12.5;
constexpr qreal kCountSize = 11.5;
constexpr qreal kCountSpacing = 6;
constexpr qreal kSegmentPadding = 8;
constexpr qreal kSegmentHeight = 22;
constexpr qreal kSegmentRadius = 4;
constexpr qreal kShadowOpacity = 0.30;
constexpr qreal kShadowDrop = 1;

QFont labelFont()
{
    return Fonts::system(kLabelSize, Fonts::Weight::Medium);
}

QFont countFont()
{
    return Fonts::system(kCountSize);
}

} // namespace

PillPicker::PillPicker(QWidget *parent)
    : PillPicker(QAccessible::Grouping, QAccessible::RadioButton, parent)
{ }

PillPicker::PillPicker(QAccessible::Role rowRole, QAccessible::Role optionRole, QWidget *parent)
    : ChoiceRow(rowRole, optionRole, kSegmentRadius, parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

PillPicker::PillPicker(const QList<Option> &options, const QVariant &selection, QWidget *parent)
    : PillPicker(parent)
{
    setOptions(options);
    setSelection(selection);
}

qreal PillPicker::segmentWidth(const Option &option) const
{
    qreal width = Paint::textWidth(labelFont(), option.label);
    // This tests whether there is a count, not its value, so a count of 0 is shown as well.
    if (option.count)
        width += kCountSpacing + Fonts::tabularWidth(countFont(), QString::number(*option.count));
    // Rounded up so that segments start on whole units: a label of 30.2 with a count of 10 comes
    // to 62.2 with spacing and padding, and takes 63.
    return qCeil(width + 2 * kSegmentPadding);
}

QRectF PillPicker::optionRect(int index) const
{
    qreal x = kInset;
    // Sums the segments before this one: after widths of 50 and 63, the third starts at 2 + 52 +
    // 65 = 119. The index must name an existing option.
    for (int i = 0; i < index; ++i)
        x += segmentWidth(options().at(i)) + kSpacing;
    return {x, kInset, segmentWidth(options().at(index)), kSegmentHeight};
}

QSize PillPicker::sizeHint() const
{
    qreal width = 2 * kInset;
    for (int i = 0; i < options().size(); ++i)
        width += segmentWidth(options().at(i)) + (i > 0 ? kSpacing : 0);
    return {qCeil(width), qCeil(kSegmentHeight + 2 * kInset)};
}

void PillPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track takes the hinted size, not the widget's, so it fits the segments even if the
    // widget is given more room.
    const QRectF track(QPointF(0, 0), QSizeF(sizeHint()));
    Paint::fillRounded(painter, track, kTrackRadius, Theme::card());
    Paint::innerBorder(painter, track, kTrackRadius, Theme::line());

    const int selected = selectedIndex();
    for (int i = 0; i < options().size(); ++i) {
        const Option &option = options().at(i);
        const QRectF box = optionRect(i);
        if (i == selected) {
            // The shadow goes down first, one unit lower, so the pill drawn over it leaves just a
            // sliver showing at the bottom.
            Paint::fillRounded(painter, box.translated(0, kShadowDrop), kSegmentRadius,
                               Theme::withOpacity(Qt::black, kShadowOpacity));
            Paint::fillRounded(painter, box, kSegmentRadius, Theme::bg4());
        }
        const QRectF content = box.adjusted(kSegmentPadding, 0, -kSegmentPadding, 0);
        const qreal labelWidth = Paint::textWidth(labelFont(), option.label);
        // The extra unit of width keeps a rounding difference from cutting the label with an
        // ellipsis.
        Paint::textLine(painter, QRectF(content.left(), box.top(), labelWidth + 1, box.height()),
                        labelFont(), i == selected ? Theme::text() : Theme::text2(), option.label);
        // The baseline comes from the label's font, so the smaller digits stand on the same line
        // as the label.
        if (option.count) {
            painter.setPen(Theme::text3());
            Fonts::drawTabular(
                painter,
                QPointF(content.left() + labelWidth + kCountSpacing,
                        Paint::centredBaseline(labelFont(), box.top(), box.height())),
                countFont(), QString::number(*option.count));
        }
    }
}
