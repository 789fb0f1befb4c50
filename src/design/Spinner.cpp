/*
 * Draws twelve fading spokes and moves the brightest one round once a second. A looping linear
 * animation runs from 0 to 12, stepOf() cuts its value to a whole step, and a repaint is asked for
 * only when that step changes. Spinner starts the animation when shown and stops it when hidden;
 * SpinnerClock runs the same turn for another widget, which can draw the step with the static
 * Spinner::paint().
 */
#include "Spinner.h"

#include "Animation.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal miniDiameter = 12;
constexpr qreal smallDiameter = 16;
constexpr qreal regularDiameter = 32;
constexpr int turnMs = 1000;
constexpr qreal spokeInner = 0.5; // of the radius
constexpr qreal spokeWidth = 0.16; // of the radius
constexpr qreal faintest = 0.22;

Animation *makeTurn(QObject *parent)
{
    auto *turn = new Animation(parent);
    turn->setDuration(turnMs);
    turn->setEasing(QEasingCurve::Linear);
    turn->setLooping(true);
    return turn;
}

// Truncates the running value to a spoke index: 3.7 gives 3. The turn runs up to 12, one past the
// last index, so the upper bound makes that end value 11.
int stepOf(qreal value)
{
    return qBound(0, int(value), Spinner::spokes - 1);
}

} // namespace

Spinner::Spinner(QWidget *parent)
    : Spinner(Size::Small, parent)
{ }

Spinner::Spinner(Size size, QWidget *parent)
    : QWidget(parent)
    , m_turn(makeTurn(this))
    , m_diameter(diameterFor(size))
    , m_color(Theme::text2())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The step changes about every 83 ms (1000 / 12), so the values in between cost no repaint.
    connect(m_turn, &Animation::valueChanged, this, [this](qreal value) {
        const int step = stepOf(value);
        if (step == m_step)
            return;
        m_step = step;
        update();
    });
}

qreal Spinner::diameterFor(Size size)
{
    switch (size) {
    case Size::Mini:
        return miniDiameter;
    case Size::Small:
        return smallDiameter;
    case Size::Regular:
        return regularDiameter;
    }
    return smallDiameter;
}

void Spinner::setDiameter(qreal diameter)
{
    if (qFuzzyCompare(diameter, m_diameter))
        return;
    m_diameter = diameter;
    updateGeometry();
    update();
}

void Spinner::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

bool Spinner::isTurning() const
{
    return m_turn->isRunning();
}

QSize Spinner::sizeHint() const
{
    const int side = qCeil(m_diameter);
    return {side, side};
}

void Spinner::paint(QPainter &painter, const QRectF &box, int step, const QColor &color)
{
    const qreal radius = qMin(box.width(), box.height()) / 2;
    if (radius <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    QPen pen(color, radius * spokeWidth, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at `step` is the brightest; the ones behind it fade out.
        const int behind = (step - i + spokes) % spokes;
        QColor c = color;
        // Falls evenly from the colour's own alpha to 0.22 of it: one spoke behind keeps 1 - 0.78
        // / 11, about 0.93, and the one just ahead of `step` counts as 11 behind and is the
        // faintest.
        c.setAlphaF(float(color.alphaF() * (1.0 - (1.0 - faintest) * behind / (spokes - 1))));
        pen.setColor(c);
        painter.setPen(pen);
        // Spoke 0 points straight up; y grows downwards, so higher indices go clockwise.
        const qreal angle = 2 * M_PI * i / spokes - M_PI / 2;
        const QPointF dir(qCos(angle), qSin(angle));
        // Round caps add half the pen width at both ends, so the line is shortened by that much.
        // With radius 8 it runs from 4.64 to 7.36 and the ink covers 4 to 8.
        const qreal cap = radius * spokeWidth / 2;
        painter.drawLine(dir * (radius * spokeInner + cap), dir * (radius - cap));
    }
    painter.restore();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal side = m_diameter;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    paint(painter, box, m_step, m_color);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start(0, spokes);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_turn->stop();
    QWidget::hideEvent(event);
}

SpinnerClock::SpinnerClock(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
    , m_turn(makeTurn(this))
{
    connect(m_turn, &Animation::valueChanged, this, [this](qreal value) {
        const int step = stepOf(value);
        if (step == m_step)
            return;
        m_step = step;
        m_owner->update();
    });
}

void SpinnerClock::setRunning(bool running)
{
    // Repeated calls with the same state must not restart the turn.
    if (running == m_running)
        return;
    m_running = running;
    if (running)
        m_turn->start(0, Spinner::spokes);
    else
        m_turn->stop();
}

bool SpinnerClock::isTurning() const
{
    return m_turn->isRunning();
}
