#pragma once

#include <QEasingCurve>

// A number that moves over time, along an ease curve or on a spring, read at any moment. It
// owns no timer: whoever draws it asks for the value at the frame's time, so one moment always
// gives one picture, whatever the frame rate (and an injected clock gives it exactly).
class Tween
{
public:
    struct Ease
    {
        double seconds = 0;
        QEasingCurve curve;
    };
    struct Spring
    {
        double response = 0.5; // seconds of one undamped swing
        double dampingFraction = 1;
    };

    explicit Tween(double value = 0);

    // Rests at `value` from now on.
    void jumpTo(double value);
    // Leaves the value it has at `now` for `target`, `delay` seconds later. A spring keeps the
    // speed it has at `now`; an ease starts from rest. Asking for the target it already has
    // changes nothing, so a repeated request never restarts a motion.
    void animateTo(double target, double now, const Ease &ease, double delay = 0);
    void animateTo(double target, double now, const Spring &spring, double delay = 0);

    [[nodiscard]] double valueAt(double now) const;
    [[nodiscard]] double target() const { return m_to; }
    // Moving, or waiting out its delay, at `now`.
    [[nodiscard]] bool movingAt(double now) const { return now < m_end; }
    [[nodiscard]] double endsAt() const { return m_end; }

    // The cubic ease curves: out (0, 0, 0.58, 1) and in-out (0.42, 0, 0.58, 1).
    [[nodiscard]] static const QEasingCurve &easeOut();
    [[nodiscard]] static const QEasingCurve &easeInOut();

private:
    enum class Kind { rest, ease, spring };
    [[nodiscard]] double velocityAt(double now) const;
    void begin(double target, double now, double delay);

    Kind m_kind = Kind::rest;
    double m_from = 0;
    double m_to = 0;
    double m_velocity = 0; // a spring's speed as it leaves
    double m_start = 0; // when it starts to move
    double m_end = 0;
    Ease m_ease;
    Spring m_spring;
};
