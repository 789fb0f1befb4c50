/*
 * Shows the store's conversations as one column under a search field and filter tabs, and turns
 * user input into calls on the store. Control runs in a circle: typing, a tab, a click or an arrow
 * key changes the store, the store's signals call refresh, and refresh copies the store's state
 * back into the header, the model and the visible page. Comparisons on both sides of the search
 * field end that circle. The model holds the rows, the delegate paints them, and m_stepping tells
 * revealSelected when step does the scrolling itself.
 */
#include "ConversationList.h"

#include "ConversationModel.h"
#include "ConversationRow.h"
#include "DarkField.h"
#include "Fonts.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "QuietState.h"
#include "RuledRow.h"
#include "SkeletonRow.h"
#include "TabStrip.h"
#include "TextView.h"
#include "Theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderPad = 12;
constexpr int kHeaderSpacing = 4;
constexpr int kPlaceholderRows = 6;
constexpr qreal kEmptyTextSize = 13;
constexpr int kEmptyTextAbove = 30;

struct FilterTab
{
    InboxFilter filter;
    const char *label;
};
constexpr FilterTab kTabs[] = {
    {InboxFilter::all, "All"},
    {InboxFilter::unread, "Unread"},
    {InboxFilter::replied, "Replied"},
    {InboxFilter::waiting, "Waiting"},
};

// The values are plain ints because syncHeader compares the tab strip's selection with a QVariant
// made from an int, and the constructor's handler turns the value back into an InboxFilter with
// toInt.
QList<ChoiceRow::Option> tabOptions()
{
    QList<ChoiceRow::Option> options;
    for (const FilterTab &tab : kTabs)
        options.append(
            {QVariant::fromValue(int(tab.filter)), QString::fromUtf8(tab.label), std::nullopt});
    return options;
}

// The scrolling column: it keeps the arrow keys for itself, and says why it is empty.
class ConversationColumn : public QListView
{
public:
    std::function<void(int)> onStep;
    QString emptyText;

    explicit ConversationColumn(QWidget *parent)
        : QListView(parent)
    { }

protected:
    // Up becomes -1 and Down +1 for onStep. The event is accepted even when no callback is set, so
    // QListView never moves its own current row with these two keys; other keys keep their usual
    // behaviour.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            event->accept();
            if (onStep)
                onStep(event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        QListView::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first, and the text is drawn only when there are no rows. The
        // painter has to be opened on the viewport, since that is the widget a scroll area paints
        // its contents on.
        QListView::paintEvent(event);
        if (model() && model()->rowCount() > 0)
            return;
        QPainter painter(viewport());
        const QFont font = Fonts::system(kEmptyTextSize);
        Paint::textLine(painter,
                        QRectF(0, kEmptyTextAbove, viewport()->width(), Paint::lineHeight(font)),
                        font, Theme::text3(), emptyText, Qt::AlignCenter);
    }
};

} // namespace

ConversationList::ConversationList(OrvaneStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_model(new ConversationModel(this))
    , m_rows(new ConversationRow(*m_model, this))
    , m_search(
          new DarkField(QStringLiteral("Search conversations"), QStringLiteral("magnifyingglass")))
    , m_tabs(new TabStrip(tabOptions(), QVariant(), true))
    , m_placeholders(new QWidget)
    , m_failure(new QuietState(QStringLiteral("wifi.exclamationmark"),
                               QStringLiteral("Could not load"), QString()))
    , m_column(new ConversationColumn(nullptr))
{
    setObjectName(QStringLiteral("inbox.list"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(buildHeader());

    auto *body = new QWidget(this);
    m_pages = new QStackedLayout(body);
    auto *placeholderColumn = new QVBoxLayout(m_placeholders);
    placeholderColumn->setContentsMargins(0, 0, 0, 0);
    placeholderColumn->setSpacing(0);
    for (int i = 0; i < kPlaceholderRows; ++i)
        placeholderColumn->addWidget(new SkeletonRow(m_placeholders));
    placeholderColumn->addStretch(1);
    m_pages->addWidget(m_placeholders);
    m_failure->setObjectName(QStringLiteral("inbox.list.failure"));
    m_failure->messageLabel()->setObjectName(QStringLiteral("inbox.list.failure.message"));
    m_pages->addWidget(m_failure);

    setUpColumn();
    m_pages->addWidget(m_column);
    column->addWidget(body, 1);

    // syncHeader's setText can come back here as textChanged. The text then equals the store's
    // search, so the comparison stops it from setting the same search again.
    connect(m_search, &DarkField::textChanged, this, [this](const QString &text) {
        if (text != m_store.search())
            m_store.setSearch(text);
    });
    connect(m_tabs, &ChoiceRow::selectionChanged, this,
            [this](const QVariant &value) { m_store.setFilter(InboxFilter(value.toInt())); });
    connect(m_column, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // Only the store is told; the highlight follows when selectedIDChanged brings the new id
        // back through refresh. The focus moves to the column so that the arrow keys step on from
        // the clicked row.
        m_store.open(m_model->item(index.row()).id);
        m_column->setFocus(Qt::MouseFocusReason);
    });
    // A row painted before its picture was there is not repainted by the model, so the viewport is
    // updated whenever one arrives.
    connect(m_rows, &ConversationRow::pictureArrived, m_column->viewport(),
            qOverload<>(&QWidget::update));

    for (const auto signal :
         {&OrvaneStore::inboxChanged, &OrvaneStore::filterChanged, &OrvaneStore::searchChanged,
          &OrvaneStore::loadedChanged, &OrvaneStore::errorChanged})
        connect(&store, signal, this, &ConversationList::refresh);
    // refresh has to come first: revealSelected looks the id up in the model, which may not hold
    // the new rows until then. The other signals only refresh, so a changed list does not by
    // itself scroll to the open conversation.
    connect(&store, &OrvaneStore::selectedIDChanged, this, [this] {
        refresh();
        revealSelected();
    });

    // The signals report later changes only, so the first state is read here. This also gives the
    // tabs their selection, as they were built with a null one.
    refresh();
    revealSelected();
}

QWidget *ConversationList::buildHeader()
{
    auto *header = new RuledRow(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(kHeaderPad, kHeaderPad, kHeaderPad, 0);
    headerColumn->setSpacing(kHeaderSpacing);
    m_search->setObjectName(QStringLiteral("inbox.search"));
    headerColumn->addWidget(m_search);
    m_tabs->setObjectName(QStringLiteral("inbox.filters"));
    headerColumn->addWidget(m_tabs);
    return header;
}

void ConversationList::setUpColumn()
{
    // The cast holds because the constructor always creates m_column as a ConversationColumn;
    // refresh and emptyText rely on the same fact.
    auto *conversations = static_cast<ConversationColumn *>(m_column);
    conversations->setObjectName(QStringLiteral("inbox.column"));
    conversations->onStep = [this](int delta) { step(delta); };
    m_column->setModel(m_model);
    m_column->setItemDelegate(m_rows);
    // Allowed because the delegate gives every row the same height. A delegate with varying
    // heights would need this off.
    m_column->setUniformItemSizes(true);
    // The open row is highlighted by the delegate from the model's selected id, so the view's own
    // selection stays out of use.
    m_column->setSelectionMode(QAbstractItemView::NoSelection);
    m_column->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_column->setAutoScroll(false);
    m_column->setFrameShape(QFrame::NoFrame);
    m_column->setFocusPolicy(Qt::StrongFocus);
    m_column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_column->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling is per pixel, so the step is in pixels too: a row of 72 gives steps of 24, three
    // to a row.
    m_column->verticalScrollBar()->setSingleStep(ConversationRow::rowHeight() / 3);
    // Hover has to be tracked without a pressed button, because the delegate tints a row on
    // State_MouseOver.
    m_column->setMouseTracking(true);
    m_column->viewport()->setAttribute(Qt::WA_Hover);
    m_column->viewport()->setAutoFillBackground(false);
    m_column->setAttribute(Qt::WA_MacShowFocusRect, false);
}

ConversationList::~ConversationList() = default;

QListView *ConversationList::column() const
{
    return m_column;
}

ConversationList::Content ConversationList::content() const
{
    // Not being loaded wins over an error. An error counts only when the whole inbox is empty, so
    // conversations already there stay on screen after a failure, and a filter that hides every
    // row still gives the column with its empty text.
    if (!m_store.loaded())
        return Content::placeholders;
    if (m_store.error() && m_store.inbox().isEmpty())
        return Content::failure;
    return Content::column;
}

QString ConversationList::emptyText() const
{
    return static_cast<ConversationColumn *>(m_column)->emptyText;
}

void ConversationList::syncHeader()
{
    // Setting the text only when it differs leaves the cursor alone while the user types, since
    // the store then already has the same text.
    if (m_search->text() != m_store.search())
        m_search->setText(m_store.search());
    const QVariant filter = QVariant::fromValue(int(m_store.filter()));
    if (m_tabs->selection() != filter)
        m_tabs->setSelection(filter);
}

void ConversationList::refresh()
{
    // Runs before the page is chosen, so search and filter match the store on every page. The two
    // early returns below leave the model's rows as they were.
    syncHeader();
    switch (content()) {
    case Content::placeholders:
        m_pages->setCurrentWidget(m_placeholders);
        return;
    case Content::failure:
        m_failure->setMessage(m_store.error().value_or(QString()));
        m_pages->setCurrentWidget(m_failure);
        return;
    case Content::column:
        break;
    }
    m_model->setSelectedID(m_store.selectedID());
    m_model->setItems(m_store.visibleInbox());
    m_model->setSelectedID(m_store.selectedID());
    auto *conversations = static_cast<ConversationColumn *>(m_column);
    // The wording depends on the search alone: a filter without matches and without search text
    // still reads "Nothing here."
    const QString empty = m_model->rowCount() > 0 ? QString()
        : m_store.search().isEmpty()              ? QStringLiteral("Nothing here.")
                                                  : QStringLiteral("No one matches.");
    if (empty != conversations->emptyText) {
        conversations->emptyText = empty;
        m_column->viewport()->update();
    }
    if (m_pages->currentWidget() != m_column) {
        // The column keeps the focus it had before it was hidden.
        const bool focused = m_column->hasFocus();
        m_pages->setCurrentWidget(m_column);
        if (focused)
            m_column->setFocus();
    }
}

void ConversationList::step(int delta)
{
    // A local list, so the target's id stays valid while open changes the store and, through its
    // signals, the model.
    const QList<InboxItem> visible = m_store.visibleInbox();
    if (visible.isEmpty())
        return;
    const auto selected = m_store.selectedID();
    qsizetype current = -1;
    if (selected) {
        for (qsizetype i = 0; i < visible.size(); ++i) {
            if (visible[i].id == *selected) {
                current = i;
                break;
            }
        }
    }
    // With no listed selection the start lies just outside the list. Of 5 rows, Down goes from -1
    // to 0 and Up from 5 to 4. The clamp keeps Down on row 4 at row 4.
    if (current < 0)
        current = delta > 0 ? -1 : visible.size();
    const qsizetype target = qBound<qsizetype>(0, current + delta, visible.size() - 1);
    // While this is set, revealSelected returns early if open emits selectedIDChanged at once.
    // Otherwise it could centre the row, where a step should scroll just far enough to show it.
    m_stepping = true;
    m_store.open(visible[target].id);
    m_stepping = false;
    if (const auto row = m_model->rowOf(visible[target].id))
        m_column->scrollTo(m_model->index(*row), QAbstractItemView::EnsureVisible);
}

void ConversationList::revealSelected()
{
    // A conversation opened from elsewhere (the tray, a notification) comes into view; one
    // already in view stays where it is.
    const auto selected = m_store.selectedID();
    if (!selected || m_stepping)
        return;
    // The open conversation may be hidden by the filter or the search; then there is no row to
    // scroll to.
    const auto row = m_model->rowOf(*selected);
    if (!row)
        return;
    const QModelIndex index = m_model->index(*row);
    // A row that is only partly visible already counts as in view and is not moved.
    if (!m_column->viewport()->rect().intersects(m_column->visualRect(index)))
        m_column->scrollTo(index, QAbstractItemView::PositionAtCenter);
}
