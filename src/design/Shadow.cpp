#include "Shadow.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

#include <vector>

namespace {

constexpr int blurPasses = 3;
constexpr int cacheEntries = 64;
// Rows filled at once, each under the raster engine's 96 spans: a shape's edge rows hold a few
// spans each, a plain rectangle's one.
constexpr int shapeBand = 12;
constexpr int tintBand = 64;

// A Gaussian of standard deviation blur / 2, approximated by three box blurs.
int boxRadius(qreal blur)
{
    const qreal sigma = blur / 2;
    const qreal width = std::sqrt(12.0 * sigma * sigma / blurPasses + 1.0);
    return qMax(0, int(width / 2));
}

void boxBlurAlpha(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    // The pixels are reached through one pointer: asking the image for each row would check
    // it for sharing at every pixel of the columns.
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto at = [bits, stride](int x, int y) -> uchar & { return bits[y * stride + x]; };
    // A plain array: a list would check for sharing at every write.
    std::vector<int> line(size_t(qMax(w, h)));
    const int span = 2 * radius + 1;
    // Every mean the passes take, looked up: a division at each pixel costs more than the rest.
    std::vector<uchar> mean(size_t(255 * span + 1));
    for (size_t sum = 0; sum < mean.size(); ++sum)
        mean[sum] = uchar(sum / size_t(span));
    for (int pass = 0; pass < blurPasses; ++pass) {
        for (int y = 0; y < h; ++y) {
            uchar *row = bits + y * stride;
            int sum = 0;
            for (int x = -radius; x <= radius; ++x)
                sum += row[qBound(0, x, w - 1)];
            for (int x = 0; x < w; ++x) {
                line[x] = mean[size_t(sum)];
                sum += row[qMin(x + radius + 1, w - 1)] - row[qMax(x - radius, 0)];
            }
            for (int x = 0; x < w; ++x)
                row[x] = uchar(line[x]);
        }
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int y = -radius; y <= radius; ++y)
                sum += at(x, qBound(0, y, h - 1));
            for (int y = 0; y < h; ++y) {
                line[y] = mean[size_t(sum)];
                sum += at(x, qMin(y + radius + 1, h - 1)) - at(x, qMax(y - radius, 0));
            }
            for (int y = 0; y < h; ++y)
                at(x, y) = uchar(line[y]);
        }
    }
}

QPixmap silhouette(QSizeF size, qreal cornerRadius, const QColor &color, qreal blur, qreal dpr)
{
    static QCache<QString, QPixmap> cache(cacheEntries);
    const QString key = QStringLiteral("%1x%2 r%3 b%4 %5 @%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(blur)
                            .arg(color.name(QColor::HexArgb))
                            .arg(dpr);
    if (QPixmap *hit = cache.object(key))
        return *hit;

    const qreal margin = Shadow::reach(blur);
    const QSize pixels((size + QSizeF(2 * margin, 2 * margin)).toSize() * dpr);
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The raster engine hands a fill of many spans to its thread pool and waits for every
        // thread, which costs more than a shadow's pixels (and, for the first one, the threads'
        // start): the shape is filled a few rows at a time instead, to the same pixels.
        for (int y = 0; y < pixels.height(); y += shapeBand) {
            p.resetTransform();
            p.setClipRect(QRect(0, y, pixels.width(), shapeBand));
            p.scale(dpr, dpr);
            p.drawRoundedRect(QRectF(QPointF(margin, margin), size), cornerRadius, cornerRadius);
        }
    }
    boxBlurAlpha(mask, boxRadius(blur * dpr));

    QImage tinted(pixels, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawImage(0, 0, mask);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        for (int y = 0; y < pixels.height(); y += tintBand)
            p.fillRect(QRect(0, y, pixels.width(), qMin(tintBand, pixels.height() - y)), color);
    }
    auto *pix = new QPixmap(QPixmap::fromImage(tinted));
    pix->setDevicePixelRatio(dpr);
    cache.insert(key, pix);
    return *pix;
}

} // namespace

qreal Shadow::reach(qreal blur)
{
    return qCeil(blur * 1.5);
}

void Shadow::blurAlpha(QImage &mask, qreal blur)
{
    Q_ASSERT(mask.format() == QImage::Format_Alpha8);
    boxBlurAlpha(mask, boxRadius(blur));
}

void Shadow::paint(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QColor &color,
                   qreal blur, QPointF offset)
{
    if (shape.isEmpty() || color.alpha() == 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pix = silhouette(shape.size(), cornerRadius, color, blur, dpr);
    const qreal margin = reach(blur);
    painter.drawPixmap(shape.topLeft() + offset - QPointF(margin, margin), pix);
}
