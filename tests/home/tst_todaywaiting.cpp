/*
 * Checks the Home page list of people who have replied: who is listed, what each row says, the
 * unread note, and what a click does. Items built by item() pass through inboxOf() into a scripted
 * source and a loaded account, whose store PeopleWaiting reads; the later tests use the sample
 * account instead. Clicks leave the widget as signals on the shared AppBus, so the spies have to
 * be attached before the mouse events.
 */
#include "PeopleWaiting.h"

#include "AppBus.h"
#include "Fonts.h"
#include "HomeFixture.h"
#include "Samples.h"
#include "SectionHead.h"

#include <QLocale>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Home;

namespace {

// Takes the sample conversation and overrides its state. The optional reply time lets a row be
// listed although its state is not "replied".
InboxItem item(const QString &id, const QString &state, qint64 unread, bool repliedAt = false)
{
    InboxItem value = Samples::conversation(id, unread);
    value.state = state;
    if (repliedAt)
        value.repliedAt = QStringLiteral("2025-03-01T09:00:00Z");
    return value;
}

// Keeps the order on screen, so comparing the result checks the order of the rows as well as who
// is in them.
QStringList ids(const QList<WaitingRow *> &rows)
{
    QStringList out;
    for (const WaitingRow *row : rows)
        out.append(row->item().id);
    return out;
}

// A store whose inbox holds `items`, loaded.
std::unique_ptr<Account> inboxOf(FakeClock &clock, const QList<InboxItem> &items)
{
    auto source = std::make_shared<ScriptedSource>();
    // The answer must be in place before load() asks for it.
    source->answer("inbox", Samples::page(items));
    auto account = std::make_unique<Account>(source);
    account->load(clock);
    return account;
}

} // namespace

class TodayWaitingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void whoIsListed_data();
    void whoIsListed();
    void rowTexts_data();
    void rowTexts();
    void sampleAccount();
    void rowOpensItsConversation();
    void rowsFollowTheInbox();
};

void TodayWaitingTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Times and notes are compared as literal text. No test here changes the locale afterwards, so
    // setting it once is enough.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TodayWaitingTest::whoIsListed_data()
{
    QTest::addColumn<QList<InboxItem>>("inbox");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("note");

    // Odd numbers are unread, so r1, r3, r5 and r7 make 4. Only five rows are listed and r7 is not
    // among them, which shows that the note counts the whole inbox.
    QList<InboxItem> seven;
    for (int i = 1; i <= 7; ++i)
        seven.append(item(QStringLiteral("r%1").arg(i), QStringLiteral("replied"), i % 2));
    QTest::newRow("seven replied: the first five")
        << seven << QStringList{"r1", "r2", "r3", "r4", "r5"} << "4 unread";
    // Reading a reply does not remove its row; it only drops out of the unread count.
    QTest::newRow("replied and read, caught up")
        << QList<InboxItem>{item("a", "replied", 0)} << QStringList{"a"} << "You are caught up";
    // A reply time is enough to be listed, even in a state other than "replied".
    QTest::newRow("finished with a reply time") << QList<InboxItem>{item("f", "finished", 0, true)}
                                                << QStringList{"f"} << "You are caught up";
    // The note counts conversations, not messages: m, x and y are unread, which gives 3, although
    // their unread messages add up to 4.
    QTest::newRow("unread but never replied: counted, not listed")
        << QList<InboxItem>{item("m", "messaged", 2), item("r", "replied", 0),
                            item("x", "replied", 1), item("y", "messaged", 1)}
        << QStringList{"r", "x"} << "3 unread";
    QTest::newRow("nobody replied")
        << QList<InboxItem>{item("m", "messaged", 0), item("i", "invited", 0)} << QStringList{}
        << "You are caught up";
    QTest::newRow("empty inbox") << QList<InboxItem>{} << QStringList{} << "You are caught up";
}

void TodayWaitingTest::whoIsListed()
{
    QFETCH(QList<InboxItem>, inbox);
    QFETCH(QStringList, listed);
    QFETCH(QString, note);
    FakeDesktop desktop;
    const auto account = inboxOf(desktop.clock, inbox);
    PeopleWaiting waiting(*account->store);

    QCOMPARE(ids(waiting.rows()), listed);
    QCOMPARE(waiting.head()->title(), QStringLiteral("Waiting for you"));
    QCOMPARE(waiting.head()->note(), note);
    // The quiet text and the inbox button exclude each other: an empty list shows the text and
    // hides the button.
    QCOMPARE(waiting.showsQuietText(), listed.isEmpty());
    QCOMPARE(waiting.openInbox()->isHidden(), listed.isEmpty());
}

void TodayWaitingTest::rowTexts_data()
{
    QTest::addColumn<InboxItem>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("campaign");
    QTest::addColumn<bool>("bold");

    InboxItem full = item("a", "replied", 2);
    // The padding must be trimmed from the name on show.
    full.personName = QStringLiteral("  Ana Ruiz ");
    full.title = QStringLiteral("CTO");
    full.company = QStringLiteral("Northwind");
    QTest::newRow("unread, with role")
        << full << "Ana Ruiz"
        << Text::isolate(u"CTO"_qs) + u" at "_qs + Text::isolate(u"Northwind"_qs) << "Founders"
        << true;
    // Without a name, role or campaign, each text has its own fallback and none is left blank.
    InboxItem bare = item("b", "replied", 0);
    bare.personName = std::nullopt;
    bare.campaignName = std::nullopt;
    QTest::newRow("no name, role or campaign") << bare << "Someone on LinkedIn"
                                               << "On LinkedIn"
                                               << "One-off message" << false;
    // With no title, the company stands alone, without " at " and without the isolation used when
    // both are present.
    InboxItem company = item("c", "replied", 0);
    company.company = QStringLiteral("Northwind");
    QTest::newRow("company only") << company << "Ana Ruiz"
                                  << "Northwind"
                                  << "Founders" << false;
}

void TodayWaitingTest::rowTexts()
{
    QFETCH(InboxItem, value);
    QFETCH(QString, name);
    QFETCH(QString, role);
    QFETCH(QString, campaign);
    QFETCH(bool, bold);
    // A row can be built from an item alone, with no store or parent.
    const WaitingRow row(value);
    QCOMPARE(row.item().name(), name);
    QCOMPARE(row.roleText(), role);
    QCOMPARE(row.campaignText(), campaign);
    QCOMPARE(row.nameFont().weight(),
             bold ? QFont::Weight(Fonts::Weight::Semibold) : QFont::Weight(Fonts::Weight::Regular));
    // The height is the same for each data row, so missing texts do not shrink it. The mouse tests
    // rely on it: y = 18 is the middle.
    QCOMPARE(row.sizeHint().height(), 36);
}

// Before the load the list is quiet; afterwards the same widget must fill. Some locale data puts a
// narrow no-break space (U+202F) before AM, so the time check turns it into a plain space first.
void TodayWaitingTest::sampleAccount()
{
    FakeDesktop desktop;
    const auto account = Account::sample();
    PeopleWaiting waiting(*account->store);
    QVERIFY(waiting.showsQuietText());
    QCOMPARE(waiting.head()->note(), QStringLiteral("You are caught up"));

    account->load(desktop.clock);
    QCOMPARE(ids(waiting.rows()), (QStringList{"o1", "o2", "o3", "o4", "o5"}));
    QCOMPARE(waiting.head()->note(), QStringLiteral("3 unread"));
    // Maya answered two minutes before 10:00.
    QCOMPARE(waiting.rows().constFirst()->timeText().replace(QChar(0x202F), u' '),
             QStringLiteral("9:58 AM"));
    QCOMPARE(waiting.rows().at(3)->timeText(), QStringLiteral("Yesterday"));
}

void TodayWaitingTest::rowOpensItsConversation()
{
    FakeDesktop desktop;
    const auto account = Account::sample();
    account->load(desktop.clock);
    // Host is declared after the account, so it and the section inside it are destroyed before the
    // store they read.
    Host host(new PeopleWaiting(*account->store), {1000, 400});
    host.show();
    settle();
    auto &waiting = *host.findChild<PeopleWaiting *>();
    QSignalSpy conversations(&AppBus::shared(), &AppBus::openConversation);
    QSignalSpy sections(&AppBus::shared(), &AppBus::showSection);

    WaitingRow *third = waiting.rows().at(2);
    QTest::mouseMove(third, QPoint(200, 18));
    QVERIFY(third->isHovered());
    // Moving to the next row must also clear the hover on the one just left.
    QTest::mouseMove(waiting.rows().at(3), QPoint(200, 18));
    QVERIFY(!third->isHovered());
    QVERIFY(waiting.rows().at(3)->isHovered());
    // Anywhere on the row counts, the picture included.
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(10, 18));
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(third->width() - 30, 18));
    QCOMPARE(conversations.size(), 2);
    QCOMPARE(conversations.at(0).at(0).toString(), QStringLiteral("o3"));
    QCOMPARE(conversations.at(1).at(0).toString(), QStringLiteral("o3"));
    // A click on a row opens only the conversation and does not also switch the section.
    QCOMPARE(sections.size(), 0);

    QTest::mouseClick(waiting.openInbox(), Qt::LeftButton);
    QCOMPARE(sections.size(), 1);
    QCOMPARE(sections.at(0).at(0).toString(), QStringLiteral("inbox"));
}

void TodayWaitingTest::rowsFollowTheInbox()
{
    // Opening a conversation reads it: its row stays, loses its dot, and the count drops.
    FakeDesktop desktop;
    const auto account = Account::sample();
    account->load(desktop.clock);
    PeopleWaiting waiting(*account->store);
    // The pointer is kept to prove that the same row widget is updated, not replaced.
    WaitingRow *first = waiting.rows().constFirst();
    QCOMPARE(first->item().unread, qint64(1));

    account->store->open(QStringLiteral("o1"));
    settle();
    // This must come before the next checks: if the row had been replaced, the comparison fails
    // and the test returns before using a stale pointer.
    QCOMPARE(waiting.rows().constFirst(), first);
    QCOMPARE(first->item().unread, qint64(0));
    QCOMPARE(first->nameFont().weight(), QFont::Weight(Fonts::Weight::Regular));
    // The sample starts with 3 unread, and reading o1 leaves 2.
    QCOMPARE(waiting.head()->note(), QStringLiteral("2 unread"));
}

QTEST_MAIN(TodayWaitingTest)
#include "Text.h"
#include "tst_todaywaiting.moc"
