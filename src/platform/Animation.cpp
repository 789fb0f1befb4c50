/*
 * Moves one number over time through an inner QVariantAnimation and reports it as valueChanged.
 * start() reports the first value itself, then lets the inner run feed setValue(); land() jumps to
 * the end where no run is wanted. Motion is asked at each start and listened to in between, so a
 * change of the setting can cut a run short or revive a held loop.
 */
#include "Animation.h"

#include "Motion.h"

Animation::Animation(QObject *parent)
    : QObject(parent)
{
    m_run.setDuration(m_duration);
    connect(&m_run, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setValue(value.toReal()); });
    connect(&m_run, &QVariantAnimation::finished, this, [this] {
        // Reports only if the last step stopped short of the end value, since setValue() drops
        // repeats.
        setValue(m_to);
        Q_EMIT finished();
    });
    connect(&Motion::shared(), &Motion::reducedChanged, this, &Animation::motionChanged);
}

void Animation::setDuration(int ms)
{
    m_duration = ms;
    // The inner run gets at least 1 ms, while m_duration keeps the value as given, so start()
    // still sees a 0 and lands without running.
    m_run.setDuration(qMax(ms, 1));
}

void Animation::setEasing(const QEasingCurve &curve)
{
    m_run.setEasingCurve(curve);
}

void Animation::setLooping(bool looping)
{
    m_looping = looping;
    m_run.setLoopCount(looping ? -1 : 1);
}

void Animation::start(qreal from, qreal to)
{
    m_run.stop();
    m_from = from;
    m_to = to;
    // Set before the reduce-motion check, so that motionChanged() can start a loop that was held
    // still here.
    m_wanted = m_looping;
    // A start is announced even from the value the last run left: its user may have put its
    // picture elsewhere by hand since, and only this brings the two together again.
    if (m_looping && Motion::reduce()) {
        announce(from);
        return;
    }
    if (!m_looping && (Motion::reduce() || m_duration <= 0)) {
        land();
        return;
    }
    m_run.setStartValue(from);
    m_run.setEndValue(to);
    announce(from);
    m_run.start();
}

void Animation::stop()
{
    m_wanted = false;
    m_run.stop();
}

void Animation::finish()
{
    m_wanted = false;
    m_run.stop();
    land();
}

void Animation::reset(qreal value)
{
    m_wanted = false;
    m_run.stop();
    m_from = m_to = value;
    setValue(value);
}

bool Animation::isRunning() const
{
    return m_run.state() == QAbstractAnimation::Running;
}

void Animation::setValue(qreal value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

void Animation::announce(qreal value)
{
    m_value = value;
    Q_EMIT valueChanged(value);
}

void Animation::land()
{
    announce(m_to);
    Q_EMIT finished();
}

void Animation::motionChanged(bool reduced)
{
    if (reduced && isRunning()) {
        m_run.stop();
        // m_wanted stays set for a loop, which lets the branch below start it again from m_from.
        if (m_looping)
            setValue(m_from);
        else
            land();
    } else if (!reduced && m_looping && m_wanted && !isRunning()) {
        start(m_from, m_to);
    }
}
