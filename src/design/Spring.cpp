/*
 * Moves one number to a target along the closed solution of a damped spring, so the frame rate
 * does not alter the path. animateTo() works out how long the motion takes to settle and runs a
 * linear clock over that many seconds; tick() turns the clock's seconds into a position. A new
 * target in mid-flight starts a new run from the current value and speed.
 */
#include "Spring.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// A motion within this share of its span counts as settled.
constexpr double kSettled = 1e-3;
// A spring with next to no damping would ring for ever; it is cut off here.
constexpr double kLongestSettle = 10.0;

// Radians per second: a response of 0.5 s gives about 12.57. Callers must rule out a response of
// zero or less first.
double angularFrequency(double response)
{
    return 2 * M_PI / response;
}

} // namespace

Spring::Spring(double response, double dampingFraction, QObject *parent)
    : QObject(parent)
    , m_response(response)
    , m_damping(dampingFraction)
{
    m_clock.setEasingCurve(QEasingCurve::Linear);
    connect(&m_clock, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &seconds) { tick(seconds.toDouble()); });
    // The curve only approaches the target, so the end of the clock sets it exactly.
    connect(&m_clock, &QVariantAnimation::finished, this, [this] {
        setValue(m_target);
        Q_EMIT finished();
    });
}

double Spring::position(double response, double dampingFraction, double from, double to,
                        double velocity, double seconds)
{
    // Time is checked before response: at 0 s the spring is still at `from`, and later one with no
    // response is already at `to`.
    if (response <= 0 || seconds <= 0)
        return seconds <= 0 ? from : to;
    const double omega = angularFrequency(response);
    const double zeta = std::max(0.0, dampingFraction);
    const double d0 = from - to;
    const double v0 = velocity;
    const double t = seconds;
    // Near critical damping the other two forms divide by a value close to zero, `damped` or `fast
    // - slow`, so this band has its own formula.
    if (std::abs(zeta - 1) < 1e-6)
        return to + std::exp(-omega * t) * (d0 + (v0 + omega * d0) * t);
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        return to
            + std::exp(-zeta * omega * t)
            * (d0 * std::cos(damped * t)
               + (v0 + zeta * omega * d0) / damped * std::sin(damped * t));
    }
    const double root = std::sqrt(zeta * zeta - 1);
    const double slow = -omega * (zeta - root);
    const double fast = -omega * (zeta + root);
    // c1 and c2 come from the start conditions: c1 + c2 = d0 and slow * c1 + fast * c2 = v0.
    const double c2 = (v0 - slow * d0) / (fast - slow);
    const double c1 = d0 - c2;
    return to + c1 * std::exp(slow * t) + c2 * std::exp(fast * t);
}

double Spring::settlingTime(double response, double dampingFraction)
{
    return settleAfter(response, dampingFraction, 1, 0);
}

double Spring::settlingTime(double response, double dampingFraction, double offset, double velocity)
{
    return settleAfter(response, dampingFraction, offset, velocity);
}

double Spring::settleAfter(double response, double dampingFraction, double offset, double velocity)
{
    if (response <= 0)
        return 0;
    const double omega = angularFrequency(response);
    const double zeta = std::max(0.0, dampingFraction);
    // Within kSettled of the larger of the offset and the distance the speed alone would carry.
    const double reference = std::max(std::abs(offset), std::abs(velocity) / omega);
    if (reference <= 0)
        return 0;
    const double tolerance = kSettled * reference;
    double settle = kLongestSettle;
    if (std::abs(zeta - 1) < 1e-6) {
        // The envelope (|d| + |b| t) e^(-wt) has no closed inverse; a few rounds of
        // t = ln((|d| + |b| t) / tolerance) / w converge on it.
        const double b = std::abs(velocity + omega * offset);
        settle = std::log(std::abs(offset) / tolerance + 1) / omega;
        for (int round = 0; round < 8; ++round)
            settle = std::log((std::abs(offset) + b * settle) / tolerance) / omega;
    } else if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        // The swing stays inside amplitude * e^(-zeta * omega * t). Response 0.5 and damping 0.8,
        // from rest at offset 1, give amplitude 1.67, and ln(1667) / 10.05 is about 0.74 s.
        // Without damping the envelope never shrinks and kLongestSettle stands.
        const double amplitude = std::hypot(offset, (velocity + zeta * omega * offset) / damped);
        if (zeta > 0)
            settle = std::log(amplitude / tolerance) / (zeta * omega);
    } else {
        const double root = std::sqrt(zeta * zeta - 1);
        const double slow = -omega * (zeta - root);
        const double fast = -omega * (zeta + root);
        const double c2 = (velocity - slow * offset) / (fast - slow);
        const double c1 = offset - c2;
        settle = std::log((std::abs(c1) + std::abs(c2)) / tolerance) / -slow;
    }
    // A hair longer, so that the landing is never a visible step.
    return std::clamp(settle * 1.01, 0.0, kLongestSettle);
}

void Spring::animateTo(double target, double delaySeconds)
{
    // Asking again for the target under way leaves the run alone; the new delay is ignored too.
    if (target == m_target && isRunning())
        return;
    // Already there: it lands at once, and says so, as its user may have moved its picture by
    // hand since the last run.
    if (target == m_target && m_value == target) {
        Q_EMIT valueChanged(m_value);
        Q_EMIT finished();
        return;
    }
    // Must be read before stop(), since velocityNow() gives 0 once the clock is at rest.
    const double velocity = velocityNow();
    m_clock.stop();
    m_from = m_value;
    m_target = target;
    m_velocity = velocity;
    m_delay = std::max(0.0, delaySeconds);
    m_elapsed = 0;
    const double total = m_delay + settleAfter(m_response, m_damping, m_from - target, velocity);
    if (total <= 0) {
        m_value = target;
        Q_EMIT valueChanged(target);
        Q_EMIT finished();
        return;
    }
    m_clock.setStartValue(0.0);
    m_clock.setEndValue(total);
    // The end value in seconds matches the duration in milliseconds, so the linear clock reads
    // real seconds. The minimum of 1 ms keeps a tiny total from rounding to 0.
    m_clock.setDuration(std::max(1, qRound(total * 1000)));
    m_clock.start();
}

void Spring::jumpTo(double value)
{
    m_clock.stop();
    m_from = m_target = value;
    m_velocity = 0;
    m_elapsed = 0;
    setValue(value);
}

void Spring::finish()
{
    if (!isRunning())
        return;
    m_clock.stop();
    setValue(m_target);
    Q_EMIT finished();
}

bool Spring::isRunning() const
{
    return m_clock.state() == QAbstractAnimation::Running;
}

void Spring::tick(double seconds)
{
    if (!isRunning())
        return;
    // During the delay this stays 0 and position() returns m_from, so the value holds still.
    m_elapsed = std::max(0.0, seconds - m_delay);
    setValue(position(m_response, m_damping, m_from, m_target, m_velocity, m_elapsed));
}

void Spring::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

double Spring::velocityNow() const
{
    // A run still in its delay hands its starting speed on to the next one.
    if (!isRunning() || m_elapsed <= 0)
        return isRunning() ? m_velocity : 0.0;
    constexpr double h = 1e-4;
    const double ahead
        = position(m_response, m_damping, m_from, m_target, m_velocity, m_elapsed + h);
    // Central difference over 0.2 ms; in the first 0.1 ms of motion the left point is held at 0
    // and the divisor shrinks to match.
    const double behind = position(m_response, m_damping, m_from, m_target, m_velocity,
                                   std::max(0.0, m_elapsed - h));
    return (ahead - behind) / (m_elapsed + h - std::max(0.0, m_elapsed - h));
}
