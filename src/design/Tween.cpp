/*
 * Computes a value for a requested moment from stored endpoints, times and launch speed, with no
 * per-frame state. Both animateTo overloads go through begin, which samples the running motion
 * before replacing it, so a new target departs from wherever the old motion had got to. valueAt
 * then has three phases: holding before the start, moving, and resting exactly on the target from
 * the end time on.
 */
#include "Tween.h"

#include "Spring.h"

#include <QPointF>

#include <algorithm>
#include <limits>

namespace {

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

} // namespace

Tween::Tween(double value)
    : m_from(value)
    , m_to(value)
    , m_end(-std::numeric_limits<double>::infinity())
{ }

const QEasingCurve &Tween::easeOut()
{
    static const QEasingCurve curve = bezier(0, 0, 0.58, 1);
    return curve;
}

const QEasingCurve &Tween::easeInOut()
{
    static const QEasingCurve curve = bezier(0.42, 0, 0.58, 1);
    return curve;
}

void Tween::jumpTo(double value)
{
    m_kind = Kind::rest;
    m_from = m_to = value;
    m_velocity = 0;
    // An end in the infinite past makes movingAt false for any finite time.
    m_end = -std::numeric_limits<double>::infinity();
}

void Tween::begin(double target, double now, double delay)
{
    m_from = valueAt(now);
    m_to = target;
    m_start = now + std::max(0.0, delay);
}

void Tween::animateTo(double target, double now, const Ease &ease, double delay)
{
    if (target == m_to)
        return;
    begin(target, now, delay);
    m_kind = Kind::ease;
    m_ease = ease;
    m_velocity = 0;
    m_end = m_start + std::max(0.0, ease.seconds);
}

void Tween::animateTo(double target, double now, const Spring &spring, double delay)
{
    if (target == m_to)
        return;
    // A delayed spring leaves from rest: it holds its value until it starts.
    const double velocity = delay > 0 ? 0.0 : velocityAt(now);
    // The speed must be sampled before this call, which overwrites the fields velocityAt reads.
    begin(target, now, delay);
    m_kind = Kind::spring;
    m_spring = spring;
    m_velocity = velocity;
    m_end = m_start
        + ::Spring::settlingTime(spring.response, spring.dampingFraction, m_from - m_to, velocity);
}

double Tween::valueAt(double now) const
{
    if (m_kind == Kind::rest || now >= m_end)
        return m_to;
    if (now <= m_start)
        return m_from;
    const double elapsed = now - m_start;
    if (m_kind == Kind::ease) {
        const double progress = m_ease.seconds > 0 ? elapsed / m_ease.seconds : 1.0;
        return m_from + (m_to - m_from) * m_ease.curve.valueForProgress(progress);
    }
    return ::Spring::position(m_spring.response, m_spring.dampingFraction, m_from, m_to, m_velocity,
                              elapsed);
}

double Tween::velocityAt(double now) const
{
    if (!movingAt(now) || now <= m_start)
        return 0;
    // Slope between samples 0.1 ms either side of now. The earlier one is clamped to the start, so
    // just after launch the span shrinks instead of reaching into the held phase.
    constexpr double h = 1e-4;
    const double behind = std::max(m_start, now - h);
    return (valueAt(now + h) - valueAt(behind)) / (now + h - behind);
}
