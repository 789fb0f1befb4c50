/*
 * Shared drawing helpers for the scenes, built round two caches that make repeated frames cheap:
 * shaped text layouts and rendered avatars. Text goes from drawLine through textLine, which brings
 * it to one line that fits, to drawShaped, which finds or builds the layout and paints it; wrapped
 * text enters at drawShaped directly. Layouts stay until forgetShapedTexts is called or the store
 * fills up, while avatars are dropped by their own cache when it is full.
 */
#include "ScenePaint.h"

#include "Avatar.h"
#include "Icons.h"
#include "Paint.h"
#include "Surfaces.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// A text laid out and shaped once, for as long as some scene lives (no font outlives the app).
struct ShapedText
{
    struct Key
    {
        QFont font;
        QString text;
        qreal width; // for wrapped text
        int dpi;
        bool operator==(const Key &other) const
        {
            return width == other.width && dpi == other.dpi && text == other.text
                && font == other.font;
        }
    };
    Key key;
    // A QTextLayout can be neither copied nor moved, so it is held by pointer to let the vector
    // move its entries.
    std::unique_ptr<QTextLayout> layout;
    qreal width = 0;
    qreal height = 0;
};

std::vector<ShapedText> &shapedTexts()
{
    static std::vector<ShapedText> known;
    return known;
}

// A person's picture drawn by the kit's own avatar, kept once made.
QPixmap avatar(const TourScene::Person &person, qreal size, qreal dpr)
{
    static QCache<QString, QPixmap> cache(32);
    // The key leaves out the name, so two people with the same picture text, size and pixel ratio
    // share one pixmap.
    const QString key = person.picture + QLatin1Char(' ') + QString::number(size) + QLatin1Char('@')
        + QString::number(dpr);
    if (QPixmap *hit = cache.object(key))
        return *hit;
    Avatar widget(person.name, std::nullopt, person.picture, size);
    widget.resize(widget.sizeHint());
    // The pixmap is made in device pixels and then told its ratio, so it still draws at the
    // widget's logical size: 26 wide at ratio 2 is 52 pixels.
    auto *pixmap = new QPixmap(widget.size() * dpr);
    pixmap->setDevicePixelRatio(dpr);
    // A new pixmap's content is undefined, so it is cleared first. Rendering without the window
    // background then leaves what surrounds the avatar transparent.
    pixmap->fill(Qt::transparent);
    widget.render(pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    cache.insert(key, pixmap);
    // The cache owns the pixmap and may delete it at a later insert, so callers get a copy, which
    // is cheap because QPixmap shares its data.
    return *pixmap;
}

} // namespace

namespace ScenePaint {

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

void fillCapsule(QPainter &painter, const QRectF &shape, const QColor &color)
{
    // Half the shorter side is the largest radius that fits, so a bar 4 wide and 6 high gets 2
    // instead of 3.
    Paint::fillRounded(painter, shape, std::min(shape.width(), shape.height()) / 2, color);
}

void drawCard(QPainter &painter, const QRectF &shape, qreal radius)
{
    SurfaceFrame::paintGround(painter, SurfaceFrame::Kind::Card, shape, radius);
    SurfaceFrame::paintBorder(painter, SurfaceFrame::Kind::Card, shape, radius);
}

// Text drawn as QPainter::drawText(box, flags, text) draws it, from layouts shaped once: the
// scenes draw the same few texts on every frame, and shaping them anew was most of a frame's
// cost. Left or centred, one line or wrapped at words: what the scenes use.
void drawShaped(QPainter &painter, const QRectF &box, const QFont &font, const QColor &color,
                const QString &text, int flags)
{
    if (text.isEmpty())
        return;
    const bool wrap = flags & Qt::TextWordWrap;
    QPaintDevice *device = painter.device();
    const QFont deviceFont(font, device);
    std::vector<ShapedText> &known = shapedTexts();
    // An unwrapped text has the same layout in a box of any width, so its key holds 0 and one
    // entry serves them all. A wrapped one is shaped again for each width.
    const ShapedText::Key key{deviceFont, text, wrap ? box.width() : 0,
                              device ? device->logicalDpiY() : 0};
    auto found = std::find_if(known.begin(), known.end(),
                              [&](const ShapedText &shaped) { return shaped.key == key; });
    if (found == known.end()) {
        // The scenes hold a few dozen texts; a bound keeps a stray caller from growing it.
        if (known.size() >= 256)
            known.clear();
        ShapedText shaped{key, std::make_unique<QTextLayout>(text, deviceFont, device)};
        QTextLayout &layout = *shaped.layout;
        // Keeps the shaped glyphs after endLayout; without it each draw would have to shape the
        // text again.
        layout.setCacheEnabled(true);
        QTextOption option;
        option.setTextDirection(painter.layoutDirection());
        option.setAlignment(Qt::AlignLeft);
        if (!wrap)
            option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        const qreal leading = QFontMetricsF(deviceFont).leading();
        const qreal lineWidth = wrap ? std::max<qreal>(0, box.width()) : 0x01000000;
        // Starting at minus one leading cancels the one added before the first line, so leading
        // ends up only between lines.
        qreal height = -leading;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            height += leading;
            // Lines on whole pixels, measured unrounded (QTextLine::height() rounds up).
            height = std::ceil(height);
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent();
            shaped.width = std::max(shaped.width, line.naturalTextWidth());
        }
        layout.endLayout();
        shaped.height = height;
        known.push_back(std::move(shaped));
        // push_back may have moved the vector's storage, which makes the old iterator invalid.
        found = known.end() - 1;
    }

    qreal yoff = 0;
    if (flags & Qt::AlignBottom) {
        yoff = box.height() - found->height;
    } else if (flags & Qt::AlignVCenter) {
        yoff = (box.height() - found->height) / 2;
    }
    qreal xoff = 0;
    if (flags & Qt::AlignHCenter)
        xoff = (box.width() - found->width) / 2;
    // Spans the widest line and the full height. The clip is set only if this reaches outside the
    // box.
    const QRectF bounds(box.x() + xoff, box.y() + yoff, found->width, found->height);
    painter.save();
    painter.setPen(color);
    if (!box.contains(bounds))
        painter.setClipRect(box, Qt::IntersectClip);
    const QTextLayout &layout = *found->layout;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Each line is centred by its own advance, not by the widest line's.
        const qreal lineX
            = flags & Qt::AlignHCenter ? (box.width() - line.horizontalAdvance()) / 2 : 0;
        line.draw(&painter, QPointF(box.x() + lineX, box.y() + yoff));
    }
    painter.restore();
}

void textLine(QPainter &painter, const QRectF &box, const QFont &font, const QColor &color,
              const QString &text, Qt::Alignment alignment)
{
    if (text.isEmpty() || box.width() <= 0)
        return;
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Half a pixel of tolerance keeps rounding from cutting a text that fits: in a box 100 wide,
    // 100.4 stays whole and 100.6 is elided.
    if (Paint::textWidth(font, line) > box.width() + 0.5)
        line = QFontMetricsF(font).elidedText(line, Qt::ElideRight, box.width() + 0.5);
    drawShaped(painter, box, font, color, line, int(alignment) | Qt::TextSingleLine);
}

QRectF drawLine(QPainter &painter, QPointF topLeft, const QFont &font, const QColor &color,
                const QString &text, qreal opacity)
{
    const QRectF box(topLeft, QSizeF(Paint::textWidth(font, text) + 1, Paint::lineHeight(font)));
    // The box is returned for an invisible text too, so callers can place what follows it.
    if (opacity <= 0)
        return box;
    painter.save();
    // Multiplied with the painter's own opacity, so a line inside a fading group fades along with
    // it.
    painter.setOpacity(painter.opacity() * clamp01(opacity));
    textLine(painter, box, font, color, text);
    painter.restore();
    return box;
}

void drawAvatar(QPainter &painter, const TourScene::Person &person, QPointF topLeft, qreal size)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(topLeft, avatar(person, size, dpr));
}

void drawSymbol(QPainter &painter, QPointF centre, const QString &symbol, qreal size,
                const QColor &color)
{
    const qreal extent = Icons::extent(size);
    Icons::draw(painter, QRectF(centre - QPointF(extent, extent) / 2, QSizeF(extent, extent)),
                symbol, size, color);
}

void forgetShapedTexts()
{
    // Must not run during a draw, which still uses an entry of the store. Texts drawn afterwards
    // are simply shaped anew.
    shapedTexts().clear();
}

} // namespace ScenePaint
