#include "TourScene.h"

#include "Avatar.h"
#include "FlowRow.h"
#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"
#include "StepEdits.h"
#include "Surfaces.h"
#include "Theme.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

void fillCapsule(QPainter &painter, const QRectF &shape, const QColor &color)
{
    Paint::fillRounded(painter, shape, std::min(shape.width(), shape.height()) / 2, color);
}

void drawCard(QPainter &painter, const QRectF &shape, qreal radius)
{
    SurfaceFrame::paintGround(painter, SurfaceFrame::Kind::Card, shape, radius);
    SurfaceFrame::paintBorder(painter, SurfaceFrame::Kind::Card, shape, radius);
}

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
    std::unique_ptr<QTextLayout> layout;
    qreal width = 0;
    qreal height = 0;
};

int liveScenes = 0;

std::vector<ShapedText> &shapedTexts()
{
    static std::vector<ShapedText> known;
    return known;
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
        layout.setCacheEnabled(true);
        QTextOption option;
        option.setTextDirection(painter.layoutDirection());
        option.setAlignment(Qt::AlignLeft);
        if (!wrap)
            option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        const qreal leading = QFontMetricsF(deviceFont).leading();
        const qreal lineWidth = wrap ? std::max<qreal>(0, box.width()) : 0x01000000;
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
    const QRectF bounds(box.x() + xoff, box.y() + yoff, found->width, found->height);
    painter.save();
    painter.setPen(color);
    if (!box.contains(bounds))
        painter.setClipRect(box, Qt::IntersectClip);
    const QTextLayout &layout = *found->layout;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal lineX
            = flags & Qt::AlignHCenter ? (box.width() - line.horizontalAdvance()) / 2 : 0;
        line.draw(&painter, QPointF(box.x() + lineX, box.y() + yoff));
    }
    painter.restore();
}

// As Paint::textLine: one line, cut with an ellipsis when it does not fit `box`.
void textLine(QPainter &painter, const QRectF &box, const QFont &font, const QColor &color,
              const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    if (text.isEmpty() || box.width() <= 0)
        return;
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (Paint::textWidth(font, line) > box.width() + 0.5)
        line = QFontMetricsF(font).elidedText(line, Qt::ElideRight, box.width() + 0.5);
    drawShaped(painter, box, font, color, line, int(alignment) | Qt::TextSingleLine);
}

// One line of text with its box's top-left at `topLeft`; returns the box.
QRectF drawLine(QPainter &painter, QPointF topLeft, const QFont &font, const QColor &color,
                const QString &text, qreal opacity = 1)
{
    const QRectF box(topLeft, QSizeF(Paint::textWidth(font, text) + 1, Paint::lineHeight(font)));
    if (opacity <= 0)
        return box;
    painter.save();
    painter.setOpacity(painter.opacity() * clamp01(opacity));
    textLine(painter, box, font, color, text);
    painter.restore();
    return box;
}

// A person's picture drawn by the kit's own avatar, kept once made.
QPixmap avatar(const TourScene::Person &person, qreal size, qreal dpr)
{
    static QCache<QString, QPixmap> cache(32);
    const QString key = person.picture + QLatin1Char(' ') + QString::number(size) + QLatin1Char('@')
        + QString::number(dpr);
    if (QPixmap *hit = cache.object(key))
        return *hit;
    Avatar widget(person.name, std::nullopt, person.picture, size);
    widget.resize(widget.sizeHint());
    auto *pixmap = new QPixmap(widget.size() * dpr);
    pixmap->setDevicePixelRatio(dpr);
    pixmap->fill(Qt::transparent);
    widget.render(pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    cache.insert(key, pixmap);
    return *pixmap;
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

} // namespace

QString TourScene::Person::firstName() const
{
    return name.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

QColor TourScene::blend(const QColor &from, const QColor &to, double amount)
{
    return Theme::blend(from, to, amount);
}

const TourScene::Person &TourScene::samplePerson()
{
    static const Person person{QStringLiteral("Maya Lindqvist"),
                               QStringLiteral("Head of Growth at Brightlane"),
                               QStringLiteral("Demo/maya")};
    return person;
}

TourScene::TourScene(int count, qint64 periodMs, qint64 startMs)
    : m_loop(count, periodMs, startMs)
{
    ++liveScenes;
}

TourScene::~TourScene()
{
    if (--liveScenes == 0)
        shapedTexts().clear();
}

std::unique_ptr<TourScene> TourScene::forPage(int page, qint64 startMs)
{
    switch (page) {
    case 0:
        return std::make_unique<StepsScene>(startMs);
    case 1:
        return std::make_unique<PeopleScene>(startMs);
    case 2:
        return std::make_unique<ReplyScene>(startMs);
    default:
        return std::make_unique<SafeScene>(startMs);
    }
}

bool TourScene::advance(qint64 nowMs, bool reduceMotion)
{
    const int next = m_loop.frameAt(nowMs, reduceMotion);
    if (next == m_frame)
        return false;
    // The first frame is where the scene begins, not a change to glide to.
    show(next, double(nowMs) / 1000.0, m_frame >= 0 && !reduceMotion);
    m_frame = next;
    return true;
}

bool TourScene::movesAt(double seconds) const
{
    return std::any_of(m_tweens.begin(), m_tweens.end(),
                       [seconds](const Tween *tween) { return tween->movingAt(seconds); });
}

void TourScene::watch(std::initializer_list<Tween *> tweens)
{
    m_tweens.insert(m_tweens.end(), tweens.begin(), tweens.end());
}

void TourScene::glideTo(Tween &tween, double target, double seconds, bool animated)
{
    if (animated)
        tween.animateTo(target, seconds, glide);
    else
        tween.jumpTo(target);
}

void CrossFadedText::change(const QString &text, double seconds, bool animated)
{
    if (text == to)
        return;
    from = to;
    to = text;
    if (!animated) {
        fade.jumpTo(1);
        return;
    }
    fade.jumpTo(0);
    fade.animateTo(1, seconds, TourScene::glide);
}

// -- StepsScene

namespace {

constexpr qreal stepsSpacing = 26;
constexpr qreal personCardWidth = 330;
constexpr qreal personCardPadding = 12;
constexpr qreal personAvatar = 34;
constexpr qreal tileSide = 44;
constexpr qreal tileRadius = 12;
constexpr qreal tileLabelSpacing = 7;
constexpr qreal tileEnlarged = 1.08;
constexpr qreal connectorWidth = 46;
constexpr qreal connectorBelow = 20;
constexpr qreal connectorHeight = 2;

} // namespace

StepsScene::StepsScene(qint64 startMs)
    : TourScene(frames, periodMs, startMs)
{
    watch({&m_done[0], &m_done[1], &m_done[2], &m_done[3], &m_enlarged[0], &m_enlarged[1],
           &m_enlarged[2], &m_enlarged[3], &m_filled[0], &m_filled[1], &m_filled[2],
           &m_status.fade});
}

const QList<StepsScene::Step> &StepsScene::steps()
{
    static const QList<Step> steps{
        {StepType::visit, QStringLiteral("Visit")},
        {StepType::like, QStringLiteral("Like")},
        {StepType::invite, QStringLiteral("Request")},
        {StepType::message, QStringLiteral("Message")},
    };
    return steps;
}

QString StepsScene::statusText(StepType type)
{
    switch (type) {
    case StepType::visit:
        return QStringLiteral("Profile visited");
    case StepType::like:
        return QStringLiteral("Post liked");
    case StepType::invite:
        return QStringLiteral("Request sent");
    case StepType::message:
        return QStringLiteral("Messaged");
    }
    return {};
}

StepsScene::State StepsScene::stateAt(int frame)
{
    const int count = int(steps().size());
    const int step = std::clamp(frame, 0, count);
    State state;
    state.done = step;
    state.enlarged = step - 1;
    state.filledConnectors = std::max(0, step - 1);
    if (step == 0)
        state.status = QStringLiteral("Starting soon");
    else if (step < count)
        state.status = QStringLiteral("%1 · next tomorrow").arg(statusText(steps()[step - 1].type));
    else
        state.status = statusText(steps()[step - 1].type);
    return state;
}

void StepsScene::show(int frame, double seconds, bool animated)
{
    const State state = stateAt(frame);
    for (int i = 0; i < 4; ++i) {
        glideTo(m_done[i], i < state.done ? 1 : 0, seconds, animated);
        glideTo(m_enlarged[i], i == state.enlarged ? 1 : 0, seconds, animated);
    }
    for (int i = 0; i < 3; ++i)
        glideTo(m_filled[i], i < state.filledConnectors ? 1 : 0, seconds, animated);
    m_status.change(state.status, seconds, animated);
}

void StepsScene::paint(QPainter &painter, const QRectF &area, double t)
{
    const QFont nameFont = Fonts::system(13, Fonts::Weight::Semibold);
    const QFont statusFont = Fonts::system(11.5);
    const QFont labelFont = Fonts::system(11.5, Fonts::Weight::Medium);
    const qreal textHeight = Paint::lineHeight(nameFont) + 1 + Paint::lineHeight(statusFont);
    const qreal cardHeight = 2 * personCardPadding + std::max(personAvatar, textHeight);
    const qreal rowHeight = tileSide + tileLabelSpacing + Paint::lineHeight(labelFont);
    const qreal top = area.center().y() - (cardHeight + stepsSpacing + rowHeight) / 2;
    const Person &person = samplePerson();

    // The person card.
    const QRectF card(area.center().x() - personCardWidth / 2, top, personCardWidth, cardHeight);
    drawCard(painter, card, 12);
    const qreal middle = card.center().y();
    drawAvatar(painter, person, QPointF(card.left() + personCardPadding, middle - personAvatar / 2),
               personAvatar);
    const qreal textLeft = card.left() + personCardPadding + personAvatar + 10;
    const qreal textTop = middle - textHeight / 2;
    drawLine(painter, QPointF(textLeft, textTop), nameFont, Theme::text(), person.name);
    const QPointF statusAt(textLeft, textTop + Paint::lineHeight(nameFont) + 1);
    const double fade = clamp01(m_status.fade.valueAt(t));
    drawLine(painter, statusAt, statusFont, Theme::text3(), m_status.from, 1 - fade);
    drawLine(painter, statusAt, statusFont, Theme::text3(), m_status.to, fade);

    // The steps row: nodes as wide as their tile or label, joined by connectors.
    const QList<Step> &all = steps();
    QList<qreal> widths;
    qreal rowWidth = connectorWidth * (all.size() - 1);
    for (const Step &step : all) {
        widths.append(std::max(tileSide, Paint::textWidth(labelFont, step.label)));
        rowWidth += widths.last();
    }
    const qreal rowTop = card.bottom() + stepsSpacing;
    qreal x = area.center().x() - rowWidth / 2;
    for (int i = 0; i < all.size(); ++i) {
        const double done = m_done[i].valueAt(t);
        const QPointF tileCentre(x + widths[i] / 2, rowTop + tileSide / 2);
        const qreal scale = 1 + (tileEnlarged - 1) * m_enlarged[i].valueAt(t);
        painter.save();
        painter.translate(tileCentre);
        painter.scale(scale, scale);
        Paint::fillRounded(painter, QRectF(-tileSide / 2, -tileSide / 2, tileSide, tileSide),
                           tileRadius, blend(Theme::bg4(), Theme::blue(), done));
        drawSymbol(painter, QPointF(0, 0), StepEdits::symbol(all[i].type), 15,
                   blend(Theme::text3(), Qt::white, done));
        painter.restore();
        const qreal labelWidth = Paint::textWidth(labelFont, all[i].label);
        drawLine(painter,
                 QPointF(x + (widths[i] - labelWidth) / 2, rowTop + tileSide + tileLabelSpacing),
                 labelFont, blend(Theme::text3(), Theme::text(), done), all[i].label);
        x += widths[i];
        if (i + 1 == all.size())
            break;
        // Centred in the row with its padding below, which puts it level with the tiles.
        const qreal lineTop = rowTop + (rowHeight - connectorHeight - connectorBelow) / 2;
        fillCapsule(painter, QRectF(x, lineTop, connectorWidth, connectorHeight), Theme::bg4());
        const qreal filled = connectorWidth * clamp01(m_filled[i].valueAt(t));
        if (filled > 0)
            fillCapsule(painter, QRectF(x, lineTop, filled, connectorHeight), Theme::blue());
        x += connectorWidth;
    }
}

// -- PeopleScene

namespace {

constexpr qreal peopleSpacing = 18;
constexpr qreal chipsWidth = 420;
constexpr qreal chipSpacing = 6;
constexpr qreal chipPadding = 10;
constexpr qreal chipHeight = 24;
constexpr qreal listWidth = 330;
constexpr qreal listRadius = 12;
constexpr qreal rowPaddingX = 12;
constexpr qreal rowPaddingY = 7;
constexpr qreal rowAvatar = 26;
constexpr qreal rowDrop = 10;

} // namespace

PeopleScene::PeopleScene(qint64 startMs)
    : TourScene(frames, periodMs, startMs)
    , m_lit(sources().size())
    , m_shown(people().size())
{
    for (Tween &tween : m_lit)
        watch({&tween});
    for (Tween &tween : m_shown)
        watch({&tween});
}

const QStringList &PeopleScene::sources()
{
    static const QStringList sources{
        QStringLiteral("A file"),          QStringLiteral("Links"),
        QStringLiteral("A post"),          QStringLiteral("A search"),
        QStringLiteral("Sales Navigator"), QStringLiteral("Connections"),
        QStringLiteral("Velto leads"),
    };
    return sources;
}

const QList<TourScene::Person> &PeopleScene::people()
{
    static const QList<Person> people{
        {QStringLiteral("Jonas Okafor"), QStringLiteral("VP of Sales at Tallyforge"),
         QStringLiteral("Demo/jonas")},
        {QStringLiteral("Priya Raman"), QStringLiteral("Revenue Operations Lead at Quillstack"),
         QStringLiteral("Demo/priya")},
        {QStringLiteral("Elena Voss"), QStringLiteral("Marketing Director at Harborlight"),
         QStringLiteral("Demo/elena")},
    };
    return people;
}

PeopleScene::State PeopleScene::stateAt(int frame)
{
    const int f = std::max(0, frame);
    return {int(f % sources().size()), std::min<int>(f + 1, people().size())};
}

void PeopleScene::show(int frame, double seconds, bool animated)
{
    const State state = stateAt(frame);
    for (size_t i = 0; i < m_lit.size(); ++i)
        glideTo(m_lit[i], int(i) == state.highlighted ? 1 : 0, seconds, animated);
    for (size_t i = 0; i < m_shown.size(); ++i)
        glideTo(m_shown[i], int(i) < state.rowsShown ? 1 : 0, seconds, animated);
}

void PeopleScene::paint(QPainter &painter, const QRectF &area, double t)
{
    const QFont chipFont = Fonts::system(11.5, Fonts::Weight::Medium);
    const QFont nameFont = Fonts::system(12.5, Fonts::Weight::Medium);
    const QFont titleFont = Fonts::system(11);
    const QStringList &chips = sources();
    QList<QSizeF> sizes;
    for (const QString &chip : chips)
        sizes.append(QSizeF(Paint::textWidth(chipFont, chip) + 2 * chipPadding, chipHeight));
    const FlowRow flow(chipSpacing);
    const qreal chipsHeight = flow.sizeThatFits(sizes, chipsWidth).height();
    const qreal rowHeight = 2 * rowPaddingY
        + std::max(rowAvatar, Paint::lineHeight(nameFont) + Paint::lineHeight(titleFont));
    const QList<Person> &list = people();
    const qreal listHeight = rowHeight * list.size() + (list.size() - 1);
    const qreal top = area.center().y() - (chipsHeight + peopleSpacing + listHeight) / 2;

    const QList<QRectF> places = flow.place(
        sizes, QRectF(area.center().x() - chipsWidth / 2, top, chipsWidth, chipsHeight));
    for (int i = 0; i < chips.size(); ++i) {
        const double lit = m_lit[i].valueAt(t);
        fillCapsule(painter, places[i], blend(Theme::bg4(), Theme::blue(), lit));
        painter.save();
        textLine(painter, places[i], chipFont, blend(Theme::text2(), Qt::white, lit), chips[i],
                 Qt::AlignCenter);
        painter.restore();
    }

    const QRectF card(area.center().x() - listWidth / 2, top + chipsHeight + peopleSpacing,
                      listWidth, listHeight);
    drawCard(painter, card, listRadius);
    for (int i = 0; i < list.size(); ++i) {
        const qreal rowTop = card.top() + i * (rowHeight + 1);
        if (i > 0)
            painter.fillRect(QRectF(card.left(), rowTop - 1, card.width(), 1), Theme::line());
        const double shown = m_shown[i].valueAt(t);
        const double opacity = clamp01(shown);
        if (opacity <= 0)
            continue;
        painter.save();
        painter.setOpacity(opacity);
        painter.translate(0, rowDrop * (1 - shown));
        const qreal middle = rowTop + rowHeight / 2;
        drawAvatar(painter, list[i], QPointF(card.left() + rowPaddingX, middle - rowAvatar / 2),
                   rowAvatar);
        const qreal textLeft = card.left() + rowPaddingX + rowAvatar + 10;
        const qreal textTop
            = middle - (Paint::lineHeight(nameFont) + Paint::lineHeight(titleFont)) / 2;
        const qreal textRight = card.right() - rowPaddingX - Icons::extent(13) - 10;
        textLine(painter,
                 QRectF(textLeft, textTop, textRight - textLeft, Paint::lineHeight(nameFont)),
                 nameFont, Theme::text(), list[i].name);
        textLine(painter,
                 QRectF(textLeft, textTop + Paint::lineHeight(nameFont), textRight - textLeft,
                        Paint::lineHeight(titleFont)),
                 titleFont, Theme::text3(), list[i].title);
        drawSymbol(painter, QPointF(card.right() - rowPaddingX - Icons::extent(13) / 2, middle),
                   QStringLiteral("checkmark.circle.fill"), 13, Theme::green());
        painter.restore();
    }
}

// -- ReplyScene

namespace {

constexpr qreal replyWidth = 380;
constexpr qreal replyPadding = 16;
constexpr qreal replySpacing = 10;
constexpr qreal replyRadius = 14;
constexpr qreal bubbleMaxWidth = 250;
constexpr qreal bubblePaddingX = 12;
constexpr qreal bubblePaddingY = 8;
constexpr qreal bubbleRadius = 14;
constexpr qreal replyAvatar = 24;
constexpr qreal replyRowSpacing = 8;
constexpr qreal dotSide = 5;
constexpr qreal dotSpacing = 4;
constexpr qreal typingPaddingY = 11;
constexpr qreal dimDot = 0.4;
constexpr qreal answerStartScale = 0.9;
constexpr qreal followUpAbove = 6;

QFont bubbleFont()
{
    return Fonts::system(12.5);
}

QSizeF wrappedSize(const QFont &font, const QString &text, qreal width)
{
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, width, 1e4), Qt::TextWordWrap, text)
        .size();
}

qreal typingHeight()
{
    return dotSide + 2 * typingPaddingY;
}

qreal answerHeight()
{
    return Paint::lineHeight(bubbleFont()) + 2 * bubblePaddingY;
}

} // namespace

ReplyScene::ReplyScene(qint64 startMs)
    : TourScene(frames, periodMs, startMs)
{
    watch(
        {&m_typing, &m_answer, &m_bright[0], &m_bright[1], &m_bright[2], &m_stopped, &m_rowHeight});
}

QString ReplyScene::sentText()
{
    return QStringLiteral("Hi ") + samplePerson().firstName()
        + QStringLiteral(", saw your post on onboarding. Worth a quick chat?");
}

QString ReplyScene::replyText()
{
    return QStringLiteral("Sure, send it over. Tuesday works.");
}

QString ReplyScene::stoppedText()
{
    return QStringLiteral("Stopped: ") + samplePerson().firstName() + QStringLiteral(" replied");
}

ReplyScene::State ReplyScene::stateAt(int frame)
{
    const int f = std::max(0, frame);
    State state;
    state.reply = f == 0 ? Reply::none : f < 3 ? Reply::typing : Reply::answer;
    state.brightParity = f % 2;
    state.followUpStruck = f > 3;
    state.stopped = f >= 4;
    return state;
}

void ReplyScene::show(int frame, double seconds, bool animated)
{
    const State state = stateAt(frame);
    glideTo(m_typing, state.reply == Reply::typing ? 1 : 0, seconds, animated);
    glideTo(m_answer, state.reply == Reply::answer ? 1 : 0, seconds, animated);
    for (int d = 0; d < 3; ++d)
        glideTo(m_bright[d], d % 2 == state.brightParity ? 1 : dimDot, seconds, animated);
    glideTo(m_stopped, state.stopped ? 1 : 0, seconds, animated);
    const qreal content = state.reply == Reply::answer ? answerHeight()
        : state.reply == Reply::typing                 ? typingHeight()
                                                       : 0.0;
    glideTo(m_rowHeight, std::max(replyAvatar, content), seconds, animated);
    m_struck = state.followUpStruck;
}

void ReplyScene::paint(QPainter &painter, const QRectF &area, double t)
{
    const QFont font = bubbleFont();
    const QFont lineFont = Fonts::system(11.5);
    const Person &person = samplePerson();
    const QSizeF sent = wrappedSize(font, sentText(), bubbleMaxWidth - 2 * bubblePaddingX);
    const QSizeF sentBubble(sent.width() + 2 * bubblePaddingX, sent.height() + 2 * bubblePaddingY);
    const qreal rowHeight = m_rowHeight.valueAt(t);
    const qreal lineHeight = followUpAbove + Paint::lineHeight(lineFont);
    const qreal height = 2 * replyPadding + sentBubble.height() + replySpacing + rowHeight
        + replySpacing + lineHeight;
    const QRectF card(area.center().x() - replyWidth / 2, area.center().y() - height / 2,
                      replyWidth, height);
    drawCard(painter, card, replyRadius);
    const QRectF content = card.adjusted(replyPadding, replyPadding, -replyPadding, -replyPadding);

    // The message sent, at the trailing edge.
    const QRectF bubble(QPointF(content.right() - sentBubble.width(), content.top()), sentBubble);
    Paint::fillRounded(painter, bubble, bubbleRadius, Theme::blue());
    drawShaped(painter,
               bubble.adjusted(bubblePaddingX, bubblePaddingY, -bubblePaddingX, -bubblePaddingY),
               font, Qt::white, sentText(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop);

    // The reply row, aligned at its bottom.
    const qreal rowBottom = bubble.bottom() + replySpacing + rowHeight;
    drawAvatar(painter, person, QPointF(content.left(), rowBottom - replyAvatar), replyAvatar);
    const qreal bubbleLeft = content.left() + replyAvatar + replyRowSpacing;
    if (const double typing = clamp01(m_typing.valueAt(t)); typing > 0) {
        const qreal width = 3 * dotSide + 2 * dotSpacing + 2 * bubblePaddingX;
        const QRectF dots(bubbleLeft, rowBottom - typingHeight(), width, typingHeight());
        painter.save();
        painter.setOpacity(typing);
        Paint::fillRounded(painter, dots, bubbleRadius, Theme::bg4());
        for (int d = 0; d < 3; ++d) {
            const QRectF dot(dots.left() + bubblePaddingX + d * (dotSide + dotSpacing),
                             dots.top() + typingPaddingY, dotSide, dotSide);
            painter.setOpacity(typing * clamp01(m_bright[d].valueAt(t)));
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::text3());
            painter.drawEllipse(dot);
        }
        painter.restore();
    }
    if (const double answer = m_answer.valueAt(t); answer > 0) {
        const qreal width = Paint::textWidth(font, replyText()) + 1 + 2 * bubblePaddingX;
        const QRectF reply(bubbleLeft, rowBottom - answerHeight(), width, answerHeight());
        // It grows from its bottom-leading corner as it fades in.
        const qreal scale = answerStartScale + (1 - answerStartScale) * answer;
        painter.save();
        painter.setOpacity(clamp01(answer));
        painter.translate(reply.bottomLeft());
        painter.scale(scale, scale);
        painter.translate(-reply.bottomLeft());
        Paint::fillRounded(painter, reply, bubbleRadius, Theme::bg4());
        textLine(painter, reply.adjusted(bubblePaddingX, 0, 0, 0), font, Theme::text(),
                 replyText());
        painter.restore();
    }

    // The follow-up line.
    const qreal lineTop = rowBottom + replySpacing + followUpAbove;
    const qreal lineMiddle = lineTop + Paint::lineHeight(lineFont) / 2;
    drawSymbol(painter, QPointF(content.left() + Icons::extent(11) / 2, lineMiddle),
               QStringLiteral("clock"), 11, Theme::text3());
    QFont followFont = lineFont;
    followFont.setStrikeOut(m_struck);
    const QRectF follow
        = drawLine(painter, QPointF(content.left() + Icons::extent(11) + 8, lineTop), followFont,
                   Theme::text3(), QStringLiteral("Follow-up in 3 days"));
    drawLine(painter, QPointF(follow.right() + 8, lineTop), lineFont, Theme::green(), stoppedText(),
             m_stopped.valueAt(t));
}

// -- SafeScene

namespace {

constexpr qreal safeWidth = 360;
constexpr qreal safeSpacing = 14;
constexpr qreal limitPadding = 14;
constexpr qreal limitSpacing = 10;
constexpr qreal limitRadius = 12;
constexpr qreal barHeight = 6;
constexpr qreal pillHeight = 28;
constexpr qreal hoursPadding = 10;
constexpr qreal statePadding = 12;
constexpr qreal pillInnerSpacing = 6;
constexpr qreal stateTint = 0.12;
constexpr int runningFrames = 7;
constexpr int mostRequests = 6;
constexpr qreal rollDistance = 8;

} // namespace

SafeScene::SafeScene(qint64 startMs)
    : TourScene(frames, periodMs, startMs)
{
    watch({&m_bar, &m_paused, &m_roll});
}

SafeScene::State SafeScene::stateAt(int frame)
{
    const int f = std::max(0, frame);
    return {std::min(f, mostRequests), f >= runningFrames};
}

QString SafeScene::countText(int requests)
{
    return QStringLiteral("%1 of %2").arg(requests).arg(dailyLimit);
}

void SafeScene::show(int frame, double seconds, bool animated)
{
    const State state = stateAt(frame);
    glideTo(m_bar, double(state.requests) / dailyLimit, seconds, animated);
    glideTo(m_paused, state.paused ? 1 : 0, seconds, animated);
    if (state.requests != m_rollTo) {
        m_rollFrom = m_rollTo;
        m_rollTo = state.requests;
        if (animated) {
            m_roll.jumpTo(0);
            m_roll.animateTo(1, seconds, glide);
        } else {
            m_roll.jumpTo(1);
        }
    }
}

void SafeScene::paint(QPainter &painter, const QRectF &area, double t)
{
    const QFont titleFont = Fonts::system(12.5, Fonts::Weight::Medium);
    const QFont countFont = Fonts::system(12.5);
    const QFont noteFont = Fonts::system(11.5);
    const QFont hoursFont = Fonts::system(12);
    const QFont stateFont = Fonts::system(12, Fonts::Weight::Medium);
    const qreal titleHeight = Paint::lineHeight(titleFont);
    const qreal noteHeight = Paint::lineHeight(noteFont);
    const qreal cardHeight
        = 2 * limitPadding + titleHeight + limitSpacing + barHeight + limitSpacing + noteHeight;
    const qreal top = area.center().y() - (cardHeight + safeSpacing + pillHeight) / 2;
    const QRectF card(area.center().x() - safeWidth / 2, top, safeWidth, cardHeight);
    drawCard(painter, card, limitRadius);
    const QRectF content = card.adjusted(limitPadding, limitPadding, -limitPadding, -limitPadding);

    // The title and the count, whose number rolls up to its new value.
    drawLine(painter, content.topLeft(), titleFont, Theme::text(),
             QStringLiteral("Connection requests today"));
    const QString rest = QStringLiteral(" of %1").arg(dailyLimit);
    const qreal restWidth = Fonts::tabularWidth(countFont, rest);
    const qreal baseline = Paint::centredBaseline(countFont, content.top(), titleHeight);
    painter.save();
    painter.setPen(Theme::text2());
    Fonts::drawTabular(painter, QPointF(content.right() - restWidth, baseline), countFont, rest);
    const double roll = clamp01(m_roll.valueAt(t));
    const auto number = [&](int value, qreal lift, qreal opacity) {
        if (opacity <= 0)
            return;
        const QString digits = QString::number(value);
        const qreal width = Fonts::tabularWidth(countFont, digits);
        painter.setOpacity(opacity);
        Fonts::drawTabular(painter, QPointF(content.right() - restWidth - width, baseline - lift),
                           countFont, digits);
    };
    painter.setClipRect(QRectF(content.left(), content.top(), content.width(), titleHeight));
    number(m_rollFrom, rollDistance * roll, 1 - roll);
    number(m_rollTo, -rollDistance * (1 - roll), roll);
    painter.restore();

    // The limit bar.
    const QRectF bar(content.left(), content.top() + titleHeight + limitSpacing, content.width(),
                     barHeight);
    fillCapsule(painter, bar, Theme::bg4());
    const qreal filled = bar.width() * std::max(0.0, m_bar.valueAt(t));
    if (filled > 0)
        fillCapsule(painter, QRectF(bar.topLeft(), QSizeF(filled, barHeight)), Theme::blue());

    const qreal noteTop = bar.bottom() + limitSpacing;
    drawSymbol(painter, QPointF(content.left() + Icons::extent(11) / 2, noteTop + noteHeight / 2),
               QStringLiteral("tortoise"), 11, Theme::text3());
    drawLine(painter, QPointF(content.left() + Icons::extent(11) + pillInnerSpacing, noteTop),
             noteFont, Theme::text3(), QStringLiteral("First week: 8 a day, then up to 25"));

    // The sending hours and the campaign's state.
    const qreal pillTop = card.bottom() + safeSpacing;
    const QString hours = QStringLiteral("Mon–Fri, 9:00–17:00");
    const qreal hoursWidth = 2 * hoursPadding + Icons::extent(11) + pillInnerSpacing
        + Paint::textWidth(hoursFont, hours) + 1;
    const QRectF hoursPill(card.left(), pillTop, hoursWidth, pillHeight);
    fillCapsule(painter, hoursPill, Theme::bg4());
    drawSymbol(
        painter,
        QPointF(hoursPill.left() + hoursPadding + Icons::extent(11) / 2, hoursPill.center().y()),
        QStringLiteral("clock"), 11, Theme::text2());
    textLine(painter,
             QRectF(hoursPill.left() + hoursPadding + Icons::extent(11) + pillInnerSpacing, pillTop,
                    Paint::textWidth(hoursFont, hours) + 1, pillHeight),
             hoursFont, Theme::text2(), hours);

    const double paused = clamp01(m_paused.valueAt(t));
    const QColor tint = blend(Theme::green(), Theme::orange(), paused);
    const auto stateWidth = [&](const QString &label) {
        return 2 * statePadding + Icons::extent(10) + pillInnerSpacing
            + Paint::textWidth(stateFont, label) + 1;
    };
    const QString running = QStringLiteral("Running");
    const QString pausedLabel = QStringLiteral("Paused");
    const qreal width
        = stateWidth(running) + (stateWidth(pausedLabel) - stateWidth(running)) * paused;
    const QRectF statePill(card.right() - width, pillTop, width, pillHeight);
    fillCapsule(painter, statePill, Theme::withOpacity(tint, stateTint));
    const auto stateContent = [&](const QString &symbol, const QString &label, qreal opacity) {
        if (opacity <= 0)
            return;
        painter.save();
        painter.setOpacity(opacity);
        const qreal left = statePill.left() + statePadding;
        drawSymbol(painter, QPointF(left + Icons::extent(10) / 2, statePill.center().y()), symbol,
                   10, tint);
        textLine(painter,
                 QRectF(left + Icons::extent(10) + pillInnerSpacing, pillTop,
                        Paint::textWidth(stateFont, label) + 1, pillHeight),
                 stateFont, tint, label);
        painter.restore();
    };
    stateContent(QStringLiteral("pause.fill"), running, 1 - paused);
    stateContent(QStringLiteral("play.fill"), pausedLabel, paused);
}
