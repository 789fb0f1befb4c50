/*
 * Builds a card as a button around one content widget, with two springs that drive its look. Both
 * constructors fill the content column and end in build(), which installs the layout that
 * heightForWidth() and sizeHint() read and sets the springs to 0. setOn() and the enter and leave
 * events then send the springs towards 0 or 1, and each value they report repaints the card and
 * emits lookChanged(), so that the owner can fetch currentLook(). The card's own paintEvent()
 * draws just the check mark, because the content widgets paint themselves and the ground is left
 * to the owner.
 */
#include "PlaybookCard.h"

#include "Brand.h"
#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"
#include "Spring.h"
#include "StepChain.h"
#include "SymbolView.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int kPadding = 14;
constexpr int kSpacing = 8;
constexpr qreal kBlankSymbolSize = 18;
constexpr qreal kNameSize = 13.5;
constexpr qreal kDetailSize = 11.5;
constexpr int kDetailLines = 3;
constexpr qreal kChipSize = 10.5;
constexpr qreal kChipPadX = 7;
constexpr qreal kChipPadY = 2;
constexpr qreal kChipFill = 0.10;
constexpr qreal kCheckSize = 13;
constexpr qreal kHoverOutline = 0.18;
constexpr qreal kHoverShadow = 0.06;
constexpr qreal kHoverScale = 1.01;
constexpr double kPickResponse = 0.5;
constexpr double kHoverResponse = 0.15;
constexpr double kDamping = 0.85;

const QString kBlankTitle = QStringLiteral("Blank campaign");
const QString kBlankDetail
    = QStringLiteral("A connection request to start. Add the rest yourself.");

// The situation of a playbook, in the accent on a faint capsule.
class Chip : public QWidget
{
public:
    Chip(const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
    {
        // Fixed both ways, so the layout keeps the chip at sizeHint() and the capsule stays tight
        // around its text.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(text);
    }

    QSize sizeHint() const override
    {
        // Rounded up to whole pixels so that the text is not squeezed: words 40.3 wide need 40.3 +
        // 2 * 7 = 54.3 and get 55.
        const QFont font = chipFont();
        return {qCeil(Paint::textWidth(font, m_text) + 2 * kChipPadX),
                qCeil(Paint::lineHeight(font) + 2 * kChipPadY)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = rect();
        Paint::fillRounded(painter, shape, shape.height() / 2,
                           Theme::withOpacity(Brand::accent(), kChipFill));
        // The right inset is one less than the padding, which leaves the text a spare pixel: a
        // chip 55 wide gives it 55 - 7 - 6 = 42.
        Paint::textLine(painter, shape.adjusted(kChipPadX, 0, -kChipPadX + 1, 0), chipFont(),
                        Brand::accent(), m_text);
    }

private:
    static QFont chipFont() { return Fonts::system(kChipSize, Fonts::Weight::Semibold); }

    QString m_text;
};

QVBoxLayout *cardColumn(QWidget *content)
{
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    return column;
}

TextView *cardTitle(const QString &text, QWidget *parent)
{
    auto *title = new TextView(
        text, {Fonts::system(kNameSize, Fonts::Weight::Semibold), Theme::text()}, parent);
    title->setObjectName(QStringLiteral("card.name"));
    return title;
}

} // namespace

// m_blank stays true and m_chip stays null on this path. paintEvent() depends on the two going
// together: it leaves on m_blank before it reaches the chip.
PlaybookCard::PlaybookCard(QWidget *parent)
    : QAbstractButton(parent)
    , m_id(blankID)
    , m_onMotion(new Spring(kPickResponse, kDamping, this))
    , m_hoverMotion(new Spring(kHoverResponse, kDamping, this))
{
    auto *content = new QWidget(this);
    QVBoxLayout *column = cardColumn(content);
    column->addWidget(
        new SymbolView(QStringLiteral("square.dashed"), kBlankSymbolSize, Brand::accent(), content),
        0, Qt::AlignLeft);
    column->addWidget(cardTitle(kBlankTitle, content));
    auto *detail = new TextView(
        kBlankDetail, TextStyle::block(Fonts::system(kDetailSize), Theme::text2()), content);
    detail->setObjectName(QStringLiteral("card.detail"));
    column->addWidget(detail);
    column->addStretch(1);
    setAccessibleName(kBlankTitle);
    build(content);
}

PlaybookCard::PlaybookCard(const TemplateLibrary::Playbook &playbook, const QString &situationLabel,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_id(playbook.id)
    , m_situation(situationLabel)
    , m_blank(false)
    , m_onMotion(new Spring(kPickResponse, kDamping, this))
    , m_hoverMotion(new Spring(kHoverResponse, kDamping, this))
{
    auto *content = new QWidget(this);
    QVBoxLayout *column = cardColumn(content);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    m_chip = new Chip(situationLabel, content);
    m_chip->setObjectName(QStringLiteral("card.situation"));
    top->addWidget(m_chip);
    top->addStretch(1);
    column->addLayout(top);
    column->addWidget(cardTitle(playbook.name, content));
    auto *detail = new TextView(
        playbook.detail, TextStyle::block(Fonts::system(kDetailSize), Theme::text2(), kDetailLines),
        content);
    detail->setObjectName(QStringLiteral("card.detail"));
    column->addWidget(detail);
    // The stretch takes up spare height, so the step chain sits at the bottom edge when the card
    // is taller than its content.
    column->addStretch(1);
    auto *chain = new StepChain(playbook.steps, content);
    chain->setObjectName(QStringLiteral("card.chain"));
    column->addWidget(chain, 0, Qt::AlignLeft);
    setAccessibleName(playbook.name);
    setAccessibleDescription(playbook.detail);
    build(content);
}

// Shared end of both constructors. It needs the springs to exist and the content to be filled;
// until it has run, layout() is null and the size methods must not be called.
void PlaybookCard::build(QWidget *content)
{
    // A click does not toggle the button. The chosen state lives in m_on and changes through
    // setOn(), so whoever handles the click decides.
    setCheckable(false);
    setCursor(Qt::ArrowCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag the layout would not ask heightForWidth(), and text that wraps in a narrow
    // card would not make it taller.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Clicks anywhere on the card are the card's.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(content);
    // The springs are set before they are connected, so nothing they signal here reaches update()
    // or lookChanged().
    m_onMotion->jumpTo(0);
    m_hoverMotion->jumpTo(0);
    for (Spring *motion : {m_onMotion, m_hoverMotion}) {
        connect(motion, &Spring::valueChanged, this, [this] {
            update();
            Q_EMIT lookChanged();
        });
    }
}

void PlaybookCard::setOn(bool on)
{
    // Setting the same state again leaves a running animation alone.
    if (on == m_on)
        return;
    m_on = on;
    m_onMotion->animateTo(on ? 1 : 0);
    setAccessibleDescription(on ? QStringLiteral("Chosen") : QString());
}

// Hover is kept apart from m_on, each with its own spring, so a chosen card still reacts to the
// pointer.
void PlaybookCard::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    m_hoverMotion->animateTo(hover ? 1 : 0);
}

// A pure function of the two progress values. Both are first held to 0 to 1, so a spring value
// outside that range cannot push colours, shadow or scale past their end points. Half way into a
// hover (over = 0.5) the shadow is 0.06 * 0.5 = 0.03 and the scale 1 + 0.01 * 0.5 = 1.005.
PlaybookCard::Look PlaybookCard::look(double on, double hover)
{
    const double chosen = qBound(0.0, on, 1.0);
    const double over = qBound(0.0, hover, 1.0);
    Look out;
    out.fill = Theme::blend(Theme::card(), Theme::selected(), chosen);
    // The outline is mixed in two stages: hover first, then the chosen blue over that result. The
    // order lets the chosen colour win over the hover colour as `chosen` nears 1.
    const QColor resting
        = Theme::blend(Theme::lineStrong(), Theme::withOpacity(Qt::white, kHoverOutline), over);
    out.outline = Theme::blend(resting, Theme::blue(), chosen);
    out.shadowOpacity = kHoverShadow * over;
    out.scale = 1 + (kHoverScale - 1) * over;
    return out;
}

PlaybookCard::Look PlaybookCard::currentLook() const
{
    return look(m_onMotion->value(), m_hoverMotion->value());
}

// Takes the layout's height for this width, but not less than the class constant minimumHeight
// (138), which hides QWidget's method of the same name. Content of 120 gives 138, content of 160
// gives 160.
int PlaybookCard::heightForWidth(int width) const
{
    const QLayout *fill = layout();
    const int content
        = fill->hasHeightForWidth() ? fill->heightForWidth(width) : fill->sizeHint().height();
    return qMax(minimumHeight, content);
}

QSize PlaybookCard::sizeHint() const
{
    const int width = layout()->sizeHint().width();
    return {width, heightForWidth(width)};
}

void PlaybookCard::paintEvent(QPaintEvent *)
{
    if (m_blank)
        return;
    // The spring value serves as both opacity and scale, so it is clamped; at 0 there is nothing
    // to draw.
    const double shown = qBound(0.0, m_onMotion->value(), 1.0);
    if (shown <= 0)
        return;
    // The check comes and goes by growing from its centre while it fades.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(shown);
    const qreal extent = Icons::extent(kCheckSize);
    // The mark's right edge lies kPadding inside the card and its middle on the chip's.
    // QRect::center() gives whole pixels, so a chip 17 high reports 8, and the added half makes it
    // 8.5.
    const QPointF centre(width() - kPadding - extent / 2,
                         m_chip->mapTo(this, m_chip->rect().center()).y() + 0.5);
    // Moving to the centre before scaling keeps that point fixed; the other order would scale the
    // offset too and make the mark slide.
    painter.translate(centre);
    painter.scale(shown, shown);
    Icons::draw(painter, QRectF(-extent / 2, -extent / 2, extent, extent),
                QStringLiteral("checkmark.circle.fill"), kCheckSize, Brand::accent());
}

void PlaybookCard::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHover(true);
}

void PlaybookCard::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHover(false);
}
