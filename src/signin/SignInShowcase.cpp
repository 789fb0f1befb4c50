/*
 * Builds a panel of three overlapping layers: the sky at the back, the rings, and a column with
 * the brand, the reply cards and the texts in front. The widgets inside the column only reserve
 * room in its layouts; ShowcaseColumn looks up where each one landed and has it painted there into
 * one cached image. setAppeared() sets a spring going for each card, each new spring value marks
 * that image stale, and the next paint draws it again. A place missing from the column's lists
 * takes up room but stays invisible.
 */
#include "SignInShowcase.h"

#include "Avatar.h"
#include "Brand.h"
#include "DemoSource.h"
#include "Fonts.h"
#include "ListeningRings.h"
#include "Paint.h"
#include "SkyMesh.h"
#include "Spring.h"
#include "Surfaces.h"
#include "Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kBrandTop = 54;
constexpr int kBrandSpacing = 10;
constexpr int kMarkSide = 26;
constexpr qreal kBrandSize = 19;
constexpr int kCardSpacing = 10;
constexpr qreal kHeadlineSize = 28;
constexpr qreal kHeadlineTracking = -0.5;
constexpr qreal kDescriptionSize = 14;
constexpr qreal kDescriptionOpacity = 0.85;
constexpr int kDescriptionGap = 10;
constexpr int kBottomMargin = 44;
constexpr qreal kRingsOpacity = 0.55;

// A card: avatar, then the name line over the reply.
constexpr qreal kCardRadius = 16;
constexpr int kCardPadTop = 10;
constexpr int kCardPadBottom = 10;
constexpr int kCardPadLeading = 10;
constexpr int kCardPadTrailing = 16;
constexpr int kAvatarSide = 32;
constexpr int kAvatarGap = 10;
constexpr int kLineGap = 1;
constexpr qreal kCardTextSize = 12.5;
constexpr int kReplyMinimum = 40; // the least room left for the reply before it is cut

// The entrance: from 24 points low, 94 % size and invisible, into place.
constexpr qreal kEntranceDrop = 24;
constexpr qreal kEntranceScale = 0.94;
// Room around a card's place for the spring's overshoot and the antialiased edge.
constexpr int kEntranceSlack = 8;

const QString kHeadline = QStringLiteral("Your LinkedIn orvane,\nright on your computer.");
const QString kDescription = QStringLiteral("Campaigns keep running on Velto while your computer "
                                            "sleeps. Replies land here the moment they arrive.");

QFont titleFont()
{
    return Fonts::system(kCardTextSize, Fonts::Weight::Semibold);
}

QFont replyFont()
{
    return Fonts::system(kCardTextSize);
}

// The places of what the column paints: they take their room in the layout and paint nothing
// on their own.
class MarkPlace : public QWidget
{
public:
    explicit MarkPlace(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kMarkSide, kMarkSide);
    }

    void paint(QPainter &painter, const QRect &box) const
    {
        VeltoMark::fill(painter, box, Qt::white);
    }
};

// A plain text on one line, or wrapped at the width it is given, measured and set as a plain
// label sets it.
constexpr int kTextRoom = 2000;
class TextPlace : public QWidget
{
public:
    TextPlace(const QString &text, const QFont &font, const QColor &color, bool wrap,
              QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_color(color)
        , m_wrap(wrap)
    {
        // Set on the widget, so that measuring and painting read the same font and the text fits
        // the room it asked for.
        setFont(font);
        // The widget paints nothing itself, so this name is what a screen reader has to go by.
        setAccessibleName(text);
        if (wrap) {
            QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            setSizePolicy(policy);
        }
    }

    // Measured 2000 wide, which leaves the headline broken at its own newline only.
    QSize sizeHint() const override { return measure(kTextRoom).size(); }
    // Wrapped text must be free to become narrower than its one-line width; its height then
    // follows from heightForWidth(). Text on one line cannot shrink.
    QSize minimumSizeHint() const override { return m_wrap ? QSize(0, 0) : sizeHint(); }
    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override { return measure(width).height(); }

    void paint(QPainter &painter, const QRect &box) const
    {
        painter.setFont(font());
        painter.setPen(m_color);
        painter.drawText(box, flags(), m_text);
    }

private:
    [[nodiscard]] int flags() const
    {
        return Qt::AlignLeft | Qt::AlignVCenter | (m_wrap ? Qt::TextWordWrap : 0);
    }
    // Measured top-aligned: centring in the box would round the height.
    [[nodiscard]] QRect measure(int width) const
    {
        return fontMetrics().boundingRect(QRect(0, 0, width, kTextRoom),
                                          flags() & ~Qt::AlignVCenter, m_text);
    }

    QString m_text;
    QColor m_color;
    bool m_wrap;
};

} // namespace

// The place of one reply card in the column, and the card's look. The column paints the cards
// itself, so that a card can start below its place without being cut off at its own edges.
class SignInReplyCard : public QWidget
{
public:
    SignInReplyCard(const SignInShowcase::Card &card, QWidget *parent)
        : QWidget(parent)
        , m_card(card)
        , m_avatar(new Avatar(card.name, std::nullopt, card.picture, kAvatarSide, this))
        , m_spring(new Spring(SignInShowcase::cardResponse, SignInShowcase::cardDamping, this))
    {
        // Drawn through paint(), never on its own.
        m_avatar->hide();
        // No layout places the avatar, so it gets its size here, ready for render().
        m_avatar->resize(kAvatarSide, kAvatarSide);
        // The card may shrink below its hint when the column is narrow, but spare width goes to
        // the stretch beside it.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    [[nodiscard]] const SignInShowcase::Card &card() const { return m_card; }
    [[nodiscard]] Spring *spring() const { return m_spring; }

    // As wide as the longer of the two lines. With a text of 214.3 the hint is 68 + 215 = 283.
    QSize sizeHint() const override
    {
        const qreal text = std::max(Paint::textWidth(titleFont(), title()),
                                    Paint::textWidth(replyFont(), m_card.reply));
        return {fixedWidth() + qCeil(text), height()};
    }
    QSize minimumSizeHint() const override { return {fixedWidth() + kReplyMinimum, height()}; }

    // The card at its place `box` (in the painter's coordinates), as far into its entrance as
    // its spring has come.
    void paint(QPainter &painter, const QRectF &box) const
    {
        const qreal progress = m_spring->value();
        // The spring can run past 1, which opacity cannot follow, so only opacity is clamped. At
        // 0.5 the card is half opaque, 12 points low and at 97 % size; at 1.1 it is fully opaque,
        // 2.4 points above its place and at 100.6 %.
        const qreal opacity = std::clamp(progress, 0.0, 1.0);
        if (opacity <= 0)
            return;
        painter.save();
        painter.setOpacity(opacity);
        // Scaling is done about the middle of the left edge, so the card's left side keeps its x
        // while it grows. The calls take effect on the drawing in reverse: anchor to the origin,
        // scale, then back to the anchor plus the remaining drop.
        const QPointF anchor(box.left(), box.center().y());
        const qreal scale = kEntranceScale + (1 - kEntranceScale) * progress;
        painter.translate(anchor + QPointF(0, kEntranceDrop * (1 - progress)));
        painter.scale(scale, scale);
        painter.translate(-anchor);

        SurfaceFrame::paintGround(painter, SurfaceFrame::Kind::Glass, box, kCardRadius);
        SurfaceFrame::paintBorder(painter, SurfaceFrame::Kind::Glass, box, kCardRadius);

        const QRectF content
            = box.adjusted(kCardPadLeading, kCardPadTop, -kCardPadTrailing, -kCardPadBottom);
        const QPointF avatarAt(content.left(), content.center().y() - kAvatarSide / 2.0);
        // With DrawChildren alone the avatar's window background is left out, so no square covers
        // the glass around the picture.
        m_avatar->render(&painter, avatarAt.toPoint(), QRegion(), QWidget::DrawChildren);

        const qreal textLeft = content.left() + kAvatarSide + kAvatarGap;
        const qreal titleHeight = Paint::lineHeight(titleFont());
        const qreal replyHeight = Paint::lineHeight(replyFont());
        const qreal top = content.center().y() - (titleHeight + kLineGap + replyHeight) / 2;
        const qreal textWidth = content.right() - textLeft;
        Paint::textLine(painter, QRectF(textLeft, top, textWidth, titleHeight), titleFont(),
                        Theme::text(), title());
        Paint::textLine(painter,
                        QRectF(textLeft, top + titleHeight + kLineGap, textWidth, replyHeight),
                        replyFont(), Theme::text2(), m_card.reply);
        painter.restore();
    }

private:
    [[nodiscard]] QString title() const { return m_card.name + QStringLiteral(" replied"); }
    [[nodiscard]] static int fixedWidth()
    {
        // 10 + 32 + 10 + 16 = 68, all of the width that is not text. With the 40 kept for the
        // reply, a card can shrink to 108.
        return kCardPadLeading + kAvatarSide + kAvatarGap + kCardPadTrailing;
    }
    // Hides QWidget::height(): inside this class the bare name means the height the card asks for,
    // not the one it currently has.
    [[nodiscard]] static int height()
    {
        const qreal lines
            = Paint::lineHeight(titleFont()) + kLineGap + Paint::lineHeight(replyFont());
        // The taller of avatar and text decides. Text lines of up to 32 together give 10 + 32 + 10
        // = 52.
        return kCardPadTop + qCeil(std::max<qreal>(kAvatarSide, lines)) + kCardPadBottom;
    }

    SignInShowcase::Card m_card;
    Avatar *m_avatar;
    Spring *m_spring;
};

namespace {

// The front column. It paints the brand, the cards and the texts at their places into one image
// and repaints from that image, so the sky and the rings moving behind it cost a copy; the image
// is drawn again only while the cards rise or when the column changes.
class ShowcaseColumn : public QWidget
{
public:
    explicit ShowcaseColumn(QWidget *parent)
        : QWidget(parent)
    { }

    // Filled by the SignInShowcase constructor. Places are painted in the order mark, texts,
    // cards, and the mark may be null.
    MarkPlace *mark = nullptr;
    QList<TextPlace *> texts;
    QList<SignInReplyCard *> cards;

    // Runs for each new value of each spring. It only sets a flag and asks for a repaint, and Qt
    // merges such requests, so three cards moving in one frame cost one redraw.
    void invalidate()
    {
        m_stale = true;
        update();
    }

protected:
    bool event(QEvent *event) override
    {
        // A layout request can move the places while the column keeps its size, which
        // resizeEvent() would not notice. The other events can change how the contents look.
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
            m_stale = true;
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_stale = true;
    }

    void paintEvent(QPaintEvent *event) override
    {
        const qreal ratio = devicePixelRatioF();
        // The image is kept in device pixels: a column of 350 by 880 at a ratio of 1.5 needs 525
        // by 1320. The ratio is compared as well, since it decides the scale that the painter
        // applies to the image.
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (m_stale || m_image.size() != pixels || m_image.devicePixelRatio() != ratio)
            redraw(pixels, ratio);
        QPainter painter(this);
        Paint::blit(painter, event->region() & m_content, m_image);
    }

private:
    void redraw(const QSize &pixels, qreal ratio)
    {
        if (m_image.size() != pixels)
            m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Has to come before the painter is opened on the image, which then works in the widget's
        // coordinates.
        m_image.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels and a reused one the previous frame, over which a
        // half-transparent card would leave traces.
        m_image.fill(Qt::transparent);
        m_stale = false;
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // mapTo() is needed because the mark and the name sit inside the brand row, so their own
        // positions are relative to that row and not to the column.
        const auto box = [this](const QWidget *place) {
            return QRect(place->mapTo(this, QPoint()), place->size());
        };
        // Between the places the image stays clear, and copying clear pixels is no cheaper
        // than copying any other.
        m_content = QRegion();
        if (mark) {
            mark->paint(painter, box(mark));
            m_content += box(mark);
        }
        for (const TextPlace *text : std::as_const(texts)) {
            text->paint(painter, box(text));
            m_content += box(text);
        }
        for (const SignInReplyCard *card : std::as_const(cards)) {
            card->paint(painter, box(card));
            // Covers the whole path of the entrance whatever the progress: 8 around the card, and
            // 24 + 8 = 32 below it. A card outside this region would be drawn into the image but
            // not copied to the screen.
            m_content += box(card).adjusted(-kEntranceSlack, -kEntranceSlack, kEntranceSlack,
                                            qCeil(kEntranceDrop) + kEntranceSlack);
        }
    }

    QImage m_image;
    QRegion m_content; // where the image holds anything
    bool m_stale = true;
};

} // namespace

// Built on the first call and shared afterwards, so the returned reference stays valid.
// samplePeople() must hold at least three entries, as at() does not allow a row past the end.
const QList<SignInShowcase::Card> &SignInShowcase::cards()
{
    static const QList<Card> cards = [] {
        const auto &people = DemoSource::samplePeople();
        auto card = [&](int row, const char *reply, double delay, int inset) {
            const DemoSource::SamplePerson &person = people.at(row);
            return Card{person.name, person.avatar(), QString::fromUtf8(reply), delay, inset};
        };
        // The delays are 0.12 apart, so each card sets off while the one before it may still be
        // moving; the insets stagger the left edges.
        return QList<Card>{
            card(0, "Sure, send it over. I'll read it Tuesday.", 0.25, 0),
            card(1, "Who else at our size is using this?", 0.37, 34),
            card(2, "Not this quarter. Try me again in October?", 0.49, 12),
        };
    }();
    return cards;
}

SignInShowcase::SignInShowcase(QWidget *parent)
    : QWidget(parent)
    , m_sky(new SkyMesh(skySpeed, false, this))
    // The layer's opacity is folded into the colour: the rings never overlap, so they look the
    // same without an offscreen layer redrawn every frame.
    , m_rings(new ListeningRings(Theme::withOpacity(Qt::white, kRingsOpacity), 4, 3.2, this))
{
    auto *column = new ShowcaseColumn(this);
    // Kept as a plain QWidget, since the header cannot name a type from this file's unnamed
    // namespace.
    m_column = column;
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, kBrandTop, 0, kBottomMargin);
    stack->setSpacing(0);

    m_brand = new QWidget(column);
    auto *brandRow = new QHBoxLayout(m_brand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(kBrandSpacing);
    column->mark = new MarkPlace(m_brand);
    brandRow->addWidget(column->mark, 0, Qt::AlignVCenter);
    auto *name
        = new TextPlace(QStringLiteral("Velto"), Fonts::system(kBrandSize, Fonts::Weight::Bold),
                        Qt::white, false, m_brand);
    brandRow->addWidget(name, 0, Qt::AlignVCenter);
    brandRow->addStretch(1);
    column->texts.append(name);
    stack->addWidget(m_brand);
    // This stretch and the one after the cards share the spare height equally, which keeps the
    // cards midway between brand and headline.
    stack->addStretch(1);

    auto *cardStack = new QVBoxLayout;
    cardStack->setSpacing(kCardSpacing);
    for (const Card &card : cards()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        // The inset moves the card's place itself, so the second card starts 34 from the column's
        // left edge.
        row->addSpacing(card.inset);
        auto *view = new SignInReplyCard(card, column);
        // The cards do not paint themselves, so a new spring value has to reach the column to be
        // seen.
        connect(view->spring(), &Spring::valueChanged, column, &ShowcaseColumn::invalidate);
        row->addWidget(view);
        row->addStretch(1);
        cardStack->addLayout(row);
        m_cards.append(view);
        column->cards.append(view);
    }
    stack->addLayout(cardStack);
    stack->addStretch(1);

    QFont headline = Fonts::tracked(kHeadlineSize, kHeadlineTracking, Fonts::Weight::Bold);
    auto *headlineText = new TextPlace(kHeadline, headline, Qt::white, true, column);
    m_headline = headlineText;
    stack->addWidget(headlineText);
    stack->addSpacing(kDescriptionGap);
    auto *description
        = new TextPlace(kDescription, Fonts::system(kDescriptionSize),
                        Theme::withOpacity(Qt::white, kDescriptionOpacity), true, column);
    stack->addWidget(description);
    column->texts.append({headlineText, description});

    // Fixes the order from back to front as sky, rings, column; the column is mostly clear and
    // lets both show through.
    m_rings->stackUnder(m_column);
    m_sky->stackUnder(m_rings);
}

// A repeated value changes nothing, so a running entrance is not started again. Going to true, the
// cards wait for their own delays, such as 0.37 for the second; going to false, they all head back
// at once.
void SignInShowcase::setAppeared(bool appeared)
{
    if (appeared == m_appeared)
        return;
    m_appeared = appeared;
    for (SignInReplyCard *card : std::as_const(m_cards))
        card->spring()->animateTo(appeared ? 1 : 0, appeared ? card->card().delay : 0);
}

double SignInShowcase::entrance(int index) const
{
    // value() gives null for an index out of range, which reads as 0. During the overshoot the
    // result can pass 1.
    return m_cards.value(index) ? m_cards.at(index)->spring()->value() : 0.0;
}

bool SignInShowcase::entranceRunning() const
{
    return std::any_of(m_cards.cbegin(), m_cards.cend(),
                       [](const SignInReplyCard *card) { return card->spring()->isRunning(); });
}

QRect SignInShowcase::cardGeometry(int index) const
{
    const SignInReplyCard *card = m_cards.value(index);
    // An index out of range gives an empty rectangle.
    return card ? QRect(card->mapTo(this, QPoint()), card->size()) : QRect();
}

int SignInShowcase::brandBottom() const
{
    // The y just below the brand row. Like the other geometry queries it reads the current layout,
    // so it means something only once the panel has been laid out.
    return m_brand->mapTo(this, QPoint(0, m_brand->height())).y();
}

int SignInShowcase::headlineTop() const
{
    return m_headline->mapTo(this, QPoint()).y();
}

void SignInShowcase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

// Set by hand because the layers overlap, which a box layout does not do. In a panel of 700 by 880
// the rings get x 90 and y 180 - 40 = 140, and the column gets x 175 and the full height. In a
// panel narrower than 520 the rings' x turns negative and both sides are cut off evenly.
void SignInShowcase::place()
{
    m_sky->setGeometry(rect());
    m_rings->setGeometry((width() - ringsSide) / 2, (height() - ringsSide) / 2 - ringsLift,
                         ringsSide, ringsSide);
    m_column->setGeometry((width() - columnWidth) / 2, 0, columnWidth, height());
}
