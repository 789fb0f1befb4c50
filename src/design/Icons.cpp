#include "Icons.h"

#include "CampaignSteps.h"

#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QtMath>

#include <algorithm>

namespace {

const QString fontResource = QStringLiteral(":/velto/fonts/MaterialIcons-Regular.ttf");

// Material glyphs fill about five sixths of their em square; this scale makes a symbol of a
// given size read as large as text of that size beside it.
constexpr qreal emPerPoint = 1.2;

struct Symbol
{
    const char *name;
    char16_t glyph;
    // The font has no filled-disc form of this sign: it is drawn cut out of a solid disc.
    bool onDisc = false;
};

// The disc of an on-disc symbol, as a share of its square, and its sign within the disc.
constexpr qreal discShare = 0.84;
constexpr qreal signShare = 0.5;

// Name → glyph of the Material Icons font (its own name in the comment).
constexpr Symbol table[] = {
    {"arrow.clockwise", 0xe5d5}, // refresh
    {"arrow.down.circle.fill", 0xf000}, // download_for_offline: the filled circle
    {"arrow.down.doc", 0xf090}, // download
    {"arrow.right", 0xe5c8}, // arrow_forward
    {"arrow.triangle.2.circlepath", 0xe627}, // sync
    {"arrow.up", 0xe5d8}, // arrow_upward
    {"arrow.up.right", 0xf1e1}, // north_east
    {"bell", 0xe7f5}, // notifications_none
    {"bell.badge.fill", 0xe7f7}, // notifications_active
    {"bell.slash", 0xe7f6}, // notifications_off
    {"bubble.left", 0xe0cb}, // chat_bubble_outline
    {"bubble.left.and.bubble.right", 0xe0bf}, // forum
    {"bubble.left.fill", 0xe0ca}, // chat_bubble
    {"chart.bar.xaxis.ascending", 0xe26b}, // bar_chart
    {"checkmark", 0xe5ca}, // check
    {"checkmark.circle.fill", 0xe86c}, // check_circle
    {"chevron.down", 0xe5cf}, // expand_more
    {"chevron.right", 0xe5cc}, // chevron_right
    {"circle", 0xe836}, // radio_button_unchecked
    {"clock", 0xe8b5}, // schedule
    {"clock.fill", 0xe924}, // watch_later
    {"curlybraces", 0xead3}, // data_object
    {"doc.on.clipboard", 0xe14f}, // content_paste
    {"doc.on.doc", 0xe14d}, // content_copy
    {"doc.text", 0xef42}, // article
    {"doc.text.fill", 0xe873}, // description
    {"dot.radiowaves.left.and.right", 0xe51e}, // sensors
    {"ellipsis", 0xe5d3}, // more_horiz
    {"envelope", 0xe0e1}, // mail_outline
    {"envelope.badge", 0xf18a}, // mark_email_unread
    {"envelope.fill", 0xe158}, // mail
    {"exclamationmark.circle", 0xe001}, // error_outline
    {"exclamationmark.circle.fill", 0xe000}, // error
    {"exclamationmark.triangle", 0xf083}, // warning_amber
    {"eye", 0xe8f4}, // visibility
    {"flag", 0xe16e}, // outlined_flag
    {"folder", 0xe2c7}, // folder
    {"gauge.with.dots.needle.33percent", 0xe9e4}, // speed
    {"gearshape", 0xe8b8}, // settings
    {"hand.thumbsup", 0xe9f3}, // thumb_up_off_alt
    {"house", 0xe88a}, // home
    {"info.circle", 0xe88f}, // info_outline
    {"info.circle.fill", 0xe88e}, // info
    {"iphone", 0xe325}, // phone_iphone
    {"link", 0xe157}, // link
    {"list.number", 0xe242}, // format_list_numbered
    {"lock", 0xe899}, // lock_outline
    {"magnifyingglass", 0xe8b6}, // search
    {"paperplane", 0xe163}, // send
    {"paperplane.circle.fill", 0xe163, true}, // send, on a disc
    {"paperplane.fill", 0xe163}, // send
    {"pause", 0xe034}, // pause
    {"pause.circle", 0xe036}, // pause_circle_outline
    {"pause.fill", 0xe034}, // pause
    {"pencil", 0xe3c9}, // edit
    {"person", 0xe7ff}, // person_outline
    {"person.2", 0xe7fc}, // people_outline
    {"person.2.fill", 0xe7fb}, // people
    {"person.badge.plus", 0xea4d}, // person_add_alt
    {"person.crop.square.fill", 0xe851}, // account_box
    {"person.fill", 0xe7fd}, // person
    {"play", 0xe037}, // play_arrow
    {"play.fill", 0xe037}, // play_arrow
    {"plus", 0xe145}, // add
    {"point.3.connected.trianglepath.dotted", 0xe9f4}, // hub
    {"questionmark.circle", 0xe8fd}, // help_outline
    {"questionmark.folder", 0xeb83}, // folder_off
    {"rectangle.portrait.and.arrow.right", 0xe9ba}, // logout
    {"safari", 0xe87a}, // explore
    {"sidebar.right", 0xf114}, // view_sidebar
    {"sparkles", 0xe65f}, // auto_awesome
    {"square.and.arrow.down.on.square", 0xe171}, // save_alt
    {"square.dashed", 0xe3c2}, // crop_free
    {"square.grid.3x3", 0xe3ec}, // grid_on
    {"tablecells", 0xe265}, // table_chart
    {"tray", 0xe156}, // inbox
    {"trash", 0xe92e}, // delete_outline
    {"wifi.exclamationmark", 0xe648}, // wifi_off
    {"xmark", 0xe5cd}, // close
};

const QHash<QString, QString> &glyphs();

// Symbols the font has nothing like, drawn here on a 24-unit square as the font's are.
using Drawing = QPainterPath (*)();

// A tortoise walking right: its shell a dome over a rim, head raised in front, two legs.
QPainterPath tortoise()
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(4, 15);
    path.cubicTo(4, 9.5, 7.6, 6, 12, 6);
    path.cubicTo(16.4, 6, 20, 9.5, 20, 15);
    path.closeSubpath();
    path.addRoundedRect(QRectF(2.5, 14.5, 18.5, 2.2), 1.1, 1.1);
    path.addEllipse(QPointF(21, 12.6), 2.3, 2.1);
    path.addRoundedRect(QRectF(5.8, 15.5, 2.8, 4), 1.2, 1.2);
    path.addRoundedRect(QRectF(15.4, 15.5, 2.8, 4), 1.2, 1.2);
    path.moveTo(2.8, 15);
    path.lineTo(0.8, 17.2);
    path.lineTo(3.2, 16.6);
    path.closeSubpath();
    return path;
}

struct Drawn
{
    const char *name;
    Drawing drawing;
};

constexpr Drawn drawnTable[] = {
    {"tortoise", &tortoise},
};

Drawing drawingOf(const QString &symbol)
{
    for (const Drawn &d : drawnTable)
        if (symbol == QLatin1String(d.name))
            return d.drawing;
    return nullptr;
}

bool onDisc(const QString &symbol)
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const Symbol &s : table)
            if (s.onDisc)
                set.insert(QString::fromLatin1(s.name));
        return set;
    }();
    return names.contains(symbol);
}

const QHash<QString, QString> &glyphs()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const Symbol &s : table)
            m.insert(QString::fromLatin1(s.name), QString(QChar(s.glyph)));
        return m;
    }();
    return map;
}

const QString &iconFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(fontResource);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

} // namespace

QString Icons::glyph(const QString &symbol)
{
    return glyphs().value(symbol);
}

bool Icons::has(const QString &symbol)
{
    return glyphs().contains(symbol) || drawingOf(symbol);
}

QStringList Icons::names()
{
    QStringList all = glyphs().keys();
    for (const Drawn &d : drawnTable)
        all.append(QString::fromLatin1(d.name));
    all.sort();
    return all;
}

void Icons::registerFont()
{
    (void)iconFamily();
}

QFont Icons::font(qreal size)
{
    QFont f(iconFamily());
    // Pixel sizes keep the glyph grid crisp; the em is what the scale gives.
    f.setPixelSize(qMax(1, qRound(size * emPerPoint)));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

qreal Icons::extent(qreal size)
{
    return qMax(1, qRound(size * emPerPoint));
}

void Icons::draw(QPainter &painter, const QRectF &box, const QString &symbol, qreal size,
                 const QColor &color)
{
    if (const Drawing drawing = drawingOf(symbol)) {
        // The font's glyphs fill their em square the same way.
        const qreal side = extent(size);
        constexpr qreal grid = 24;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(box.center() - QPointF(side / 2, side / 2));
        painter.scale(side / grid, side / grid);
        painter.fillPath(drawing(), color);
        painter.restore();
        return;
    }
    const QString g = glyph(symbol);
    if (g.isEmpty())
        return;
    painter.save();
    if (onDisc(symbol)) {
        // The sign is cut out of the disc on a layer of its own, so that what lies under the
        // symbol shows through the cut.
        const qreal side = std::min<qreal>(extent(size), std::min(box.width(), box.height()));
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        QImage layer(QSize(qCeil(side * ratio), qCeil(side * ratio)),
                     QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const qreal disc = side * discShare;
        const QRectF square(0, 0, side, side);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF((side - disc) / 2, (side - disc) / 2, disc, disc));
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.setFont(font(size * signShare));
        p.setPen(Qt::black);
        p.drawText(square, Qt::AlignCenter, g);
        p.end();
        painter.drawImage(QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                          layer);
    } else {
        painter.setFont(font(size));
        painter.setPen(color);
        painter.drawText(box, Qt::AlignCenter, g);
    }
    painter.restore();
}

QPixmap Icons::pixmap(const QString &symbol, qreal size, const QColor &color,
                      qreal devicePixelRatio)
{
    const qreal side = extent(size);
    QPixmap pix(QSize(qCeil(side * devicePixelRatio), qCeil(side * devicePixelRatio)));
    pix.setDevicePixelRatio(devicePixelRatio);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p, QRectF(0, 0, side, side), symbol, size, color);
    return pix;
}

QIcon Icons::icon(const QString &symbol, qreal size, const QColor &color)
{
    QIcon result;
    result.addPixmap(pixmap(symbol, size, color, 1.0));
    result.addPixmap(pixmap(symbol, size, color, 2.0));
    return result;
}

QString Icons::forStep(StepType type)
{
    switch (type) {
    case StepType::visit:
        return QStringLiteral("eye");
    case StepType::like:
        return QStringLiteral("hand.thumbsup");
    case StepType::invite:
        return QStringLiteral("person.badge.plus");
    case StepType::message:
        break;
    }
    return QStringLiteral("bubble.left");
}
