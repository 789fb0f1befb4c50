/*
 * Paints one conversation per row: avatar, name and time, role, and a last line with campaign,
 * reply mark and unread count. The view asks for a fixed height and then calls paint, which reads
 * the item straight from the model by row number instead of through data(). Since rows repaint
 * often, laid-out lines, relative times and demo pictures are kept in caches that the const paint
 * path fills as it goes. Pictures from the network are requested on the first paint that lacks
 * them, and pictureArrived asks for another.
 */
#include "ConversationRow.h"

#include "Avatar.h"
#include "AvatarCache.h"
#include "Clock.h"
#include "ConversationModel.h"
#include "Dates.h"
#include "Fonts.h"
#include "Hairline.h"
#include "Paint.h"
#include "Text.h"
#include "Theme.h"

#include <QPainter>
#include <QStaticText>
#include <QtMath>

namespace {

constexpr qreal kPadX = 14;
constexpr qreal kPadY = 11;
constexpr qreal kAvatar = 30;
constexpr qreal kSpacing = 10;
constexpr qreal kLineSpacing = 1;
constexpr qreal kCampaignAbove = 2;
constexpr qreal kNameSize = 13;
constexpr qreal kTimeSize = 11.5;
constexpr qreal kRoleSize = 12.5;
constexpr qreal kCampaignSize = 11.5;
// Name, spacer of at least 6 and time, each 8 apart.
constexpr qreal kNameTimeGap = 8 + 6 + 8;
constexpr qreal kCampaignSpacing = 6;
constexpr qreal kDot = 6;
constexpr qreal kBar = 2;
constexpr qsizetype kLinesKept = 4096;

// The fonts are built on the first call and then kept. Built as globals they would be made before
// the application object exists, which Qt's fonts need.
const QFont &nameFont(bool unread)
{
    static const QFont semibold = Fonts::system(kNameSize, Fonts::Weight::Semibold);
    static const QFont medium = Fonts::system(kNameSize, Fonts::Weight::Medium);
    return unread ? semibold : medium;
}

const QFont &timeFont()
{
    static const QFont font = Fonts::system(kTimeSize);
    return font;
}

const QFont &roleFont()
{
    static const QFont font = Fonts::system(kRoleSize);
    return font;
}

const QFont &campaignFont()
{
    static const QFont font = Fonts::system(kCampaignSize);
    return font;
}

} // namespace

ConversationRow::ConversationRow(ConversationModel &model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
    // Passes the shared cache's signal on, so the list can repaint without knowing about the
    // cache.
    connect(&AvatarCache::shared(), &AvatarCache::arrived, this, &ConversationRow::pictureArrived);
}

int ConversationRow::rowHeight()
{
    // The text decides the height unless it is shorter than the avatar. With lines of 16, 15 and
    // 14 the text takes 16 + 1 + 15 + 1 + 2 + 14 = 49, and the row 22 + 49 = 71; it can never be
    // less than 22 + 30 = 52. The value is worked out once and kept.
    static const int height = qCeil(
        2 * kPadY
        + qMax(kAvatar,
               Paint::lineHeight(nameFont(true)) + kLineSpacing + Paint::lineHeight(roleFont())
                   + kLineSpacing + kCampaignAbove + Paint::lineHeight(campaignFont())));
    return height;
}

QString ConversationRow::campaignText(const InboxItem &item)
{
    return item.campaignName.value_or(QStringLiteral("One-off message"));
}

QString ConversationRow::roleText(const InboxItem &item)
{
    return item.role().value_or(item.stateLabel());
}

QString ConversationRow::unreadFigure(const InboxItem &item)
{
    // One unread message shows just the dot; from 2 on the number stands beside it.
    return item.unread >= 2 ? QString::number(item.unread) : QString();
}

QSize ConversationRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight()};
}

QImage ConversationRow::picture(const InboxItem &item) const
{
    if (item.demoAvatar) {
        const auto found = m_demoPictures.constFind(*item.demoAvatar);
        if (found != m_demoPictures.cend())
            return *found;
        // Kept at twice the disc, so a row never decodes or scales a full picture again.
        QImage image;
        const QString path = Avatar::demoResource(*item.demoAvatar);
        // Expanding fills the 60 by 60 square on both sides, so a picture of 200 by 100 becomes
        // 120 by 60.
        if (!path.isEmpty())
            image = QImage(path).scaled(int(2 * kAvatar), int(2 * kAvatar),
                                        Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // An empty image is stored as well, so a demo picture that cannot be found is looked for
        // only once.
        m_demoPictures.insert(*item.demoAvatar, image);
        return image;
    }
    if (!item.avatarUrl || Text::isBlank(*item.avatarUrl))
        return {};
    // Strict parsing makes a malformed address invalid instead of repairing it.
    const QUrl address(*item.avatarUrl, QUrl::StrictMode);
    AvatarCache &cache = AvatarCache::shared();
    if (!AvatarCache::fetchable(address))
        return {};
    // An empty image is returned while the request runs, and the row is painted without a picture
    // until then.
    QImage image = cache.picture(address);
    if (image.isNull())
        cache.request(address);
    return image;
}

QStaticText ConversationRow::line(const QFont &font, const QString &text, qreal width) const
{
    // Rows repaint the same few lines over and over: each is cut and laid out once.
    const int pixels = qMax(0, qFloor(width));
    // The separator keeps neighbouring parts apart: "Ann1" at 20 pixels and "Ann" at 120 would
    // otherwise share a key. Whole pixels let widths such as 120.2 and 120.7 share one entry. Of
    // the font, only weight and point size count, so fonts that differ in something else would
    // wrongly share lines.
    const QString key = text + QChar(0x1F) + QString::number(pixels) + QChar(0x1F)
        + QString::number(font.weight()) + QChar(0x1F) + QString::number(font.pointSizeF());
    if (const auto found = m_lines.constFind(key); found != m_lines.cend())
        return *found;
    // The whole cache is dropped once it is over the limit, and the rows on screen fill it again
    // at their next paint.
    if (m_lines.size() > kLinesKept)
        m_lines.clear();
    QStaticText prepared(QFontMetricsF(font).elidedText(text, Qt::ElideRight, pixels));
    // Names and campaigns come from outside, and plain text keeps any markup in them from being
    // read as formatting.
    prepared.setTextFormat(Qt::PlainText);
    prepared.setPerformanceHint(QStaticText::AggressiveCaching);
    prepared.prepare(QTransform(), font);
    return *m_lines.insert(key, prepared);
}

void ConversationRow::drawLine(QPainter &painter, QPointF baseline, const QFont &font,
                               const QStaticText &text) const
{
    painter.setFont(font);
    // drawStaticText takes the top left corner, not the baseline, so the ascent is taken off.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - QFontMetricsF(font).ascent()),
                           text);
}

QString ConversationRow::timeText(const QString &lastAt) const
{
    const qint64 minute = Clock::shared().now().toSecsSinceEpoch() / 60;
    // The short text can depend on the current time, so the kept ones last only until the minute
    // changes: seconds 60 to 119 share minute 1, and 120 empties the cache.
    if (minute != m_timesMinute) {
        m_times.clear();
        m_timesMinute = minute;
    }
    auto found = m_times.constFind(lastAt);
    if (found == m_times.cend())
        found = m_times.insert(lastAt, Dates::shortText(lastAt));
    return *found;
}

void ConversationRow::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    // The index is used only for its row number in m_model, so the view must show that same model.
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return;
    const InboxItem &item = m_model.item(index.row());
    const bool selected = m_model.isSelected(index.row());
    const bool hover = option.state.testFlag(QStyle::State_MouseOver);
    const bool unread = item.unread > 0;
    const QRectF row = option.rect;

    // The view uses one painter for all rows, so pen, brush and font changes must not leak into
    // the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected)
        painter->fillRect(row, Theme::selected());
    else if (hover)
        painter->fillRect(row, Theme::rowHover());

    Avatar::paint(*painter, QRectF(row.left() + kPadX, row.top() + kPadY, kAvatar, kAvatar),
                  item.name(), picture(item));

    const qreal left = row.left() + kPadX + kAvatar + kSpacing;
    const qreal right = row.right() + 1 - kPadX;
    const qreal width = right - left;
    qreal y = row.top() + kPadY;

    // Name and time, on one baseline.
    const QFont &name = nameFont(unread);
    const QFontMetricsF nameMetrics(name);
    const qreal baseline = y + nameMetrics.ascent();
    const QString time = timeText(item.lastAt);
    const qreal timeWidth = time.isEmpty() ? 0 : Fonts::tabularWidth(timeFont(), time);
    painter->setPen(Theme::text3());
    if (!time.isEmpty())
        Fonts::drawTabular(*painter, QPointF(right - timeWidth, baseline), timeFont(), time);
    painter->setPen(Theme::text());
    drawLine(*painter, QPointF(left, baseline), name,
             line(name, item.name(), width - timeWidth - (time.isEmpty() ? 0 : kNameTimeGap)));
    y += nameMetrics.height() + kLineSpacing;

    // Role, or the state in words.
    const QFontMetricsF roleMetrics(roleFont());
    painter->setPen(unread ? Theme::text() : Theme::text2());
    drawLine(*painter, QPointF(left, y + roleMetrics.ascent()), roleFont(),
             line(roleFont(), roleText(item), width));
    y += roleMetrics.height() + kLineSpacing + kCampaignAbove;

    // Campaign, "· Replied", and the unread figure and dot at the end.
    const QFontMetricsF campaignMetrics(campaignFont());
    const qreal campaignBaseline = y + campaignMetrics.ascent();
    // This edge moves left as things are placed from the right. A single unread message takes 6
    // for the dot and 6 for spacing, 12 in all; a count whose figure is 8 wide takes 6 + 6 + 8 + 6
    // = 26.
    qreal end = right;
    if (unread) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::blue());
        painter->drawEllipse(
            QRectF(end - kDot, y + (campaignMetrics.height() - kDot) / 2, kDot, kDot));
        end -= kDot;
        const QString figure = unreadFigure(item);
        if (!figure.isEmpty()) {
            const qreal figureWidth = Fonts::tabularWidth(campaignFont(), figure);
            end -= kCampaignSpacing + figureWidth;
            painter->setPen(Theme::blue());
            Fonts::drawTabular(*painter, QPointF(end, campaignBaseline), campaignFont(), figure);
        }
        end -= kCampaignSpacing;
    }
    const QStaticText replied = line(campaignFont(), QStringLiteral("· Replied"), width);
    // The reply mark's room is set aside before the campaign is cut, so a long campaign name is
    // shortened rather than pushing the mark into the dot. The mark then follows the campaign's
    // real width, so it moves left after a short name.
    const qreal repliedWidth = item.hasReplied() ? kCampaignSpacing + replied.size().width() : 0;
    painter->setPen(Theme::text3());
    const QStaticText campaign
        = line(campaignFont(), campaignText(item), end - left - repliedWidth);
    drawLine(*painter, QPointF(left, campaignBaseline), campaignFont(), campaign);
    if (item.hasReplied()) {
        painter->setPen(Theme::text2());
        drawLine(*painter,
                 QPointF(left + campaign.size().width() + kCampaignSpacing, campaignBaseline),
                 campaignFont(), replied);
    }

    // The bar takes 2 of the 14 of left padding, so it covers neither avatar nor text.
    if (selected)
        painter->fillRect(QRectF(row.left(), row.top(), kBar, row.height()), Theme::blue());
    Hairline::paint(*painter, QRectF(row.left(), row.bottom(), row.width(), 1));
    painter->restore();
}
