/*
 * Runs a people picker that shows either a connect card or the source list beside the chosen
 * source's pane. Panes call the setters here, which store the value and emit a change signal;
 * where the campaign's people may change, sync() then rebuilds m_choice from m_source and emits
 * choiceChanged. What the user entered lives in the picker, so it outlasts the pane, which is
 * rebuilt when the source changes. Leads, file reads, long paste counts and previews run as
 * coroutines that note a generation number before waiting and drop their answer if it has moved or
 * the picker is gone.
 */
#include "PeoplePicker.h"

#include "ConnectCard.h"
#include "Fade.h"
#include "Failure.h"
#include "FilePane.h"
#include "FileRevealer.h"
#include "Fonts.h"
#include "LeadsPane.h"
#include "LinkedinAddress.h"
#include "LinkedinPane.h"
#include "Notice.h"
#include "OrvaneStore.h"
#include "PastePane.h"
#include "PeopleFiles.h"
#include "QuietState.h"
#include "SourceList.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QShowEvent>
#include <QStackedLayout>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace {

constexpr int kColumnSpacing = 18;
constexpr int kConnectSpacing = 16;
constexpr int kPaneFadeMs = 220;
constexpr qreal kHeaderTitleSize = 17;
constexpr qreal kHeaderDetailSize = 12.5;
constexpr int kHeaderSpacing = 4;
constexpr int kHeaderBottom = 2;
constexpr qreal kFootnoteSize = 11.5;
constexpr qreal kInfoSize = 12;
// setLimit() rounds to this step before it clamps, so both bounds should stay multiples of it.
constexpr qint64 kLimitStep = 25;
constexpr qint64 kLimitLowest = 25;
constexpr qint64 kLimitHighest = 500;

const QString connectLater
    = QStringLiteral("People go in through your LinkedIn, so connect it first. Or save the "
                     "campaign now and add people once it is connected.");
const QString connectNow = QStringLiteral(
    "People go in through your LinkedIn, so connect it first. This updates by itself once you "
    "are back.");

// What a worker hands back after reading a file.
struct FileRead
{
    std::optional<CSVImport> csv;
    QList<ImportPerson> people;
    QString error;
};

// Runs on a worker thread, so it touches no picker state and returns failures as text. When the
// CSVImport constructor throws, csv stays empty, which read() takes as the sign of failure.
FileRead readFile(const QString &path)
{
    FileRead read;
    try {
        read.csv.emplace(path);
        read.people = read.csv->people();
    } catch (const CSVImport::ReadError &error) {
        read.error = error.message();
    } catch (const std::bad_alloc &) {
        read.error = CSVImport::ReadError::tooLarge().message();
    }
    return read;
}

// Takes a QString, not a view, so that QtConcurrent::run stores its own copy of the text. That
// copy shares its data with m_pasted and stays unchanged when the user edits on.
PastedLinks::Found findPasted(const QString &text)
{
    return PastedLinks::find(text);
}

// A file read before may hold a million cells: they are freed on a worker, not in the window.
void letGo(std::optional<CSVImport> csv)
{
    if (!csv)
        return;
    // The shared_ptr lets the lambda be copied without copying the cells; reset() then frees them
    // on the worker.
    auto old = std::make_shared<CSVImport>(std::move(*csv));
    QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old.reset(); });
}

LinkedinImport freshSpec(LinkedinImport::Kind kind)
{
    LinkedinImport spec;
    spec.kind = kind;
    return spec;
}

} // namespace

// No default case here, so the compiler can warn when a new Source is left out; the return after
// the switch only serves values outside the enum.
QString PeoplePicker::title(Source source)
{
    switch (source) {
    case Source::leads:
        return QStringLiteral("Velto leads");
    case Source::csv:
        return QStringLiteral("CSV file");
    case Source::paste:
        return QStringLiteral("Paste profile links");
    case Source::search:
        return QStringLiteral("LinkedIn search");
    case Source::salesNavigator:
        return QStringLiteral("Sales Navigator");
    case Source::post:
        return QStringLiteral("Post likers & commenters");
    case Source::connections:
        return QStringLiteral("My connections");
    case Source::later:
        return QStringLiteral("Add people later");
    }
    return {};
}

QString PeoplePicker::symbol(Source source)
{
    switch (source) {
    case Source::leads:
        return QStringLiteral("sparkles");
    case Source::csv:
        return QStringLiteral("tablecells");
    case Source::paste:
        return QStringLiteral("link");
    case Source::search:
        return QStringLiteral("magnifyingglass");
    case Source::salesNavigator:
        return QStringLiteral("safari");
    case Source::post:
        return QStringLiteral("hand.thumbsup");
    case Source::connections:
        return QStringLiteral("person.2");
    case Source::later:
        return QStringLiteral("clock");
    }
    return {};
}

QString PeoplePicker::groupTitle(Source source)
{
    switch (source) {
    case Source::leads:
        return QStringLiteral("From Velto");
    case Source::csv:
    case Source::paste:
        return QStringLiteral("From a list");
    case Source::search:
    case Source::salesNavigator:
    case Source::post:
    case Source::connections:
        return QStringLiteral("From LinkedIn");
    case Source::later:
        return QStringLiteral("Or");
    }
    return {};
}

// Having a kind is what marks a source as a LinkedIn one; for the others setSource() leaves m_spec
// alone.
std::optional<LinkedinImport::Kind> PeoplePicker::kind(Source source)
{
    switch (source) {
    case Source::search:
        return LinkedinImport::Kind::search;
    case Source::salesNavigator:
        return LinkedinImport::Kind::salesNavigator;
    case Source::post:
        return LinkedinImport::Kind::post;
    case Source::connections:
        return LinkedinImport::Kind::connections;
    default:
        return std::nullopt;
    }
}

// Both bodies are built up front and refreshBody() picks between them. sources() reads
// m_allowLater, so that member must be initialised before m_list. The first pane is built
// directly, because setSource() does nothing for the source already set.
PeoplePicker::PeoplePicker(OrvaneStore &store, bool allowLater, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_allowLater(allowLater)
    , m_body(new QStackedLayout(this))
    , m_connectBlock(new QWidget(this))
    , m_proper(new QWidget(this))
    , m_list(new SourceList(sources(), m_proper))
    , m_paneBox(new QVBoxLayout)
{
    auto *connect = new QVBoxLayout(m_connectBlock);
    connect->setContentsMargins(0, 0, 0, 0);
    connect->setSpacing(kConnectSpacing);
    auto *card = new ConnectCard(store, allowLater ? connectLater : connectNow, m_connectBlock);
    connect->addWidget(card);
    if (allowLater) {
        QWidget *note = new Notice(
            QStringLiteral("Continue saves it as a draft with no one "
                           "in it yet."),
            {.symbol = QStringLiteral("info.circle"), .tone = Theme::text3(), .size = kInfoSize});
        note->setObjectName(QStringLiteral("picker.draftNote"));
        connect->addWidget(note);
    }
    connect->addStretch(1);

    auto *row = new QHBoxLayout(m_proper);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kColumnSpacing);
    row->addWidget(m_list, 0, Qt::AlignTop);
    m_paneBox->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_paneBox, 1);

    m_body->addWidget(m_connectBlock);
    m_body->addWidget(m_proper);

    m_list->setSelected(m_source);
    QObject::connect(m_list, &SourceList::chosen, this, &PeoplePicker::setSource);
    QObject::connect(&store, &OrvaneStore::statusChanged, this, &PeoplePicker::refreshBody);
    buildPane();
    refreshBody();
}

PeoplePicker::~PeoplePicker() = default;

// Emits nothing, so a host can set the choice without hearing it back. The next sync() overwrites
// it from the picker's own state.
void PeoplePicker::setChoice(PeopleChoice choice)
{
    m_choice = std::move(choice);
}

QList<PeoplePicker::Source> PeoplePicker::sources() const
{
    QList<Source> shown;
    for (const Source source : allSources) {
        if (source != Source::later || m_allowLater)
            shown.append(source);
    }
    return shown;
}

// True only when a known status says enabled but not connected. With no store or no status yet the
// picker itself shows, so the connect card does not flash up while the status is unknown.
bool PeoplePicker::notConnected() const
{
    if (!m_store || !m_store->status())
        return false;
    return m_store->status()->enabled && !m_store->status()->connected;
}

void PeoplePicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // must not start another load.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    appeared();
}

void PeoplePicker::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // The next real show counts as a new appearance and asks for the leads again, from the store's
    // cache when it has them.
    m_shown = false;
    ++m_leadsGeneration; // the load belongs to the picker on screen
}

void PeoplePicker::refreshBody()
{
    QWidget *wanted = notConnected() ? m_connectBlock : m_proper;
    // statusChanged can come without a change of body; going on would reload the leads for
    // nothing.
    if (m_body->currentWidget() == wanted)
        return;
    // The leads list is leaving the screen, so an answer still on its way is dropped. appeared()
    // starts a new load when the list returns.
    if (wanted == m_connectBlock)
        ++m_leadsGeneration;
    m_body->setCurrentWidget(wanted);
    if (m_shown)
        appeared();
}

// What happens each time one of the two bodies comes on screen.
void PeoplePicker::appeared()
{
    if (m_body->currentWidget() == m_connectBlock) {
        if (m_allowLater) {
            // Without a connection the only possible choice is a draft with no one in it. Where
            // later is not allowed, the host's choice is left as it is.
            m_choice = PeopleChoice::later();
            Q_EMIT choiceChanged(m_choice);
        }
        return;
    }
    // The connect card may have set the choice to later while another source was selected; this
    // puts that source's own people back.
    if (std::holds_alternative<PeopleChoice::Later>(m_choice.value) && m_source != Source::later)
        sync();
    loadLeads();
}

// The steps go in order: the spec is made to fit the new source before its pane is built, and
// sync() comes last so that the choice is drawn from the new state.
void PeoplePicker::setSource(Source source)
{
    if (source == m_source)
        return;
    // The spec is shared by the LinkedIn sources. Going from search to post starts it afresh,
    // while going from search to the CSV file and back keeps the address, limit and preview.
    if (const auto wanted = kind(source); wanted && m_spec.kind != *wanted) {
        m_spec = freshSpec(*wanted);
        setPreview(std::nullopt, false, std::nullopt);
        Q_EMIT specChanged();
    }
    m_source = source;
    m_list->setSelected(source);
    buildPane();
    Q_EMIT sourceChanged();
    sync();
}

void PeoplePicker::buildPane()
{
    if (m_pane) {
        m_paneBox->removeWidget(m_pane);
        // deleteLater() keeps the old pane until the event loop runs again, so it is hidden now. A
        // PastePane destroyed then may still call setPasted() with an unfinished paste; sync()
        // goes by the new m_source, so that text is kept without replacing the new source's
        // choice.
        m_pane->hide();
        m_pane->deleteLater();
    }
    switch (m_source) {
    case Source::leads:
        m_pane = new LeadsPane(*this);
        break;
    case Source::csv:
        m_pane = new FilePane(*this);
        break;
    case Source::paste:
        m_pane = new PastePane(*this);
        break;
    case Source::search:
    case Source::salesNavigator:
    case Source::post:
    case Source::connections:
        m_pane = new LinkedinPane(*this);
        break;
    case Source::later:
        m_pane
            = new QuietState(QStringLiteral("clock.fill"), QStringLiteral("Save it, fill it later"),
                             QStringLiteral("The campaign is saved as a draft. Add people any "
                                            "time from the campaign, then launch."));
        break;
    }
    m_pane->setObjectName(QStringLiteral("picker.pane"));
    // m_paneBox is a layout inside m_proper's row, so the pane needs m_proper as its parent.
    m_pane->setParent(m_proper);
    m_paneBox->addWidget(m_pane, 1);

    fadeIn(m_pane, kPaneFadeMs);
}

// The one place that turns the selected source's state into the choice. Entries of the other
// sources are kept but do not count until their source is selected again.
void PeoplePicker::sync()
{
    switch (m_source) {
    case Source::leads:
        m_choice = PeopleChoice::leads(m_picked);
        break;
    case Source::csv:
        // Before a file is read, or after one failed, the choice is a file with no name and no
        // people.
        m_choice = m_csv ? PeopleChoice::file(m_csv->fileName(), m_csvPeople)
                         : PeopleChoice::file(QString(), {});
        break;
    case Source::paste:
        // While a long text is being counted these are still the people of the last finished
        // count; countPasted() syncs again when it is done.
        m_choice = PeopleChoice::links(m_pastedFound.people);
        break;
    case Source::search:
    case Source::salesNavigator:
    case Source::post:
    case Source::connections:
        m_choice = PeopleChoice::linkedin(effectiveSpec());
        break;
    case Source::later:
        m_choice = PeopleChoice::later();
        break;
    }
    Q_EMIT choiceChanged(m_choice);
}

// Returned without a parent: the layout the caller adds it to takes ownership. The same goes for
// footnote().
QWidget *PeoplePicker::paneHeader(const QString &title, const QString &detail)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("pane.header"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, kHeaderBottom);
    column->setSpacing(kHeaderSpacing);
    auto *heading = new TextView(
        title, {Fonts::system(kHeaderTitleSize, Fonts::Weight::Semibold), Theme::text()});
    heading->setObjectName(QStringLiteral("pane.title"));
    column->addWidget(heading);
    auto *text
        = new TextView(detail, TextStyle::block(Fonts::system(kHeaderDetailSize), Theme::text2()));
    text->setObjectName(QStringLiteral("pane.detail"));
    column->addWidget(text);
    return box;
}

TextView *PeoplePicker::footnote(const QString &text)
{
    auto *label
        = new TextView(text, TextStyle::block(Fonts::system(kFootnoteSize), Theme::text3()));
    label->setObjectName(QStringLiteral("pane.footnote"));
    return label;
}

// Leads

void PeoplePicker::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
}

void PeoplePicker::toggleLead(const QString &leadID)
{
    // remove() returns false when the lead was not picked, and only then is it inserted.
    if (!m_picked.remove(leadID))
        m_picked.insert(leadID);
    Q_EMIT pickedChanged();
    sync();
}

// Leads keep their stored order. A lead matches when one of its four fields contains the query,
// ignoring case; an absent field does not match, and a query of only spaces filters nothing.
QList<Lead> PeoplePicker::eligible() const
{
    const QString q = Text::trimSpacesAndTabs(m_query).toLower();
    QList<Lead> shown;
    for (const Lead &lead : m_leads) {
        if (!lead.eligible())
            continue;
        if (!q.isEmpty()) {
            const auto has = [&q](const std::optional<QString> &field) {
                return field && field->toLower().contains(q);
            };
            if (!has(lead.personName) && !has(lead.companyName) && !has(lead.personTitle)
                && !has(lead.targetLabel))
                continue;
        }
        shown.append(lead);
    }
    return shown;
}

QString PeoplePicker::selectAllLabel() const
{
    const QList<Lead> visible = eligible();
    // all_of is true for an empty list, so without the first test the label would read "Clear"
    // with nothing shown.
    const bool all = !visible.isEmpty()
        && std::all_of(visible.cbegin(), visible.cend(),
                       [this](const Lead &lead) { return m_picked.contains(lead.id); });
    return all ? QStringLiteral("Clear")
               : QStringLiteral("Select all ") + QString::number(visible.size());
}

void PeoplePicker::selectAllVisible()
{
    const QList<Lead> visible = eligible();
    const bool all = std::all_of(visible.cbegin(), visible.cend(),
                                 [this](const Lead &lead) { return m_picked.contains(lead.id); });
    // Only leads that pass the query are touched; picks it hides stay. With 5 shown and 2 of them
    // picked, the other 3 are added, and a second click removes the 5.
    for (const Lead &lead : visible) {
        if (all)
            m_picked.remove(lead.id);
        else
            m_picked.insert(lead.id);
    }
    Q_EMIT pickedChanged();
    sync();
}

QCoro::Task<> PeoplePicker::loadLeads()
{
    // Starting a load outdates the one before it, so when two overlap only the later one fills the
    // list.
    const quint64 generation = ++m_leadsGeneration;
    m_loadingLeads = true;
    m_leadsError.reset();
    Q_EMIT leadsChanged();

    // The picker or the store can be destroyed during the wait. Both are held through QPointer,
    // which turns null then, and members are read only after the check that follows.
    QPointer<PeoplePicker> self(this);
    QPointer<OrvaneStore> store = m_store;
    // With cached leads the function runs to its end without suspending, so the list is there when
    // the call returns.
    std::optional<QList<Lead>> list = store ? store->cachedLeads() : std::nullopt;
    std::optional<QString> error;
    if (!list && store) {
        // Holding the shared_ptr keeps the source alive until its answer comes, even if the store
        // goes first.
        const std::shared_ptr<OrvaneSource> source = store->source();
        try {
            QList<Lead> answer = co_await source->leads();
            // Filled even when this picker has gone: the next one over the store needs no call.
            if (store)
                store->setCachedLeads(answer);
            list = std::move(answer);
        } catch (...) {
            error = Failure::text();
        }
        if (!self || self->m_leadsGeneration != generation)
            co_return;
    }
    // A failed load sets the error but leaves the leads of an earlier load in place.
    if (list)
        m_leads = std::move(*list);
    else
        m_leadsError = error;
    m_loadingLeads = false;
    Q_EMIT leadsChanged();
}

// File

void PeoplePicker::setDropping(bool dropping)
{
    if (dropping == m_dropping)
        return;
    m_dropping = dropping;
    Q_EMIT droppingChanged();
}

void PeoplePicker::openFile()
{
    if (const std::optional<QString> path = PeopleFiles::shared().chooseFile(window()))
        read(*path);
}

// The path is taken by value: the coroutine outlives its caller's string, and a reference would
// dangle after the first wait.
QCoro::Task<> PeoplePicker::read(QString path)
{
    // If a second file is chosen while the first is being read, the first result is dropped even
    // when it arrives last.
    const quint64 generation = ++m_readGeneration;
    m_readingFile = true;
    Q_EMIT fileChanged();

    QPointer<PeoplePicker> self(this);
    FileRead result = co_await QtConcurrent::run(readFile, path);
    if (!self || self->m_readGeneration != generation)
        co_return;
    m_readingFile = false;
    ++m_fileGeneration;
    // The new file takes the place of the old one in one step, and the old one goes to a worker to
    // be freed. From here m_csv tells whether the read succeeded.
    letGo(std::exchange(m_csv, std::move(result.csv)));
    if (m_csv) {
        m_csvPeople = std::move(result.people);
        m_csvError.reset();
    } else {
        // A failed read also clears the people of the file before it, so the choice cannot name
        // people from a file no longer shown.
        m_csvPeople.clear();
        m_csvError = result.error;
    }
    Q_EMIT fileChanged();
    // While the connect card shows, the host's choice stays as the card set it.
    if (!notConnected())
        sync();
}

void PeoplePicker::setColumn(CSVImport::Field field, int column)
{
    if (!m_csv)
        return;
    m_csv->setColumn(field, column);
    // The people are derived from the parsed file and the column mapping, so they are rebuilt
    // after a mapping change. The file itself is not read again, and m_fileGeneration stays.
    m_csvPeople = m_csv->people();
    Q_EMIT fileChanged();
    sync();
}

const QString &PeoplePicker::exampleText()
{
    // Built once, on first use. The text ends without a line break; saveSample() adds one for the
    // file.
    static const QString text = [] {
        const QString &prefix = LinkedinAddress::profilePrefix();
        return QStringList{
            QStringLiteral("linkedin_url,first_name,last_name,company,title"),
            prefix
                + QStringLiteral("robin-ashby,Robin,Ashby,Quarry Lane Foods,Operations Director"),
            prefix + QStringLiteral("kemal-ortega,Kemal,Ortega,Bluepine Studio,Marketing Manager"),
            prefix + QStringLiteral("june-hallett,June,Hallett,Copperfield Labs,VP of Sales"),
        }
            .join(u'\n');
    }();
    return text;
}

void PeoplePicker::saveSample()
{
    const std::optional<QString> target
        = PeopleFiles::shared().chooseSaveTarget(window(), exampleFileName);
    if (!target)
        return;
    QSaveFile file(*target);
    const QByteArray bytes = (exampleText() + u'\n').toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A failure at
    // one of these steps therefore leaves an existing file of that name as it was.
    const bool written
        = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (written) {
        m_sampleError.reset();
        FileRevealer::shared().reveal(*target);
    } else {
        m_sampleError
            = QStringLiteral("The example file could not be saved (%1).").arg(file.errorString());
    }
    Q_EMIT sampleErrorChanged();
}

// Pasted links

void PeoplePicker::setPasted(const QString &text)
{
    if (text == m_pasted)
        return;
    m_pasted = text;
    // Raised for short texts too, so that a count still running for an earlier long text cannot
    // overwrite the result set here.
    ++m_pasteGeneration;
    if (text.size() <= countedAtOnce) {
        m_pastedFound = PastedLinks::find(text);
        m_countingPasted = false;
        Q_EMIT pastedChanged();
        Q_EMIT pastedCounted();
        sync();
        return;
    }
    m_countingPasted = true;
    Q_EMIT pastedChanged();
    // A running worker loops until m_countingPasted is down, so it picks up this text by itself;
    // starting another would run two counts at once.
    if (!m_pasteWorker)
        countPasted();
}

// One count at a time: edits made while it runs are counted after it, only the last of them.
QCoro::Task<> PeoplePicker::countPasted()
{
    m_pasteWorker = true;
    QPointer<PeoplePicker> self(this);
    // If texts B and C arrive while A is counted, A's result is dropped and C is counted next; B
    // is skipped. If C is short, setPasted() has counted it and lowered the flag, which ends the
    // loop.
    while (m_countingPasted) {
        const quint64 generation = m_pasteGeneration;
        // Made apart from the co_await: with g++ 12, a capturing lambda made inside the
        // co_await expression had its captured text released twice.
        QFuture<PastedLinks::Found> counting = QtConcurrent::run(findPasted, m_pasted);
        PastedLinks::Found found = co_await counting;
        if (!self)
            co_return;
        if (generation != m_pasteGeneration)
            continue; // a later edit: counted next, or already at once when it was short
        m_pastedFound = std::move(found);
        m_countingPasted = false;
        Q_EMIT pastedCounted();
        // The pane may have gone, or the connect card come, while the count ran.
        if (m_source == Source::paste && !notConnected())
            sync();
    }
    m_pasteWorker = false;
}

// LinkedIn source

LinkedinImport PeoplePicker::effectiveSpec() const
{
    LinkedinImport spec = m_spec;
    spec.url = Text::trimWhiteSpace(spec.url);
    return spec;
}

void PeoplePicker::setUrl(const QString &url)
{
    if (url == m_spec.url)
        return;
    m_spec.url = url;
    // A preview describes one address, so it goes with the old one. The limit, reactions and
    // comments setters leave it standing.
    setPreview(std::nullopt, false, std::nullopt);
    Q_EMIT specChanged();
    sync();
}

void PeoplePicker::setLimit(qint64 limit)
{
    // Adding half a step before the integer division rounds to the nearest 25: 37 gives 49 / 25 =
    // 1, so 25, and 38 gives 50 / 25 = 2, so 50. The clamp then lifts 0 to 25 and cuts 600 to 500.
    const qint64 stepped = std::clamp((limit + kLimitStep / 2) / kLimitStep * kLimitStep,
                                      kLimitLowest, kLimitHighest);
    if (stepped == m_spec.limit)
        return;
    m_spec.limit = stepped;
    Q_EMIT specChanged();
    sync();
}

void PeoplePicker::setReactions(bool on)
{
    if (on == m_spec.reactions)
        return;
    m_spec.reactions = on;
    Q_EMIT specChanged();
    sync();
}

void PeoplePicker::setComments(bool on)
{
    if (on == m_spec.comments)
        return;
    m_spec.comments = on;
    Q_EMIT specChanged();
    sync();
}

bool PeoplePicker::canPreview() const
{
    // The check on m_previewing keeps a second click from starting a request while one is out.
    return effectiveSpec().usable() && !m_previewing;
}

void PeoplePicker::setPreview(std::optional<SourcePreview> preview, bool previewing,
                              std::optional<QString> error)
{
    // Anything still on its way describes an address or kind no longer shown.
    ++m_previewGeneration;
    m_preview = std::move(preview);
    m_previewing = previewing;
    m_previewError = std::move(error);
    Q_EMIT previewChanged();
}

QCoro::Task<> PeoplePicker::runPreview()
{
    if (!canPreview() || !m_store)
        co_return;
    const quint64 generation = ++m_previewGeneration;
    // The earlier preview is not cleared here: it stays while the new one runs, and also when that
    // one fails, next to the error.
    m_previewing = true;
    m_previewError.reset();
    Q_EMIT previewChanged();

    QPointer<PeoplePicker> self(this);
    const std::shared_ptr<OrvaneSource> source = m_store->source();
    std::optional<SourcePreview> answer;
    std::optional<QString> error;
    try {
        answer = co_await source->previewSource(effectiveSpec());
    } catch (...) {
        error = Failure::text();
    }
    // setPreview() raises the generation on a new address or kind, so an answer for the old one
    // ends here. It has already reset m_previewing itself, so returning early leaves no preview
    // marked as running.
    if (!self || self->m_previewGeneration != generation)
        co_return;
    m_previewing = false;
    if (answer)
        m_preview = std::move(answer);
    else
        m_previewError = error;
    Q_EMIT previewChanged();
}
