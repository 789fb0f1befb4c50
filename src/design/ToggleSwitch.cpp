/*
 * Draws a checkable button as a rounded track with a white knob, in one of two fixed sizes. The
 * size hint gives the track, centred in the widget, and both the painting and the focus ring take
 * their shape from it. The checked state picks the track's fill and the knob's side.
 */
#include "ToggleSwitch.h"

#include "Brand.h"
#include "FocusRing.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>

namespace {

constexpr QSize regularSize(34, 20);
constexpr QSize smallSize(28, 16);
constexpr qreal knobInset = 2;
constexpr qreal knobEdgeOpacity = 0.14;

} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent, bool small)
    : QAbstractButton(parent)
    , m_small(small)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Half the height, 10 or 8, matches the radius paintEvent uses.
    FocusRing::attach(this,
                      {.radius = (small ? smallSize : regularSize).height() / 2.0,
                       .area = [](const QWidget *control) {
                           return static_cast<const ToggleSwitch *>(control)->track();
                       }});
}

QRectF ToggleSwitch::track() const
{
    // If a layout gives 50 by 30 to the 34 by 20 switch, the track moves in by 8 and 5.
    const QSize size = sizeHint();
    return QRectF(QPointF(0, 0), QSizeF(size))
        .translated((width() - size.width()) / 2.0, (height() - size.height()) / 2.0);
}

QSize ToggleSwitch::sizeHint() const
{
    return m_small ? smallSize : regularSize;
}

bool ToggleSwitch::hitButton(const QPoint &pos) const
{
    // Clicks beside the track count too, as long as they fall inside the widget.
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    const QRectF track = this->track();
    const qreal radius = track.height() / 2;
    const QColor text = colours.color(QPalette::WindowText);
    if (!isEnabled())
        painter.setOpacity(0.5);
    Paint::fillRounded(painter, track, radius,
                       isChecked() ? Brand::accent() : Theme::withOpacity(text, offOpacity));
    const qreal knob = track.height() - 2 * knobInset;
    // On a 34 by 20 track at the origin the knob is 16 wide; x is 2 when off and 34 - 2 - 16 = 16
    // when on.
    const qreal x = isChecked() ? track.right() - knobInset - knob : track.left() + knobInset;
    painter.setPen(QPen(Theme::withOpacity(text, knobEdgeOpacity), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + knobInset, knob, knob));
}
