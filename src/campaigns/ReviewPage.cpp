/*
 * Lays out the whole page once, in the constructor, from the name, steps and people it is given.
 * message() runs first, in the initialiser list, and its answer is kept in m_shown; the switch
 * then adds exactly one closing block to match. The tiles and the chain above that block appear in
 * all three cases. Later changes to the steps or people do not reach the page, so a new state
 * needs a new page.
 */
#include "ReviewPage.h"

#include "Brand.h"
#include "Fonts.h"
#include "Notice.h"
#include "ProblemList.h"
#include "StepChain.h"
#include "Surfaces.h"
#include "SymbolView.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 18;
constexpr int kTileSpacing = 16;
constexpr int kTileInset = 14;
constexpr int kTileInner = 6;
constexpr qreal kTileRadius = 8;
constexpr qreal kTileTitleSize = 11.5;
constexpr qreal kTileValueSize = 18;
constexpr int kTileValueLines = 2;
constexpr qreal kNoteSize = 13;
constexpr int kReadyInset = 16;
constexpr int kReadySpacing = 12;
constexpr int kReadyTextSpacing = 4;
constexpr qreal kReadySymbolSize = 26;
constexpr qreal kReadyTitleSize = 14;
constexpr qreal kReadyTextSize = 12.5;
constexpr qreal kReadyRadius = 8;

// Made without a parent, as are the tiles: the caller has to put the card in a layout, which gives
// it a parent and so an owner.
QWidget *readyCard()
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(kReadyInset, kReadyInset, kReadyInset, kReadyInset);
    row->setSpacing(kReadySpacing);
    row->addWidget(new SymbolView(QStringLiteral("paperplane.circle.fill"), kReadySymbolSize,
                                  Brand::accent(), content),
                   0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(kReadyTextSpacing);
    words->addWidget(new TextView(
        ReviewPage::readyTitle,
        {Fonts::system(kReadyTitleSize, Fonts::Weight::Semibold), Theme::text()}, content));
    words->addWidget(new TextView(ReviewPage::readyText,
                                  TextStyle::block(Fonts::system(kReadyTextSize), Theme::text2()),
                                  content));
    row->addLayout(words, 1);
    SurfaceFrame *card = veltoCard(content, kReadyRadius);
    card->setObjectName(QStringLiteral("review.ready"));
    return card;
}

} // namespace

ReviewPage::ReviewPage(const QString &name, const QList<CampaignStep> &steps,
                       const PeopleChoice &people, QWidget *parent)
    : QWidget(parent)
    , m_shown(message(steps, people))
{
    setObjectName(QStringLiteral("newCampaign.review"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(kTileSpacing);
    // One row per tile. The title doubles as the end of the tile's object name, giving
    // "review.Campaign", "review.Steps" and "review.People", so rewording a title also renames the
    // widget for whatever looks it up.
    const struct
    {
        QString title, value, symbol;
    } rows[] = {
        {QStringLiteral("Campaign"), name, QStringLiteral("point.3.connected.trianglepath.dotted")},
        {QStringLiteral("Steps"), QString::number(steps.size()), QStringLiteral("list.number")},
        {QStringLiteral("People"), peopleValue(people), QStringLiteral("person.2.fill")},
    };
    for (const auto &row : rows) {
        SurfaceFrame *tile = veltoCard(summaryTile(row.title, row.value, row.symbol), kTileRadius);
        tile->setObjectName(QStringLiteral("review.") + row.title);
        // Equal stretch shares the width evenly. Top alignment lets each tile keep its own height,
        // so a name that wraps to a second line does not stretch its neighbours.
        tiles->addWidget(tile, 1, Qt::AlignTop);
    }
    // Adding the row to the page's layout is what makes this page the parent of the tiles.
    column->addLayout(tiles);

    auto *chain = new StepChain(steps, this);
    chain->setObjectName(QStringLiteral("review.chain"));
    column->addWidget(chain, 0, Qt::AlignLeft);

    switch (m_shown) {
    case Message::problems: {
        // The problems are worked out again from the same steps, as message() returns just the
        // case. The list is handed the full result, blocking or not.
        auto *problems = new ProblemList(StepRules::problems(steps), this);
        problems->setObjectName(QStringLiteral("review.problems"));
        column->addWidget(problems);
        break;
    }
    case Message::draftNote: {
        // No parent is passed; addWidget() below supplies it.
        QWidget *note = new Notice(draftNote,
                                   {.symbol = QStringLiteral("info.circle.fill"),
                                    .tone = Theme::text2(),
                                    .size = kNoteSize});
        note->setObjectName(QStringLiteral("review.draftNote"));
        column->addWidget(note);
        break;
    }
    case Message::ready:
        column->addWidget(readyCard());
        break;
    }
    // Spare height goes below the last block, which keeps everything above it packed at the top.
    column->addStretch(1);
}

// The order of the tests matters. Blocking problems are looked for first, so a blocked sequence
// gives `problems` whether it has 0 or 12 people. Problems that do not block are passed over here,
// and the number of people then decides between the other two.
ReviewPage::Message ReviewPage::message(const QList<CampaignStep> &steps,
                                        const PeopleChoice &people)
{
    if (ProblemList::anyBlocking(StepRules::problems(steps)))
        return Message::problems;
    return people.count() > 0 ? Message::ready : Message::draftNote;
}

QString ReviewPage::peopleValue(const PeopleChoice &people)
{
    // "Later" is told by the kind of choice, not by its count: any other choice that holds nobody
    // reads "0". message() looks at the count alone.
    if (std::holds_alternative<PeopleChoice::Later>(people.value))
        return QStringLiteral("Later");
    return QString::number(people.count());
}

QWidget *ReviewPage::summaryTile(const QString &title, const QString &value, const QString &symbol)
{
    auto *tile = new QWidget;
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(kTileInset, kTileInset, kTileInset, kTileInset);
    column->setSpacing(kTileInner);
    auto *head = new QHBoxLayout;
    head->setSpacing(kTileInner);
    const QFont titleFont = Fonts::system(kTileTitleSize, Fonts::Weight::Medium);
    head->addWidget(new SymbolView(symbol, kTileTitleSize, Theme::text2(), tile));
    head->addWidget(new TextView(title, {titleFont, Theme::text2()}, tile));
    head->addStretch(1);
    column->addLayout(head);
    // Takes at most kTileValueLines lines, since a campaign name can be much longer than the two
    // numbers beside it.
    auto *shown
        = new TextView(value,
                       TextStyle::block(Fonts::system(kTileValueSize, Fonts::Weight::Semibold),
                                        Theme::text(), kTileValueLines),
                       tile);
    shown->setObjectName(QStringLiteral("tile.value"));
    column->addWidget(shown);
    return tile;
}
