/*
 * Lists the people of one campaign by group, with a count on each pill and a menu on each row to
 * open the profile or stop the person. Choosing a pill, a changed reload number and a completed
 * stop all lead to load(), which awaits a page, drops outdated answers and rebuilds the rows. A
 * change in the store only relabels the existing rows through refreshRows(). m_asked and m_applied
 * put overlapping loads in order, and m_stopping holds the ids whose stop is still running.
 */
#include "CampaignPeopleView.h"

#include "Avatar.h"
#include "Dates.h"
#include "Dot.h"
#include "Failure.h"
#include "Fonts.h"
#include "Hairline.h"
#include "KeyboardList.h"
#include "LinkedinAddress.h"
#include "MoreMenu.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "PillPicker.h"
#include "QuietState.h"
#include "RuledRow.h"
#include "ScrollColumn.h"
#include "Spinner.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"
#include "UrlOpener.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr qreal kButtonRingRadius = 6;
constexpr int kBarPaddingX = 40;
constexpr int kBarAbove = 20;
constexpr int kBarBelow = 16;
constexpr int kListPaddingX = 40;
constexpr int kListBelow = 30;
constexpr int kSpacing = 12;
// The header and the rows are separate layouts that line up only because both use these widths and
// kSpacing. A column changed in one must change in the other.
constexpr int kWhereWidth = 230;
constexpr int kUpdatedWidth = 90;
constexpr int kActionWidth = 28;
constexpr int kRowPadding = 8;
constexpr int kHeaderBelow = 8;
constexpr qreal kAvatarSize = 26;
constexpr qreal kDot = 6;
const QString kSomeone = QStringLiteral("Someone on LinkedIn");

// Built once, on the first call. These states decide both who can be stopped and which dots are
// drawn in the middle tone.
const QStringList &inProgressStates()
{
    static const QStringList states{QStringLiteral("queued"), QStringLiteral("invited"),
                                    QStringLiteral("accepted"), QStringLiteral("messaged")};
    return states;
}

// An empty string counts as missing, so the callers' fallback texts cover both cases.
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

QWidget *headerRow(QWidget *parent)
{
    auto *row = new RuledRow(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, kHeaderBelow);
    line->setSpacing(kSpacing);
    const QFont font = Fonts::system(12, Fonts::Weight::Medium);
    // A width of 0 means no fixed width; that cell takes the remaining room through its stretch
    // factor.
    const auto title = [&](const QString &text, int width, Qt::Alignment alignment) {
        auto *cell = new TextView(text, {font, Theme::text3()}, row);
        cell->setAlignment(alignment | Qt::AlignVCenter);
        if (width > 0)
            cell->setFixedWidth(width);
        return cell;
    };
    line->addWidget(title(QStringLiteral("Person"), 0, Qt::AlignLeft), 1);
    line->addWidget(title(QStringLiteral("Where they are"), kWhereWidth, Qt::AlignLeft));
    line->addWidget(title(QStringLiteral("Updated"), kUpdatedWidth, Qt::AlignRight));
    // A widget, not a spacer: the row's spacing comes before it as before the menu column.
    auto *action = new QWidget(row);
    action->setFixedWidth(kActionWidth);
    line->addWidget(action);
    return row;
}

} // namespace

// One person: picture, name and role, where they stand, when it last changed, and the menu.
class CampaignPeopleView::Row : public RuledRow
{
public:
    // Fills in all that depends on the person alone. The text for where they stand stays empty
    // until refresh(), which needs the live steps.
    Row(CampaignPeopleView *view, const CampaignPerson &person, QWidget *parent)
        : RuledRow(parent)
        , m_view(view)
        , m_avatar(new Avatar(displayName(person), person.avatarUrl, person.demoAvatar, kAvatarSize,
                              this))
        , m_name(new TextView(displayName(person),
                              {Fonts::system(13, Fonts::Weight::Medium), Theme::text()}, this))
        , m_role(new TextView(roleLine(person), {Fonts::system(11.5), Theme::text3()}, this))
        , m_dot(new Dot(dotColor(person.state), kDot, this))
        , m_where(new TextView(QString(), {Fonts::system(12.5), Theme::text2()}, this))
        , m_updated(new TextView(Dates::shortText(person.updatedAt),
                                 {Fonts::system(12), Theme::text3()}, this))
        , m_more(new MoreMenu(this))
        , m_spinner(new Spinner(Spinner::Size::Small, this))
        , m_person(person)
    {
        setObjectName(person.id);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(0, kRowPadding, 0, kRowPadding);
        line->setSpacing(kSpacing);
        line->addWidget(m_avatar);
        auto *names = new QVBoxLayout;
        names->setSpacing(1);
        names->addWidget(m_name);
        names->addWidget(m_role);
        // The names take the spare width, as the "Person" title does in the header.
        line->addLayout(names, 1);

        auto *where = new QWidget(this);
        where->setObjectName(QStringLiteral("where"));
        where->setFixedWidth(kWhereWidth);
        auto *whereLine = new QHBoxLayout(where);
        whereLine->setContentsMargins(0, 0, 0, 0);
        whereLine->setSpacing(6);
        // Both were created with the row as parent and move into the box, whose fixed width keeps
        // the column straight.
        m_dot->setParent(where);
        m_where->setParent(where);
        whereLine->addWidget(m_dot);
        whereLine->addWidget(m_where, 1);
        // Qt shows a tool tip that looks like markup as rich text, so the error goes through
        // plainToolTip() first.
        if (person.lastError)
            where->setToolTip(Paint::plainToolTip(*person.lastError));
        line->addWidget(where);

        m_updated->setFixedWidth(kUpdatedWidth);
        m_updated->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_updated->setTabular(true);
        line->addWidget(m_updated);

        auto *action = new QWidget(this);
        action->setFixedWidth(kActionWidth);
        // The menu and the spinner share one slot of fixed width, so switching between them does
        // not move the rest of the row.
        auto *actionStack = new QStackedLayout(action);
        m_more->setParent(action);
        m_spinner->setParent(action);
        actionStack->addWidget(m_more);
        actionStack->addWidget(m_spinner);
        line->addWidget(action);
        // The menu is filled once, from the state the person has now. A later state reaches it
        // only when a new page builds a new row.
        m_view->fillMenu(m_more->menu(), person);
    }

    [[nodiscard]] const CampaignPerson &person() const { return m_person; }
    [[nodiscard]] MoreMenu *more() const { return m_more; }
    [[nodiscard]] QString whereText() const { return m_where->text(); }

    // Updates the two things that can change without a new page: the label, which depends on the
    // campaign's steps, and whether a stop is running.
    void refresh(const QList<CampaignStep> &steps, bool stopping)
    {
        m_where->setText(m_person.whereLabel(steps));
        // The cast relies on the constructor having put m_more into the widget that carries the
        // stacked layout. Moving the button elsewhere would make it wrong.
        auto *stack = static_cast<QStackedLayout *>(m_more->parentWidget()->layout());
        stack->setCurrentWidget(stopping ? static_cast<QWidget *>(m_spinner) : m_more);
    }

private:
    CampaignPeopleView *m_view;
    Avatar *m_avatar;
    TextView *m_name;
    TextView *m_role;
    Dot *m_dot;
    TextView *m_where;
    TextView *m_updated;
    MoreMenu *m_more;
    Spinner *m_spinner;
    // A copy, so the row does not depend on m_page, which the next load replaces while old rows
    // still wait for deletion.
    CampaignPerson m_person;
};

CampaignPeopleView::CampaignPeopleView(OrvaneStore &store, QString campaignID, int reload,
                                       QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_campaignID(std::move(campaignID))
    , m_reload(reload)
    , m_pills(new PillPicker(this))
    , m_spinner(new Spinner(Spinner::Size::Small))
    , m_quiet(new QuietState(QStringLiteral("person.2"), QString(), QString()))
{
    setObjectName(QStringLiteral("campaign.people"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(kBarPaddingX, kBarAbove, kBarPaddingX, kBarBelow);
    QList<ChoiceRow::Option> options;
    // The group's integer value is the option's key here, in setSelection(), in setCount() and in
    // the signal handler. Counts start at 0 until refreshPills() has a page.
    for (const PeopleGroup each : groups)
        options.append({int(each), pillTitle(each), 0});
    m_pills->setOptions(options);
    // Done before the signal is connected, so the first selection cannot reach setGroup().
    m_pills->setSelection(int(m_group));
    m_pills->setObjectName(QStringLiteral("campaign.people.groups"));
    bar->addWidget(m_pills);
    bar->addStretch(1);
    page->addLayout(bar);

    auto *states = new QWidget(this);
    m_states = new QStackedLayout(states);
    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // Must stay the first page: refreshContent() and showsSpinner() know the spinner by index 0.
    m_states->addWidget(spinnerBox);
    m_states->addWidget(m_quiet);

    const ScrollColumn list = ScrollColumn::make(states);
    m_scroll = list.scroll;
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_column = list.column;
    m_rows = new QVBoxLayout(m_column);
    m_rows->setContentsMargins(kListPaddingX, 0, kListPaddingX, kListBelow);
    m_rows->setSpacing(0);
    m_states->addWidget(m_scroll);
    page->addWidget(states, 1);

    connect(m_pills, &ChoiceRow::selectionChanged, this,
            [this](const QVariant &value) { setGroup(PeopleGroup(value.toInt())); });
    // A store change redraws labels from the new steps but does not ask for the people again.
    connect(&store, &OrvaneStore::campaignsChanged, this, &CampaignPeopleView::refreshRows);

    refreshPills();
    // With neither a page nor an error yet, this puts up the spinner before the request starts.
    refreshContent();
    load();
}

CampaignPeopleView::~CampaignPeopleView() = default;

QString CampaignPeopleView::pillTitle(PeopleGroup group)
{
    // There is no default case, so a compiler can warn when a new group lacks a title. The return
    // below covers values outside the enum.
    switch (group) {
    case PeopleGroup::waiting:
        return QStringLiteral("Waiting");
    case PeopleGroup::requested:
        return QStringLiteral("Requested");
    case PeopleGroup::messaged:
        return QStringLiteral("Messaged");
    case PeopleGroup::replied:
        return QStringLiteral("Replied");
    case PeopleGroup::finished:
        return QStringLiteral("Finished");
    case PeopleGroup::stopped:
        return QStringLiteral("Stopped");
    }
    return {};
}

QString CampaignPeopleView::emptyMessage(PeopleGroup group)
{
    if (group == PeopleGroup::waiting)
        return QStringLiteral("Add people and they wait here until their first step.");
    return QStringLiteral("People move here as the campaign works through them.");
}

bool CampaignPeopleView::inProgress(const QString &state)
{
    return inProgressStates().contains(state);
}

QColor CampaignPeopleView::dotColor(const QString &state)
{
    if (state == u"replied")
        return Theme::blue();
    // Stopped, finished and unknown states all fall to the faintest tone; "queued", for example,
    // gets the middle one.
    return inProgress(state) ? Theme::text2() : Theme::text4();
}

QString CampaignPeopleView::displayName(const CampaignPerson &person)
{
    return present(person.personName) ? Text::oneLine(*person.personName) : kSomeone;
}

QString CampaignPeopleView::roleLine(const CampaignPerson &person)
{
    // The word "at" appears only when both parts are there. A title of "Designer" with an empty
    // company gives just "Designer".
    if (present(person.title) && present(person.company))
        return Text::isolate(*person.title) + QStringLiteral(" at ")
            + Text::isolate(*person.company);
    if (present(person.title))
        return Text::oneLine(*person.title);
    if (present(person.company))
        return Text::oneLine(*person.company);
    return QStringLiteral("On LinkedIn");
}

std::optional<QUrl> CampaignPeopleView::profileLink(const CampaignPerson &person)
{
    return LinkedinAddress::profileLink(person.profileUrl);
}

void CampaignPeopleView::fillMenu(QMenu *menu, const CampaignPerson &person)
{
    // Without a usable link the entry is left out altogether, not shown disabled. The link is
    // copied into the action because the optional ends with this block.
    if (const auto link = profileLink(person)) {
        menu->addAction(QStringLiteral("Open LinkedIn profile"), menu,
                        [link = *link] { (void)UrlOpener::shared().open(link); });
    }
    // People who replied, finished or were already stopped get no such entry.
    if (inProgress(person.state)) {
        QPointer<CampaignPeopleView> self(this);
        // The person is captured by value, as the caller's reference need not last until the
        // click. The guarded pointer covers a view that has gone by then.
        menu->addAction(QStringLiteral("Stop for this person"), menu, [self, person] {
            if (self)
                self->stop(person);
        });
    }
}

void CampaignPeopleView::setGroup(PeopleGroup group)
{
    // Comes before the early return, so a call from code also moves the pill. For the group
    // already chosen, nothing is loaded.
    m_pills->setSelection(int(group));
    if (group == m_group)
        return;
    // Set before load(), which reads m_group to know what to ask for.
    m_group = group;
    load();
}

void CampaignPeopleView::setReload(int reload)
{
    // The number works as a signal: any different value, higher or lower, asks for the people
    // again.
    if (reload == m_reload)
        return;
    m_reload = reload;
    load();
}

QCoro::Task<> CampaignPeopleView::load()
{
    if (!m_store)
        co_return;
    // Remembered across the await, as the user may pick another pill before the answer arrives.
    const PeopleGroup group = m_group;
    // Suppose loads 1 and 2 ask for the same group. If 2 answers first, m_applied becomes 2 and
    // the late answer 1 is dropped. If 1 answers first it is shown, then replaced by 2.
    const quint64 ticket = ++m_asked;
    // The view may be destroyed during the await, so self is checked before any member is read
    // again.
    QPointer<CampaignPeopleView> self(this);
    const auto source = m_store->source();
    std::optional<PeoplePage> answer;
    QString failure;
    try {
        answer = co_await source->people(m_campaignID, group);
    } catch (...) {
        failure = Failure::text();
    }
    if (!self)
        co_return;
    // An answer for a group no longer chosen, or older than one already shown, would put the
    // wrong people under the chosen pill.
    if (group != m_group || ticket < m_applied)
        co_return;
    m_applied = ticket;
    if (answer) {
        // A success also clears an older error. A failure leaves the last page in place, and
        // refreshContent() prefers a page to an error.
        m_page = std::move(answer);
        m_error.reset();
        rebuildRows();
    } else {
        m_error = failure;
    }
    refreshPills();
    refreshContent();
}

// Takes the person by value so that the coroutine owns a copy. A reference could dangle after the
// first await, since the menu action that started it may be gone.
QCoro::Task<> CampaignPeopleView::stop(CampaignPerson person)
{
    // A second stop for the same person is ignored while the first is running.
    if (!m_store || m_stopping.contains(person.id))
        co_return;
    QPointer<CampaignPeopleView> self(this);
    QPointer<OrvaneStore> store = m_store;
    // Entered before the refresh, which reads this set to swap the row's menu for the spinner.
    m_stopping.insert(person.id);
    refreshRows();
    // Stays empty on success, so a failure is recognised even if its text is empty.
    std::optional<QString> failure;
    try {
        co_await store->stopPerson(person.id);
    } catch (...) {
        failure = Failure::text();
    }
    if (!self)
        co_return;
    if (failure) {
        m_error = failure;
    } else {
        // Awaited, not just started, so the id stays in m_stopping and a rebuilt row still shows
        // its spinner until the load is over. It is a second suspension, hence the second check of
        // self.
        co_await load();
        if (!self)
            co_return;
    }
    // Reached after success and failure alike; otherwise the row would keep its spinner and refuse
    // further stops.
    m_stopping.remove(person.id);
    refreshRows();
    refreshContent();
}

QList<CampaignStep> CampaignPeopleView::liveSteps() const
{
    // Read from the store on each call, not cached, so labels follow edits to the sequence. A
    // missing store, an unknown campaign and unset steps all give an empty list.
    const auto campaign = m_store ? m_store->campaign(m_campaignID) : std::nullopt;
    return campaign ? campaign->steps.value_or(QList<CampaignStep>()) : QList<CampaignStep>();
}

void CampaignPeopleView::refreshPills()
{
    for (const PeopleGroup each : groups) {
        const QString key = Wire::rawValue(each);
        // The counts for all groups come with the page of the chosen one, keyed by the group's
        // wire name. A missing key, or no page yet, counts as 0.
        m_pills->setCount(int(each), m_page ? m_page->counts.value(key, 0) : 0);
    }
}

void CampaignPeopleView::refreshContent()
{
    // The order of the tests sets the priority: people to show, then an empty group, then an
    // error, and the spinner only when nothing has arrived.
    if (m_page && !m_page->items.isEmpty()) {
        m_states->setCurrentWidget(m_scroll);
    } else if (m_page) {
        // One widget serves both the empty and the failed state, so symbol, title and message are
        // all set each time.
        m_quiet->setSymbol(QStringLiteral("person.2"));
        m_quiet->setTitle(QStringLiteral("No one here"));
        m_quiet->setMessage(emptyMessage(m_group));
        m_states->setCurrentWidget(m_quiet);
    } else if (m_error) {
        m_quiet->setSymbol(QStringLiteral("wifi.exclamationmark"));
        m_quiet->setTitle(QStringLiteral("Could not load"));
        m_quiet->setMessage(*m_error);
        m_states->setCurrentWidget(m_quiet);
    } else {
        m_states->setCurrentIndex(0);
    }
}

// Starts over from an empty layout, header included, instead of comparing old and new people.
void CampaignPeopleView::rebuildRows()
{
    // Rows go later: one of them may be the sender of the stop that led here.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // The stretch at the end is a layout item without a widget.
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop. Until then a visible old row would still be drawn
            // in the column along with the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the item to the caller. Deleting it frees only the layout's wrapper, not
        // the widget.
        delete item;
    }
    // Cleared right away, because these pointers dangle once the deferred deletion runs.
    m_rowWidgets.clear();
    m_rows->addWidget(headerRow(m_column));
    if (m_page) {
        for (const CampaignPerson &person : m_page->items) {
            auto *row = new Row(this, person, m_column);
            m_rowWidgets.append(row);
            m_rows->addWidget(row);
        }
    }
    m_rows->addStretch(1);
    // Runs after the rows are in the column, since each rebuild brings new buttons.
    KeyboardList::markButtons(m_column, kButtonRingRadius);
    // Fills in the labels the new rows lack and restores the spinner of anyone still being
    // stopped.
    refreshRows();
}

void CampaignPeopleView::refreshRows()
{
    // Fetched once for the whole pass, so all rows are labelled from the same steps.
    const QList<CampaignStep> steps = liveSteps();
    // as_const keeps the loop from detaching the list, which would copy it if it were shared.
    for (Row *row : std::as_const(m_rowWidgets))
        row->refresh(steps, m_stopping.contains(row->person().id));
}

bool CampaignPeopleView::showsSpinner() const
{
    return m_states->currentIndex() == 0;
}

bool CampaignPeopleView::showsList() const
{
    return m_states->currentWidget() == m_scroll;
}

QList<QWidget *> CampaignPeopleView::rows() const
{
    // Row is known only inside this source file, so callers get plain widgets. The header row is
    // not among them.
    QList<QWidget *> out;
    for (Row *row : m_rowWidgets)
        out.append(row);
    return out;
}
