#include "ListeningRings.h"

#include "Animation.h"
#include "Motion.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal ringsFrom = 0.18;
constexpr qreal ringsTo = 1.0;
constexpr qreal ringsLineWidth = 1.2;
constexpr float ringsStartOpacity = 0.55f;

// The classic ease-out timing curve, a cubic from (0, 0) to (1, 1) with controls (0, 0) and
// (0.58, 1).
const QEasingCurve &easeOut()
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

bool pulses(const CARings::Spec &spec)
{
    return spec.count > 0 && spec.duration > 0;
}

} // namespace

CARings::CARings(const Spec &spec, QWidget *parent)
    : QWidget(parent)
    , m_clock(new Animation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_clock->setEasing(QEasingCurve::Linear);
    m_clock->setLooping(true);
    connect(m_clock, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    // A changed desktop setting is a rebuild of its own, so the rings follow it at once.
    connect(&Motion::shared(), &Motion::reducedChanged, this, &CARings::rebuild);
    configure(spec);
}

void CARings::configure(const Spec &spec)
{
    const bool same = m_configured && m_spec.count == spec.count && m_spec.color == spec.color
        && m_spec.duration == spec.duration;
    m_spec = spec;
    m_configured = true;
    if (same) {
        update();
        return;
    }
    rebuild();
}

void CARings::rebuild()
{
    m_built = m_spec;
    m_still = Motion::reduce();
    ++m_builds;
    run();
    update();
}

void CARings::run()
{
    if (isVisible() && !m_still && pulses(m_built)) {
        m_clock->setDuration(int(std::lround(m_built.duration * 1000)));
        m_clock->start(0, m_built.duration);
    } else {
        m_clock->stop();
    }
}

bool CARings::isAnimating() const
{
    return m_clock->isRunning();
}

double CARings::timeOffset(const Spec &spec, int index)
{
    return spec.count > 0 ? index * spec.duration / spec.count : 0.0;
}

CARings::Ring CARings::ringAt(const Spec &spec, int index, double seconds)
{
    if (!pulses(spec))
        return stillRing(spec, index);
    const double local = std::fmod(seconds + timeOffset(spec, index), spec.duration);
    const qreal eased = easeOut().valueForProgress(local / spec.duration);
    const qreal target = spec.fillsBounds ? 1.0 : spec.to;
    return {spec.from + (target - spec.from) * eased, spec.startOpacity * (1 - eased)};
}

CARings::Ring CARings::stillRing(const Spec &spec, int index)
{
    const double fraction = spec.count > 0 ? 1.0 - double(index) / spec.count : 0.0;
    return {1.0, float(fraction) * spec.startOpacity};
}

QList<CARings::Ring> CARings::rings() const
{
    QList<Ring> rings;
    for (int i = 0; i < m_built.count; ++i)
        rings.append(m_still ? stillRing(m_built, i) : ringAt(m_built, i, m_clock->value()));
    return rings;
}

QRectF CARings::circleRect() const
{
    const qreal side = qMin(width(), height());
    const qreal inset = m_spec.lineWidth / 2;
    const QRectF square(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
    return square.adjusted(inset, inset, -inset, -inset);
}

void CARings::paintEvent(QPaintEvent *)
{
    const QRectF circle = circleRect();
    if (circle.width() <= 0 || !m_built.color.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_built.color, m_built.lineWidth));
    const QPointF centre = circle.center();
    const QRectF shape = circle.translated(-centre);
    for (const Ring &ring : rings()) {
        if (ring.opacity <= 0 || ring.scale <= 0)
            continue;
        painter.save();
        painter.setOpacity(ring.opacity);
        painter.translate(centre);
        painter.scale(ring.scale, ring.scale);
        painter.drawEllipse(shape);
        painter.restore();
    }
}

void CARings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    run();
}

void CARings::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_clock->stop();
}

void CARings::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_configured)
        rebuild();
}

ListeningRings::ListeningRings(const QColor &color, int count, double duration, QWidget *parent)
    : CARings(specFor(color, count, duration), parent)
{ }

CARings::Spec ListeningRings::specFor(const QColor &color, int count, double duration)
{
    return {color, count, duration, ringsFrom, ringsTo, ringsLineWidth, ringsStartOpacity, true};
}

void ListeningRings::setColor(const QColor &color)
{
    configure(specFor(color, spec().count, spec().duration));
}

void ListeningRings::setCount(int count)
{
    configure(specFor(spec().color, count, spec().duration));
}

void ListeningRings::setDuration(double duration)
{
    configure(specFor(spec().color, spec().count, duration));
}
