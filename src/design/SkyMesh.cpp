#include "SkyMesh.h"

#include "Brand.h"
#include "Clock.h"
#include "FrameTicker.h"
#include "Motion.h"
#include "Paint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace {

constexpr double defaultSpeed = 0.14;
// A new frame each time the phase has moved this far: the mesh's points then move by under half
// a percent of the view, which shifts no colour by a whole level at any size. At the sign-in's
// speed that is five frames a second.
constexpr double phasePerFrame = 1.0 / 36;
// Beats of the shared ticker per frame: never more than 15 frames a second, never fewer than one,
// and on a multiple of the quickest, so that a sky shares its passes with what beats faster.
constexpr int quickestBeats = FrameTicker::beatsPerSecond / 15;
constexpr int slowestBeats = FrameTicker::beatsPerSecond;

int beatsPerFrame(double speed)
{
    const double beats = phasePerFrame / std::abs(speed) * FrameTicker::beatsPerSecond;
    if (!(beats < slowestBeats))
        return slowestBeats;
    const int frames = int(std::ceil(beats / quickestBeats));
    return std::clamp(frames * quickestBeats, quickestBeats, slowestBeats);
}
// 1 January 2001, 00:00:00 UTC: the clock the phase counts from.
constexpr qint64 epochMs = 978307200000;

// The mesh is rendered into a coarse grid of samples, one every few device pixels, and
// stretched with dithering: the sky has no detail finer than its 3 x 3 points.
constexpr int samplePitch = 8;
// Each of the mesh's 2 x 2 patches is cut into this many quads per side for the rasteriser.
constexpr int quadsPerPatch = 16;
constexpr int gridQuads = 2 * quadsPerPatch;
constexpr float coverageSlack = 1e-4f;

// Four channels of one pixel, premultiplied, 0 to 255, in the byte order of a QRgb in memory so
// a converted vector is the pixel itself.
using Pixel = float __attribute__((vector_size(16)));
using PixelInts = int __attribute__((vector_size(16)));
using PixelBytes = unsigned char __attribute__((vector_size(4)));
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int laneB = 0, laneG = 1, laneR = 2, laneA = 3;
#else
constexpr int laneA = 0, laneR = 1, laneG = 2, laneB = 3;
#endif

struct Vertex
{
    float x, y; // in sample units
    Pixel colour;
};

// Hermite weights of the cubic through three evenly spaced nodes (Catmull-Rom tangents, one-sided
// at the ends), at u in 0 to 1 across all three.
struct Weights
{
    float w[3];
};

Weights weightsAt(float u)
{
    const bool second = u > 0.5f;
    const float s = second ? (u - 0.5f) * 2 : u * 2;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents in node units: m0 = v1 - v0, m1 = (v2 - v0) / 2, m2 = v2 - v1.
    if (!second)
        return {{h00 - h10 - h11 / 2, h10 + h01, h11 / 2}};
    return {{-h10 / 2, h00 - h11, h10 / 2 + h01 + h11}};
}

float weigh(const Weights &w, float a, float b, float c)
{
    return w.w[0] * a + w.w[1] * b + w.w[2] * c;
}

enum Channel { X, Y, A, R, G, B, Channels };

std::vector<Vertex> meshVertices(const SkyMesh::Points &points, const SkyMesh::Colors &colors,
                                 int samplesX, int samplesY)
{
    float node[9][Channels];
    for (int k = 0; k < 9; ++k) {
        node[k][X] = float(points[k].x());
        node[k][Y] = float(points[k].y());
        node[k][A] = colors[k].alphaF();
        node[k][R] = colors[k].redF();
        node[k][G] = colors[k].greenF();
        node[k][B] = colors[k].blueF();
    }
    std::array<Weights, gridQuads + 1> weights;
    for (int i = 0; i <= gridQuads; ++i)
        weights[i] = weightsAt(float(i) / gridQuads);

    // Across each mesh row first, then down the three results.
    float across[3][gridQuads + 1][Channels];
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i <= gridQuads; ++i)
            for (int ch = 0; ch < Channels; ++ch)
                across[row][i][ch] = weigh(weights[i], node[row * 3][ch], node[row * 3 + 1][ch],
                                           node[row * 3 + 2][ch]);

    std::vector<Vertex> vertices((gridQuads + 1) * (gridQuads + 1));
    const float scaleX = float(samplesX - 1), scaleY = float(samplesY - 1);
    for (int j = 0; j <= gridQuads; ++j) {
        for (int i = 0; i <= gridQuads; ++i) {
            float v[Channels];
            for (int ch = 0; ch < Channels; ++ch)
                v[ch] = weigh(weights[j], across[0][i][ch], across[1][i][ch], across[2][i][ch]);
            Vertex &out = vertices[j * (gridQuads + 1) + i];
            out.x = v[X] * scaleX;
            out.y = v[Y] * scaleY;
            // Opaque nodes must give exactly opaque samples, whatever the weights' rounding;
            // the cubic may overshoot between nodes, so colours are kept in range.
            const float alpha = v[A] > 0.9999f ? 1.0f : std::clamp(v[A], 0.0f, 1.0f);
            const auto premultiplied
                = [&](Channel ch) { return std::clamp(v[ch], 0.0f, 1.0f) * alpha * 255; };
            out.colour[laneA] = alpha * 255;
            out.colour[laneR] = premultiplied(R);
            out.colour[laneG] = premultiplied(G);
            out.colour[laneB] = premultiplied(B);
        }
    }
    return vertices;
}

// Gouraud-shades one triangle into the sample grid. Shared edges are drawn by both of their
// triangles, so no sample on a seam is left out.
void shade(const Vertex &p0, const Vertex &p1, const Vertex &p2, Pixel *samples, uchar *covered,
           int samplesX, int samplesY)
{
    const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (std::abs(area) < 1e-9f)
        return;
    const int x0 = std::max(0, int(std::ceil(std::min({p0.x, p1.x, p2.x}) - coverageSlack)));
    const int x1
        = std::min(samplesX - 1, int(std::floor(std::max({p0.x, p1.x, p2.x}) + coverageSlack)));
    const int y0 = std::max(0, int(std::ceil(std::min({p0.y, p1.y, p2.y}) - coverageSlack)));
    const int y1
        = std::min(samplesY - 1, int(std::floor(std::max({p0.y, p1.y, p2.y}) + coverageSlack)));
    const float inv = 1.0f / area;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x), py = float(y);
            const float b0 = ((p1.x - px) * (p2.y - py) - (p1.y - py) * (p2.x - px)) * inv;
            const float b1 = ((p2.x - px) * (p0.y - py) - (p2.y - py) * (p0.x - px)) * inv;
            const float b2 = 1.0f - b0 - b1;
            if (b0 < -coverageSlack || b1 < -coverageSlack || b2 < -coverageSlack)
                continue;
            Pixel c = b0 * p0.colour + b1 * p1.colour + b2 * p2.colour;
            // Weights a hair outside the triangle must not push a channel out of range or
            // above alpha.
            const float alpha = std::clamp(c[laneA], 0.0f, 255.0f);
            for (int lane = 0; lane < 4; ++lane)
                c[lane] = std::clamp(c[lane], 0.0f, alpha);
            samples[y * samplesX + x] = c;
            covered[y * samplesX + x] = 1;
        }
    }
}

// A sample the triangles missed (only possible by rounding at the rim) takes its nearest
// neighbour's colour in its row rather than showing a hole.
void fillGaps(Pixel *samples, const uchar *covered, int samplesX, int samplesY)
{
    for (int y = 0; y < samplesY; ++y) {
        const uchar *line = covered + y * samplesX;
        Pixel *row = samples + y * samplesX;
        for (int x = 0; x < samplesX; ++x) {
            if (line[x])
                continue;
            for (int d = 1; d < samplesX; ++d) {
                if (x - d >= 0 && line[x - d]) {
                    row[x] = row[x - d];
                    break;
                }
                if (x + d < samplesX && line[x + d]) {
                    row[x] = row[x + d];
                    break;
                }
            }
        }
    }
}

// An 8 x 8 ordered dither: thresholds in 0 to 1 that hide the steps of 8-bit channels.
constexpr std::array<std::array<float, 8>, 8> ditherTable()
{
    constexpr int bayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
    };
    std::array<std::array<float, 8>, 8> table{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            table[y][x] = (float(bayer[y][x]) + 0.5f) / 64.0f;
    return table;
}
constexpr auto dither = ditherTable();

// Stretches the samples over the image: bilinear between samples, then the dither, one row at
// a time. Sample i stands at unit coordinate i / (samplesX - 1) and pixel X at (X + 0.5) / width.
void stretch(const Pixel *samples, int samplesX, int samplesY, QImage &image)
{
    const int width = image.width(), height = image.height();
    std::vector<int> column(width);
    std::vector<float> columnT(width);
    for (int x = 0; x < width; ++x) {
        const float fx = (float(x) + 0.5f) * float(samplesX - 1) / float(width);
        const int i = std::min(int(fx), samplesX - 2);
        column[x] = i;
        columnT[x] = fx - float(i);
    }
    // Each row holds the vertically blended samples and the step to the next one.
    std::vector<Pixel> level(samplesX), slope(samplesX);
    for (int y = 0; y < height; ++y) {
        const float fy = (float(y) + 0.5f) * float(samplesY - 1) / float(height);
        const int j = std::min(int(fy), samplesY - 2);
        const float ty = fy - float(j);
        const Pixel *top = samples + j * samplesX;
        const Pixel *bottom = top + samplesX;
        for (int k = 0; k < samplesX; ++k)
            level[k] = top[k] + (bottom[k] - top[k]) * ty;
        for (int k = 0; k + 1 < samplesX; ++k)
            slope[k] = level[k + 1] - level[k];

        const auto &thresholds = dither[y & 7];
        // One threshold for all four channels keeps every channel at or below alpha.
        const auto pixel = [&](int x) {
            const int i = column[x];
            return level[i] + slope[i] * columnT[x] + thresholds[x & 7];
        };
        auto *out = reinterpret_cast<quint32 *>(image.scanLine(y));
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: truncate to integers and narrow with saturation to bytes.
        for (; x + 4 <= width; x += 4) {
            const __m128i p0 = _mm_cvttps_epi32(__m128(pixel(x)));
            const __m128i p1 = _mm_cvttps_epi32(__m128(pixel(x + 1)));
            const __m128i p2 = _mm_cvttps_epi32(__m128(pixel(x + 2)));
            const __m128i p3 = _mm_cvttps_epi32(__m128(pixel(x + 3)));
            const __m128i bytes
                = _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), bytes);
        }
#endif
        for (; x < width; ++x) {
            const PixelBytes bytes
                = __builtin_convertvector(__builtin_convertvector(pixel(x), PixelInts), PixelBytes);
            std::memcpy(out + x, &bytes, sizeof bytes);
        }
    }
}

double phaseAtMs(qint64 msecsSinceEpoch, double speed)
{
    return speed * (double(msecsSinceEpoch - epochMs) / 1000.0);
}

} // namespace

SkyMesh::SkyMesh(QWidget *parent)
    : SkyMesh(defaultSpeed, false, parent)
{ }

SkyMesh::SkyMesh(double speed, bool dim, QWidget *parent)
    : QWidget(parent)
    , m_speed(speed)
    , m_dim(dim)
{
    connect(&Motion::shared(), &Motion::reducedChanged, this, [this] {
        refreshPhase();
        updateTicking();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The normal set is opaque everywhere; the dim set lets a little through at its centre.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_dim);
    refreshPhase();
}

SkyMesh::~SkyMesh()
{
    FrameTicker::shared().leave(this);
}

bool SkyMesh::isAnimating() const
{
    return FrameTicker::shared().hasJoined(this);
}

void SkyMesh::setSpeed(double speed)
{
    if (speed == m_speed)
        return;
    m_speed = speed;
    refreshPhase();
    // A new speed is a new frame rate.
    if (isAnimating())
        joinTicker();
}

void SkyMesh::setDim(bool dim)
{
    if (dim == m_dim)
        return;
    m_dim = dim;
    setAttribute(Qt::WA_OpaquePaintEvent, !m_dim);
    update();
}

// The phase moves only here, on a tick or a change of setting, so repaints in between (a
// widget on top, an expose) reuse the frame and the sky renders at most 15 frames a second.
void SkyMesh::refreshPhase()
{
    const double next
        = Motion::reduce() ? 0.0 : phaseAtMs(Clock::shared().nowMSecsSinceEpoch(), m_speed);
    if (next == m_phase)
        return;
    m_phase = next;
    update();
}

double SkyMesh::phaseAt(const QDateTime &moment, double speed)
{
    return phaseAtMs(moment.toMSecsSinceEpoch(), speed);
}

SkyMesh::Points SkyMesh::points(double phase)
{
    const float s = float(std::sin(phase));
    const float c = float(std::cos(0.8 * phase));
    const auto at = [](float x, float y) { return QPointF(x, y); };
    return {
        at(0, 0),
        at(0.5f + 0.08f * s, 0),
        at(1, 0),
        at(0, 0.5f + 0.1f * c),
        at(0.5f + 0.12f * c, 0.5f + 0.1f * s),
        at(1, 0.5f - 0.1f * c),
        at(0, 1),
        at(0.5f - 0.08f * s, 1),
        at(1, 1),
    };
}

const SkyMesh::Colors &SkyMesh::colors(bool dim)
{
    static const Colors normal{
        Brand::skyLight(),
        Brand::sky(),
        QColor::fromRgbF(0.55f, 0.78f, 1.0f),
        Brand::sky(),
        QColor::fromRgbF(0.42f, 0.70f, 1.0f),
        Brand::skyLight(),
        Brand::skyDeep(),
        Brand::sky(),
        Brand::skyLight(),
    };
    static const Colors dimmed = [] {
        QColor centre = Brand::skyLight();
        centre.setAlphaF(0.9f);
        return Colors{
            Brand::skyDeep(), Brand::sky(),     Brand::skyDeep(), Brand::sky(),     centre,
            Brand::sky(),     Brand::skyDeep(), Brand::sky(),     Brand::skyDeep(),
        };
    }();
    return dim ? dimmed : normal;
}

void SkyMesh::drawFrame(QImage &image, double phase, bool dim)
{
    if (image.isNull())
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    const int samplesX = std::max(2, image.width() / samplePitch + 2);
    const int samplesY = std::max(2, image.height() / samplePitch + 2);
    const std::vector<Vertex> vertices
        = meshVertices(points(phase), colors(dim), samplesX, samplesY);
    std::vector<Pixel> samples(size_t(samplesX) * samplesY, Pixel{0, 0, 0, 0});
    std::vector<uchar> coveredStore(size_t(samplesX) * samplesY, 0);
    uchar *covered = coveredStore.data();
    constexpr int stride = gridQuads + 1;
    for (int j = 0; j < gridQuads; ++j) {
        for (int i = 0; i < gridQuads; ++i) {
            const Vertex &a = vertices[j * stride + i];
            const Vertex &b = vertices[j * stride + i + 1];
            const Vertex &c = vertices[(j + 1) * stride + i];
            const Vertex &d = vertices[(j + 1) * stride + i + 1];
            shade(a, b, d, samples.data(), covered, samplesX, samplesY);
            shade(a, d, c, samples.data(), covered, samplesX, samplesY);
        }
    }
    fillGaps(samples.data(), covered, samplesX, samplesY);
    stretch(samples.data(), samplesX, samplesY, image);
}

void SkyMesh::paintEvent(QPaintEvent *event)
{
    // Rendered at the logical size: the sky has no detail a denser frame would show, and the
    // cost then does not grow with the screen's pixel ratio.
    if (m_frame.size() != size() || m_framePhase != m_phase || m_frameDim != m_dim) {
        if (m_frame.size() != size())
            m_frame = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_frame.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        drawFrame(m_frame, m_phase, m_dim);
        // The normal sky is opaque to the last pixel: told so, the painter copies it instead of
        // blending it.
        if (!m_dim)
            m_frame.reinterpretAsFormat(QImage::Format_RGB32);
        m_framePhase = m_phase;
        m_frameDim = m_dim;
    }
    QPainter painter(this);
    Paint::blit(painter, event->region(), m_frame);
}

void SkyMesh::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshPhase();
    updateTicking();
}

void SkyMesh::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTicking();
}

void SkyMesh::updateTicking()
{
    const bool wanted = isVisible() && !Motion::reduce();
    if (wanted == isAnimating())
        return;
    if (wanted)
        joinTicker();
    else
        FrameTicker::shared().leave(this);
}

void SkyMesh::joinTicker()
{
    FrameTicker::shared().join(this, beatsPerFrame(m_speed), [this] { refreshPhase(); });
}
