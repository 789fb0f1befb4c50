/*
 * Lays out the name field above a grid of cards and reports what the user does through signals. A
 * click goes through pickCard(), which finds the card's playbook, copies its steps and emits
 * picked(); it marks no card itself, as that takes a setChosen() call. Typing comes out as
 * nameEdited(), while setName() writes into the field without causing that signal. The grid shares
 * the drawing with its cards: it paints what lies under a card, and a card tells it when its look
 * changes.
 */
#include "StartPage.h"

#include "Fonts.h"
#include "Paint.h"
#include "PlaybookCard.h"
#include "RoundedBlock.h"
#include "Shadow.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 18;
constexpr int kNameSpacing = 6;
constexpr qreal kLabelSize = 12;
constexpr qreal kFieldSize = 15;
constexpr int kFieldHeight = 38;
constexpr int kFieldPadding = 12;
constexpr qreal kFieldRadius = 10;
constexpr qreal kFieldFill = 0.04;
constexpr qreal kFieldBorder = 0.10;
constexpr qreal kFieldBorderWidth = 0.5;
constexpr int kCellMinimum = 250;
constexpr int kGap = 12;
constexpr qreal kShadowBlur = 10;
constexpr QPointF kShadowOffset{0, 4};

TextView *label(const QString &text, QWidget *parent)
{
    return new TextView(text, {Fonts::system(kLabelSize, Fonts::Weight::Semibold), Theme::text2()},
                        parent);
}

// The cards in as many columns of at least 250 points as the width holds, rows as tall as their
// tallest card. It paints each card's ground, outline and hover shadow under the card, so a
// hovered card can grow past its cell.
class CardGrid : public QWidget
{
public:
    explicit CardGrid(QWidget *parent)
        : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Lets the enclosing layout ask heightForWidth(), since fewer columns mean more rows.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void add(PlaybookCard *card)
    {
        // The cards are created without a parent; from here the grid owns them.
        card->setParent(this);
        m_cards.append(card);
        // The grid paints the card's ground, so the grid has to repaint when the look changes. The
        // area reaches one gap past the card because the scaled shape and the shadow spill over
        // its geometry.
        connect(card, &PlaybookCard::lookChanged, this,
                [this, card] { update(card->geometry().adjusted(-kGap, -kGap, kGap, kGap)); });
        updateGeometry();
    }

    [[nodiscard]] static int columns(int width)
    {
        // A row of n cards has n - 1 gaps, so one gap is added to the width before dividing. A
        // width of 774 gives 786 / 262 = 3 columns, 773 gives 2, and a width below 250 still gives
        // 1.
        return qMax(1, (width + kGap) / (kCellMinimum + kGap));
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        const QList<QRect> cells = arrange(width);
        // The cells of a row share one height, so the last cell's bottom is the bottom of the
        // grid. QRect::bottom() is top + height - 1, hence the + 1.
        return cells.isEmpty() ? 0 : cells.constLast().bottom() + 1;
    }
    QSize sizeHint() const override
    {
        // Three columns at their minimum width: 3 * 250 + 2 * 12 = 774.
        const int width = 3 * kCellMinimum + 2 * kGap;
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {kCellMinimum, heightForWidth(kCellMinimum)}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QList<QRect> cells = arrange(width());
        for (qsizetype i = 0; i < m_cards.size(); ++i)
            m_cards[i]->setGeometry(cells[i]);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const PlaybookCard *card : m_cards) {
            const PlaybookCard::Look look = card->currentLook();
            const QRectF cell = card->geometry();
            const QSizeF grown = cell.size() * look.scale;
            QRectF shape(QPointF(), grown);
            // Scaling keeps the centre in place: a 250 by 100 cell at scale 1.02 becomes 255 by
            // 102 and spills 2.5 points over the left and right edges.
            shape.moveCenter(cell.center());
            if (look.shadowOpacity > 0)
                Shadow::paint(painter, shape, PlaybookCard::radius,
                              Theme::withOpacity(Qt::black, look.shadowOpacity), kShadowBlur,
                              kShadowOffset);
            Paint::fillRounded(painter, shape, PlaybookCard::radius, look.fill);
            Paint::innerBorder(painter, shape, PlaybookCard::radius, look.outline);
        }
    }

private:
    // Works out the cell rectangles, in card order, for a given width without moving a card.
    // heightForWidth() and resizeEvent() both use it, so the height promised to the layout matches
    // the placement.
    [[nodiscard]] QList<QRect> arrange(int width) const
    {
        QList<QRect> cells;
        const int count = columns(width);
        const qreal cell = (width - (count - 1) * kGap) / qreal(count);
        int top = 0;
        for (qsizetype first = 0; first < m_cards.size(); first += count) {
            const qsizetype last = qMin(first + count, m_cards.size());
            int tallest = 0;
            for (qsizetype i = first; i < last; ++i)
                tallest = qMax(tallest, m_cards[i]->heightForWidth(int(cell)));
            for (qsizetype i = first; i < last; ++i) {
                // Both edges are rounded from the exact position, not the width, so rounding
                // errors don't add up across the row. At width 800 there are 3 columns of 258.67
                // points: they span 0 to 259, 271 to 529 and 541 to 800.
                const int left = qRound((i - first) * (cell + kGap));
                const int right = qRound((i - first) * (cell + kGap) + cell);
                cells.append(QRect(left, top, right - left, tallest));
            }
            top += tallest + kGap;
        }
        return cells;
    }

    QList<PlaybookCard *> m_cards;
};

} // namespace

StartPage::StartPage(QWidget *parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
{
    setObjectName(QStringLiteral("newCampaign.start"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    auto *nameGroup = new QVBoxLayout;
    nameGroup->setSpacing(kNameSpacing);
    nameGroup->addWidget(label(QStringLiteral("Name"), this));
    auto *ground = new RoundedBlock(kFieldRadius, Theme::withOpacity(Theme::text(), kFieldFill),
                                    Theme::withOpacity(Theme::text(), kFieldBorder), this,
                                    kFieldBorderWidth);
    ground->setFixedHeight(kFieldHeight);
    auto *inside = new QHBoxLayout(ground);
    inside->setContentsMargins(kFieldPadding, 0, kFieldPadding, 0);
    m_field->setParent(ground);
    m_field->setObjectName(QStringLiteral("newCampaign.name"));
    m_field->setFrame(false);
    m_field->setFont(Fonts::system(kFieldSize));
    m_field->setPlaceholderText(placeholder);
    QPalette palette = Theme::palette();
    // The field's own background is made transparent in the three colour groups so that the
    // rounded block behind it shows, whether or not the field is enabled or its window active.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, Qt::transparent);
    m_field->setPalette(palette);
    inside->addWidget(m_field);
    nameGroup->addWidget(ground);
    column->addLayout(nameGroup);

    column->addWidget(label(QStringLiteral("Start from"), this));

    auto *grid = new CardGrid(this);
    grid->setObjectName(QStringLiteral("newCampaign.cards"));
    // The blank card goes in first; the order of this list is also the order in the grid.
    m_cards.append(new PlaybookCard);
    const TemplateLibrary &library = TemplateLibrary::shared();
    for (const TemplateLibrary::Playbook &playbook : library.playbooks)
        m_cards.append(new PlaybookCard(playbook, library.situationLabel(playbook.situation)));
    for (PlaybookCard *card : m_cards) {
        grid->add(card);
        const QString id = card->cardID();
        connect(card, &QAbstractButton::clicked, this, [this, id] { pickCard(id); });
    }
    column->addWidget(grid);
    column->addStretch(1);

    // textEdited is emitted for the user's edits but not for setText(), so a name set through
    // setName() does not come back as an edit.
    connect(m_field, &QLineEdit::textEdited, this, &StartPage::nameEdited);
}

CampaignStep StartPage::blankStep()
{
    CampaignStep step;
    step.id = freshStepID();
    step.type = StepType::invite;
    step.waitDays = 0;
    // The note is present but empty, which is not the same as having no note.
    step.note = QString();
    return step;
}

void StartPage::setName(const QString &name)
{
    // QLineEdit::setText() moves the caret to the end, which would disturb typing in the middle of
    // a name if the same text were set again.
    if (m_field->text() != name)
        m_field->setText(name);
}

void StartPage::setChosen(const std::optional<QString> &cardID)
{
    // No id, or an id that matches no card, turns every card off.
    for (PlaybookCard *card : m_cards)
        card->setOn(cardID && card->cardID() == *cardID);
}

// Returns null when no card has this id.
PlaybookCard *StartPage::card(const QString &cardID) const
{
    for (PlaybookCard *card : m_cards) {
        if (card->cardID() == cardID)
            return card;
    }
    return nullptr;
}

void StartPage::pickCard(const QString &cardID)
{
    if (cardID == PlaybookCard::blankID) {
        // The blank campaign suggests no name, so the last argument is empty.
        Q_EMIT picked(cardID, {blankStep()}, std::nullopt);
        return;
    }
    const TemplateLibrary::Playbook *playbook = TemplateLibrary::shared().playbook(cardID);
    // An id the library does not know emits nothing.
    if (!playbook)
        return;
    // The library's own steps never leave it: every pick gets ids of its own.
    QList<CampaignStep> steps;
    steps.reserve(playbook->steps.size());
    for (const CampaignStep &step : playbook->steps)
        steps.append(step.reissued());
    Q_EMIT picked(cardID, steps, playbook->name);
}
