/*
 * Shows one campaign and lets the user edit, launch, pause, publish, rename, duplicate or delete
 * it. Store signals lead to loadSteps() and refresh(), which look the campaign up by its id and
 * redraw the bar, tabs and run control. Step edits go from the editor through setSteps() into
 * m_steps and on to the store's autosave, but not until a load has finished. Run and publish flush
 * that autosave first and then judge the saved copy again. The actions are coroutines that may
 * outlive the widget, so they test guarded pointers after a wait before touching it.
 */
#include "CampaignDetailView.h"

#include "AddPeopleSheet.h"
#include "BlueButton.h"
#include "CampaignOverview.h"
#include "CampaignPeopleView.h"
#include "CampaignStatus.h"
#include "Deferred.h"
#include "DraftBar.h"
#include "Failure.h"
#include "GhostButton.h"
#include "KeyboardList.h"
#include "MoreMenu.h"
#include "Notice.h"
#include "OrvaneStore.h"
#include "PageBar.h"
#include "Paint.h"
#include "PrecisionButtonStyle.h"
#include "QuietState.h"
#include "RuledRow.h"
#include "SaveIndicator.h"
#include "Spinner.h"
#include "StepBuilder.h"
#include "SymbolView.h"
#include "TabStrip.h"
#include "Text.h"
#include "TextMemory.h"
#include "TextView.h"
#include "Theme.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kTabsPaddingX = 24;
constexpr int kRenameMaxWidth = 260;
constexpr qreal kChevronSize = 10.5;
constexpr double kContentDelay = 0.12;
constexpr qreal kButtonRingRadius = 6;

// The status that counts as running. Any other value brings up the start button instead of the
// pause button.
const QString kActive = QStringLiteral("active");

// The pause button: the secondary look, a spinner in place of its symbol while busy.
class PauseButton : public PrecisionButton
{
public:
    explicit PauseButton(QWidget *parent)
        : PrecisionButton(PrecisionButtonStyle{}, QStringLiteral("Pause"), parent)
    {
        setSymbol(QStringLiteral("pause"));
        setSymbolColor(Theme::text2());
        setToolTip(Paint::plainToolTip(QStringLiteral("Pause sending")));
    }

    // Takes both settings from one flag, so the button cannot be clicked while its spinner turns.
    void setBusy(bool busy)
    {
        setShowsSpinner(busy);
        setEnabled(!busy);
    }
};

// "Campaigns" in the bar: a plain button back to the list.
class BackButton : public QAbstractButton
{
public:
    explicit BackButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(QStringLiteral("Campaigns"));
        setCursor(Qt::ArrowCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFont font = PageBar::titleFont();
        // Rounded up to whole pixels, with one more in width, so the last glyph is not cut: a text
        // 70.2 wide asks for 72.
        return {qCeil(Paint::textWidth(font, text())) + 1, qCeil(Paint::lineHeight(font))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        Paint::textLine(painter, rect(), PageBar::titleFont(), Theme::text2(), text());
    }
};

// The tab strip with its rule laid over the bottom edge.
QWidget *tabBand(TabStrip *tabs, QWidget *parent)
{
    // The band is returned without being placed. The caller adds it to a layout, while the parent
    // given here owns it.
    auto *band = new RuledRow(parent);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(kTabsPaddingX, 0, kTabsPaddingX, 0);
    row->addWidget(tabs);
    row->addStretch(1);
    return band;
}

// Runs one call of an action: the failure's text, or none when it went through.
template <typename T> QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<T> call)
{
    try {
        co_await std::move(call);
    } catch (...) {
        // Asked for inside the handler, while the exception is still the current one.
        co_return Failure::text();
    }
    co_return std::nullopt;
}

// A source call answered with the campaign: the store takes it, unless it is gone meanwhile.
QCoro::Task<> applied(QPointer<OrvaneStore> store, QCoro::Task<Campaign> call)
{
    Campaign campaign = co_await std::move(call);
    if (store)
        store->applyIfHeld(std::move(campaign));
}

// Leaves draftSteps out, unlike currentSteps(), so the Overview tab does not follow unpublished
// edits. A campaign without live steps gives an empty list.
QList<CampaignStep> liveSteps(const Campaign &campaign)
{
    return campaign.steps.value_or(QList<CampaignStep>());
}

} // namespace

// Members are set up in the order the header declares them, so m_screen has to stay declared above
// the widgets that take it as their parent.
CampaignDetailView::CampaignDetailView(OrvaneStore &store, QString campaignID, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_campaignID(std::move(campaignID))
    , m_screen(new QWidget(this))
    , m_notFound(new QuietState(QStringLiteral("questionmark.folder"),
                                QStringLiteral("Campaign not found"),
                                QStringLiteral("It may have been deleted."), nullptr, this))
    , m_name(new TextView(QString(), {PageBar::titleFont(), Theme::text()}, m_screen))
    , m_renameField(new QLineEdit(m_screen))
    , m_renameSpinner(new Spinner(Spinner::Size::Mini, m_screen))
    , m_status(new StatusLabel(m_screen))
    , m_saveIndicator(new SaveIndicator(m_screen))
    , m_addPeople(new GhostButton(QStringLiteral("Add people"), QStringLiteral("person.badge.plus"),
                                  Theme::text(), m_screen))
    , m_pause(new PauseButton(m_screen))
    , m_start(new BlueButton(QStringLiteral("Launch"), QStringLiteral("paperplane"), QString(),
                             m_screen))
    , m_more(new MoreMenu(m_screen))
    , m_tabs(new TabStrip(m_screen))
    , m_draftBar(new DraftBar(m_screen))
    , m_error(new Notice(Notice::underBar(), m_screen))
{
    setObjectName(QStringLiteral("campaign"));
    // Two pages, of which one shows at a time: the screen itself, and the "not found" text.
    // refresh() picks between them.
    m_pages = new QStackedLayout(this);
    m_pages->addWidget(m_screen);
    m_pages->addWidget(m_notFound);

    auto *column = new QVBoxLayout(m_screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(buildBar());

    m_tabs->setObjectName(QStringLiteral("campaign.tabs"));
    // The enum values serve as option ids and are cast back in the selection handler. People
    // starts at a count of 0 until refresh() puts in the campaign's total; the other two carry no
    // count.
    m_tabs->setOptions({{int(Tab::steps), rawValue(Tab::steps), std::nullopt},
                        {int(Tab::people), rawValue(Tab::people), 0},
                        {int(Tab::overview), rawValue(Tab::overview), std::nullopt}});
    m_tabs->setSelection(int(m_tab));
    column->addWidget(tabBand(m_tabs, m_screen));
    column->addWidget(m_draftBar);
    m_error->setObjectName(QStringLiteral("campaign.error"));
    column->addWidget(m_error);

    column->addWidget(buildContent(), 1);

    connect(m_tabs, &ChoiceRow::selectionChanged, this,
            [this](const QVariant &value) { setTab(Tab(value.toInt())); });
    // The lambdas drop the task they get back. The coroutine runs on by itself, possibly past the
    // life of this widget, which is why the actions hold a QPointer to it.
    connect(m_pause, &QAbstractButton::clicked, this, [this] { toggleRun(); });
    connect(m_start, &QAbstractButton::clicked, this, [this] { toggleRun(); });
    connect(m_addPeople, &QAbstractButton::clicked, this, &CampaignDetailView::addPeople);
    connect(m_draftBar->discardButton(), &QAbstractButton::clicked, this, [this] { discard(); });
    connect(m_draftBar->publishButton(), &QAbstractButton::clicked, this, [this] { publish(); });
    connect(m_renameField, &QLineEdit::returnPressed, this, [this] { submitRename(); });

    // loadSteps() does nothing once the list is in, so later store changes redraw the screen
    // without replacing the steps being edited. When the campaign was missing at first, this is
    // where its steps get loaded at last.
    connect(&store, &OrvaneStore::campaignsChanged, this, [this] {
        loadSteps();
        refresh();
    });
    connect(&store, &OrvaneStore::busyCampaignsChanged, this, &CampaignDetailView::refresh);
    // The signal comes for whichever campaign changed its save state, so other ids are passed
    // over.
    connect(&store.autosave(), &StepAutosave::stateChanged, this, [this](const QString &id) {
        if (id == m_campaignID)
            refreshSaveState();
    });

    // Said on the screen it concerns: a create or add found after its answer was lost.
    connect(&store, &OrvaneStore::cameLate, this, [this](const QString &id, const QString &text) {
        if (id != m_campaignID)
            return;
        // The note takes the place of a failure on the same line. With m_actionError empty,
        // succeeded() finds nothing to clear and leaves the note standing.
        m_actionError.reset();
        m_error->setNote(text);
    });

    m_more->setAccessibleName(QStringLiteral("More actions"));
    // Covers the buttons that exist by now. The tab's view comes later and is marked in showTab().
    KeyboardList::markButtons(m_screen, kButtonRingRadius);

    loadSteps();
    refresh();
    // A fresh screen starts blank: a "Saved" belongs to the visit that saw the save.
    if (saveState().kind != SaveState::Kind::saved)
        refreshSaveState();
}

QWidget *CampaignDetailView::buildBar()
{
    auto *bar = new PageBar(m_screen);
    auto *back = new BackButton(bar);
    back->setObjectName(QStringLiteral("campaign.back"));
    bar->leading()->addWidget(back);
    bar->leading()->addWidget(
        new SymbolView(QStringLiteral("chevron.right"), kChevronSize, Theme::text3(), bar));
    m_name->setObjectName(QStringLiteral("campaign.name"));
    m_name->setToolTip(Paint::plainToolTip(QStringLiteral("Double-click to rename")));
    m_name->installEventFilter(this);
    bar->leading()->addWidget(m_name);
    setUpRenameField();
    bar->leading()->addWidget(m_renameField);
    m_renameSpinner->setObjectName(QStringLiteral("campaign.renaming"));
    m_renameSpinner->hide();
    bar->leading()->addWidget(m_renameSpinner);
    bar->leading()->addWidget(m_status);
    bar->leading()->addWidget(m_saveIndicator);

    m_addPeople->setObjectName(QStringLiteral("campaign.addPeople"));
    bar->trailing()->addWidget(m_addPeople);
    m_pause->setObjectName(QStringLiteral("campaign.pause"));
    bar->trailing()->addWidget(m_pause);
    m_start->setObjectName(QStringLiteral("campaign.start"));
    bar->trailing()->addWidget(m_start);
    m_more->setObjectName(QStringLiteral("campaign.more"));
    bar->trailing()->addWidget(m_more);
    QMenu *menu = m_more->menu();
    // startRenaming has two overloads, and the lambda picks the one without text, which looks up
    // the current name and refuses while a rename is on its way.
    menu->addAction(QStringLiteral("Rename"), this, [this] { startRenaming(); });
    menu->addAction(QStringLiteral("Duplicate"), this, [this] { duplicate(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Delete…"), this, &CampaignDetailView::askToDelete);
    connect(back, &QAbstractButton::clicked, this, &CampaignDetailView::closeRequested);
    return bar;
}

void CampaignDetailView::setUpRenameField()
{
    m_renameField->setObjectName(QStringLiteral("campaign.rename"));
    m_renameField->setFrame(false);
    m_renameField->setPlaceholderText(QStringLiteral("Name"));
    m_renameField->setMaximumWidth(kRenameMaxWidth);
    m_renameField->setFont(PageBar::titleFont());
    // A plain field in the bar: the title's own ground, no card behind it.
    QPalette plain = Theme::palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    m_renameField->setPalette(plain);
    m_renameField->setAutoFillBackground(false);
    m_renameField->installEventFilter(this);
    TextMemory::keep(m_renameField);
    m_renameField->hide();
}

// The tab area is built late by Deferred. Until then m_tabHost is null and setTab() merely records
// the choice, so the first showTab() builds whichever tab was chosen last.
QWidget *CampaignDetailView::buildContent()
{
    m_content = new Deferred(
        kContentDelay,
        [this](QWidget *parent) {
            auto *host = new QWidget(parent);
            host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            m_tabHost = new QVBoxLayout(host);
            m_tabHost->setContentsMargins(0, 0, 0, 0);
            // Waits for the next turn because the host is not yet handed back to Deferred at this
            // point. With this view as the timer's context, the call is dropped if the view goes
            // first.
            QTimer::singleShot(0, this, [this] { showTab(); });
            return host;
        },
        m_screen);
    m_content->setObjectName(QStringLiteral("campaign.content"));
    // The tab takes all of the room, not just what it asks for.
    connect(m_content, &Deferred::ready, this, [this] {
        if (m_content->content())
            m_content->layout()->setAlignment(m_content->content(), {});
    });
    return m_content;
}

// The dialog is a child and would go with the widget anyway. Deleting it here takes it down while
// this view's members still exist. The pointer is null if the dialog has already closed and
// deleted itself.
CampaignDetailView::~CampaignDetailView()
{
    if (m_confirm)
        delete m_confirm;
}

// A fresh copy at each call, none when the store is gone or no longer holds the id. After a wait,
// ask again instead of trusting an earlier copy.
std::optional<Campaign> CampaignDetailView::campaign() const
{
    return m_store ? m_store->campaign(m_campaignID) : std::nullopt;
}

// These texts are the tab labels as well as the keys fromRawValue() matches, so changing one
// changes both.
QString CampaignDetailView::rawValue(Tab tab)
{
    switch (tab) {
    case Tab::steps:
        return QStringLiteral("Steps");
    case Tab::people:
        return QStringLiteral("People");
    case Tab::overview:
        return QStringLiteral("Overview");
    }
    return {};
}

// The match is exact, capitals included: "People" gives Tab::people, "people" gives none. A new
// tab has to be added to this list too.
std::optional<CampaignDetailView::Tab> CampaignDetailView::fromRawValue(const QString &text)
{
    for (const Tab tab : {Tab::steps, Tab::people, Tab::overview}) {
        if (rawValue(tab) == text)
            return tab;
    }
    return std::nullopt;
}

void CampaignDetailView::setTab(Tab tab)
{
    // Done before the early return, so the strip agrees with m_tab even when the tab does not
    // change.
    m_tabs->setSelection(int(tab));
    if (tab == m_tab)
        return;
    m_tab = tab;
    showTab();
}

// Replaces the tab's view with a new one and keeps nothing of the old. What has to last across a
// switch therefore lives in this class: m_steps for the editor, m_peopleReload for the people
// list.
void CampaignDetailView::showTab()
{
    if (!m_tabHost)
        return;
    if (m_tabView) {
        m_tabHost->removeWidget(m_tabView);
        // Deleted on a later turn, since the old view may still be in the middle of handling an
        // event. Its guarded pointer clears by itself at that time.
        m_tabView->deleteLater();
        m_tabView = nullptr;
    }
    const auto current = campaign();
    QWidget *host = m_tabHost->parentWidget();
    switch (m_tab) {
    case Tab::steps: {
        auto *editor = new StepBuilder(false, host);
        editor->setObjectName(QStringLiteral("campaign.steps"));
        // Filled before the signal is connected, so putting the list in cannot come back as an
        // edit.
        editor->setSteps(m_steps);
        connect(editor, &StepBuilder::stepsChanged, this,
                [this](const QList<CampaignStep> &steps) { setSteps(steps); });
        m_editor = editor;
        m_tabView = editor;
        break;
    }
    case Tab::people:
        // Gets the present reload count, which includes additions made while another tab was open.
        m_people = new CampaignPeopleView(*m_store, m_campaignID, m_peopleReload, host);
        m_tabView = m_people;
        break;
    case Tab::overview:
        // A campaign not in the store gives a blank one here; refresh() hands over the real one
        // when it turns up.
        m_overview
            = new CampaignOverview(*m_store, current.value_or(Campaign{}),
                                   current ? liveSteps(*current) : QList<CampaignStep>(), host);
        m_tabView = m_overview;
        break;
    }
    m_tabHost->addWidget(m_tabView);
    KeyboardList::markButtons(m_tabView, kButtonRingRadius);
    m_tabView->show();
    // The tab's view is made after the bar, but Tab reaches it after the tabs, in its own order.
    QList<QWidget *> stops;
    for (QWidget *stop : KeyboardList::readingOrder(m_screen)) {
        // isAncestorOf() is false for the widget itself, hence the separate comparison.
        if (stop != m_tabView && !m_tabView->isAncestorOf(stop))
            stops.append(stop);
    }
    KeyboardList::chain(stops + KeyboardList::chainOrder(m_tabView));
}

// Steps

void CampaignDetailView::loadSteps()
{
    if (m_loadedSteps || m_loadPending || !m_store)
        return;
    const auto current = campaign();
    if (!current)
        return;
    // An edit still on its way (from an earlier visit to this campaign) is what the editor
    // shows, not the older list the store holds.
    m_steps = m_store->autosave().unsaved(m_campaignID).value_or(current->currentSteps());
    pushStepsToEditor();
    finishLoading();
}

// Opens the way for autosave after a list has been put in. Until the timer fires, setSteps() still
// takes changes into m_steps but schedules nothing, and m_loadPending keeps loadSteps() from
// starting over.
void CampaignDetailView::finishLoading()
{
    // On the next turn, so the list just put in is not taken for an edit.
    m_loadPending = true;
    const quint64 generation = ++m_loadGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        // A newer load makes an older timer void. If a discard starts load 2 while the timer of
        // load 1 is waiting, the first finds 1 against 2 and returns, and the second sets
        // m_loadedSteps.
        if (generation != m_loadGeneration)
            return;
        m_loadPending = false;
        m_loadedSteps = true;
    });
}

void CampaignDetailView::pushStepsToEditor()
{
    if (m_editor)
        m_editor->setSteps(m_steps);
}

// The list is passed back to the editor, which may report it again. The comparison ends that
// round: the second call finds the same steps and returns.
void CampaignDetailView::setSteps(QList<CampaignStep> steps)
{
    if (steps == m_steps)
        return;
    m_steps = std::move(steps);
    pushStepsToEditor();
    if (m_loadedSteps && m_store)
        m_store->autosave().schedule(m_campaignID, m_steps);
}

CampaignDetailView::SaveState CampaignDetailView::saveState() const
{
    return m_store ? m_store->autosave().state(m_campaignID) : SaveState{};
}

// Sends the working list now instead of waiting for autosave. False when the store is gone,
// otherwise the autosave's own answer.
QCoro::Task<bool> CampaignDetailView::flush()
{
    if (!m_store)
        co_return false;
    QPointer<OrvaneStore> store = m_store;
    co_return co_await store->autosave().flush(m_campaignID, m_steps);
}

// Derived values

QList<StepProblem> CampaignDetailView::blockingProblems(const Campaign &campaign)
{
    QList<StepProblem> blocking;
    for (const StepProblem &problem : StepRules::problems(campaign.currentSteps())) {
        if (problem.blocking)
            blocking.append(problem);
    }
    return blocking;
}

// A running campaign passes whatever its steps or people. One that is not running fails with no
// people even if its steps are in order, and fails with 50 people if a single problem is blocking.
bool CampaignDetailView::runnable(const Campaign &campaign)
{
    return campaign.status == kActive
        || (blockingProblems(campaign).isEmpty() && campaign.counts.total > 0);
}

// The lack of people is named first: with nobody in it and two blocking problems, the text still
// asks for people. The problem's own message appears once someone has been added.
QString CampaignDetailView::runHelp(const Campaign &campaign)
{
    if (campaign.counts.total == 0)
        return QStringLiteral("Add people before you launch");
    const QList<StepProblem> blocking = blockingProblems(campaign);
    if (!blocking.isEmpty())
        return blocking.constFirst().message;
    return QStringLiteral("Start sending");
}

bool CampaignDetailView::isBusy() const
{
    return m_acting || (m_store && m_store->busyCampaigns().contains(m_campaignID));
}

// Looks at the store's copy, not at m_steps, so it tells about the edits only after a flush. None
// is also the answer for a campaign that has left the store.
std::optional<QString> CampaignDetailView::blockingAfterSave() const
{
    const auto current = campaign();
    if (!current)
        return std::nullopt;
    const QList<StepProblem> blocking = blockingProblems(*current);
    if (blocking.isEmpty())
        return std::nullopt;
    return blocking.constFirst().message;
}

// Drawing the state

void CampaignDetailView::refresh()
{
    const auto current = campaign();
    if (!current) {
        m_pages->setCurrentWidget(m_notFound);
        return;
    }
    m_pages->setCurrentWidget(m_screen);
    // While the field is open the label is left alone; cancelRenaming() calls this again to catch
    // up. A name on its way to the source wins over the one in the store.
    if (!m_renaming)
        m_name->setText(m_pendingName.value_or(current->name));
    m_status->setLook(CampaignStatus::look(current->status));
    m_tabs->setCount(int(Tab::people), current->counts.total);
    refreshRunControl(*current);
    // The bar is for a running campaign with a draft beside its live steps. For one that is not
    // running, the draft shows no bar.
    m_draftBar->setVisible(current->status == kActive && current->draftSteps.has_value());
    m_draftBar->publishButton()->setEnabled(blockingProblems(*current).isEmpty());
    if (m_overview) {
        m_overview->setCampaign(*current);
        m_overview->setSteps(liveSteps(*current));
    }
}

void CampaignDetailView::refreshRunControl(const Campaign &campaign)
{
    const bool busy = isBusy();
    const bool active = campaign.status == kActive;
    m_pause->setVisible(active);
    m_start->setVisible(!active);
    // The header knows m_pause by its base type, as PauseButton is local to this file. The cast
    // holds because the constructor puts nothing else there.
    static_cast<PauseButton *>(m_pause)->setBusy(busy);
    const bool draft = campaign.status == u"draft";
    m_start->setTitle(draft ? QStringLiteral("Launch") : QStringLiteral("Resume"));
    m_start->setSymbol(draft ? QStringLiteral("paperplane") : QStringLiteral("play"));
    m_start->setBusy(busy);
    m_start->setEnabled(runnable(campaign));
    m_start->setToolTip(Paint::plainToolTip(runHelp(campaign)));
}

void CampaignDetailView::refreshSaveState()
{
    m_saveIndicator->setState(saveState());
}

void CampaignDetailView::setActing(bool acting)
{
    m_acting = acting;
    refresh();
}

// The kind is stored with the text so that succeeded() can tell whose failure is showing. Without
// a text the kind is not read, so callers that clear the line can leave it at its default.
void CampaignDetailView::setActionError(std::optional<QString> text, Act act)
{
    m_actionError = std::move(text);
    m_errorAct = act;
    m_error->setText(m_actionError.value_or(QString()));
}

// Takes away a failure of its own kind and no other: a failed publish stays on the line when a
// rename goes through, and goes when a later publish does.
void CampaignDetailView::succeeded(Act act)
{
    if (m_actionError && m_errorAct == act)
        setActionError(std::nullopt, act);
}

// Actions

QCoro::Task<> CampaignDetailView::toggleRun()
{
    const auto shown = campaign();
    if (!shown || !m_store)
        co_return;
    QPointer<CampaignDetailView> self(this);
    QPointer<OrvaneStore> store = m_store;
    const QString id = m_campaignID;
    // Settled before the waits, so a status change during the save does not turn a pause into a
    // start.
    const bool starting = shown->status != kActive;
    setActionError(std::nullopt);
    // Raised before the first wait, so the busy look covers the save as well as the call. Every
    // later way out with the view still alive and the store present has to lower it again.
    setActing(true);
    const bool saved = co_await store->autosave().flush(id, m_steps);
    if (!self || !store)
        co_return;
    if (!saved) {
        setActing(false);
        co_return;
    }
    if (starting) {
        // Judged after the save, because the button's state came from the store's copy as it was
        // before the last edits arrived.
        if (const auto problem = blockingAfterSave()) {
            setActionError(problem);
            setActing(false);
            co_return;
        }
    }
    const auto failure = co_await failureOf(store->run(id, starting));
    if (!self)
        co_return;
    if (failure)
        setActionError(failure, Act::run);
    else
        succeeded(Act::run);
    setActing(false);
}

// Saves, checks and then publishes, in that order, so that what goes live includes the last edits.
// A save that fails ends it before the source is asked.
QCoro::Task<> CampaignDetailView::publish()
{
    if (!campaign() || !m_store)
        co_return;
    QPointer<CampaignDetailView> self(this);
    QPointer<OrvaneStore> store = m_store;
    const QString id = m_campaignID;
    setActionError(std::nullopt);
    const bool saved = co_await store->autosave().flush(id, m_steps);
    if (!self || !store || !saved)
        co_return;
    if (const auto problem = blockingAfterSave()) {
        setActionError(problem);
        co_return;
    }
    // applied() puts the returned campaign into the store. An error from the source or from that
    // step comes back here as text.
    const auto failure = co_await failureOf(applied(store, store->source()->publish(id)));
    if (!self)
        co_return;
    if (failure)
        setActionError(failure, Act::publish);
    else
        succeeded(Act::publish);
}

// Holds the autosave still, asks the source to drop the draft, then loads the steps again from the
// store. If the source refuses, the edits on screen are kept.
QCoro::Task<> CampaignDetailView::discard()
{
    if (!campaign() || !m_store)
        co_return;
    QPointer<CampaignDetailView> self(this);
    QPointer<OrvaneStore> store = m_store;
    const QString id = m_campaignID;
    setActionError(std::nullopt);
    // A save that lands after the discard would bring the discarded steps back.
    const auto dropped = co_await store->autosave().settle(id);
    if (!self || !store)
        co_return;
    const auto failure = co_await failureOf(applied(store, store->source()->discard(id)));
    if (!self || !store)
        co_return;
    if (failure) {
        setActionError(failure, Act::discard);
        // The edit held back for the discard is still on screen: it goes out after all.
        if (dropped)
            store->autosave().schedule(id, m_steps);
        co_return;
    }
    succeeded(Act::discard);
    store->autosave().dropEdits(id);
    // Lowered before the editor gets the old steps, so that a change it reports while taking them
    // in is not saved as a new edit. finishLoading() raises it again.
    m_loadedSteps = false;
    if (const auto current = campaign()) {
        m_steps = current->currentSteps();
        pushStepsToEditor();
    }
    finishLoading();
}

// Refuses while an earlier name is still on its way, so a second rename cannot start before the
// first is answered.
void CampaignDetailView::startRenaming()
{
    const auto current = campaign();
    if (!current || m_pendingName)
        return;
    startRenaming(current->name);
}

// Also used to reopen the field after a failure, with the text that was typed instead of the
// store's name.
void CampaignDetailView::startRenaming(const QString &text)
{
    m_renameField->setText(text);
    m_renaming = true;
    m_name->hide();
    m_renameField->show();
    m_renameField->setFocus();
    m_renameField->selectAll();
}

void CampaignDetailView::cancelRenaming()
{
    if (!m_renaming)
        return;
    m_renaming = false;
    m_renameField->hide();
    m_name->show();
    refresh();
}

// Closes the field at once and waits for the answer with the new name in the bar. Because
// m_renaming falls before the wait, pressing Return again does nothing.
QCoro::Task<> CampaignDetailView::submitRename()
{
    if (!m_renaming || !m_store)
        co_return;
    const QString name = m_renameField->text();
    const QString trimmed = name.trimmed();
    QPointer<CampaignDetailView> self(this);
    QPointer<OrvaneStore> store = m_store;
    // The new name stands in the bar, with a spinner, while it is on its way.
    if (!trimmed.isEmpty()) {
        // The bar shows the trimmed name while the store gets the text as typed: "  Spring  "
        // reads "Spring" here. It is set ahead of cancelRenaming(), whose refresh() would
        // otherwise draw the old name.
        m_pendingName = trimmed;
        m_renameSpinner->show();
    }
    cancelRenaming();
    const auto failure = co_await failureOf(store->rename(m_campaignID, name));
    if (!self)
        co_return;
    // Cleared before refresh(), so the label goes back to what the store holds: the new name if it
    // was taken, the old one if not.
    m_pendingName.reset();
    m_renameSpinner->hide();
    refresh();
    if (failure) {
        // What was typed is not lost: the field comes back with it, beside the reason.
        setActionError(failure, Act::rename);
        // Not reopened for a campaign that has gone meanwhile, as the screen then shows the "not
        // found" page.
        if (campaign())
            startRenaming(name);
    } else if (!trimmed.isEmpty()) {
        succeeded(Act::rename);
    }
}

QCoro::Task<> CampaignDetailView::duplicate()
{
    const auto current = campaign();
    if (!current || !m_store)
        co_return;
    QPointer<CampaignDetailView> self(this);
    QPointer<OrvaneStore> store = m_store;
    // Copies the campaign as looked up at the click. An earlier duplicate failure stays on the
    // line until this succeeds, since nothing is cleared at the start.
    const auto failure = co_await failureOf(store->duplicate(*current));
    if (!self)
        co_return;
    if (failure)
        setActionError(failure, Act::duplicate);
    else
        succeeded(Act::duplicate);
}

// One dialog at a time: m_confirm is set while it exists and turns null when closing deletes it.
// open() returns at once, and the deletion starts from the confirmed signal.
void CampaignDetailView::askToDelete()
{
    const auto current = campaign();
    if (!current || m_confirm)
        return;
    auto *box = new ConfirmDialog(
        QStringLiteral("Delete ") + Text::isolate(current->name) + u'?',
        QStringLiteral("Everyone still in it stops getting steps. This cannot be undone."),
        QStringLiteral("Delete campaign"), this);
    box->setObjectName(QStringLiteral("campaign.confirmDelete"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->actionButton()->setObjectName(QStringLiteral("campaign.deleteCampaign"));
    connect(box, &ConfirmDialog::confirmed, this, [this] { deleteConfirmed(); });
    m_confirm = box;
    box->open();
}

QCoro::Task<> CampaignDetailView::deleteConfirmed()
{
    if (!m_store)
        co_return;
    QPointer<CampaignDetailView> self(this);
    QPointer<OrvaneStore> store = m_store;
    const auto failure = co_await failureOf(store->deleteCampaign(m_campaignID));
    if (!self)
        co_return;
    if (failure) {
        setActionError(failure, Act::remove);
        co_return;
    }
    // Sent only after the deletion went through; on a failure the screen stays open with the
    // reason. The owner may drop this view in answer, so nothing follows it.
    Q_EMIT closeRequested();
}

// The sheet reports through two callbacks, which may come after this view is gone, so both hold a
// guarded pointer instead of this.
void CampaignDetailView::addPeople()
{
    const auto current = campaign();
    if (!current || !m_store)
        return;
    QPointer<CampaignDetailView> self(this);
    AddPeopleSheet::open(
        *m_store, *current,
        [self] {
            if (!self)
                return;
            self->succeeded(Act::add);
            // Counted even when the People tab is closed. An open list is told at once, and one
            // made later gets the number when it is built.
            ++self->m_peopleReload;
            if (self->m_people)
                self->m_people->setReload(self->m_peopleReload);
        },
        this,
        [self](const QString &failure) {
            // The answer says whether the failure was shown: true when it went on this screen's
            // error line, false when the view no longer exists.
            if (self)
                self->setActionError(failure, Act::add);
            else
                return false;
            return true;
        });
}

bool CampaignDetailView::showsNotFound() const
{
    return m_pages->currentWidget() == m_notFound;
}

// Watches the name label and the rename field, where the filter was installed. Returning true uses
// the event up, so Escape closes the field without reaching the widgets around it.
bool CampaignDetailView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name && event->type() == QEvent::MouseButtonDblClick) {
        startRenaming();
        return true;
    }
    if (watched == m_renameField && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancelRenaming();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
