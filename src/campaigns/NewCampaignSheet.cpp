/*
 * Leads through a fixed order of pages, from the playbook choice over steps and people to a
 * review, and then starts the creation of the campaign. The name, playbook, steps and people live
 * in the sheet; pages report edits to it and are filled from it when showPage() puts them up.
 * Changes end in refresh(), which sets the header and footer from the current page, canContinue(),
 * canLaunch() and the state of the run. The run itself belongs to m_creation, which can outlive
 * the sheet: release() cuts the connection and may null the pointer, so the other methods check it
 * first.
 */
#include "NewCampaignSheet.h"

#include "Brand.h"
#include "Deferred.h"
#include "Fade.h"
#include "Fonts.h"
#include "Hairline.h"
#include "Icons.h"
#include "KeyboardList.h"
#include "Notice.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "PeoplePicker.h"
#include "ReviewPage.h"
#include "Spinner.h"
#include "StartPage.h"
#include "StepBuilder.h"
#include "StepIndicator.h"
#include "Surfaces.h"
#include "TemplateLibrary.h"
#include "TextView.h"
#include "Theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kPadX = 22;
constexpr qreal kCardRingRadius = 8; // the playbook cards' corners
constexpr int kHeaderPadY = 16;
constexpr int kFooterPadY = 14;
constexpr int kHeaderSpacing = 14;
constexpr int kTitleSpacing = 1;
constexpr qreal kTile = 30;
constexpr qreal kTitleSize = 16;
constexpr qreal kSubtitleSize = 12;
constexpr qreal kFooterTextSize = 12;
constexpr int kErrorLines = 2;
constexpr int kFooterSpacing = 8;
constexpr int kSymbolGap = 6;
constexpr int kPageInset = 24;
constexpr qreal kLaunchSymbolSize = 13;
constexpr double kAreaDelay = 0.22;
constexpr int kPageFadeMs = 300;

QPushButton *footerButton(const QString &title, bool prominent, const QString &name,
                          QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    // Return is the sheet's to give to the page's own action, never to a focused button.
    button->setAutoDefault(false);
    button->setDefault(false);
    if (prominent)
        veltoProminentButton(button);
    else
        veltoGlassButton(button);
    return button;
}

// Lets pick() tell a name that came from a playbook from one the user made up. It compares text
// only, so a user who types exactly a playbook's name is treated as having picked it.
bool isPlaybookName(const QString &name)
{
    const auto &playbooks = TemplateLibrary::shared().playbooks;
    return std::any_of(
        playbooks.cbegin(), playbooks.cend(),
        [&](const TemplateLibrary::Playbook &playbook) { return playbook.name == name; });
}

} // namespace

// Returns while the sheet is still open. The sheet deletes itself on closing, so the caller should
// keep the result in a QPointer.
NewCampaignSheet *NewCampaignSheet::open(OrvaneStore &store, CampaignCreation::Created onCreated,
                                         QWidget *window)
{
    auto *sheet = new NewCampaignSheet(store, std::move(onCreated), window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    return sheet;
}

NewCampaignSheet::NewCampaignSheet(OrvaneStore &store, CampaignCreation::Created onCreated,
                                   QWidget *parent)
    : QDialog(parent)
    , m_store(&store)
    , m_creation(new CampaignCreation(store, std::move(onCreated), this))
{
    setObjectName(QStringLiteral("campaigns.newCampaign"));
    setWindowTitle(QStringLiteral("New campaign"));
    setPalette(Theme::palette());
    setAutoFillBackground(true);
    setFixedSize(sheetSize);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = buildHeader();
    column->addWidget(m_header);
    column->addWidget(new Hairline(this));
    m_area = new Deferred(
        kAreaDelay,
        [this](QWidget *parent) {
            auto *host = new QWidget(parent);
            host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // Until this is set, showPage() returns at once and a page change only alters m_page.
            // The first page built is therefore the one m_page names at this moment.
            m_host = new QVBoxLayout(host);
            m_host->setContentsMargins(0, 0, 0, 0);
            showPage();
            return host;
        },
        this);
    m_area->setObjectName(QStringLiteral("newCampaign.pages"));
    connect(m_area, &Deferred::ready, this, [this] {
        // The page takes all of the room, not just what it asks for.
        if (m_area->content())
            m_area->layout()->setAlignment(m_area->content(), {});
        // The focus has to wait for this signal because the start page does not exist before the
        // area has built its content.
        if (m_page == startPage && m_start)
            m_start->nameField()->setFocus();
    });
    column->addWidget(m_area, 1);
    column->addWidget(new Hairline(this));
    m_footer = buildFooter();
    column->addWidget(m_footer);

    connect(m_creation, &CampaignCreation::changed, this, &NewCampaignSheet::refresh);
    connect(m_creation, &CampaignCreation::finished, this, &QDialog::accept);
    // Gives the footer its first state; without it, the buttons of all the pages would stand side
    // by side.
    refresh();
}

// Covers the ends that do not pass through reject(), such as accept() after a finished run or
// deletion by the parent. After a reject() that gave the run away, release() finds no pointer and
// returns.
NewCampaignSheet::~NewCampaignSheet()
{
    release();
}

QWidget *NewCampaignSheet::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(kPadX, kHeaderPadY, kPadX, kHeaderPadY);
    row->setSpacing(kHeaderSpacing);
    row->addWidget(new VeltoTile(kTile, header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(kTitleSpacing);
    titles->addWidget(new TextView(QStringLiteral("New campaign"),
                                   {Fonts::system(kTitleSize, Fonts::Weight::Bold), Theme::text()},
                                   header));
    m_subtitle
        = new TextView(subtitle(m_page), {Fonts::system(kSubtitleSize), Theme::text2()}, header);
    m_subtitle->setObjectName(QStringLiteral("newCampaign.subtitle"));
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    m_indicator = new StepIndicator(pages, header);
    m_indicator->setObjectName(QStringLiteral("newCampaign.indicator"));
    row->addWidget(m_indicator);
    return header;
}

QWidget *NewCampaignSheet::buildFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(kPadX, kFooterPadY, kPadX, kFooterPadY);
    row->setSpacing(kFooterSpacing);
    m_cancel = footerButton(QStringLiteral("Cancel"), false, QStringLiteral("newCampaign.cancel"),
                            footer);
    row->addWidget(m_cancel);

    const QFont small = Fonts::system(kFooterTextSize);
    m_errorLine = new Notice({.symbol = QStringLiteral("exclamationmark.circle.fill"),
                              .tone = Theme::red(),
                              .size = kFooterTextSize,
                              .lines = kErrorLines},
                             footer);
    m_errorLine->setObjectName(QStringLiteral("newCampaign.error"));
    row->addWidget(m_errorLine, 1);
    row->addStretch(0);

    // A wrapper for the spinner and its text, so refresh() can show or hide both with one call.
    m_workingRow = new QWidget(footer);
    m_workingRow->setObjectName(QStringLiteral("newCampaign.working"));
    auto *workingRow = new QHBoxLayout(m_workingRow);
    workingRow->setContentsMargins(0, 0, 0, 0);
    workingRow->setSpacing(kSymbolGap);
    m_spinner = new Spinner(Spinner::Size::Small, m_workingRow);
    workingRow->addWidget(m_spinner);
    m_workingText = new TextView(QString(), {small, Theme::text2()}, m_workingRow);
    m_workingText->setObjectName(QStringLiteral("newCampaign.workingText"));
    workingRow->addWidget(m_workingText);
    row->addWidget(m_workingRow);

    // The buttons of every page are made once and share this row; refresh() shows only those that
    // fit the current page.
    m_back
        = footerButton(QStringLiteral("Back"), false, QStringLiteral("newCampaign.back"), footer);
    row->addWidget(m_back);
    m_continue = footerButton(QStringLiteral("Continue"), true,
                              QStringLiteral("newCampaign.continue"), footer);
    row->addWidget(m_continue);
    m_draft = footerButton(QStringLiteral("Save as draft"), false,
                           QStringLiteral("newCampaign.draft"), footer);
    row->addWidget(m_draft);
    m_launch = footerButton(QStringLiteral("Launch campaign"), true,
                            QStringLiteral("newCampaign.launch"), footer);
    m_launch->setIcon(Icons::icon(QStringLiteral("paperplane.fill"), kLaunchSymbolSize, Qt::white));
    m_launch->setIconSize(QSize(int(kLaunchSymbolSize), int(kLaunchSymbolSize)));
    row->addWidget(m_launch);

    connect(m_cancel, &QAbstractButton::clicked, this, &NewCampaignSheet::reject);
    connect(m_back, &QAbstractButton::clicked, this, &NewCampaignSheet::back);
    connect(m_continue, &QAbstractButton::clicked, this, &NewCampaignSheet::advance);
    connect(m_draft, &QAbstractButton::clicked, this, [this] { create(false); });
    connect(m_launch, &QAbstractButton::clicked, this, [this] { create(true); });
    return footer;
}

// State

void NewCampaignSheet::setName(const QString &name)
{
    // An edit comes in from the start page and is written back to it below. This check ends the
    // round if the page reports the same text again.
    if (name == m_name)
        return;
    m_name = name;
    if (m_start)
        m_start->setName(m_name);
    refresh();
}

void NewCampaignSheet::setSteps(const QList<CampaignStep> &steps)
{
    // Ends the same kind of round between the sheet and the step editor.
    if (steps == m_steps)
        return;
    m_steps = steps;
    if (m_editor)
        m_editor->setSteps(m_steps);
    refresh();
}

void NewCampaignSheet::setPeople(const PeopleChoice &people)
{
    // Nothing is written back to the picker, which keeps its own state between visits. This copy
    // is what canContinue(), canLaunch() and create() read.
    m_people = people;
    refresh();
}

// Once the sheet has let its run go, it has nothing more to show.
const std::optional<QString> &NewCampaignSheet::working() const
{
    // The result is returned by reference, so the empty value has to outlive the call; error() and
    // saved() do the same.
    static const std::optional<QString> none;
    return m_creation ? m_creation->working() : none;
}

const std::optional<QString> &NewCampaignSheet::error() const
{
    static const std::optional<QString> none;
    return m_creation ? m_creation->error() : none;
}

const std::optional<Campaign> &NewCampaignSheet::saved() const
{
    static const std::optional<Campaign> none;
    return m_creation ? m_creation->saved() : none;
}

// Derived

QList<StepProblem> NewCampaignSheet::blocking() const
{
    // Problems that do not block are dropped here and so affect neither canLaunch() nor
    // launchHelp(). The order is kept, since launchHelp() shows the first one.
    QList<StepProblem> out;
    for (const StepProblem &problem : StepRules::problems(m_steps)) {
        if (problem.blocking)
            out.append(problem);
    }
    return out;
}

QString NewCampaignSheet::subtitle(int page)
{
    switch (page) {
    case startPage:
        return QStringLiteral("Pick a playbook to start from, or a blank campaign.");
    case stepsPage:
        return QStringLiteral("Edit the steps. Everything here can change later.");
    case peoplePage:
        return QStringLiteral("Choose who goes in.");
    default:
        return QStringLiteral("Check it over, then launch or keep it as a draft.");
    }
}

// What a page needs before the next one may follow. The steps page asks for nothing: blocking
// problems hold back the launch, not the way to the review. On the people page, putting the choice
// off is enough to go on, but canLaunch() still wants a count above 0, so such a campaign can be
// saved as a draft and not launched.
bool NewCampaignSheet::canContinue() const
{
    switch (m_page) {
    case startPage:
        return !campaignName(m_name).isEmpty() && m_playbookID.has_value();
    case peoplePage:
        return std::holds_alternative<PeopleChoice::Later>(m_people.value) || m_people.count() > 0;
    default:
        return true;
    }
}

// Stricter than saving a draft, for which create() asks only that the review page is showing and
// no run is under way.
bool NewCampaignSheet::canLaunch() const
{
    return m_creation && !m_creation->running() && blocking().isEmpty() && m_people.count() > 0;
}

QString NewCampaignSheet::launchHelp() const
{
    // Gives one reason at a time, people first. With nobody chosen and two blocking steps, the tip
    // asks for people; once they are added, it shows the message of the first blocking step.
    if (m_people.count() == 0)
        return addPeopleFirst;
    const QList<StepProblem> problems = blocking();
    if (!problems.isEmpty())
        return problems.constFirst().message;
    return startSending;
}

// Navigation and actions

void NewCampaignSheet::advance()
{
    // The condition is checked here as well as on the button, so no other caller can get past an
    // unfinished page.
    if (m_page >= launchPage || !canContinue() || !m_creation)
        return;
    // Cleared before the page changes, so that a message about an earlier attempt does not follow
    // the user to another page.
    m_creation->clearError();
    setPage(m_page + 1);
}

void NewCampaignSheet::back()
{
    // There is no way back during a run, which also keeps the user on the review page until it
    // ends.
    if (m_page <= startPage || !m_creation || m_creation->running())
        return;
    m_creation->clearError();
    setPage(m_page - 1);
}

void NewCampaignSheet::pick(const QString &cardID, const QList<CampaignStep> &steps,
                            const std::optional<QString> &suggested)
{
    m_playbookID = cardID;
    // Replaces the steps outright, along with any edits made after an earlier pick.
    m_steps = steps;
    // A name that came from an earlier pick follows the new one; one the user typed stays.
    const QString typed = campaignName(m_name);
    // Say the name is empty and a pick suggests playbook name A: it becomes A. A later pick that
    // suggests B finds A among the playbook names and changes it to B. Had the user typed a name
    // of their own in between, it would stay and only the steps would change. A pick without a
    // suggestion leaves the name alone.
    if (suggested && (typed.isEmpty() || isPlaybookName(typed)))
        m_name = *suggested;
    // The members were set directly rather than through setName() and setSteps(), so the page is
    // updated by hand and refresh() runs once for the whole pick.
    if (m_start) {
        m_start->setChosen(m_playbookID);
        m_start->setName(m_name);
    }
    refresh();
}

void NewCampaignSheet::create(bool launch)
{
    if (m_page != launchPage || !m_creation || m_creation->running() || (launch && !canLaunch()))
        return;
    // Progress and errors come back through changed(), which calls refresh(); success comes
    // through finished(), which accepts the sheet.
    m_creation->create(m_name, m_steps, m_people, launch);
}

// Cancel, Escape and the window's close button all lead here. The order matters: handOver() needs
// m_creation, which release() may set to null, and the connections must be cut before the dialog
// closes.
void NewCampaignSheet::reject()
{
    // After a failure that left a draft behind, the host gets the draft. A run under way tells
    // the host itself when it ends.
    if (m_creation && !m_creation->running())
        m_creation->handOver();
    release();
    QDialog::reject();
}

void NewCampaignSheet::release()
{
    if (!m_creation)
        return;
    // From here on the run answers to the store alone; the sheet must not close again on it.
    disconnect(m_creation, nullptr, this, nullptr);
    // When the run goes on without the sheet, the pointer is dropped, and the null makes the other
    // methods stop early. Otherwise the object stays a child of the sheet and is deleted with it.
    if (m_creation->outliveSheet())
        m_creation = nullptr;
}

void NewCampaignSheet::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the number pad carries KeypadModifier, so that one is masked out and both
    // keys act alike. Return with Shift, Ctrl or another modifier goes to QDialog, as do all other
    // keys.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held Return must not walk through the pages into a launch.
    if (event->isAutoRepeat() || !m_creation)
        return;
    // On the review page Return can only launch. If launching is not possible, the key does
    // nothing; it never saves a draft in its place.
    if (m_page < launchPage) {
        if (canContinue())
            advance();
    } else if (canLaunch()) {
        create(true);
    }
}

// Pages

StepBuilder *NewCampaignSheet::editor() const
{
    return m_editor;
}

ReviewPage *NewCampaignSheet::review() const
{
    return m_review;
}

// The page is set first because showPage() and refresh() both read it. If the page area is not
// built yet, only the header and footer change now.
void NewCampaignSheet::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    showPage();
    refresh();
}

// Expects content without a parent: the layout and setWidget() take it over, so deleting the
// returned area deletes the page too.
QScrollArea *NewCampaignSheet::scrolling(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The page's controls take the focus, not the area they scroll in.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content follows the width of the area, so pages wrap instead of running out to the side.
    // The vertical bar is only hidden: the wheel still scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *padded = new QWidget;
    padded->setAutoFillBackground(false);
    auto *inset = new QVBoxLayout(padded);
    inset->setContentsMargins(kPageInset, kPageInset, kPageInset, kPageInset);
    inset->addWidget(content);
    scroll->setWidget(padded);
    return scroll;
}

void NewCampaignSheet::showPage()
{
    if (!m_host || !m_store)
        return;
    const bool first = !m_pageView;
    if (QWidget *old = std::exchange(m_pageView, nullptr)) {
        m_host->removeWidget(old);
        // These two pages are put up again on a later visit, with what was entered in them, so
        // they are only hidden. The step editor and the review are made anew each time, and their
        // old copies are deleted.
        if (old == m_startScroll || old == m_peopleScroll) {
            old->hide();
        } else {
            // The key press that got here may still be on its way through the old page.
            disconnect(old, nullptr, this, nullptr);
            old->hide();
            old->deleteLater();
        }
    }
    QWidget *host = m_host->parentWidget();
    switch (m_page) {
    case startPage:
        if (!m_start) {
            m_start = new StartPage;
            m_startScroll = scrolling(m_start);
            m_startScroll->setObjectName(QStringLiteral("newCampaign.startScroll"));
            connect(m_start, &StartPage::nameEdited, this, &NewCampaignSheet::setName);
            connect(m_start, &StartPage::picked, this, &NewCampaignSheet::pick);
        }
        // Done on every visit, not just the first, so the page shows the sheet's values even if
        // they changed while it was hidden.
        m_start->setName(m_name);
        m_start->setChosen(m_playbookID);
        m_pageView = m_startScroll;
        break;
    case stepsPage:
        // A fresh editor each time, so it starts with nothing selected.
        m_editor = new StepBuilder(true, host);
        m_editor->setObjectName(QStringLiteral("newCampaign.steps"));
        // Filled before the signal is connected, so that loading the steps does not come back as
        // an edit. The people picker below is set up in the same order.
        m_editor->setSteps(m_steps);
        connect(m_editor, &StepBuilder::stepsChanged, this, &NewCampaignSheet::setSteps);
        m_pageView = m_editor;
        break;
    case peoplePage:
        // One picker for the sheet's life: what was entered in it survives the other pages.
        if (!m_picker) {
            m_picker = new PeoplePicker(*m_store, true);
            m_picker->setChoice(m_people);
            m_peopleScroll = scrolling(m_picker);
            m_peopleScroll->setObjectName(QStringLiteral("newCampaign.peopleScroll"));
            connect(m_picker, &PeoplePicker::choiceChanged, this, &NewCampaignSheet::setPeople);
        }
        m_pageView = m_peopleScroll;
        break;
    default:
        // The review is built from the values as they are now and is not updated afterwards, so
        // each visit needs a new one.
        m_review = new ReviewPage(m_name, m_steps, m_people);
        m_pageView = scrolling(m_review);
        m_pageView->setObjectName(QStringLiteral("newCampaign.reviewScroll"));
        break;
    }
    // The pages in scroll areas are made without a parent and get it here. setParent() hides a
    // widget it moves, and a reused page was hidden when it was left, so show() has to follow.
    m_pageView->setParent(host);
    m_host->addWidget(m_pageView);
    m_pageView->show();
    // Return stays the sheet's (Continue, Launch): buttons here take Space. The people
    // picker marks its own.
    if (m_pageView != m_peopleScroll)
        KeyboardList::markButtons(m_pageView, kCardRingRadius, false);
    // A page made after the footer still comes before it for Tab.
    KeyboardList::chain(KeyboardList::chainOrder(m_header) + KeyboardList::chainOrder(m_pageView)
                        + KeyboardList::chainOrder(m_footer));
    // The first page appears without a fade; only changes between pages have one.
    if (!first)
        fadeIn(m_pageView, kPageFadeMs);
}

// Writes the whole state of the header and footer each time, so callers need not say what changed.
// After release() has given the run away it returns at once and leaves the closing sheet as it
// stands.
void NewCampaignSheet::refresh()
{
    if (!m_creation)
        return;
    const bool running = m_creation->running();
    m_subtitle->setText(subtitle(m_page));
    m_indicator->setPage(m_page);
    // "Close" once a draft exists, which leaving then hands to the host; nothing before.
    m_cancel->setText(saved() ? QStringLiteral("Close") : QStringLiteral("Cancel"));

    const std::optional<QString> &failure = error();
    m_errorLine->setText(failure.value_or(QString()));
    const std::optional<QString> &busy = working();
    m_workingText->setText(busy.value_or(QString()));
    m_workingRow->setVisible(busy.has_value());

    m_back->setVisible(m_page > startPage);
    m_back->setEnabled(!running);
    m_continue->setVisible(m_page < launchPage);
    // Needs no check for a run: runs start on the review page, where this button is hidden, and
    // back() refuses to leave that page until they end.
    m_continue->setEnabled(canContinue());
    m_draft->setVisible(m_page == launchPage);
    m_draft->setEnabled(!running);
    m_launch->setVisible(m_page == launchPage);
    m_launch->setEnabled(canLaunch());
    // The tip is set whether or not the button is enabled: it gives the reason that launching is
    // held back, or startSending when people and steps are in order.
    m_launch->setToolTip(Paint::plainToolTip(launchHelp()));
}
