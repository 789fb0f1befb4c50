#pragma once

#include <QObject>
#include <QVariantAnimation>

// A damped spring that carries one number to a target, described the way a designer gives it:
// the response (seconds of one undamped swing) and the damping fraction (below 1 it overshoots
// a little, 1 settles without overshoot). A new target in mid-flight keeps the current speed.
//
// Springs carry the short one-shot changes of a form and of an entrance, not decoration, so
// they move even when the desktop asks to reduce motion.
class Spring : public QObject
{
    Q_OBJECT
public:
    Spring(double response, double dampingFraction, QObject *parent = nullptr);

    [[nodiscard]] double response() const { return m_response; }
    [[nodiscard]] double dampingFraction() const { return m_damping; }

    // Moves to `target`, starting after `delaySeconds`; one that is there already reports its
    // value and finished() at once.
    void animateTo(double target, double delaySeconds = 0);
    // Rests at `value` at once, with nothing reported but the value.
    void jumpTo(double value);
    // Lands on the target now.
    void finish();

    [[nodiscard]] double value() const { return m_value; }
    [[nodiscard]] double target() const { return m_target; }
    [[nodiscard]] bool isRunning() const;

    // Where a spring that leaves `from` towards `to` with `velocity` (units per second) is
    // `seconds` later.
    [[nodiscard]] static double position(double response, double dampingFraction, double from,
                                         double to, double velocity, double seconds);
    // How long until such a motion stays within a thousandth of its span for good.
    [[nodiscard]] static double settlingTime(double response, double dampingFraction);
    // The same for a motion that starts `offset` away from its target with `velocity`.
    [[nodiscard]] static double settlingTime(double response, double dampingFraction, double offset,
                                             double velocity);

Q_SIGNALS:
    void valueChanged(double value);
    void finished();

private:
    // The settling time of a motion that starts `offset` away from its target with `velocity`.
    [[nodiscard]] static double settleAfter(double response, double dampingFraction, double offset,
                                            double velocity);
    void tick(double seconds);
    void setValue(double value);
    [[nodiscard]] double velocityNow() const;

    double m_response;
    double m_damping;
    QVariantAnimation m_clock; // elapsed seconds since animateTo, linear
    double m_delay = 0;
    double m_from = 0;
    double m_target = 0;
    double m_velocity = 0; // at the start of the current run
    double m_elapsed = 0; // seconds since the current run started moving
    double m_value = 0;
};
