#include "ListeningRings.h"

#include "Clock.h"
#include "FrameTicker.h"
#include "Motion.h"
#include "Paint.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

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

// A ring too faint to change a pixel by one level, as the last of a pulse is, is left out.
bool showsAny(const CARings::Spec &spec, const CARings::Ring &ring)
{
    return ring.scale > 0 && spec.color.alphaF() * ring.opacity * 255 >= 0.5;
}

// Beats of the shared ticker per frame of the pulse: 20 frames a second. Each frame repaints the
// square the rings cover and what lies under it, so more would cost more than the motion gains.
constexpr int beatsPerFrame = 3;

// How a pixel square projects onto a direction: a trapezoid of half-width `outer`, flat within
// `inner` of its centre, as wide as the sum of the direction's components. Answers the share of
// the pixel's area that lies below an offset along the direction.
struct Footprint
{
    float outer, inner, ramp, flat; // ramp: 1 / (2ab); flat: 1 / b

    // `a` and `b`: the smaller and the larger component of the unit direction.
    Footprint(float a, float b)
        : outer((a + b) / 2)
        , inner((b - a) / 2)
        , ramp(a > 1e-4f ? 1 / (2 * a * b) : 0)
        , flat(1 / b)
    { }

    [[nodiscard]] float below(float offset) const
    {
        if (offset <= -outer)
            return 0;
        if (offset >= outer)
            return 1;
        if (ramp == 0) // along an axis the trapezoid is the pixel's own width
            return offset * flat + 0.5f;
        if (offset < -inner)
            return (offset + outer) * (offset + outer) * ramp;
        if (offset <= inner)
            return (outer - inner) * flat / 2 + (offset + inner) * flat;
        return 1 - (outer - offset) * (outer - offset) * ramp;
    }
};

// A pixel's centre is never further than this from any line through its square.
constexpr float pixelReach = 0.7072f;

// x * a / 255 on each byte of x, rounded.
quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// Where in an image a drawing may write: a region of pixels, looked up row by row.
class PixelClip
{
public:
    PixelClip(const QRegion &region, const QRect &image)
    {
        const QRegion within = region & image;
        m_bounds = within.boundingRect();
        if (within.rectCount() <= 1)
            return;
        m_rows.assign(size_t(m_bounds.height()) + 1, 0);
        // Rows in order, each with its spans; a region's rectangles come in bands from the top.
        std::vector<std::vector<std::pair<int, int>>> rows(size_t(m_bounds.height()));
        for (const QRect &rect : within)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                rows[size_t(y - m_bounds.top())].emplace_back(rect.left(), rect.right());
        for (size_t row = 0; row < rows.size(); ++row) {
            m_rows[row] = int(m_spans.size());
            m_spans.insert(m_spans.end(), rows[row].begin(), rows[row].end());
        }
        m_rows.back() = int(m_spans.size());
    }

    [[nodiscard]] bool contains(int x, int y) const
    {
        if (!m_bounds.contains(x, y))
            return false;
        if (m_rows.empty())
            return true;
        const size_t row = size_t(y - m_bounds.top());
        for (int span = m_rows[row]; span < m_rows[row + 1]; ++span)
            if (x >= m_spans[size_t(span)].first && x <= m_spans[size_t(span)].second)
                return true;
        return false;
    }

private:
    QRect m_bounds;
    std::vector<int> m_rows; // where each row's spans start; empty for one rectangle
    std::vector<std::pair<int, int>> m_spans;
};

// Adds the stroke of a circle over `image` inside `clip`, each pixel by the share of its area
// the stroke covers, as an exact coverage rasteriser does where the circle is locally straight.
// The centre is put on the nearest half pixel, which makes the circle symmetric about both axes
// through it (and about the diagonals when both lie alike): one eighth of the pixels is worked
// out and mirrored onto the rest.
class CircleStroke
{
public:
    CircleStroke(QImage &image, const PixelClip &clip, QPointF centre, float radius, float width,
                 const float colour[4])
        : m_bits(reinterpret_cast<quint32 *>(image.bits()))
        , m_stride(image.bytesPerLine() / 4)
        , m_clip(clip)
        , m_centreX(std::round(float(centre.x()) * 2) / 2)
        , m_centreY(std::round(float(centre.y()) * 2) / 2)
        , m_radius(radius)
        , m_half(width / 2)
        , m_colour(colour)
    { }

    void draw()
    {
        const float outer = m_radius + m_half + pixelReach;
        const float inner = std::max(0.0f, m_radius - m_half - pixelReach);
        const float outer2 = outer * outer, inner2 = inner * inner;
        // Pixel centres sit at whole offsets from a centre on a pixel centre, at halves from one
        // on a pixel corner.
        const float firstX = m_centreX == std::floor(m_centreX) ? 0.5f : 0.0f;
        const float firstY = m_centreY == std::floor(m_centreY) ? 0.5f : 0.0f;
        const bool diagonal = firstX == firstY;
        // The pixels at the first offsets right of and below the centre, and left of and above it.
        m_right = int(std::lround(m_centreX + firstX - 0.5f));
        m_left = int(std::lround(m_centreX - firstX - 0.5f));
        m_below = int(std::lround(m_centreY + firstY - 0.5f));
        m_above = int(std::lround(m_centreY - firstY - 0.5f));
        for (int j = 0; firstY + float(j) < outer; ++j) {
            const float v = firstY + float(j), v2 = v * v;
            // With the diagonal mirror, only the flat eighth where u <= v is worked out.
            const float last = std::sqrt(std::max(0.0f, outer2 - v2));
            const float first = v2 < inner2 ? std::sqrt(inner2 - v2) : 0.0f;
            for (int i = int(std::max(0.0f, std::ceil(first - firstX)));; ++i) {
                const float u = firstX + float(i);
                if (u >= last || (diagonal && u > v))
                    break;
                const float distance2 = u * u + v2;
                if (distance2 >= outer2 || distance2 <= inner2)
                    continue;
                const float distance = std::sqrt(distance2);
                const float offset = distance - m_radius;
                if (std::abs(offset) >= m_half + pixelReach)
                    continue;
                const Footprint footprint(std::min(u, v) / distance, std::max(u, v) / distance);
                const float share
                    = footprint.below(m_half - offset) - footprint.below(-m_half - offset);
                if (share <= 0)
                    continue;
                const quint32 pixel = source(share);
                mirror(i, j, pixel);
                if (diagonal && i != j)
                    mirror(j, i, pixel);
            }
        }
    }

private:
    [[nodiscard]] quint32 source(float share) const
    {
        const auto byte = [share](float value) {
            return quint32(std::clamp(int(value * share * 255 + 0.5f), 0, 255));
        };
        return byte(m_colour[3]) << 24 | byte(m_colour[0]) << 16 | byte(m_colour[1]) << 8
            | byte(m_colour[2]);
    }

    // The pixel `i` steps right of the centre and `j` below it, and its mirror images about the
    // two axes.
    void mirror(int i, int j, quint32 pixel)
    {
        const int right = m_right + i, left = m_left - i;
        const int below = m_below + j, above = m_above - j;
        put(right, below, pixel);
        if (left != right)
            put(left, below, pixel);
        if (above != below) {
            put(right, above, pixel);
            if (left != right)
                put(left, above, pixel);
        }
    }

    void put(int x, int y, quint32 pixel)
    {
        if (!m_clip.contains(x, y))
            return;
        quint32 &under = m_bits[y * m_stride + x];
        under = under == 0 ? pixel : pixel + byteMul(under, 255 - (pixel >> 24));
    }

    quint32 *m_bits;
    qsizetype m_stride;
    const PixelClip &m_clip;
    float m_centreX, m_centreY;
    float m_radius, m_half;
    const float *m_colour;
    int m_right = 0, m_left = 0, m_below = 0, m_above = 0;
};

// Draws `rings` over `image` in pixels: about `centre`, `radius` the full size, `unit` the pixels
// of one view unit for the line width.
void strokeRings(QImage &image, const PixelClip &clip, const CARings::Spec &spec, QPointF centre,
                 qreal radius, qreal unit, const QList<CARings::Ring> &rings)
{
    if (radius <= 0 || !spec.color.isValid())
        return;
    for (const CARings::Ring &ring : rings) {
        if (!showsAny(spec, ring))
            continue;
        const float alpha = float(spec.color.alphaF() * ring.opacity);
        const float colour[4]
            = {float(spec.color.redF()) * alpha, float(spec.color.greenF()) * alpha,
               float(spec.color.blueF()) * alpha, alpha};
        CircleStroke(image, clip, centre, float(ring.scale * radius),
                     float(ring.scale * spec.lineWidth * unit), colour)
            .draw();
    }
}

qint64 clockMs()
{
    return Clock::shared().nowMSecsSinceEpoch();
}

} // namespace

CARings::CARings(const Spec &spec, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A changed desktop setting is a rebuild of its own, so the rings follow it at once.
    connect(&Motion::shared(), &Motion::reducedChanged, this, &CARings::rebuild);
    configure(spec);
}

CARings::~CARings()
{
    FrameTicker::shared().leave(this);
}

void CARings::configure(const Spec &spec)
{
    const bool same = m_configured && m_spec.count == spec.count && m_spec.color == spec.color
        && m_spec.duration == spec.duration;
    m_spec = spec;
    m_configured = true;
    if (same) {
        // The inset may have moved with the line width.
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
    m_seconds = 0;
    run();
    update();
}

void CARings::run()
{
    if (isVisible() && !m_still && pulses(m_built)) {
        m_startMs = clockMs();
        m_seconds = 0;
        FrameTicker::shared().join(this, beatsPerFrame, [this] { beat(); });
    } else {
        FrameTicker::shared().leave(this);
    }
}

void CARings::beat()
{
    const qint64 now = clockMs();
    // A clock set back restarts the pulse rather than running it backwards.
    if (now < m_startMs)
        m_startMs = now;
    m_seconds = double(now - m_startMs) / 1000.0;
    // The old rings go where the new ones leave the sky bare, so both are repainted.
    const QRect covered = cover();
    const QRect changed = covered | m_covered;
    m_covered = covered;
    if (!changed.isEmpty())
        update(changed);
}

bool CARings::isAnimating() const
{
    return FrameTicker::shared().hasJoined(this);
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
        rings.append(m_still ? stillRing(m_built, i) : ringAt(m_built, i, m_seconds));
    return rings;
}

QRectF CARings::circleRect() const
{
    const qreal side = qMin(width(), height());
    const qreal inset = m_spec.lineWidth / 2;
    const QRectF square(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
    return square.adjusted(inset, inset, -inset, -inset);
}

QRectF CARings::ringBounds(const Spec &spec, const QRectF &circle, const Ring &ring)
{
    // Half the stroke, and a pixel for the antialiased edge.
    const qreal reach = ring.scale * (circle.width() + spec.lineWidth) / 2 + 1;
    return {circle.center() - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)};
}

void CARings::drawRings(QImage &image, const Spec &spec, const QRectF &circle,
                        const QList<Ring> &rings, const QRect &clip)
{
    if (image.isNull())
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    const qreal ratio = image.devicePixelRatio();
    strokeRings(image, PixelClip(clip.isNull() ? image.rect() : clip, image.rect()), spec,
                circle.center() * ratio, circle.width() / 2 * ratio, ratio, rings);
}

QRect CARings::visibleArea() const
{
    // Ancestors clip a child to their own bounds; a ring beyond them would be drawn for nothing.
    QRect area = rect();
    const QWidget *child = this;
    for (const QWidget *ancestor = parentWidget(); ancestor && !child->isWindow();
         child = ancestor, ancestor = ancestor->parentWidget())
        area &= QRect(mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
    return area;
}

QRect CARings::cover() const
{
    const QRectF circle = circleRect();
    QRectF covered;
    if (circle.width() <= 0 || !m_built.color.isValid())
        return {};
    // One rectangle: a few more pixels cost less than a region of many.
    for (const Ring &ring : rings())
        if (showsAny(m_built, ring))
            covered |= ringBounds(m_built, circle, ring);
    return covered.toAlignedRect() & visibleArea();
}

void CARings::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRegion region = event->region();
    const QRectF circle = circleRect();
    const QList<Ring> now = rings();
    // Drawn straight onto the pixels under way when the painter shows them (a raster image,
    // held without rotation or shear): nothing of the view's own needs keeping between frames
    // then, nor copying over what lies beneath.
    QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    if (engine && engine->type() == QPaintEngine::Raster && device
        && device->devType() == QInternal::Image && toDevice.type() <= QTransform::TxScale
        && toDevice.m11() == toDevice.m22()) {
        auto &target = *static_cast<QImage *>(device);
        if (target.format() == QImage::Format_ARGB32_Premultiplied
            || target.format() == QImage::Format_RGB32) {
            QRegion clip = toDevice.map(region);
            if (const QRegion system = engine->systemClip(); !system.isEmpty())
                clip &= system;
            strokeRings(target, PixelClip(clip, target.rect()), m_built,
                        toDevice.map(circle.center()), circle.width() / 2 * toDevice.m11(),
                        toDevice.m11(), now);
            return;
        }
    }
    // Anywhere else, through an image of the rings.
    const qreal ratio = devicePixelRatioF();
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    drawRings(image, m_built, circle, now);
    Paint::blit(painter, region, image);
}

void CARings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    run();
}

void CARings::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    FrameTicker::shared().leave(this);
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
