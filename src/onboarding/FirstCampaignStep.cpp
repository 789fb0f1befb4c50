/*
 * Shows a few playbooks as clickable cards above two buttons. The cards and the create button all
 * end in create, which opens the new-campaign sheet and holds it in m_sheet until the sheet
 * reports that it has finished. That pointer is both the guard against a second sheet and the
 * answer of creating(), and creatingChanged is sent just after it changes. The skip button only
 * runs the action given by the caller.
 */
#include "FirstCampaignStep.h"

#include "BlueButton.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "NewCampaignSheet.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "StepChain.h"
#include "StepHeader.h"
#include "TextView.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kCardsSpacing = 10;
constexpr int kCardPadding = 16;
constexpr int kCardSpacing = 14;
constexpr int kCardTextSpacing = 4;
constexpr qreal kCardRadius = 12;
constexpr qreal kNameSize = 14;
constexpr qreal kDetailSize = 12;
constexpr int kDetailLines = 2;
constexpr int kButtonsAbove = 24;
constexpr int kButtonsSpacing = 10;

// A playbook as an example: its name and detail, then its steps in miniature. The whole card
// takes the click.
class PlaybookExample : public QAbstractButton
{
public:
    // Copies what it shows out of the playbook and keeps no reference to it. The text set on the
    // button is not painted, because paintEvent draws only the card's face and the child views
    // draw the words.
    PlaybookExample(const TemplateLibrary::Playbook &playbook, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(playbook.name);
        setAccessibleName(playbook.name);
        setAccessibleDescription(playbook.detail);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        FocusRing::attach(this, kCardRadius);
        // As tall as the detail's two lines need at the card's width.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Without this flag the surrounding layout would not ask for a height at a given width,
        // and a detail that wraps in a narrow card could be cut off.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
        row->setSpacing(kCardSpacing);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(kCardTextSpacing);
        auto *name = new TextView(
            playbook.name,
            TextStyle::block(Fonts::system(kNameSize, Fonts::Weight::Medium), Theme::text()), this);
        name->setObjectName(QStringLiteral("playbook.name"));
        texts->addWidget(name);
        auto *detail = new TextView(
            playbook.detail,
            TextStyle::block(Fonts::system(kDetailSize), Theme::text3(), kDetailLines), this);
        detail->setObjectName(QStringLiteral("playbook.detail"));
        texts->addWidget(detail);
        // The texts take the width left over by the chain, which keeps its own size at the right.
        row->addLayout(texts, 1);
        auto *chain = new StepChain(playbook.steps, this);
        row->addWidget(chain, 0, Qt::AlignVCenter);
        // The children cover most of the card. Letting the mouse pass through them sends presses
        // to the button underneath, so a click on the name or the chain counts as a click on the
        // card.
        for (QWidget *child : {static_cast<QWidget *>(name), static_cast<QWidget *>(detail),
                               static_cast<QWidget *>(chain)})
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The border is painted after the fill and with the same radius, so it lies on top along the
    // card's edge.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = rect();
        Paint::fillRounded(painter, card, kCardRadius, Theme::card());
        Paint::innerBorder(painter, card, kCardRadius, Theme::line());
    }
};

} // namespace

// Hands over to the constructor below with the shared library's playbooks, so both ways of
// building the page run the same code.
FirstCampaignStep::FirstCampaignStep(OrvaneStore &store, std::function<void()> skip,
                                     QWidget *parent)
    : FirstCampaignStep(store, std::move(skip), TemplateLibrary::shared().playbooks, parent)
{ }

FirstCampaignStep::FirstCampaignStep(OrvaneStore &store, std::function<void()> skip,
                                     const QList<TemplateLibrary::Playbook> &playbooks,
                                     QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_onSkip(std::move(skip))
    , m_create(new BlueButton(QStringLiteral("Create a campaign"), QStringLiteral("plus"),
                              QString(), this))
    , m_skip(new GhostButton(QStringLiteral("Skip for now"), QString(), Theme::text(), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new StepHeader(
        QStringLiteral("Campaign"), QStringLiteral("Make your first campaign"),
        QStringLiteral("Pick a playbook, choose who goes in (a CSV, profile links, a LinkedIn "
                       "search, a post's likers), and launch. About two minutes."),
        this));

    auto *cards = new QVBoxLayout;
    cards->setSpacing(kCardsSpacing);
    // Examples only: a card opens the sheet on its own first page, where a playbook is chosen.
    for (qsizetype i = 0; i < qMin<qsizetype>(shownPlaybooks, playbooks.size()); ++i) {
        auto *card = new PlaybookExample(playbooks[i], this);
        card->setObjectName(QStringLiteral("playbook.") + playbooks[i].id);
        // Every card is wired to the same slot and does not pass on which playbook was clicked.
        connect(card, &QAbstractButton::clicked, this, &FirstCampaignStep::create);
        cards->addWidget(card);
        // Kept in display order for cards(). The page owns the cards as their parent, and the list
        // only points to them.
        m_cards.append(card);
    }
    column->addLayout(cards);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, kButtonsAbove, 0, 0);
    buttons->setSpacing(kButtonsSpacing);
    m_create->setObjectName(QStringLiteral("first.create"));
    m_skip->setObjectName(QStringLiteral("first.skip"));
    buttons->addWidget(m_create);
    buttons->addWidget(m_skip);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1); // room to spare goes below the page

    connect(m_create, &QAbstractButton::clicked, this, &FirstCampaignStep::create);
    connect(m_skip, &QAbstractButton::clicked, this, [this] {
        // The local copy keeps the function alive through its own call when that call deletes this
        // page. The lambda must not use the page afterwards.
        const auto skip = m_onSkip; // the page may go once the step moves on
        if (skip)
            skip();
    });
}

void FirstCampaignStep::create()
{
    // One sheet at a time: a second click while it is open does nothing, and neither does a click
    // once the store is gone.
    if (m_sheet || !m_store)
        return;
    // The sheet lies over the window, not this page: a campaign it creates ends this step and
    // takes the page away while the sheet finishes.
    m_sheet = NewCampaignSheet::open(
        *m_store, [](const Campaign &) {}, window());
    // With this page as context, Qt drops the connection when the page is destroyed, so a sheet
    // that finishes later does not call into a deleted object.
    connect(m_sheet, &QDialog::finished, this, [this] {
        // Cleared before the signal, so a listener that asks creating() already gets false, and
        // create could open a new sheet.
        m_sheet = nullptr;
        Q_EMIT creatingChanged(false);
    });
    // Sent after m_sheet is set, so creating() and sheet() agree with the signal.
    Q_EMIT creatingChanged(true);
}
