/*
 * Paints a placeholder disc and two bars whose opacity follows one looping animation. Showing the
 * widget starts the loop and hiding it stops it. Each new value only schedules a repaint, and
 * paintEvent() asks opacity() for the strength at that moment.
 */
#include "SkeletonRow.h"

#include "Animation.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>

namespace {

constexpr int kPadX = 14;
constexpr int kPadY = 12;
constexpr qreal kDisc = 30;
constexpr qreal kSpacing = 10;
constexpr qreal kBarSpacing = 6;
constexpr QSizeF kTopBar{140, 9};
constexpr QSizeF kBottomBar{200, 7};
constexpr qreal kBarRadius = 3;
constexpr int kOneWayMs = 900;
constexpr qreal kDimmest = 0.5;

} // namespace

SkeletonRow::SkeletonRow(QWidget *parent)
    : QWidget(parent)
    , m_pulse(new Animation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // There and back is one run of the loop: 0 to 1 dims, 1 to 2 brightens.
    m_pulse->setDuration(2 * kOneWayMs);
    // opacity() eases each half by itself, so the run has to be even; easing it here too would
    // bend the curve twice.
    m_pulse->setEasing(QEasingCurve::Linear);
    m_pulse->setLooping(true);
    m_pulse->reset(0);
    connect(m_pulse, &Animation::valueChanged, this, [this] { update(); });
}

qreal SkeletonRow::opacity() const
{
    const qreal value = m_pulse->value();
    // Folds the run back at 1: a value of 1.5 becomes 0.5, which the sine curve leaves at 0.5, so
    // the opacity is 1 - 0.5 * 0.5 = 0.75.
    const qreal way = value <= 1 ? value : 2 - value;
    return 1 - (1 - kDimmest) * QEasingCurve(QEasingCurve::InOutSine).valueForProgress(way);
}

bool SkeletonRow::isPulsing() const
{
    return m_pulse->isRunning();
}

QSize SkeletonRow::sizeHint() const
{
    // The lower bar is the wider one and sets the width: 28 + 30 + 10 + 200 = 268, with a height
    // of 24 + 30 = 54.
    return {int(2 * kPadX + kDisc + kSpacing + kBottomBar.width()), int(2 * kPadY + kDisc)};
}

void SkeletonRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_pulse->isRunning())
        m_pulse->start(0, 2);
}

void SkeletonRow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pulse->stop();
}

void SkeletonRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    const qreal middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card());
    painter.drawEllipse(QRectF(kPadX, middle - kDisc / 2, kDisc, kDisc));
    const qreal x = kPadX + kDisc + kSpacing;
    const qreal stack = kTopBar.height() + kBarSpacing + kBottomBar.height();
    // The bars and their gap are 9 + 6 + 7 = 22 high, so in a row of 54 they start at 27 - 11 =
    // 16.
    const qreal top = middle - stack / 2;
    Paint::fillRounded(painter, QRectF(QPointF(x, top), kTopBar), kBarRadius, Theme::card());
    Paint::fillRounded(painter,
                       QRectF(QPointF(x, top + kTopBar.height() + kBarSpacing), kBottomBar),
                       kBarRadius, Theme::card());
}
