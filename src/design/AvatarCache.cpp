/*
 * Fetches pictures by address and keeps the decoded results in memory. request() starts a download
 * unless the address is unsuitable, held, pending or failed; finished() decodes the reply, then
 * either stores the picture and emits arrived(), or records the failure and emits failed().
 * Callers try picture() first and wait for the signal on a miss.
 */
#include "AvatarCache.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

namespace {

constexpr int kMemoryCost = 32 * 1024 * 1024; // bytes of decoded pictures
constexpr int kTransferTimeoutMs = 15000;
constexpr qint64 kDiskCacheBytes = 32 * 1024 * 1024;

} // namespace

AvatarCache &AvatarCache::shared()
{
    static AvatarCache cache;
    return cache;
}

AvatarCache::AvatarCache()
    : AvatarCache(nullptr)
{
    // The delegated constructor has already made the manager, which takes ownership of the disk
    // cache.
    auto *disk = new QNetworkDiskCache(m_network);
    disk->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                            + QStringLiteral("/avatars"));
    disk->setMaximumCacheSize(kDiskCacheBytes);
    m_network->setCache(disk);
}

AvatarCache::AvatarCache(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network ? network : new QNetworkAccessManager(this))
    , m_pictures(kMemoryCost)
{
    if (!m_network->parent())
        m_network->setParent(this);
    // Pictures come over https only: a redirect down to http is never followed.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

bool AvatarCache::fetchable(const QUrl &address)
{
    // An address from a record: over plain http the picture could be swapped on the way, and
    // the request would tell anyone listening whom the user is looking at.
    return address.isValid() && !address.host().isEmpty()
        && address.scheme().toLower() == QLatin1String("https");
}

QImage AvatarCache::picture(const QUrl &address) const
{
    // Hands out a copy, which shares its pixels, because a later insert may evict and delete the
    // cached object.
    if (const QImage *hit = m_pictures.object(address))
        return *hit;
    return {};
}

bool AvatarCache::hasFailed(const QUrl &address) const
{
    return m_failed.contains(address);
}

void AvatarCache::request(const QUrl &address)
{
    if (!fetchable(address) || m_pictures.contains(address) || m_pending.contains(address)
        || m_failed.contains(address))
        return;
    QNetworkRequest request(address);
    request.setTransferTimeout(kTransferTimeoutMs);
    // PreferCache accepts a disk copy even when it is stale, which saves a request.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setRawHeader("Accept", "image/*");
    QNetworkReply *reply = m_network->get(request);
    // Stays set until finished(), so several avatars asking for one address share a single
    // download.
    m_pending.insert(address);
    // A picture larger than any avatar needs is cut off before it fills memory.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The total is -1 when the server gives no length, so the received count is tested too.
        // Aborting ends in finished() with an error, which marks the address as failed.
        if (received > maximumBytes || total > maximumBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, address] { finished(reply, address); });
}

void AvatarCache::finished(QNetworkReply *reply, const QUrl &address)
{
    reply->deleteLater();
    m_pending.remove(address);
    // After redirects the reply's url is the final address, while the result is still filed under
    // the one requested.
    const bool redirectedSafely = fetchable(reply->url());
    QImage image;
    if (reply->error() == QNetworkReply::NoError && redirectedSafely) {
        const QByteArray bytes = reply->readAll();
        if (bytes.size() <= maximumBytes) {
            QBuffer buffer;
            buffer.setData(bytes);
            QImageReader reader(&buffer);
            reader.setAutoTransform(true);
            // Scaling is set before read(), so a large picture is reduced while loading: 2000 by
            // 1000 becomes 512 by 256.
            const QSize size = reader.size();
            if (size.isValid() && qMax(size.width(), size.height()) > maximumSide)
                reader.setScaledSize(size.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio));
            image = reader.read();
        }
    }
    if (image.isNull()) {
        m_failed.insert(address);
        Q_EMIT failed(address);
        return;
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The cache owns the new image. QCache deletes at once an item that costs more than the whole
    // limit, hence the cap. A 512 by 512 picture costs 1 MiB, so 32 of them fit.
    m_pictures.insert(address, new QImage(image),
                      int(qMin<qsizetype>(image.sizeInBytes(), kMemoryCost)));
    // Sent after the insert, so a listener's call to picture() finds the image.
    Q_EMIT arrived(address);
}
