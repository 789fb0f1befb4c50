#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

// One animated number for widgets that move. It runs on Qt's shared animation clock, and asks
// Motion before it moves: with reduce motion on, a run lands on its end value at once and a
// loop stands still at its start, and no timer runs either way.
class Animation : public QObject
{
    Q_OBJECT
public:
    explicit Animation(QObject *parent = nullptr);

    void setDuration(int ms);
    void setEasing(const QEasingCurve &curve);
    // A loop runs from `from` to `to` again and again until stopped.
    void setLooping(bool looping);

    // Reports `from` at once (then `to` at once with reduce motion), also when the value
    // already stands there.
    void start(qreal from, qreal to);
    // Stays where it is.
    void stop();
    // Lands on the end value now and reports finished().
    void finish();
    // Stops and rests at `value`, with nothing reported but the value.
    void reset(qreal value);

    [[nodiscard]] qreal value() const { return m_value; }
    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] int duration() const { return m_duration; }

Q_SIGNALS:
    void valueChanged(qreal value);
    void finished();

private:
    void setValue(qreal value);
    // Sets and reports the value, changed or not.
    void announce(qreal value);
    void motionChanged(bool reduced);
    void land();

    QVariantAnimation m_run;
    int m_duration = 200;
    bool m_looping = false;
    bool m_wanted = false; // a loop that would run if motion allowed it
    qreal m_from = 0;
    qreal m_to = 0;
    qreal m_value = 0;
};
