#include "IntroView.h"

#include "Brand.h"
#include "Fonts.h"
#include "FrameTicker.h"
#include "ListeningRings.h"
#include "Motion.h"
#include "Paint.h"
#include "Shadow.h"
#include "SkyMesh.h"

#include <QAccessibleWidget>
#include <QDateTime>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One form's timeline: every moment in milliseconds from the start.
struct Form
{
    qreal mark;
    qreal flyIn;
    double skySeconds; // the sky fades in from the start
    qint64 assembleAtMs;
    Tween::Spring assemble;
    Tween::Spring settle;
    double settleDelay;
    qint64 wordAtMs; // the name, the headline and the glint; -1 for none
    qint64 openAtMs;
    double openSeconds;
    qint64 endAtMs;
    qint64 stillHoldMs; // under reduce motion: how long the finished picture stays
};

constexpr Form fullForm{132,  165, 0.45, 160,  {0.8, 0.68}, {1.0, 0.82},
                        0.12, 860, 2110, 0.75, 2870,        900};
constexpr Form shortForm{104, 52, 0.2, 40, {0.42, 0.8}, {0.5, 0.82}, 0.02, -1, 420, 0.5, 940, 350};

const Form &formOf(IntroMode mode)
{
    return mode == IntroMode::full ? fullForm : shortForm;
}

constexpr Tween::Spring wordSpring{0.7, 1.0};
constexpr double sweepDelay = 0.15;
constexpr double sweepSeconds = 0.9;
constexpr double fadeSeconds = 0.35;
constexpr qint64 fadeEndsAfterMs = 360;
constexpr double earlyOpenSeconds = 0.4;
constexpr qint64 earlyEndAfterMs = 410;

// Sizes as multiples of the mark, and the looks of the layers.
constexpr qreal glowFrame = 3.2;
constexpr qreal glowStartScale = 0.6;
constexpr qreal glowCentreOpacity = 0.55;
constexpr qreal ringFrame = 4.4;
constexpr qreal ringsOpacity = 0.9;
constexpr int ringCount = 4;
constexpr double ringPulse = 2.2;
constexpr qreal nameSpacing = 26; // between the mark and the name block
constexpr qreal nameLineSpacing = 8;
constexpr qreal nameRise = 10;
constexpr qreal nameBlur = 6;
constexpr qreal headlineOpacity = 0.86;
constexpr qreal pieceTurn = 38; // degrees, pieces 0 and 2 turn the other way
constexpr qreal pieceStartScale = 0.55;
constexpr qreal markStartTurn = -90;
constexpr qreal pieceGlowRadius = 14;
constexpr qreal pieceGlowOpacity = 0.7;
constexpr qreal glintTravel = 1.4; // marks either side
constexpr qreal glintTilt = 20;
constexpr qreal glintPeak = 0.9;
constexpr qreal openScale = 0.35;
constexpr qreal irisSpan = 1.1; // of the diagonal, fully open
constexpr qreal irisBlur = 24;
constexpr double skySpeed = 0.35;

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// A settling value within this of its end is drawn at its end, so that a picture at rest takes
// the plain, untransformed way to the screen.
double snapped(double value, double end)
{
    return std::abs(value - end) < 1e-3 ? end : value;
}

QFont nameFont()
{
    return Fonts::tracked(34, -0.6, Fonts::Weight::Bold);
}

QFont headlineFont()
{
    return Fonts::system(15, Fonts::Weight::Medium);
}

// `mask` as white, each pixel as opaque as the mask says: premultiplied, every channel is the
// mask's own byte.
QImage whiteFrom(const QImage &mask)
{
    QImage white(mask.size(), QImage::Format_ARGB32_Premultiplied);
    white.setDevicePixelRatio(mask.devicePixelRatio());
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *in = mask.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(white.scanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            out[x] = qRgba(in[x], in[x], in[x], in[x]);
    }
    return white;
}

// Visits each pixel of `image` whose middle lies at least `inner` and less than `outer` from
// `centre`, with that distance: two runs a row, so a ring costs its own pixels, not its disc's.
template <typename Visit>
void forEachInRing(QImage &image, QPointF centre, float inner, float outer, Visit visit)
{
    const auto cx = float(centre.x());
    const auto cy = float(centre.y());
    const int top = std::max(0, int(std::floor(cy - outer)));
    const int bottom = std::min(image.height(), int(std::ceil(cy + outer)));
    for (int y = top; y < bottom; ++y) {
        const float dy = float(y) + 0.5f - cy;
        if (dy * dy >= outer * outer)
            continue;
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        const float reach = std::sqrt(outer * outer - dy * dy);
        const float hollow = dy * dy < inner * inner ? std::sqrt(inner * inner - dy * dy) : 0;
        const int runs[2][2] = {
            {int(std::floor(cx - reach)), int(std::ceil(cx - hollow))},
            {int(std::floor(cx + hollow)), int(std::ceil(cx + reach))},
        };
        for (const auto &run : runs) {
            const int to = std::min(image.width(), run[1]);
            for (int x = std::max(0, run[0]); x < to; ++x) {
                const float dx = float(x) + 0.5f - cx;
                const float distance = std::sqrt(dx * dx + dy * dy);
                if (distance >= inner && distance < outer)
                    visit(row[x], distance);
            }
        }
    }
}

// To assistive technology the intro is one button that opens the app.
QAccessibleInterface *accessibleIntro(const QString &key, QObject *object)
{
    if (key == QLatin1String("IntroView") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Button);
    return nullptr;
}

} // namespace

IntroView::Metrics IntroView::metrics(IntroMode mode)
{
    const Form &form = formOf(mode);
    const bool full = mode == IntroMode::full;
    return {form.mark, form.flyIn, full, full};
}

IntroView::IntroView(IntroMode mode, const QString &headline, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
{
    setFocusPolicy(Qt::StrongFocus);
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleIntro);
        return true;
    }();
    Q_UNUSED(accessible)
    setAccessibleDescription(QStringLiteral("Opens the app"));
    setHeadline(headline);
}

IntroView::~IntroView() = default;

void IntroView::setHeadline(const QString &headline)
{
    if (headline == m_headline && !accessibleName().isEmpty())
        return;
    m_headline = headline;
    setAccessibleName(QStringLiteral("Velto. ") + headline);
    if (metrics(m_mode).nameBlock)
        update();
}

qint64 IntroView::elapsedMs() const
{
    if (!m_playing)
        return 0;
    // Never backwards, even if the wall clock is set back.
    m_lastMs = std::max(m_lastMs, FrameTicker::nowMs() - m_originMs);
    return m_lastMs;
}

void IntroView::play()
{
    if (m_playing)
        return;
    m_playing = true;
    m_originMs = FrameTicker::nowMs();
    m_reduced = Motion::reduce();
    const Form &form = formOf(m_mode);
    using Ease = Tween::Ease;
    if (m_reduced) {
        m_sky.jumpTo(1);
        m_assembled.jumpTo(1);
        m_settled.jumpTo(1);
        m_word.jumpTo(1);
        m_steps = {
            {form.stillHoldMs, StepKind::reveal,
             [this](double t) {
                 m_fading.animateTo(1, t, Ease{fadeSeconds, Tween::easeOut()});
             }},
            {form.stillHoldMs + fadeEndsAfterMs, StepKind::end, {}},
        };
    } else {
        m_steps.push_back({0, StepKind::reveal, [this, &form](double t) {
                               m_sky.animateTo(1, t, Ease{form.skySeconds, Tween::easeOut()});
                           }});
        m_steps.push_back({form.assembleAtMs, StepKind::reveal, [this, &form](double t) {
                               m_assembled.animateTo(1, t, form.assemble);
                               m_settled.animateTo(1, t, form.settle, form.settleDelay);
                           }});
        if (form.wordAtMs >= 0) {
            m_steps.push_back(
                {form.wordAtMs, StepKind::reveal, [this](double t) {
                     m_word.animateTo(1, t, wordSpring);
                     m_sweep.animateTo(1, t, Ease{sweepSeconds, Tween::easeInOut()}, sweepDelay);
                 }});
        }
        m_steps.push_back({form.openAtMs, StepKind::stopIfCut, {}});
        m_steps.push_back(
            {form.openAtMs, StepKind::reveal, [this, &form](double t) {
                 m_opening.animateTo(1, t, Ease{form.openSeconds, Tween::easeInOut()});
             }});
        m_steps.push_back({form.endAtMs, StepKind::end, {}});
    }
    advance();
}

// The pictures the frames reuse are made between the first frame and the second, so neither the
// window's first frame nor the first frame that shows them waits for them.
void IntroView::prepare(qreal dpr)
{
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_layer.size() != pixels)
        m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_layer.fill(Qt::transparent);
    for (int i = 0; i < 4; ++i)
        pieceGlow(i, dpr);
    glowImage(dpr);
    if (metrics(m_mode).nameBlock)
        nameImage(nameBlur, dpr);
}

void IntroView::finish()
{
    if (m_finished)
        return;
    if (!m_playing)
        play();
    const qint64 now = elapsedMs();
    const double t = double(now) / 1000.0;
    m_opening.animateTo(1, t, Tween::Ease{earlyOpenSeconds, Tween::easeInOut()});
    // Every early end asks for its own report; the first to come is the one that counts.
    const qint64 endAt = now + earlyEndAfterMs;
    m_doneAtMs = m_doneAtMs < 0 ? endAt : std::min(m_doneAtMs, endAt);
    QPointer<IntroView> self(this);
    cutShort(t);
    if (self)
        afterChange();
}

// A cut-short timeline runs what is left of its reveal at once, so every animation still to
// come starts now, and stops at its check; past the check only the end is left, which comes now.
void IntroView::cutShort(double seconds)
{
    const std::vector<Step> rest = std::exchange(m_steps, {});
    QPointer<IntroView> self(this);
    for (const Step &step : rest) {
        if (step.kind == StepKind::stopIfCut)
            return;
        runStep(step, seconds);
        if (!self || m_finished)
            return;
    }
}

void IntroView::runStep(const Step &step, double seconds)
{
    if (step.kind == StepKind::end)
        done();
    else if (step.run)
        step.run(seconds);
}

void IntroView::advance()
{
    if (!m_playing || m_finished)
        return;
    const qint64 now = elapsedMs();
    QPointer<IntroView> self(this);
    while (!m_steps.empty() && m_steps.front().atMs <= now) {
        const Step step = m_steps.front();
        m_steps.erase(m_steps.begin());
        // Each step at its own moment, however late the tick that finds it.
        runStep(step, double(step.atMs) / 1000.0);
        if (!self || m_finished)
            return;
    }
    if (m_doneAtMs >= 0 && m_doneAtMs <= now) {
        done();
        return;
    }
    afterChange();
}

void IntroView::done()
{
    if (m_finished)
        return;
    m_finished = true;
    m_steps.clear();
    FrameTicker::shared().leave(this);
    FrameTicker::shared().cancelWake(this);
    Q_EMIT finished();
}

bool IntroView::movesAt(double seconds) const
{
    if (!m_reduced)
        return true; // the sky drifts and the rings pulse throughout
    for (const Tween *tween :
         {&m_sky, &m_assembled, &m_settled, &m_word, &m_sweep, &m_opening, &m_fading}) {
        if (tween->movingAt(seconds))
            return true;
    }
    return false;
}

void IntroView::afterChange()
{
    if (m_finished || !m_playing)
        return;
    const qint64 now = elapsedMs();
    qint64 next = m_steps.empty() ? -1 : m_steps.front().atMs;
    if (m_doneAtMs >= 0)
        next = next < 0 ? m_doneAtMs : std::min(next, m_doneAtMs);
    if (next >= 0)
        FrameTicker::shared().wakeAt(this, m_originMs + std::max(next, now + 1),
                                     [this] { advance(); });
    else
        FrameTicker::shared().cancelWake(this);
    const double t = double(now) / 1000.0;
    setFrames(isVisible() && movesAt(t));
    updateOpacity(frameAt(t));
    update();
}

void IntroView::setFrames(bool running)
{
    if (running == FrameTicker::shared().hasJoined(this))
        return;
    if (running)
        FrameTicker::shared().join(this, 1, [this] { advance(); });
    else
        FrameTicker::shared().leave(this);
}

bool IntroView::isAnimating() const
{
    return FrameTicker::shared().hasJoined(this);
}

bool IntroView::hasPendingWake() const
{
    return FrameTicker::shared().hasWake(this);
}

IntroView::Frame IntroView::frameAt(double seconds) const
{
    return {m_sky.valueAt(seconds),   m_assembled.valueAt(seconds), m_settled.valueAt(seconds),
            m_word.valueAt(seconds),  m_sweep.valueAt(seconds),     m_opening.valueAt(seconds),
            m_fading.valueAt(seconds)};
}

// While the sky covers everything the window beneath need not be drawn under the intro.
void IntroView::updateOpacity(const Frame &frame)
{
    const bool opaque = frame.sky >= 1 && frame.opening <= 0 && frame.fading <= 0;
    if (opaque != testAttribute(Qt::WA_OpaquePaintEvent))
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

bool IntroView::event(QEvent *event)
{
    // The keys that end the intro are the intro's, whatever shortcut the window has for them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void IntroView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_playing) {
        afterChange();
        return;
    }
    setFocus(Qt::OtherFocusReason);
    play();
}

void IntroView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Out of sight nothing needs drawing; the steps still come at their moments.
    setFrames(false);
}

void IntroView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    finish();
}

void IntroView::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        finish();
        break;
    case Qt::Key_Space:
        if (event->modifiers() == Qt::NoModifier)
            finish();
        break;
    default:
        break;
    }
}

bool IntroView::focusNextPrevChild(bool)
{
    // Tab stays here: nothing beneath the intro takes the keyboard while it plays.
    return true;
}

void IntroView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFrame(painter, size(), double(elapsedMs()) / 1000.0);
    if (!m_prepared) {
        m_prepared = true;
        QMetaObject::invokeMethod(
            this, [this] { prepare(devicePixelRatioF()); }, Qt::QueuedConnection);
    }
}

void IntroView::paintFrame(QPainter &painter, const QSize &size, double seconds)
{
    const Frame frame = frameAt(seconds);
    // Before anything has come in there is nothing to draw (the window's first frame).
    if (frame.sky <= 0 && frame.assembled <= 0 && frame.settled <= 0 && frame.word <= 0)
        return;
    const Metrics look = metrics(m_mode);
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    const QPointF centre = bounds.center();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;

    // The iris and the fade act on the whole picture at once, so it is drawn into a layer first;
    // nothing is drawn where the iris has already opened.
    const bool layered = frame.opening > 0 || frame.fading > 0;
    const std::optional<QRegion> keeps = irisKeeps(bounds, frame.opening);
    if (keeps && keeps->isEmpty())
        return;
    QPainter layerPainter;
    QPainter *p = &painter;
    if (layered) {
        const QSize pixels = (QSizeF(size) * dpr).toSize();
        if (m_layer.size() != pixels)
            m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_layer.setDevicePixelRatio(dpr);
        m_layer.fill(Qt::transparent);
        layerPainter.begin(&m_layer);
        if (keeps)
            layerPainter.setClipRegion(*keeps);
        p = &layerPainter;
    }
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);

    // What lies wholly inside the open middle is not drawn at all.
    const qreal open = openRadius(bounds, frame.opening);
    paintSky(*p, bounds, seconds, clamp01(frame.sky));
    if (metrics(m_mode).mark * glowFrame / 2 > open)
        paintGlow(*p, centre, frame);
    if (look.rings)
        paintRings(*p, centre, frame, seconds, open);

    // The mark and the name block, as one group that swells and fades as the iris opens.
    const QRectF markRect = this->markRect(bounds.size());
    const double groupOpacity = clamp01(1 - frame.opening);
    const qreal groupReach = std::hypot(look.mark, stackHeight(look)) * (1 + openScale) / 2;
    if (groupOpacity > 0 && groupReach > open) {
        p->save();
        p->translate(centre);
        const qreal grow = 1 + openScale * frame.opening;
        p->scale(grow, grow);
        p->translate(-centre);
        p->setOpacity(groupOpacity);
        paintMark(*p, markRect, frame);
        if (look.nameBlock)
            paintNameBlock(*p, QPointF(centre.x(), markRect.bottom() + nameSpacing), frame);
        p->restore();
    }

    if (!layered)
        return;
    layerPainter.end();
    if (frame.opening > 0)
        openIris(m_layer, bounds, frame.opening);
    painter.save();
    if (keeps)
        painter.setClipRegion(*keeps, Qt::IntersectClip);
    painter.setOpacity(clamp01(1 - frame.fading));
    painter.drawImage(bounds, m_layer);
    painter.restore();
}

qreal IntroView::stackHeight(const Metrics &look) const
{
    return look.mark + (look.nameBlock ? nameSpacing + nameBlockHeight() : 0.0);
}

QRectF IntroView::markRect(const QSizeF &size) const
{
    const Metrics look = metrics(m_mode);
    return QRectF(size.width() / 2 - look.mark / 2, size.height() / 2 - stackHeight(look) / 2,
                  look.mark, look.mark);
}

void IntroView::paintSky(QPainter &painter, const QRectF &bounds, double seconds, double opacity)
{
    if (opacity <= 0)
        return;
    // The sky moves in steps of its own frame rate and stands still under reduce motion.
    const qint64 stepMs = m_reduced ? 0
                                    : (m_originMs + qint64(std::floor(seconds * 1000)))
            / SkyMesh::minimumIntervalMs * SkyMesh::minimumIntervalMs;
    const QSize logical = bounds.size().toSize();
    if (m_skyImage.size() != logical || stepMs != m_skyStepMs) {
        if (m_skyImage.size() != logical)
            m_skyImage = QImage(logical, QImage::Format_ARGB32_Premultiplied);
        const double phase
            = m_reduced ? 0.0 : SkyMesh::phaseAt(QDateTime::fromMSecsSinceEpoch(stepMs), skySpeed);
        SkyMesh::drawFrame(m_skyImage, phase, false);
        m_skyStepMs = stepMs;
    }
    painter.save();
    painter.setOpacity(opacity);
    painter.drawImage(bounds, m_skyImage);
    painter.restore();
}

void IntroView::paintGlow(QPainter &painter, QPointF centre, const Frame &frame)
{
    const double opacity = clamp01(frame.settled);
    if (opacity <= 0)
        return;
    const qreal radius = metrics(m_mode).mark * glowFrame / 2;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal scale = snapped(glowStartScale + (1 - glowStartScale) * frame.settled, 1);
    painter.save();
    // A soft gradient needs no filtering when it is scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setOpacity(painter.opacity() * opacity);
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.drawImage(QPointF(-radius, -radius), glowImage(dpr));
    painter.restore();
}

const QImage &IntroView::glowImage(qreal dpr)
{
    const qreal radius = metrics(m_mode).mark * glowFrame / 2;
    if (m_glow.isNull() || m_glow.devicePixelRatio() != dpr) {
        m_glow = QImage((QSizeF(2 * radius, 2 * radius) * dpr).toSize(),
                        QImage::Format_ARGB32_Premultiplied);
        m_glow.setDevicePixelRatio(dpr);
        m_glow.fill(Qt::transparent);
        QPainter p(&m_glow);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient gradient(QPointF(radius, radius), radius);
        QColor white(Qt::white);
        white.setAlphaF(glowCentreOpacity);
        gradient.setColorAt(0, white);
        white.setAlphaF(0);
        gradient.setColorAt(1, white);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(QPointF(radius, radius), radius, radius);
    }
    return m_glow;
}

void IntroView::paintRings(QPainter &painter, QPointF centre, const Frame &frame, double seconds,
                           qreal open)
{
    const double opacity = ringsOpacity * clamp01(frame.settled);
    if (opacity <= 0)
        return;
    const CARings::Spec spec = ListeningRings::specFor(Qt::white, ringCount, ringPulse);
    const qreal frameSide = metrics(m_mode).mark * ringFrame;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(frameSide, frameSide) * dpr).toSize();
    if (m_rings.size() != pixels) {
        m_rings = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_rings.setDevicePixelRatio(dpr);
    }
    m_rings.fill(Qt::transparent);
    QList<CARings::Ring> shown;
    for (int i = 0; i < spec.count; ++i) {
        const CARings::Ring ring
            = m_reduced ? CARings::stillRing(spec, i) : CARings::ringAt(spec, i, seconds);
        // A ring too faint to change a pixel, or inside the open iris, is not worth drawing.
        const qreal radius = (frameSide - spec.lineWidth) / 2 * ring.scale;
        if (opacity * ring.opacity < 0.5 / 255 || ring.scale <= 0
            || radius + spec.lineWidth * ring.scale < open)
            continue;
        shown.append({ring.scale, opacity * ring.opacity});
    }
    if (shown.isEmpty())
        return;
    // As the rings grow, their stroke grows with them.
    const qreal inset = spec.lineWidth / 2;
    CARings::drawRings(m_rings, spec,
                       QRectF(inset, inset, frameSide - 2 * inset, frameSide - 2 * inset), shown);
    painter.drawImage(centre - QPointF(frameSide, frameSide) / 2, m_rings);
}

const QImage &IntroView::pieceGlow(int index, qreal dpr)
{
    if (m_glowDpr != dpr || m_pieceGlows[index].isNull()) {
        if (m_glowDpr != dpr) {
            m_pieceGlows = {};
            m_glowDpr = dpr;
        }
        const qreal side = metrics(m_mode).mark;
        const qreal margin = Shadow::reach(pieceGlowRadius);
        const QSize pixels = (QSizeF(side + 2 * margin, side + 2 * margin) * dpr).toSize();
        QImage mask(pixels, QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(dpr, dpr);
            p.fillPath(VeltoMarkPiece(index).path(QRectF(margin, margin, side, side)), Qt::black);
        }
        Shadow::blurAlpha(mask, pieceGlowRadius * dpr);
        mask.setDevicePixelRatio(dpr);
        m_pieceGlows[index] = whiteFrom(mask);
    }
    return m_pieceGlows[index];
}

void IntroView::paintMark(QPainter &painter, const QRectF &markRect, const Frame &frame)
{
    const Metrics look = metrics(m_mode);
    const QPointF centre = markRect.center();
    const double a = snapped(frame.assembled, 1);
    const double pieceOpacity = clamp01(a);
    const double glow = pieceGlowOpacity * clamp01(frame.settled);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal margin = Shadow::reach(pieceGlowRadius);
    const auto &directions = VeltoMarkGeometry::directions();
    const qreal base = painter.opacity();

    painter.save();
    painter.translate(centre);
    painter.rotate(markStartTurn * (1 - snapped(frame.settled, 1)));
    painter.translate(-centre);
    if (pieceOpacity > 0) {
        for (int i = 0; i < 4; ++i) {
            // The piece is moved out along its direction, then turned and shrunk about the
            // mark's centre, so it swings in on a curve as it closes.
            painter.save();
            painter.translate(centre);
            const qreal scale = pieceStartScale + (1 - pieceStartScale) * a;
            painter.scale(scale, scale);
            painter.rotate((i % 2 == 0 ? -pieceTurn : pieceTurn) * (1 - a));
            painter.translate(-centre);
            painter.translate(directions[i] * look.flyIn * (1 - a));
            if (glow > 0) {
                painter.setOpacity(base * pieceOpacity * glow);
                painter.drawImage(markRect.topLeft() - QPointF(margin, margin), pieceGlow(i, dpr));
            }
            painter.setOpacity(base * pieceOpacity);
            painter.fillPath(VeltoMarkPiece(i).path(markRect), Qt::white);
            painter.restore();
        }
    }
    painter.restore();

    // The glint brightens only what lies inside the upright mark.
    if (frame.sweep > -1 && frame.sweep < 1) {
        const qreal side = look.mark;
        QLinearGradient gradient(-side / 4, 0, side / 4, 0);
        QColor white(Qt::white);
        white.setAlphaF(0);
        gradient.setColorAt(0, white);
        gradient.setColorAt(1, white);
        white.setAlphaF(glintPeak);
        gradient.setColorAt(0.5, white);
        painter.save();
        painter.setClipPath(VeltoMark().path(markRect), Qt::IntersectClip);
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.translate(centre + QPointF(frame.sweep * side * glintTravel, 0));
        painter.rotate(glintTilt);
        painter.fillRect(QRectF(-side / 4, -side / 2, side / 2, side), gradient);
        painter.restore();
    }
}

qreal IntroView::nameBlockHeight() const
{
    return Paint::lineHeight(nameFont()) + nameLineSpacing + Paint::lineHeight(headlineFont());
}

// The name and the headline in white, blurred by `blur` points.
const QImage &IntroView::nameImage(qreal blur, qreal dpr)
{
    const QFont name = nameFont();
    const QFont line = headlineFont();
    const qreal margin = Shadow::reach(nameBlur);
    if (m_nameMask.isNull() || m_nameMaskHeadline != m_headline || m_nameMaskDpr != dpr) {
        const qreal width = std::max(Paint::textWidth(name, QStringLiteral("Velto")),
                                     Paint::textWidth(line, m_headline))
            + 2 * margin;
        const qreal height = nameBlockHeight() + 2 * margin;
        QImage mask((QSizeF(width, height) * dpr).toSize(), QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(dpr, dpr);
            const qreal nameHeight = Paint::lineHeight(name);
            Paint::textLine(p, QRectF(0, margin, width, nameHeight), name, Qt::black,
                            QStringLiteral("Velto"), Qt::AlignCenter);
            p.setOpacity(headlineOpacity);
            Paint::textLine(
                p, QRectF(0, margin + nameHeight + nameLineSpacing, width, Paint::lineHeight(line)),
                line, Qt::black, m_headline, Qt::AlignCenter);
        }
        m_nameMask = mask;
        m_nameMaskHeadline = m_headline;
        m_nameMaskDpr = dpr;
        m_nameBlur = -1;
    }
    if (blur != m_nameBlur) {
        QImage mask = m_nameMask;
        if (blur > 0)
            Shadow::blurAlpha(mask, blur * dpr);
        mask.setDevicePixelRatio(dpr);
        m_name = whiteFrom(mask);
        m_nameBlur = blur;
    }
    return m_name;
}

void IntroView::paintNameBlock(QPainter &painter, QPointF topCentre, const Frame &frame)
{
    const double opacity = clamp01(frame.word);
    if (opacity <= 0)
        return;
    const qreal rest = std::max(0.0, 1 - frame.word);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The blur changes by small steps only, so a settled block is drawn from one picture.
    const qreal blur = std::round(nameBlur * rest * 4) / 4;
    const QImage &image = nameImage(blur, dpr);
    const qreal margin = Shadow::reach(nameBlur);
    const QSizeF size = image.deviceIndependentSize();
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(
        QPointF(topCentre.x() - size.width() / 2, topCentre.y() - margin + nameRise * rest), image);
    painter.restore();
}

qreal IntroView::openRadius(const QRectF &bounds, double opening)
{
    if (opening <= 0)
        return 0;
    // Where the rim's fade has reached all but a trace, the hole is simply open.
    const qreal diagonal = std::hypot(bounds.width(), bounds.height());
    return std::max(0.0, irisSpan * diagonal / 2 * opening - 1.5 * irisBlur * opening - 1);
}

std::optional<QRegion> IntroView::irisKeeps(const QRectF &bounds, double opening)
{
    const qreal open = openRadius(bounds, opening);
    if (open < 2)
        return std::nullopt;
    const QPointF centre = bounds.center();
    const QRect disc = QRectF(centre - QPointF(open, open), QSizeF(2 * open, 2 * open)).toRect();
    return QRegion(bounds.toAlignedRect()).subtracted(QRegion(disc, QRegion::Ellipse));
}

// Cuts a soft-edged hole from the middle of the layer: a disc whose rim fades as a Gaussian's
// edge does. Only the rim is touched; inside it nothing was drawn.
void IntroView::openIris(QImage &layer, const QRectF &bounds, double opening)
{
    const qreal dpr = layer.devicePixelRatio();
    const qreal diagonal = std::hypot(bounds.width(), bounds.height());
    const float radius = float(irisSpan * diagonal / 2 * opening * dpr);
    const float sigma = std::max(0.25f, float(irisBlur * opening / 2 * dpr));
    if (radius <= 0)
        return;
    const float inner = std::max(0.0f, radius - 3 * sigma);
    const float outer = radius + 3 * sigma;
    // What is kept of a pixel, by its distance from the middle in quarter pixels across the rim.
    constexpr int steps = 4;
    std::vector<quint32> keep(size_t(std::ceil((outer - inner) * steps)) + 2);
    for (size_t i = 0; i < keep.size(); ++i) {
        const float distance = inner + float(i) / steps;
        const float cut = 0.5f * std::erfc((distance - radius) / (sigma * float(M_SQRT2)));
        keep[i] = quint32(std::lround(std::clamp(1.0f - cut, 0.0f, 1.0f) * 256));
    }
    // The open middle was left empty, but for a few pixels along its clipped, stepped edge.
    const float untouched = std::max(0.0f, inner - float(4 * dpr));
    forEachInRing(
        layer, bounds.center() * dpr, untouched, outer, [&](quint32 &pixel, float distance) {
            const quint32 k = distance <= inner ? 0 : keep[size_t((distance - inner) * steps)];
            pixel = (((pixel & 0xff00ff) * k >> 8) & 0xff00ff)
                | ((((pixel >> 8) & 0xff00ff) * k) & 0xff00ff00);
        });
}
