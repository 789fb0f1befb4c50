#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Remote people pictures, fetched once per address and kept: in memory for this run and in an
// HTTP disk cache between runs. Only https addresses are fetched, and redirects are followed
// only to https, with a network manager of our own, so no account credential ever travels
// with a picture request. A failed address is not tried again during the run.
class AvatarCache : public QObject
{
    Q_OBJECT
public:
    static AvatarCache &shared();
    // A cache over the given network manager (tests point it at a loopback server); a manager
    // without a parent becomes the cache's own.
    explicit AvatarCache(QNetworkAccessManager *network, QObject *parent = nullptr);

    // Whether `address` is a picture address this cache would fetch.
    [[nodiscard]] static bool fetchable(const QUrl &address);
    // The picture when it has arrived, else a null image.
    [[nodiscard]] QImage picture(const QUrl &address) const;
    [[nodiscard]] bool hasFailed(const QUrl &address) const;
    // Starts a fetch unless the picture is here, under way or failed before.
    void request(const QUrl &address);

    static constexpr qint64 maximumBytes = 4 * 1024 * 1024;
    static constexpr int maximumSide = 512;

Q_SIGNALS:
    void arrived(const QUrl &address);
    void failed(const QUrl &address);

private:
    AvatarCache();
    void finished(QNetworkReply *reply, const QUrl &address);

    QNetworkAccessManager *m_network;
    QCache<QUrl, QImage> m_pictures;
    QSet<QUrl> m_pending;
    QSet<QUrl> m_failed;
};
