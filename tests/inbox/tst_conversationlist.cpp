/*
 * Drives a real ConversationList over an OrvaneStore whose answers are scripted, and checks that
 * the two stay in step. A test first scripts and loads the store, may set a selection, search or
 * filter there, and then builds the list with makeList(). It acts through key presses, clicks or a
 * new refresh, and reads the outcome from the store's selection, the model's rows or emptyText().
 * The store and the list are shared members made anew around each test, and the list must go
 * before the store it refers to. The row text checks need neither, as they call ConversationRow's
 * static functions on an item alone.
 */
#include "ConversationList.h"
#include "ConversationModel.h"
#include "ConversationRow.h"
#include "DarkField.h"
#include "InboxFixture.h"
#include "QuietState.h"
#include "TabStrip.h"
#include "TextView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Samples;

// Test columns and QFETCH carry their values in a QVariant, so these types have to be known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(InboxItem)

namespace {

// The order and the figures matter to the expected values below: b and d have unread messages, a
// and b share one campaign, c and d another, and e has none.
QList<InboxItem> fiveConversations()
{
    return {
        conversation("a", 0, "Founders", "Ana Ruiz"), conversation("b", 1, "Founders", "Ben Ode"),
        conversation("c", 0, "Agencies", "Cleo Park"), conversation("d", 2, "Agencies", "Dan Ito"),
        conversation("e", 0, std::nullopt, "Eve Sato")};
}

} // namespace

// The conversation list: arrow keys step through what is listed (never wrapping, from the ends
// when nothing listed is open), a tap opens and takes the keys, and the list says why it is
// empty or that it could not load.
class ConversationListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InboxFixture::initTestCase("tst_conversationlist"); }
    void init()
    {
        // Cleared before the store is made, so nothing an earlier test saved is there when it
        // starts.
        QSettings().clear();
        m_inbox = std::make_unique<InboxFixture::ScriptedStore>();
    }
    void cleanup()
    {
        // The list was built with a reference to the store inside m_inbox, so it is destroyed
        // first; the other order would leave it pointing at a store that is gone.
        m_list.reset();
        m_inbox.reset();
    }

    void keyboardStepping_data()
    {
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opened");
        // A test column takes values of exactly its own type, so a bare std::nullopt or a string
        // literal would not do; both helpers produce std::optional<QString>.
        const auto none = std::optional<QString>();
        const auto id = [](const char *value) { return std::optional(QString::fromLatin1(value)); };
        QTest::newRow("nothing open, down: the first") << none << "" << int(Qt::Key_Down) << "a";
        QTest::newRow("nothing open, up: the last") << none << "" << int(Qt::Key_Up) << "e";
        QTest::newRow("down from the middle") << id("b") << "" << int(Qt::Key_Down) << "c";
        QTest::newRow("up from the middle") << id("c") << "" << int(Qt::Key_Up) << "b";
        QTest::newRow("up on the first stays") << id("a") << "" << int(Qt::Key_Up) << "a";
        QTest::newRow("down on the last stays") << id("e") << "" << int(Qt::Key_Down) << "e";
        // " d " lists a and b (Founders) and d (Dan); the open c is hidden, so the ends count.
        QTest::newRow("open one hidden by the search, down: the first listed")
            << id("c") << "  D  " << int(Qt::Key_Down) << "a";
        // The search finds c and d through their campaign. The open a is not among them, so the
        // step counts as starting from nowhere and up lands on d, the last one listed.
        QTest::newRow("hidden open one, up: the last listed")
            << id("a") << "agencies" << int(Qt::Key_Up) << "d";
    }
    void keyboardStepping()
    {
        QFETCH(std::optional<QString>, selected);
        QFETCH(QString, search);
        QFETCH(int, key);
        QFETCH(QString, opened);
        m_inbox->load(fiveConversations());
        // Opened before the search is set, so a row can have a conversation that is open and then
        // hidden by the search.
        m_inbox->store->open(selected);
        m_inbox->store->setSearch(search);
        makeList();
        m_list->column()->setFocus();
        QTest::keyClick(m_list->column(), Qt::Key(key));
        // For the two rows at the ends this shows that the selection stayed where it was; a wrap
        // would give e instead of a, or a instead of e.
        QCOMPARE(m_inbox->store->selectedID(), std::optional(opened));
    }

    void arrowsAreKeptWhenNothingIsListed()
    {
        // With an empty column the arrows do nothing, but they go no further either.
        m_inbox->load(fiveConversations());
        m_inbox->store->setSearch(QStringLiteral("nobody by this name"));
        makeList();
        // The spy is attached after the list is built, so it counts just the selection changes the
        // key press causes.
        QSignalSpy opened(m_inbox->store.get(), &OrvaneStore::selectedIDChanged);
        // Sent by hand and not with QTest::keyClick(), so that the event can still be asked
        // whether it was accepted. Qt passes an ignored key press on to the parent widget.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(m_list->column(), &down);
        QVERIFY(down.isAccepted());
        QCOMPARE(opened.count(), 0);
        QCOMPARE(m_list->emptyText(), QStringLiteral("No one matches."));
    }

    void steppingScrollsTheTargetIntoView()
    {
        QList<InboxItem> many;
        for (int i = 0; i < 60; ++i)
            many.append(conversation(QStringLiteral("i%1").arg(i)));
        m_inbox->load(many);
        makeList();
        // Nothing is open, so a step back starts from the end: of i0 to i59 it opens i59.
        m_list->step(-1);
        QCOMPARE(m_inbox->store->selectedID(), std::optional(QStringLiteral("i59")));
        const QModelIndex last = m_list->model()->index(59);
        // visualRect() is in viewport coordinates, and contains() asks for the whole rectangle, so
        // a row cut off at the edge fails.
        QVERIFY(m_list->column()->viewport()->rect().contains(m_list->column()->visualRect(last)));
    }

    void tapOpensAndTakesTheKeys()
    {
        m_inbox->load(fiveConversations());
        makeList();
        // The search field gets the focus first; otherwise the column could hold it already and
        // the check after the click would prove nothing.
        m_list->searchField()->lineEdit()->setFocus();
        const QRect second = m_list->column()->visualRect(m_list->model()->index(1));
        // An item view receives its mouse events on the viewport, which is also what visualRect()
        // measures from.
        QTest::mouseClick(m_list->column()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(m_inbox->store->selectedID(), std::optional(QStringLiteral("b")));
        QVERIFY(m_list->column()->hasFocus());
        QTest::keyClick(m_list->column(), Qt::Key_Down);
        QCOMPARE(m_inbox->store->selectedID(), std::optional(QStringLiteral("c")));
        // Opening marks the conversation read.
        QCOMPARE(m_inbox->store->selected()->unread, 0);
    }

    void unreadFilterKeepsTheOpenConversation()
    {
        m_inbox->load(fiveConversations());
        m_inbox->store->setFilter(InboxFilter::unread);
        makeList();
        QCOMPARE(ids(), (QStringList{"b", "d"}));
        // Opening b takes its unread count from 1 to 0, so the filter alone would drop it; it
        // stays because it is the open one.
        m_inbox->store->open(QStringLiteral("b"));
        QCOMPARE(ids(), (QStringList{"b", "d"}));
        // Now d is the open one and stays, while b is read and no longer open, so it leaves the
        // list.
        m_inbox->store->open(QStringLiteral("d"));
        QCOMPARE(ids(), (QStringList{"d"}));
    }

    void searchAndFiltersFollowTheStore()
    {
        // The field and the tabs write the store, and show what the store holds when the list
        // is built again (after a trip to another screen).
        m_inbox->load(fiveConversations());
        makeList();
        m_list->searchField()->lineEdit()->setFocus();
        // Typed in capitals to show that case does not count: AGEN matches the campaign Agencies,
        // which c and d have.
        QTest::keyClicks(m_list->searchField()->lineEdit(), QStringLiteral("AGEN"));
        QCOMPARE(m_inbox->store->search(), QStringLiteral("AGEN"));
        QCOMPARE(ids(), (QStringList{"c", "d"}));
        // Option 2 is the replied tab. Its rectangle is in the tab strip's own coordinates, and
        // the click goes to the strip itself.
        const QRectF replied = m_list->filterTabs()->optionRect(2);
        QTest::mouseClick(m_list->filterTabs(), Qt::LeftButton, {}, replied.center().toPoint());
        QCOMPARE(m_inbox->store->filter(), InboxFilter::replied);
        // Search and filter work together: the search leaves c and d, and of these just d passes
        // the replied filter.
        QCOMPARE(ids(), QStringList{"d"});

        // The store is kept and the list replaced, so what the new one shows can come from nowhere
        // but the store.
        makeList();
        QCOMPARE(m_list->searchField()->text(), QStringLiteral("AGEN"));
        QCOMPARE(m_list->filterTabs()->selection().toInt(), int(InboxFilter::replied));
        QCOMPARE(ids(), QStringList{"d"});
    }

    void emptyTexts_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("text");
        QTest::newRow("filter leaves nothing")
            << "" << int(InboxFilter::waiting) << "Nothing here.";
        QTest::newRow("search leaves nothing")
            << "zzz" << int(InboxFilter::all) << "No one matches.";
        // The test is on the field as typed: only spaces filter nothing, yet count as a search.
        QTest::newRow("spaces only, filter leaves nothing")
            << "   " << int(InboxFilter::waiting) << "No one matches.";
        QTest::newRow("rows listed") << "" << int(InboxFilter::all) << "";
    }
    void emptyTexts()
    {
        QFETCH(QString, search);
        QFETCH(int, filter);
        QFETCH(QString, text);
        // With all five set to replied, the waiting filter has nothing to show and the all filter
        // still lists them.
        QList<InboxItem> replied = fiveConversations();
        for (auto &item : replied)
            item.state = QStringLiteral("replied");
        m_inbox->load(replied);
        m_inbox->store->setSearch(search);
        m_inbox->store->setFilter(InboxFilter(filter));
        makeList();
        // A column without rows is still the column, not the failure or the placeholders;
        // emptyText() is what tells the cases apart.
        QCOMPARE(m_list->content(), ConversationList::Content::column);
        QCOMPARE(m_list->emptyText(), text);
    }

    void placeholdersThenFailureThenRows()
    {
        // Placeholders until the first refresh ends; "Could not load" while nothing is there
        // to show; a failure later leaves the rows as they are.
        makeList();
        QCOMPARE(m_list->content(), ConversationList::Content::placeholders);
        m_inbox->source->fail("inbox",
                              APIError(503, std::nullopt, QStringLiteral("Down for now.")));
        // The fixture's refresh() also moves the clock 10 ms, so the failure has reached the list
        // by the next line.
        m_inbox->refresh();
        QCOMPARE(m_list->content(), ConversationList::Content::failure);
        QCOMPARE(m_list->failure()->message(), QStringLiteral("Down for now."));

        m_inbox->source->answer("inbox", page(fiveConversations()));
        m_inbox->refresh();
        QCOMPARE(m_list->content(), ConversationList::Content::column);
        m_inbox->source->fail("inbox", APIError(503, std::nullopt, QStringLiteral("Down again.")));
        (void)m_inbox->store->refresh(true);
        // The store was called directly here, so the clock step that the fixture's refresh() would
        // make has to follow by hand.
        m_inbox->advance(10ms);
        QCOMPARE(m_list->content(), ConversationList::Content::column);
        QCOMPARE(ids().size(), 5);
    }

    void rowTexts_data()
    {
        QTest::addColumn<InboxItem>("item");
        QTest::addColumn<QString>("campaign");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("figure");
        InboxItem oneOff = conversation("x", 1, std::nullopt);
        oneOff.title = QStringLiteral("Founder");
        oneOff.company = QStringLiteral("Acme");
        QTest::newRow("one-off, one unread: the dot alone")
            << oneOff << "One-off message"
            << Text::isolate(u"Founder"_qs) + u" at "_qs + Text::isolate(u"Acme"_qs) << "";
        // A company without a title stands alone as the role, with no "at" and no isolation marks
        // around it.
        InboxItem two = conversation("y", 2);
        two.company = QStringLiteral("Acme");
        QTest::newRow("two unread: the figure and the dot") << two << "Founders"
                                                            << "Acme"
                                                            << "2";
        InboxItem finished = conversation("z");
        finished.state = QStringLiteral("finished");
        QTest::newRow("no title or company: the state in words") << finished << "Founders"
                                                                 << "Finished, no reply"
                                                                 << "";
        InboxItem stopped = conversation("w");
        stopped.state = QStringLiteral("expired");
        QTest::newRow("stopped") << stopped << "Founders"
                                 << "Stopped"
                                 << "";
    }
    void rowTexts()
    {
        QFETCH(InboxItem, item);
        QFETCH(QString, campaign);
        QFETCH(QString, role);
        QFETCH(QString, figure);
        QCOMPARE(ConversationRow::campaignText(item), campaign);
        QCOMPARE(ConversationRow::roleText(item), role);
        QCOMPARE(ConversationRow::unreadFigure(item), figure);
    }

    void sameRowsKeepTheScrollPosition()
    {
        // A refresh that brings the same conversations repaints them in place.
        QList<InboxItem> many;
        for (int i = 0; i < 60; ++i)
            many.append(conversation(QStringLiteral("i%1").arg(i)));
        m_inbox->load(many);
        makeList();
        m_list->column()->verticalScrollBar()->setValue(500);
        // A model reset makes a view drop its scroll position, so the refresh has to arrive as a
        // change to existing rows.
        QSignalSpy reset(m_list->model(), &QAbstractItemModel::modelReset);
        // The ids and their order stay the same and one unread count differs, which is the case
        // that must be updated in place.
        many[3].unread = 4;
        m_inbox->source->answer("inbox", page(many));
        m_inbox->refresh();
        QCOMPARE(reset.count(), 0);
        QCOMPARE(m_list->column()->verticalScrollBar()->value(), 500);
        QCOMPARE(m_list->model()->item(3).unread, 4);
    }

private:
    // Needs m_inbox, and shows whatever the store holds at that moment. The list is shown and
    // settled before it returns, so that focus, clicks and visualRect() work on a finished layout.
    void makeList()
    {
        // On a second call the new list is built before the old one is deleted, so for a moment
        // both are attached to the store.
        m_list = std::make_unique<ConversationList>(*m_inbox->store);
        m_list->resize(320, 600);
        m_list->show();
        InboxFixture::settle();
    }

    // The ids in the order the model lists them, after search and filter.
    [[nodiscard]] QStringList ids() const
    {
        QStringList out;
        for (const auto &item : m_list->model()->items())
            out.append(item.id);
        return out;
    }

    // Declared before m_list, since members are destroyed in reverse order and the list must go
    // first.
    std::unique_ptr<InboxFixture::ScriptedStore> m_inbox;
    std::unique_ptr<ConversationList> m_list;
};

// The class with Q_OBJECT lives in this .cpp, so the code moc generates for it has to be included
// here at the end.
QTEST_MAIN(ConversationListTest)
#include "Text.h"
#include "tst_conversationlist.moc"
