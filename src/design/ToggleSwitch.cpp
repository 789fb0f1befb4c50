#include "ToggleSwitch.h"

#include "Brand.h"
#include "Paint.h"
#include "SystemLook.h"

#include <QPainter>

namespace {

constexpr QSize kSize(34, 20);
constexpr qreal kKnobInset = 2;
constexpr qreal kOffTrackOpacity = 0.16;
constexpr qreal kDisabledOpacity = 0.5;
constexpr qreal kKnobBorder = 0.5;
constexpr qreal kFocusGap = 2;

} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return kSize;
}

bool ToggleSwitch::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    const QRectF track
        = QRectF(QPointF(0, 0), QSizeF(kSize))
              .translated((width() - kSize.width()) / 2.0, (height() - kSize.height()) / 2.0);
    const qreal radius = track.height() / 2;
    QColor ground = colours.color(QPalette::WindowText);
    ground.setAlphaF(kOffTrackOpacity);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    Paint::fillRounded(painter, track, radius, isChecked() ? Brand::accent() : ground);
    const qreal knob = track.height() - 2 * kKnobInset;
    const qreal x = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    painter.setPen(QPen(SystemLook::separator(colours), kKnobBorder));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + kKnobInset, knob, knob));
    if (hasFocus())
        Paint::innerBorder(painter, track.adjusted(-kFocusGap, -kFocusGap, kFocusGap, kFocusGap),
                           radius + kFocusGap, Brand::accent());
}
