/*
 * Shows a person as a round picture, or as initials while there is none. A changed address, sample
 * key or cache goes through refresh(), which drops the held picture and looks again: in the
 * resources if a sample key is set, else in the cache, which is asked to fetch on a miss. The
 * cache's signal later brings control to pictureArrived(), which takes the picture and starts the
 * fade. paintEvent() passes the current state to the static paint(), which keeps no state of its
 * own.
 */
#include "Avatar.h"

#include "Accessibility.h"
#include "Animation.h"
#include "AvatarCache.h"
#include "InitialsDisc.h"
#include "Text.h"
#include "Theme.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr qreal kInitialsScale = 0.38;
constexpr qreal kRingWidth = 0.5;
constexpr qreal kRingOpacity = 0.06;
constexpr int kRevealMs = 200;
// Tried in order, so a key with both a .png and a .jpg file gets the .png.
const char *const kDemoExtensions[] = {"", ".png", ".jpg", ".jpeg", ".webp"};

} // namespace

Avatar::Avatar(QWidget *parent)
    : Avatar(QString(), std::nullopt, std::nullopt, 32, parent)
{ }

Avatar::Avatar(const QString &name, std::optional<QString> url, std::optional<QString> demo,
               qreal size, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_url(std::move(url))
    , m_demo(std::move(demo))
    , m_size(size)
    , m_reveal(new Animation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_reveal->setDuration(kRevealMs);
    m_reveal->setEasing(QEasingCurve::OutCubic);
    m_reveal->reset(1);
    connect(m_reveal, &Animation::valueChanged, this, [this] { update(); });
    // Also loads the first picture, through refresh(). It has to follow the creation of m_reveal,
    // which refresh() resets.
    setCache(&AvatarCache::shared());
    // The person's name stands beside every avatar; a reader passes the picture over.
    Accessibility::describe(this, {.role = QAccessible::Graphic, .hidden = true});
}

void Avatar::setCache(AvatarCache *cache)
{
    if (cache == m_cache)
        return;
    // A cache that has been destroyed reads as null here, since m_cache is a QPointer.
    if (m_cache)
        disconnect(m_cache, nullptr, this, nullptr);
    m_cache = cache;
    if (m_cache)
        connect(m_cache, &AvatarCache::arrived, this, &Avatar::pictureArrived);
    refresh();
}

void Avatar::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    // The name only feeds the initials, so the picture needs no new lookup.
    update();
}

void Avatar::setUrl(std::optional<QString> url)
{
    if (url == m_url)
        return;
    m_url = std::move(url);
    refresh();
}

void Avatar::setDemo(std::optional<QString> demo)
{
    if (demo == m_demo)
        return;
    m_demo = std::move(demo);
    refresh();
}

void Avatar::setDiameter(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    updateGeometry();
    update();
}

QString Avatar::demoResource(const QString &demo)
{
    if (demo.isEmpty())
        return {};
    for (const char *extension : kDemoExtensions) {
        const QString path = QStringLiteral(":/") + demo + QLatin1String(extension);
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QUrl Avatar::remoteAddress() const
{
    // Strict parsing makes a malformed address invalid instead of repairing it, and fetchable()
    // then turns it down.
    if (!m_url || Text::isBlank(*m_url))
        return {};
    return QUrl(*m_url, QUrl::StrictMode);
}

Avatar::Content Avatar::content() const
{
    if (m_demo && !m_picture.isNull())
        return Content::Demo;
    if (!m_demo && !m_picture.isNull())
        return Content::Remote;
    return Content::Initials;
}

bool Avatar::showsPicture() const
{
    return !m_picture.isNull();
}

void Avatar::refresh()
{
    // Kept to tell at the end whether anything visible changed.
    const QImage before = m_picture;
    m_picture = QImage();
    if (m_demo) {
        // A sample picture that is not in the resources shows the initials instead.
        const QString path = demoResource(*m_demo);
        if (!path.isEmpty())
            m_picture = QImage(path);
    } else if (const QUrl address = remoteAddress(); m_cache && AvatarCache::fetchable(address)) {
        // A picture already in memory shows at once. For an address that failed before, request()
        // does nothing and the initials stay.
        m_picture = m_cache->picture(address);
        if (m_picture.isNull())
            m_cache->request(address);
    }
    // Ends a fade begun for the previous picture, so one found here is drawn in full.
    m_reveal->reset(1);
    if (before != m_picture || before.isNull() != m_picture.isNull())
        update();
}

void Avatar::pictureArrived(const QUrl &address)
{
    // The cache announces each arrival to all its listeners, so pictures for other addresses are
    // dropped here, as are late ones once a sample is set.
    if (m_demo || address != remoteAddress() || !m_picture.isNull())
        return;
    m_picture = m_cache->picture(address);
    m_reveal->start(0, 1);
    update();
}

QSize Avatar::sizeHint() const
{
    // Rounded up so a fractional disc is not cut: 32.5 asks for 33 pixels.
    const int side = qCeil(m_size);
    return {side, side};
}

namespace {

void paintInitials(QPainter &painter, const QRectF &disc, const QString &name)
{
    InitialsDisc::paint(painter, disc, Text::initials(name), disc.width() * kInitialsScale);
}

void paintPicture(QPainter &painter, const QRectF &disc, const QImage &picture)
{
    // Fill the circle and cut the overhang rather than letterbox.
    const QSizeF scaled
        = QSizeF(picture.size()).scaled(disc.size(), Qt::KeepAspectRatioByExpanding);
    // A 200 by 100 picture on a disc of 32 scales to 64 by 32, so 16 hangs over on the left and on
    // the right.
    const QRectF target(disc.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}

} // namespace

void Avatar::paint(QPainter &painter, const QRectF &disc, const QString &name,
                   const QImage &picture, qreal reveal)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The initials stay beneath a half-faded picture and are skipped once it is fully shown.
    if (picture.isNull() || reveal < 1)
        paintInitials(painter, disc, name);
    if (!picture.isNull()) {
        // Only a picture needs the round clip; the initials' disc is round already.
        QPainterPath circle;
        circle.addEllipse(disc);
        painter.save();
        // Intersecting keeps a clip the caller has already set.
        painter.setClipPath(circle, Qt::IntersectClip);
        // Multiplied, so a painter already at 0.5 draws a half-revealed picture at 0.25.
        painter.setOpacity(painter.opacity() * reveal);
        paintPicture(painter, disc, picture);
        painter.restore();
    }
    // A stroke straddles its path, so moving in by half its width keeps the ring within the disc.
    const qreal inset = kRingWidth / 2;
    painter.setPen(QPen(Theme::withOpacity(Qt::white, kRingOpacity), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

void Avatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF disc((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    paint(painter, disc, m_name, m_picture, m_reveal->value());
}
