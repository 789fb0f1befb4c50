/*
 * Pins down how the sample account behaves: its seeded records, the edits it accepts, the errors
 * it answers with and the simulated time its operations take. A test builds a DemoSource with
 * make(), hands one of its coroutines to get() or finish(), and these step a shared FakeClock
 * until the operation ends. Because running an operation can itself move the clock, init() sets it
 * back to the same Wednesday before each test. Records are compared by their encoded form where a
 * whole record matters. Expected failures go through finish(), which returns the error, while
 * get() throws on one.
 */
#include "DemoDriver.h"
#include "DemoSource.h"

#include "Dates.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <limits>

using namespace std::chrono_literals;
using DemoDriver::finish;

// Registers the types with Qt's meta-type system, which QTest::addColumn and QFETCH need to carry
// them through a data table.
Q_DECLARE_METATYPE(PeopleGroup)
Q_DECLARE_METATYPE(LinkedinImport)

namespace {

using Source = std::shared_ptr<DemoSource>;
using Call = std::function<QCoro::Task<>(DemoSource &)>;
using Pair = std::function<QCoro::Task<QList<QByteArray>>(DemoSource &)>;

// A working moment on purpose: Wednesday at 10:00 falls inside the sample's Monday to Friday, 9 to
// 17 schedule. Expected stamps and dates in the tests are offsets from it.
const QDateTime wednesday(QDate(2025, 3, 5), QTime(10, 0));

// Builds one playbook as JSON by joining strings. Nothing is escaped, so id must be plain text and
// steps must already be a complete JSON array.
QByteArray playbook(const char *id, const char *steps)
{
    return QByteArrayLiteral("{\"id\":\"") + id
        + QByteArrayLiteral("\",\"situation\":\"s\",\"name\":\"n\",\"detail\":\"d\",\"steps\":")
        + steps + '}';
}

// The raw strings join into one array. The invite stands at index 1 with the id a2, which
// sampleCampaigns() relies on when it checks that the campaign's copy has another id.
const char *const commenterSteps
    = R"([{"id":"a1","type":"visit","wait_days":0},)"
      R"({"id":"a2","type":"invite","wait_days":1,"note":"Hi {first_name}"},)"
      R"({"id":"a3","type":"message","wait_days":2,"body":"Thanks for connecting."}])";
const char *const hiringSteps
    = R"([{"id":"b1","type":"invite","wait_days":0},)"
      R"({"id":"b2","type":"message","wait_days":3,"body":"Hello {first_name}"}])";

// The three playbooks the sample campaigns use; "pb-event" is left out on request.
TemplateLibrary library(bool withEvent = true)
{
    // The comma stands between the entries and the optional third entry brings its own, so the
    // array stays valid JSON with two playbooks or three.
    QByteArray playbooks
        = playbook("pb-commenters", commenterSteps) + ',' + playbook("pb-hiring", hiringSteps);
    if (withEvent)
        playbooks
            += ','
            + playbook(
                   "pb-event",
                   R"([{"id":"e1","type":"message","wait_days":0,"body":"Thanks for coming."}])");
    return TemplateLibrary::load(
        QByteArrayLiteral("{\"situations\":[],\"library\":[],\"playbooks\":[") + playbooks + "]}");
}

// Turns a task with a result into one without, so that operations of different result types fit
// the single Call signature. The task is taken by value and so lives in this coroutine's frame
// until it ends; an exception from it passes through the co_await to the caller.
template <typename T> QCoro::Task<> ignoreValue(QCoro::Task<T> task)
{
    co_await task;
}

// The smallest list that publishing and starting accept: an invite without a note and a message
// with a body. The values are positional, so the body must stay in the fifth place. Tests blank
// the body of index 1 to make the list unfit.
QList<CampaignStep> validSteps()
{
    return {{QStringLiteral("s1"), StepType::invite, 0, std::nullopt, std::nullopt, std::nullopt},
            {QStringLiteral("s2"), StepType::message, 2, std::nullopt,
             QStringLiteral("Hi {first_name}"), std::nullopt}};
}

// Records compared by their wire form, which covers every field.
QByteArray wire(const auto &value)
{
    return Wire::encode(value);
}

// Keeps the order of the records, so comparing the result checks the sorting as well as the
// membership.
QStringList ids(const auto &records)
{
    QStringList out;
    for (const auto &record : records)
        out.append(record.id);
    return out;
}

// Gives a pointer into the caller's list, or null when the id is absent. The list must outlive the
// pointer: with a temporary list it would dangle after the statement.
const Campaign *findCampaign(const QList<Campaign> &list, const QString &id)
{
    for (const Campaign &campaign : list) {
        if (campaign.id == id)
            return &campaign;
    }
    return nullptr;
}

// Draws campaign numbers from a script, so that a collision can be staged.
class ScriptedDraws : public DemoSource
{
public:
    using DemoSource::DemoSource;
    // Used up from the front. Once it is empty, draws fall back to DemoSource, so a test can check
    // that it is empty to prove how many numbers were drawn.
    QList<int> campaignNumbers;

protected:
    // A lower bound of 1000 marks the draw as one for a campaign number, which matches ids such as
    // c1234. Draws with another lower bound go to the base class and leave the script untouched.
    // If the range for campaign numbers changes, this test must change with it.
    int draw(int lowest, int highest) override
    {
        if (lowest == 1000 && !campaignNumbers.isEmpty())
            return campaignNumbers.takeFirst();
        return DemoSource::draw(lowest, highest);
    }
};

} // namespace

// These stand after the unnamed namespace because the macro has to be used at global scope, and
// the two aliases must be declared first.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Pair)

class tst_DemoSource : public QObject
{
    Q_OBJECT

    FakeClock m_clock{wednesday};
    // Includes pb-event, so the three sample campaigns find their playbooks;
    // missingPlaybookLeavesNoSteps() passes a library of its own instead.
    TemplateLibrary m_library = library();

    // Each call gives a new account with its own records, set up as if the program had been
    // launched with these arguments. The account is built at the clock's present time, so a test
    // that needs another day sets the clock first.
    Source make(const QStringList &arguments = {})
    {
        return std::make_shared<DemoSource>(arguments, m_library);
    }
    // Runs the task to its end on the fake clock and gives its value. It throws std::runtime_error
    // when the operation fails or is not done within ten simulated minutes. The clock stays where
    // the operation left it: after a 350 ms create, now is 350 ms later.
    template <typename T> auto get(QCoro::Task<T> task)
    {
        return DemoDriver::get(m_clock, std::move(task));
    }
    // The group picks which rows come back, while the counts in the page cover the campaign's
    // other groups too. That is why the default group is good enough for callers that want just
    // the total.
    PeoplePage peopleOf(const Source &source, const QString &campaign,
                        PeopleGroup group = PeopleGroup::waiting)
    {
        return get(source->people(campaign, group));
    }
    // Adds up the groups' counts, for c1 1 + 2 + 1 + 5 + 1 + 2 = 12. A campaign without people has
    // an empty map and gives 0.
    static qint64 total(const PeoplePage &page)
    {
        qint64 sum = 0;
        for (const qint64 count : page.counts)
            sum += count;
        return sum;
    }

private Q_SLOTS:
    // The fake clock must be shared before the first account is made, since the account takes its
    // time and its waits from it.
    void initTestCase() { Clock::setShared(&m_clock); }
    // Takes the clock back because it is a member of this object and would otherwise leave a
    // dangling pointer behind.
    void cleanupTestCase() { Clock::setShared(nullptr); }
    // Runs before each test and each data row. Waits and setNow() calls move the clock, so without
    // this the expected dates would depend on which tests ran before.
    void init() { m_clock.setNow(wednesday); }

    void inboxOpensWithThreeUnread()
    {
        // The inbox is what a first look at the sample shows: order, unread counts, threads.
        const Source source = make();
        const InboxPage page = get(source->inbox());
        QCOMPARE(ids(page.items), QStringList({"o1", "o2", "o3", "o4", "o5", "o6", "o7"}));
        QList<qint64> unread;
        for (const InboxItem &item : page.items)
            unread.append(item.unread);
        // Three conversations hold unread messages, four messages in total: the inbox test counts
        // conversations, not messages, in its name.
        QCOMPARE(unread, QList<qint64>({1, 1, 2, 0, 0, 0, 0}));
        QVERIFY(page.counts.isEmpty());
        QVERIFY(page.unreadKnown);

        const InboxItem &first = page.items.first();
        QCOMPARE(first.personName, DemoSource::samplePeople()[0].name);
        QCOMPARE(first.demoAvatar, QStringLiteral("Demo/maya"));
        QCOMPARE(first.campaignName, QStringLiteral("Competitor commenters"));
        QCOMPARE(first.profileUrl.size(), 25);
        // The newest conversation is two minutes old, so its last message is from 09:58. No time
        // from the fetch itself goes into the stamp, although the fetch moves the clock.
        QCOMPARE(first.lastAt, Dates::stamp(wednesday.addSecs(-120)));
        QCOMPARE(first.repliedAt, first.lastAt);
        // The conversation began five days before its last message: 5 × 86400 seconds earlier, at
        // 09:58 on 28 February.
        QCOMPARE(first.createdAt, Dates::stamp(wednesday.addSecs(-120 - 5 * 86400)));
        // The last conversation covers the case without a campaign and without a reply, where both
        // fields are absent rather than empty.
        QVERIFY(!page.items.last().campaignId);
        QVERIFY(!page.items.last().repliedAt);

        const QList<ChatMessage> thread = get(source->messages(QStringLiteral("o1")));
        QCOMPARE(ids(thread), QStringList({"1", "2", "3", "4"}));
        QList<bool> mine;
        for (const ChatMessage &message : thread)
            mine.append(message.mine);
        // The person wrote last, twice, and the thread's last time must equal the time shown in
        // the inbox row; otherwise the list and the open conversation would disagree.
        QCOMPARE(mine, QList<bool>({true, true, false, false}));
        QCOMPARE(thread.last().at, first.lastAt);
        QVERIFY(thread.first().text.contains(QStringLiteral("Maya")));
    }

    void everyPictureShips()
    {
        // Each picture name the sample records carry must find a picture among the resources.
        const Source source = make();
        QSet<QString> names;
        for (const InboxItem &item : get(source->inbox()).items)
            names.insert(*item.demoAvatar);
        for (const Campaign &campaign : get(source->campaigns())) {
            // The optionals are read without a check here and below, so a sample record that lost
            // its replies or its picture name would break this test.
            for (const Campaign::RecentReply &face : *campaign.recentReplies)
                names.insert(*face.demoAvatar);
            // People are served one group at a time, so the loop has to ask for each group to see
            // each person of the campaign.
            for (const PeopleGroup group : Wire::allCases<PeopleGroup>()) {
                for (const CampaignPerson &person : peopleOf(source, campaign.id, group).items)
                    names.insert(*person.demoAvatar);
            }
        }
        for (const Lead &lead : get(source->leads()))
            names.insert(*lead.demoAvatar);
        for (const DemoSource::SamplePerson &person : DemoSource::samplePeople())
            names.insert(person.avatar());
        // The set has dropped the repeats. The fixed size also guards the loop below, which would
        // pass without checking anything if no names had been collected.
        QCOMPARE(names.size(), 7);
        for (const QString &name : std::as_const(names)) {
            QFile file(QStringLiteral(":/") + name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            // 24 bytes reach just far enough: 8 of signature, 8 for the length and type of the
            // first chunk, then 4 each for width and height.
            const QByteArray head = file.read(24);
            QVERIFY2(head.startsWith("\x89PNG\r\n\x1a\n"), qPrintable(name));
            // The IHDR chunk: 128 by 128.
            QCOMPARE(head.mid(16, 8), QByteArray::fromHex("0000008000000080"));
        }
    }

    // The numbers are what the account shows after launch. Onboarding alone also disconnects,
    // -connected undoes that, and -notConnected wins over -connected whatever else is given.
    void launchFlags_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("campaigns");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("tickets");
        QTest::newRow("none") << QStringList() << 3 << true << 0;
        QTest::newRow("onboarding") << QStringList{"-onboarding"} << 0 << false << 0;
        QTest::newRow("onboarding connected")
            << QStringList{"-onboarding", "-connected"} << 0 << true << 0;
        QTest::newRow("connected alone") << QStringList{"-connected"} << 3 << true << 0;
        QTest::newRow("notConnected wins")
            << QStringList{"-connected", "-notConnected"} << 3 << false << 0;
        QTest::newRow("support thread") << QStringList{"-supportThread"} << 3 << true << 1;
        // Flags are matched exactly: these two spellings are ignored, so the result equals that of
        // a launch without flags.
        QTest::newRow("case matters")
            << QStringList{"-Onboarding", "-notconnected"} << 3 << true << 0;
    }
    void launchFlags()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, campaigns);
        QFETCH(bool, connected);
        QFETCH(int, tickets);
        const Source source = make(arguments);
        // The same account answers all the questions, so the flags are also shown not to disturb
        // one another's part of the data.
        QCOMPARE(get(source->campaigns()).size(), campaigns);
        QCOMPARE(get(source->status()).connected, connected);
        QCOMPARE(get(source->supportTickets()).size(), tickets);
        // Onboarding empties only the campaign list: conversations and people stay.
        QCOMPARE(get(source->inbox()).items.size(), 7);
        QCOMPARE(total(peopleOf(source, QStringLiteral("c1"))), 12);
    }

    void sampleCampaigns()
    {
        const Source source = make();
        const QList<Campaign> list = get(source->campaigns());
        QCOMPARE(ids(list), QStringList({"c1", "c2", "c3"}));
        QCOMPARE(list[0].name, QStringLiteral("Competitor commenters"));
        QCOMPARE(list[2].status, QStringLiteral("paused"));
        // The counts are sample figures of their own and are not added up from the people rows: c2
        // shows 128 here but has 8 rows.
        QCOMPARE(list[1].counts, (Campaign::Counts{128, 102, 9, 11, 6, 112, 40, 37}));
        QCOMPARE(list[0].activity->size(), 14);
        QCOMPARE(list[0].recentReplies->size(), 3);
        QCOMPARE(list[0].recentReplies->at(1).demoAvatar, QStringLiteral("Demo/jonas"));
        QCOMPARE(list[0].updatedAt, Dates::stamp(wednesday.addSecs(-86400)));
        // A fresh account has no edit waiting, so publish() and discard() on c1 have nothing to do
        // until a test makes one.
        QVERIFY(!list[0].draftSteps);

        QCOMPARE(total(peopleOf(source, QStringLiteral("c1"))), 12);
        QCOMPARE(total(peopleOf(source, QStringLiteral("c2"))), 8);
        QCOMPARE(total(peopleOf(source, QStringLiteral("c3"))), 8);

        // Steps are copies of the playbooks under fresh ids.
        QCOMPARE(list[0].steps->size(), 3);
        QCOMPARE(list[0].steps->at(1).type, StepType::invite);
        // Two campaigns made from one playbook must not share step ids, so the copy's id has to
        // differ from the playbook's a2.
        QVERIFY(list[0].steps->at(1).id != u"a2");
        QCOMPARE(list[0].steps->at(1).id.size(), 12);
    }

    // The third campaign takes its steps from pb-event, which this library lacks. The account must
    // still be built, with the other campaigns untouched.
    void missingPlaybookLeavesNoSteps()
    {
        const auto source = std::make_shared<DemoSource>(DemoSource::Flags(), library(false));
        const QList<Campaign> list = get(source->campaigns());
        QCOMPARE(list[0].steps->size(), 3);
        // Two checks for two states: the list is present but empty. An absent list would be a
        // different answer, and reading it would be undefined.
        QVERIFY(list[2].steps);
        QVERIFY(list[2].steps->isEmpty());
    }

    // Zero and negative periods are treated as one day. The totals run over the period up to
    // today, and the figures for the previous period are 82, 70, 90 and 60 percent of them,
    // rounded down: for 7 days, 152 gives 124, 57 gives 39, 146 gives 131 and 23 gives 13.
    void summary_data()
    {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<qint64>>("totals");
        QTest::addColumn<QList<qint64>>("previous");
        QTest::newRow("1 day") << qint64(1) << 1 << QList<qint64>{18, 6, 22, 4}
                               << QList<qint64>{14, 4, 19, 2};
        QTest::newRow("0 days") << qint64(0) << 1 << QList<qint64>{18, 6, 22, 4}
                                << QList<qint64>{14, 4, 19, 2};
        QTest::newRow("-5 days") << qint64(-5) << 1 << QList<qint64>{18, 6, 22, 4}
                                 << QList<qint64>{14, 4, 19, 2};
        QTest::newRow("7 days") << qint64(7) << 7 << QList<qint64>{152, 57, 146, 23}
                                << QList<qint64>{124, 39, 131, 13};
        QTest::newRow("14 days") << qint64(14) << 14 << QList<qint64>{254, 94, 232, 33}
                                 << QList<qint64>{208, 65, 208, 19};
        QTest::newRow("30 days") << qint64(30) << 30 << QList<qint64>{381, 133, 359, 48}
                                 << QList<qint64>{312, 93, 323, 28};
        QTest::newRow("90 days") << qint64(90) << 90 << QList<qint64>{772, 247, 750, 91}
                                 << QList<qint64>{633, 172, 675, 54};
        // The longest period in the table. It reaches back through a whole number of weeks, 52, so
        // each weekday occurs equally often.
        QTest::newRow("364 days") << qint64(364) << 364 << QList<qint64>{1618, 463, 1596, 140}
                                  << QList<qint64>{1326, 324, 1436, 84};
    }
    void summary()
    {
        QFETCH(qint64, days);
        QFETCH(int, rows);
        QFETCH(QList<qint64>, totals);
        QFETCH(QList<qint64>, previous);
        // The account is a temporary here. It lives until the end of the full expression, and
        // get() has run the task to its end by then.
        const CampaignsSummary s = get(make()->summary(days));
        QCOMPARE((QList<qint64>{s.invites, s.accepted, s.messages, s.replies}), totals);
        QVERIFY(s.previous);
        QCOMPARE((QList<qint64>{s.previous->invites, s.previous->accepted, s.previous->messages,
                                s.previous->replies}),
                 previous);
        QCOMPARE(s.days->size(), rows);
        // Days run from oldest to newest, so today is last, with the same four figures as the
        // one-day total.
        QCOMPARE(s.days->last(), (CampaignDay{QStringLiteral("2025-03-05"), 18, 6, 22, 4}));
        // Today counts as one of the days, hence 1 - rows: seven rows start six days back, on 27
        // February.
        QCOMPARE(s.days->first().date, wednesday.date().addDays(1 - rows).toString(Qt::ISODate));
    }

    // Days further back depend on the weekday. The rows take the same distance twice, 14 and 61
    // days, with today moved so that the day in question is once a weekday and once a Saturday: 61
    // days before 5 March is Friday 3 January, and before 6 March it is Saturday 4 January.
    void olderDays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("k");
        QTest::addColumn<qint64>("invites");
        QTest::newRow("14 back, a weekday") << QDate(2025, 3, 5) << 14 << qint64(15);
        QTest::newRow("14 back, a Saturday") << QDate(2025, 3, 8) << 14 << qint64(2);
        QTest::newRow("61 back, a Friday") << QDate(2025, 3, 5) << 61 << qint64(4);
        QTest::newRow("61 back, a Saturday") << QDate(2025, 3, 6) << 61 << qint64(0);
    }
    void olderDays()
    {
        QFETCH(QDate, today);
        QFETCH(int, k);
        QFETCH(qint64, invites);
        // Has to come before make(), so that the sample's days are counted from the chosen date.
        m_clock.setNow(QDateTime(today, QTime(10, 0)));
        const CampaignsSummary s = get(make()->summary(62));
        // With 62 days the indexes run from 0 to 61 and today is 61, so a day k back is at 61 - k:
        // 14 back is index 47 and 61 back is index 0.
        const CampaignDay day = s.days->at(61 - k);
        QCOMPARE(day.date, today.addDays(-k).toString(Qt::ISODate));
        QCOMPARE(day.invites, invites);
        // Integer division rounds down: 15 invites give 5 accepted and 2 replies, and 2 invites
        // give 0 of both.
        QCOMPARE(day.accepted, invites / 3);
        QCOMPARE(day.replies, invites / 6);
    }

    // The campaign's figures are fixed samples, checked here beside those of a campaign that has
    // just been made and has nobody in it.
    void campaignStats()
    {
        const Source source = make();
        const CampaignStats stats = get(source->stats(QStringLiteral("c1"), 7));
        // Asking for 7 days still gives 14, and so does asking for 30 further down; the chart's
        // length does not follow the argument.
        QCOMPARE(stats.days.size(), 14);
        QCOMPARE(stats.days.last(), (CampaignDay{QStringLiteral("2025-03-05"), 9, 4, 8, 2}));
        QCOMPARE(stats.days.first().date, QStringLiteral("2025-02-20"));
        QCOMPARE(stats.totals->invites, 268);
        QCOMPARE(stats.totals->messages, 104);
        QCOMPARE(stats.totals->visits, 312);
        QCOMPARE(stats.totals->likes, 104);
        QCOMPARE(stats.steps.size(), 3);
        // The steps narrow like a funnel: 224 is 72 percent of 312, and 161 is 72 percent of 224,
        // both rounded down.
        QCOMPARE(stats.steps[0].reached, 312);
        QCOMPARE(stats.steps[1].reached, 224);
        QCOMPARE(stats.steps[2].reached, 161);
        // Replies are credited to the message step; the invite before it shows none.
        QCOMPARE(stats.steps[1].replied, 0);
        QCOMPARE(stats.steps[2].replied, 17);

        const Campaign fresh = get(source->createCampaign(QStringLiteral("New"), validSteps()));
        const CampaignStats empty = get(source->stats(fresh.id, 30));
        QCOMPARE(empty.days.size(), 14);
        QCOMPARE(empty.days.first().invites + empty.days.last().invites, 0);
        // A message step reached by nobody still shows one reply.
        QCOMPARE(empty.steps[1].replied, 1);
    }

    void campaignEdits()
    {
        const Source source = make();
        const Campaign created = get(source->createCampaign(QStringLiteral("Fresh"), {}));
        // The id is a c followed by four digits. The sample's own ids, c1 to c3, are shorter, so a
        // drawn one cannot equal them.
        QVERIFY(QRegularExpression(QStringLiteral("^c[0-9]{4}$")).match(created.id).hasMatch());
        QCOMPARE(created.status, QStringLiteral("draft"));
        // A new campaign has 14 zeros rather than no activity, the same length as the sample
        // campaigns carry.
        QCOMPARE(created.activity, QList<qint64>(14, 0));
        QCOMPARE(created.counts, Campaign::Counts{});
        QCOMPARE(get(source->campaigns()).first().id, created.id);

        // A running campaign keeps its live steps and takes the edit as a draft.
        const QList<CampaignStep> c1Steps = *get(source->campaigns())[1].steps;
        const Campaign edited
            = get(source->updateCampaign(QStringLiteral("c1"), std::nullopt, validSteps()));
        QCOMPARE(wire(edited.steps), wire(c1Steps));
        QCOMPARE(wire(edited.draftSteps), wire(validSteps()));
        // An update takes no simulated time, so the clock still shows the moment of the edit when
        // the test reads it.
        QCOMPARE(edited.updatedAt, Dates::stamp(m_clock.now()));

        // A campaign that is not running has no live audience to protect, so its steps change
        // directly and no draft is kept.
        const Campaign paused
            = get(source->updateCampaign(QStringLiteral("c3"), std::nullopt, validSteps()));
        QCOMPARE(wire(paused.steps), wire(validSteps()));
        QVERIFY(!paused.draftSteps);

        // The empty braces mean that no step list was given, so the steps stay. An empty list is
        // something else: it would replace them. In the same way std::nullopt for the name above
        // keeps the name.
        const Campaign renamed
            = get(source->updateCampaign(QStringLiteral("c3"), QStringLiteral("Renamed"), {}));
        QCOMPARE(renamed.name, QStringLiteral("Renamed"));
        QCOMPARE(wire(renamed.steps), wire(validSteps()));

        // Without a draft, publish and discard succeed and give the record back unchanged instead
        // of failing.
        QCOMPARE(wire(get(source->publish(QStringLiteral("c3")))), wire(renamed));
        QCOMPARE(wire(get(source->discard(QStringLiteral("c3")))), wire(renamed));

        // Publishing moves the draft made above into the live steps and clears it.
        const Campaign published = get(source->publish(QStringLiteral("c1")));
        QCOMPARE(wire(published.steps), wire(validSteps()));
        QVERIFY(!published.draftSteps);
    }

    void blockingDraftIsNotPublished()
    {
        const Source source = make();
        QList<CampaignStep> blank = validSteps();
        // Spaces alone count as an empty message, so a check that looked just at the length would
        // let this through.
        blank[1].body = QStringLiteral("   ");
        get(source->updateCampaign(QStringLiteral("c1"), std::nullopt, blank));
        // finish() rather than get(), because the refusal is the expected outcome and get() would
        // throw on it.
        const auto out = finish(m_clock, source->publish(QStringLiteral("c1")));
        QVERIFY(out.error);
        QCOMPARE(out.error->status, 400);
        QCOMPARE(out.error->code, QStringLiteral("not_ready"));
        QCOMPARE(out.error->message,
                 QStringLiteral("The message is empty. Write the message, or delete the step."));
        const Campaign c1 = get(source->campaigns())[0];
        // The refused draft must survive, so that the user can go on editing it, and the live
        // steps must not have taken any of it.
        QCOMPARE(wire(c1.draftSteps), wire(blank));
        QVERIFY(wire(c1.steps) != wire(blank));
    }

    // The order of the checks shows here: both campaigns have nobody in them, but the one without
    // steps is told about the steps first. People are asked for once the steps are in order.
    void startChecks_data()
    {
        QTest::addColumn<bool>("withSteps");
        QTest::addColumn<QString>("message");
        QTest::newRow("valid steps, nobody in it")
            << true << QStringLiteral("Add people before you start.");
        QTest::newRow("no steps") << false
                                  << QStringLiteral("Add a connection request or a message.");
    }
    void startChecks()
    {
        QFETCH(bool, withSteps);
        QFETCH(QString, message);
        const Source source = make();
        const Campaign created = get(source->createCampaign(
            QStringLiteral("New"), withSteps ? validSteps() : QList<CampaignStep>()));
        const auto out = finish(m_clock, source->setRunning(created.id, true));
        QVERIFY(out.error);
        QCOMPARE(out.error->status, 400);
        QCOMPARE(out.error->code, QStringLiteral("not_ready"));
        QCOMPARE(out.error->message, message);
        // The refusal comes before any change: the campaign, first in the list as the newest, is
        // still a draft.
        QCOMPARE(get(source->campaigns()).first().status, QStringLiteral("draft"));
    }

    void startAndPause()
    {
        const Source source = make();
        get(source->updateCampaign(QStringLiteral("c1"), std::nullopt, validSteps()));
        // Starting also publishes: the draft made just above becomes the live list, even though c1
        // was already running.
        const Campaign started = get(source->setRunning(QStringLiteral("c1"), true));
        QCOMPARE(started.status, QStringLiteral("active"));
        QCOMPARE(wire(started.steps), wire(validSteps()));
        QVERIFY(!started.draftSteps);

        // Pausing never looks at the steps.
        get(source->updateCampaign(QStringLiteral("c3"), std::nullopt, QList<CampaignStep>()));
        // The steps of c3 were emptied just above, which would stop a start, yet pausing succeeds.
        // It was paused before, so pausing twice is no error either.
        QCOMPARE(get(source->setRunning(QStringLiteral("c3"), false)).status,
                 QStringLiteral("paused"));
        // The plain case: a campaign nobody edited goes to paused.
        QCOMPARE(get(source->setRunning(QStringLiteral("c2"), false)).status,
                 QStringLiteral("paused"));
    }

    void deleteKeepsConversations()
    {
        const Source source = make();
        get(source->deleteCampaign(QStringLiteral("c2")));
        QCOMPARE(ids(get(source->campaigns())), QStringList({"c1", "c3"}));
        // The people go with the campaign, and asking for them afterwards gives empty counts
        // rather than an error.
        QCOMPARE(total(peopleOf(source, QStringLiteral("c2"))), 0);
        // The conversation keeps the id of the deleted campaign, so code that looks the campaign
        // up from an inbox row must cope with finding none.
        QCOMPARE(get(source->inbox()).items[1].campaignId, QStringLiteral("c2"));
    }

    void newCampaignIDIsNeverReused()
    {
        // A drawn id that is taken must be drawn again: reusing it would empty the other
        // campaign's people.
        const auto source = std::make_shared<ScriptedDraws>(DemoSource::Flags(), m_library);
        // The first campaign takes 1234. The second draws 1234 twice, finds it taken both times
        // and goes on to 5678. Two collisions in a row show that the draw is repeated until it
        // fits, not just once more.
        source->campaignNumbers = {1234, 1234, 1234, 5678};
        const Campaign first = get(source->createCampaign(QStringLiteral("First"), validSteps()));
        QCOMPARE(first.id, QStringLiteral("c1234"));
        // One person in the first campaign is what a reused id would wipe out, so the import has
        // to come before the second campaign is made.
        ImportPerson person;
        person.linkedinUrl = QStringLiteral("https://www.linkedin.com/in/someone");
        person.firstName = QStringLiteral("Some");
        person.lastName = QStringLiteral("One");
        get(source->importPeople(first.id, {person}, QStringLiteral("people.csv")));

        const Campaign second = get(source->createCampaign(QStringLiteral("Second"), {}));
        QCOMPARE(second.id, QStringLiteral("c5678"));
        // An empty script proves that the two taken numbers were really drawn and turned down.
        QVERIFY(source->campaignNumbers.isEmpty());
        QCOMPARE(total(peopleOf(source, first.id)), 1);
        // Kept in a variable because findCampaign() returns a pointer into it. The comparison of
        // ids below also makes sure that the first campaign is there before the pointer is used.
        const QList<Campaign> list = get(source->campaigns());
        QCOMPARE(ids(list), QStringList({"c5678", "c1234", "c1", "c2", "c3"}));
        QCOMPARE(findCampaign(list, first.id)->counts.total, 1);
    }

    void answersLeaveTheAccountWhole_data()
    {
        // What an operation answers is a copy: answering must not hollow out the account.
        QTest::addColumn<Pair>("pair");
        // The lambdas here are coroutines and capture nothing. That matters: a coroutine's
        // captures stay in the lambda object and not in its frame, so they would be lost if the
        // lambda went first. Each one encodes both answers inside the coroutine, so a later change
        // to the account cannot alter the first.
        QTest::newRow("campaigns twice")
            << Pair([](DemoSource &s) -> QCoro::Task<QList<QByteArray>> {
                   const QByteArray first = wire(co_await s.campaigns());
                   const QByteArray second = wire(co_await s.campaigns());
                   co_return QList<QByteArray>{first, second};
               });
        QTest::newRow("leads twice") << Pair([](DemoSource &s) -> QCoro::Task<QList<QByteArray>> {
            const QByteArray first = wire(co_await s.leads());
            const QByteArray second = wire(co_await s.leads());
            co_return QList<QByteArray>{first, second};
        });
        // From here on the first answer comes from a change and the second from reading the list.
        // The index must name the same campaign as the id: c3 is at 2, c1 at 0 and c2 at 1.
        QTest::newRow("pause, then the list")
            << Pair([](DemoSource &s) -> QCoro::Task<QList<QByteArray>> {
                   const QByteArray first = wire(co_await s.setRunning("c3", false));
                   const QByteArray second = wire((co_await s.campaigns())[2]);
                   co_return QList<QByteArray>{first, second};
               });
        QTest::newRow("rename, then the list")
            << Pair([](DemoSource &s) -> QCoro::Task<QList<QByteArray>> {
                   const QByteArray first = wire(co_await s.updateCampaign("c1", "New name", {}));
                   const QByteArray second = wire((co_await s.campaigns())[0]);
                   co_return QList<QByteArray>{first, second};
               });
        QTest::newRow("publish, then the list")
            << Pair([](DemoSource &s) -> QCoro::Task<QList<QByteArray>> {
                   const QByteArray first = wire(co_await s.publish("c1"));
                   const QByteArray second = wire((co_await s.campaigns())[0]);
                   co_return QList<QByteArray>{first, second};
               });
        QTest::newRow("discard, then the list")
            << Pair([](DemoSource &s) -> QCoro::Task<QList<QByteArray>> {
                   const QByteArray first = wire(co_await s.discard("c2"));
                   const QByteArray second = wire((co_await s.campaigns())[1]);
                   co_return QList<QByteArray>{first, second};
               });
        // A reply answers with the whole thread and not just the new message, so it can be
        // compared with what messages() gives.
        QTest::newRow("reply, then the thread")
            << Pair([](DemoSource &s) -> QCoro::Task<QList<QByteArray>> {
                   const QByteArray first = wire(co_await s.reply("o1", "Hi"));
                   const QByteArray second = wire(co_await s.messages("o1"));
                   co_return QList<QByteArray>{first, second};
               });
        // The automatic answer is due four seconds after the reply. The ticket is read at once, so
        // the two lists must be equal.
        QTest::newRow("support reply, then the ticket")
            << Pair([](DemoSource &s) -> QCoro::Task<QList<QByteArray>> {
                   const QByteArray first = wire(co_await s.replySupport("t-sample", "More"));
                   const QByteArray second = wire((co_await s.supportTicket("t-sample")).messages);
                   co_return QList<QByteArray>{first, second};
               });
    }
    void answersLeaveTheAccountWhole()
    {
        QFETCH(Pair, pair);
        // The launch flag seeds the ticket t-sample, which the support row replies to; the other
        // rows are not affected by it.
        const Source source = make({QStringLiteral("-supportThread")});
        const QList<QByteArray> answers = get(pair(*source));
        QCOMPARE(answers.size(), 2);
        // An empty list or object takes two bytes when encoded, so more than two rules out a pass
        // in which both answers are equally empty.
        QVERIFY(answers[0].size() > 2);
        QCOMPARE(answers[0], answers[1]);
    }

    // Each row is one call that must fail, with the status, code and message it fails with.
    // Nothing is caught in the rows: they return the task, and failures() runs it.
    void failures_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QString gone = QStringLiteral("That campaign is not there any more.");
        const QString missing = QStringLiteral("nope");
        const QString notFound = QStringLiteral("not_found");
        const QString noCode; // a null text stands for an absent code
        // The name is valid here, so the unknown id is the one thing that can be refused. The rows
        // for publish, discard and stats follow the same pattern.
        QTest::newRow("update unknown") << Call([=](DemoSource &s) {
            return ignoreValue(s.updateCampaign(missing, QStringLiteral("x"), {}));
        }) << qint64(404) << notFound << gone;
        QTest::newRow("delete unknown")
            << Call([=](DemoSource &s) { return s.deleteCampaign(missing); }) << qint64(404)
            << notFound << gone;
        QTest::newRow("publish unknown")
            << Call([=](DemoSource &s) { return ignoreValue(s.publish(missing)); }) << qint64(404)
            << notFound << gone;
        QTest::newRow("discard unknown")
            << Call([=](DemoSource &s) { return ignoreValue(s.discard(missing)); }) << qint64(404)
            << notFound << gone;
        QTest::newRow("stats unknown")
            << Call([=](DemoSource &s) { return ignoreValue(s.stats(missing, 7)); }) << qint64(404)
            << notFound << gone;
        // Starting is the exception among the unknown campaigns: the same status and message, but
        // no code. Callers that decide by the code have to allow for its absence.
        QTest::newRow("start unknown, no code")
            << Call([=](DemoSource &s) { return ignoreValue(s.setRunning(missing, true)); })
            << qint64(404) << noCode << gone;
        QTest::newRow("add leads to unknown") << Call([=](DemoSource &s) {
            return ignoreValue(s.addLeads(missing, {QStringLiteral("lead-0")}));
        }) << qint64(404) << notFound << gone;
        // One blank person is passed, so that there is something to import and the unknown
        // campaign is what stops it.
        QTest::newRow("import to unknown") << Call([=](DemoSource &s) {
            return ignoreValue(s.importPeople(missing, {ImportPerson{}}, QString()));
        }) << qint64(404) << notFound << gone;
        QTest::newRow("LinkedIn import to unknown") << Call([=](DemoSource &s) {
            return ignoreValue(s.importFromLinkedin(missing, LinkedinImport{}));
        }) << qint64(404) << notFound << gone;
        // An unknown person gives 409 and not 404: the answer is that nothing is left to stop, not
        // that the person is missing.
        QTest::newRow("stop unknown person")
            << Call([=](DemoSource &s) { return s.stopPerson(missing); }) << qint64(409)
            << QStringLiteral("too_late") << QStringLiteral("Nothing left to stop for them.");
        const QString wrongKind
            = QStringLiteral("That link is not the right kind for this source.");
        // The kind says search but the link does not lead to LinkedIn, so kind and link do not
        // match.
        QTest::newRow("preview of a wrong link") << Call([=](DemoSource &s) {
            return ignoreValue(s.previewSource(
                {LinkedinImport::Kind::search, QStringLiteral("https://example.com/x")}));
        }) << qint64(400) << QStringLiteral("bad_request")
                                                 << wrongKind;
        // The link itself is right for a post; with both switches false there is nobody to fetch.
        // The answer is the same as for a wrong link.
        QTest::newRow("post with neither reactions nor comments") << Call([=](DemoSource &s) {
            return ignoreValue(s.previewSource(
                {LinkedinImport::Kind::post,
                 QStringLiteral("https://www.linkedin.com/posts/someone-123"), 100, false, false}));
        }) << qint64(400) << QStringLiteral("bad_request") << wrongKind;
        QTest::newRow("unknown ticket")
            << Call([=](DemoSource &s) { return ignoreValue(s.supportTicket(missing)); })
            << qint64(404) << notFound << QStringLiteral("No such ticket.");
    }
    void failures()
    {
        QFETCH(Call, call);
        QFETCH(qint64, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const Source source = make();
        // Taken before the call and compared at the end by its encoded form, so that a failed
        // operation is shown to leave the campaigns as they were.
        const QList<Campaign> before = get(source->campaigns());
        const auto out = finish(m_clock, call(*source));
        QVERIFY(out.error);
        QCOMPARE(out.error->status, status);
        // Turns the table's null text back into an absent code. An empty but non-null text would
        // be compared as a code that is there.
        QCOMPARE(out.error->code, code.isNull() ? std::nullopt : std::optional<QString>(code));
        QCOMPARE(out.error->message, message);
        QCOMPARE(wire(get(source->campaigns())), wire(before));
    }

    // The items are those of the group asked for, while the counts list the other groups as well.
    // A group with nobody in it is left out rather than shown as 0: c2 and c3 have no finished
    // entry. The keys come out in alphabetical order, which the expected text depends on.
    void peopleGroups_data()
    {
        QTest::addColumn<QString>("campaign");
        QTest::addColumn<PeopleGroup>("group");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("counts");
        QTest::newRow("c1 waiting")
            << QStringLiteral("c1") << PeopleGroup::waiting << QStringList{"c1-p4", "c1-p8"}
            << QStringLiteral("{\"finished\":1,\"messaged\":2,\"replied\":1,"
                              "\"requested\":5,\"stopped\":1,\"waiting\":2}");
        QTest::newRow("c2 requested")
            << QStringLiteral("c2") << PeopleGroup::requested
            << QStringList{"c2-p2", "c2-p5", "c2-p9"}
            << QStringLiteral("{\"messaged\":2,\"replied\":1,"
                              "\"requested\":3,\"stopped\":1,\"waiting\":1}");
        QTest::newRow("c3 replied")
            << QStringLiteral("c3") << PeopleGroup::replied << QStringList{"c3-p10"}
            << QStringLiteral("{\"messaged\":2,\"replied\":1,"
                              "\"requested\":3,\"stopped\":1,\"waiting\":1}");
        // An unknown campaign is no error here, unlike in the calls that change one.
        QTest::newRow("unknown campaign") << QStringLiteral("c9") << PeopleGroup::waiting
                                          << QStringList() << QStringLiteral("{}");
    }
    void peopleGroups()
    {
        QFETCH(QString, campaign);
        QFETCH(PeopleGroup, group);
        QFETCH(QStringList, items);
        QFETCH(QString, counts);
        const PeoplePage page = peopleOf(make(), campaign, group);
        QCOMPARE(ids(page.items), items);
        QCOMPARE(QString::fromUtf8(Wire::encode(page.counts)), counts);
    }

    void samplePeopleRows()
    {
        const Source source = make();
        const PeoplePage stopped = peopleOf(source, QStringLiteral("c1"), PeopleGroup::stopped);
        QCOMPARE(ids(stopped.items), QStringList{"c1-p9"});
        // The group is derived from the state: cancelled belongs to stopped, and further down
        // invited belongs to requested.
        QCOMPARE(stopped.items[0].state, QStringLiteral("cancelled"));
        QCOMPARE(stopped.items[0].demoAvatar, QStringLiteral("Demo/samir"));
        // The times follow from the person's place in the list: for index 9 the next step is 10
        // hours ahead, at 20:00, and the last change is 9 × 90 minutes back, at 20:30 the day
        // before.
        QCOMPARE(stopped.items[0].nextAt, Dates::stamp(wednesday.addSecs(10 * 3600)));
        QCOMPARE(stopped.items[0].updatedAt, Dates::stamp(wednesday.addSecs(-9 * 90 * 60)));
        const PeoplePage requested = peopleOf(source, QStringLiteral("c3"), PeopleGroup::requested);
        QCOMPARE(requested.items[0].id, QStringLiteral("c3-p1"));
        QCOMPARE(requested.items[0].state, QStringLiteral("invited"));
        QCOMPARE(requested.items[0].stepIndex, 1);
    }

    void stopPerson()
    {
        const Source source = make();
        get(source->stopPerson(QStringLiteral("c1-p4")));
        const PeoplePage stopped = peopleOf(source, QStringLiteral("c1"), PeopleGroup::stopped);
        // The person stopped just now comes first because rows keep the order of the campaign's
        // list, not the order of stopping.
        QCOMPARE(ids(stopped.items), QStringList({"c1-p4", "c1-p9"}));
        QCOMPARE(stopped.items[0].stopReason, QStringLiteral("taken_back"));
        // A stopped person has no next step, so the time must be cleared; it was part of the row
        // until then.
        QVERIFY(!stopped.items[0].nextAt);
        Campaign c1 = get(source->campaigns())[0];
        // One person moves from in progress to stopped with each call. The campaign's figures are
        // kept apart from the rows, which show two stopped people where the campaign shows 13.
        QCOMPARE(c1.counts.stopped, 13);
        QCOMPARE(c1.counts.inProgress, 240);

        // Stopping an already stopped person counts again.
        get(source->stopPerson(QStringLiteral("c1-p4")));
        // Fetched again because the earlier record is a copy and does not follow the account.
        c1 = get(source->campaigns())[0];
        QCOMPARE(c1.counts.stopped, 14);
        QCOMPARE(c1.counts.inProgress, 239);
    }

    void leadList()
    {
        const QList<Lead> leads = get(make()->leads());
        QCOMPARE(leads.size(), 12);
        QCOMPARE(leads[9].id, QStringLiteral("lead-9"));
        QCOMPARE(leads[9].status, QStringLiteral("dismissed"));
        // The labels repeat along the list: lead 9 has the label of lead 0, while leads 1 and 2
        // have others.
        QCOMPARE(leads[9].targetLabel, leads[0].targetLabel);
        QCOMPARE(leads[1].targetLabel, QStringLiteral("Competitor launch"));
        QCOMPARE(leads[2].targetLabel, QStringLiteral("RevOps hiring"));
        QCOMPARE(leads[4].linkedinUrl, QStringLiteral("https://www.linkedin.com/in/demo-4"));
        QCOMPARE(leads[11].demoAvatar, QStringLiteral("Demo/maya"));
    }

    void addLeads()
    {
        const Source source = make();
        // The choice holds a repeat and an unknown id on purpose. Neither is added or counted as
        // skipped, so four ids give a sum of two.
        const QStringList chosen{"lead-0", "lead-1", "lead-1", "no-such-lead"};
        // Both leads are already in c1, so nobody is added and both count as skipped.
        QCOMPARE(Wire::encode(get(source->addLeads(QStringLiteral("c1"), chosen))),
                 QByteArray(R"({"added":0,"skipped":2})"));

        const Campaign fresh = get(source->createCampaign(QStringLiteral("New"), {}));
        QCOMPARE(Wire::encode(get(source->addLeads(fresh.id, chosen))),
                 QByteArray(R"({"added":2,"skipped":0})"));
        const PeoplePage page = peopleOf(source, fresh.id);
        // New people get ids made of the campaign's id and a running number, in the order of the
        // choice.
        QCOMPARE(ids(page.items), QStringList({fresh.id + "-n0", fresh.id + "-n1"}));
        QCOMPARE(page.items[1].demoAvatar, QStringLiteral("Demo/jonas"));
        QCOMPARE(page.items[1].state, QStringLiteral("queued"));
        // The new campaign is first in the list. Its count rises together with the rows, here from
        // 0 to 2.
        QCOMPARE(get(source->campaigns())[0].counts.inProgress, 2);
        // The same request again adds nobody, so repeating it after an unclear answer does no harm
        // to the list.
        QCOMPARE(Wire::encode(get(source->addLeads(fresh.id, chosen))),
                 QByteArray(R"({"added":0,"skipped":2})"));
    }

    void importPeopleNames()
    {
        const Source source = make();
        const Campaign fresh = get(source->createCampaign(QStringLiteral("New"), {}));
        // The four people share one link, so the link is not what tells them apart. The name is: a
        // second Okafor is skipped, but people without a name are not taken for one another, which
        // gives 1 + 1 + 1 added and 1 skipped.
        ImportPerson nameless;
        nameless.linkedinUrl = QStringLiteral("https://www.linkedin.com/in/a");
        ImportPerson lastOnly = nameless;
        lastOnly.lastName = QStringLiteral("Okafor");
        const AddResult result = get(
            source->importPeople(fresh.id, {nameless, nameless, lastOnly, lastOnly}, QString()));
        QCOMPARE(result.added, 3);
        QCOMPARE(result.skipped, 1);
        const PeoplePage page = peopleOf(source, fresh.id);
        // No name at all leaves the field absent instead of holding an empty text or a lone space.
        QVERIFY(!page.items[0].personName);
        QVERIFY(!page.items[1].personName);
        // With the first name missing, the last name stands alone, without the space that would
        // join the two.
        QCOMPARE(page.items[2].personName, QStringLiteral("Okafor"));
        // Imported people carry no sample picture, as nothing in the resources belongs to them.
        QVERIFY(!page.items[2].demoAvatar);
    }

    void importFromLinkedin()
    {
        const Source source = make();
        const Campaign fresh = get(source->createCampaign(QStringLiteral("New"), {}));
        LinkedinImport spec;
        spec.limit = 25;
        QCOMPARE(get(source->importFromLinkedin(fresh.id, spec)).added, 25);
        const PeoplePage page = peopleOf(source, fresh.id);
        QMap<QString, int> byNumber;
        // Counts people by what follows the second space of the name, the number that tells
        // repeated names apart.
        for (const CampaignPerson &person : page.items)
            byNumber[person.personName->section(u' ', 2)] += 1;
        // The counts fit people numbered 20 to 44 with twelve names to a round, the number being n
        // / 12 + 1: 20 to 23 give 2, 24 to 35 give 3, and 36 to 44 give 4, together 25.
        QCOMPARE(byNumber, (QMap<QString, int>{{"2", 4}, {"3", 12}, {"4", 9}}));
        // The first link ends in 20 and not 0, so imported people start after the lowest numbers,
        // which the preview uses for its eight.
        QCOMPARE(page.items[0].profileUrl, QStringLiteral("https://www.linkedin.com/in/sample-20"));
        QVERIFY(page.items[0].title->contains(QStringLiteral(" · ")));

        // The same import builds the same people, so the second time each of the 25 is found
        // already there.
        const AddResult again = get(source->importFromLinkedin(fresh.id, spec));
        QCOMPARE(again.added, 0);
        QCOMPARE(again.skipped, 25);
    }

    // The limit comes from the picker (25 to 500); from anywhere else it is held to that range,
    // so an absurd number cannot make the sample account build millions of people.
    void importLimitIsThePickers_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("added");
        QTest::newRow("nobody") << qint64(0) << qint64(25);
        QTest::newRow("below the smallest") << qint64(10) << qint64(25);
        QTest::newRow("within") << qint64(250) << qint64(250);
        // Adding even 1 to this number overflows a 32-bit int, so the limit has to be cut before
        // any sum is made with it.
        QTest::newRow("largest int") << qint64(2147483647) << qint64(500);
        // Must be cut while still 64 bits wide. Narrowed to 32 bits first, it would turn into -1
        // and come out as 25 instead of 500.
        QTest::newRow("largest 64-bit number") << std::numeric_limits<qint64>::max() << qint64(500);
    }
    void importLimitIsThePickers()
    {
        QFETCH(qint64, limit);
        QFETCH(qint64, added);
        const Source source = make();
        const Campaign fresh = get(source->createCampaign(QStringLiteral("New"), {}));
        LinkedinImport spec;
        spec.limit = limit;
        QCOMPARE(get(source->importFromLinkedin(fresh.id, spec)).added, added);
    }

    // The total depends on the kind of source. For a post it is the sum of the parts chosen: 186
    // reactions and 42 comments make 228. Connections need no link, so the text given for them is
    // not checked.
    void previewSource_data()
    {
        QTest::addColumn<LinkedinImport>("spec");
        QTest::addColumn<qint64>("total");
        const QString post = QStringLiteral("https://www.linkedin.com/posts/someone-123");
        QTest::newRow("search")
            << LinkedinImport{LinkedinImport::Kind::search,
                              QStringLiteral("https://www.linkedin.com/search/results/people/?k=x")}
            << qint64(1240);
        QTest::newRow("sales navigator")
            << LinkedinImport{LinkedinImport::Kind::salesNavigator,
                              QStringLiteral("https://www.linkedin.com/sales/lists/people/1")}
            << qint64(2180);
        QTest::newRow("connections, any link")
            << LinkedinImport{LinkedinImport::Kind::connections, QStringLiteral("anything")}
            << qint64(864);
        // Leaves out the limit and both switches; by default a post counts reactions and comments
        // together.
        QTest::newRow("post, both")
            << LinkedinImport{LinkedinImport::Kind::post, post} << qint64(228);
        // The limit of 100 does not cut the total, which says how many people the source holds and
        // not how many would be fetched.
        QTest::newRow("post, reactions")
            << LinkedinImport{LinkedinImport::Kind::post, post, 100, true, false} << qint64(186);
        QTest::newRow("post, comments")
            << LinkedinImport{LinkedinImport::Kind::post, post, 100, false, true} << qint64(42);
    }
    void previewSource()
    {
        QFETCH(LinkedinImport, spec);
        QFETCH(qint64, total);
        const SourcePreview preview = get(make()->previewSource(spec));
        QCOMPARE(preview.total, total);
        // The preview shows eight people whatever the total, so callers must not take the length
        // of the list for the total.
        QCOMPARE(preview.people.size(), 8);
        for (qsizetype i = 0; i < preview.people.size(); ++i) {
            // Exactly one space: first and last name, without the number that imported people
            // carry as a third word.
            QCOMPARE(preview.people[i].name.count(u' '), 1);
            QCOMPARE(preview.people[i].url,
                     QStringLiteral("https://www.linkedin.com/in/sample-") + QString::number(i));
            QVERIFY(!preview.people[i].avatarUrl);
        }
    }

    // Lists how much simulated time each operation takes, in milliseconds. Equal bounds mean a
    // fixed delay; the three reads at the top may take anything from 120 to 320. Two zeros mean
    // that the operation ends without any wait.
    void delays_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("shortest");
        QTest::addColumn<int>("longest");
        // Puts the function last, so that the bounds stand beside the name and the lambda can run
        // on over further lines.
        const auto row = [](const char *name, int shortest, int longest, Call call) {
            QTest::newRow(name) << call << shortest << longest;
        };
        // Captured by copy in the rows below, since the functions run in delays(), after these
        // locals are gone.
        const QString c1 = QStringLiteral("c1");
        const QString o1 = QStringLiteral("o1");
        row("inbox", 120, 320, [](DemoSource &s) { return ignoreValue(s.inbox()); });
        row("messages", 120, 320, [=](DemoSource &s) { return ignoreValue(s.messages(o1)); });
        row("campaigns", 120, 320, [](DemoSource &s) { return ignoreValue(s.campaigns()); });
        row("reply", 650, 650, [=](DemoSource &s) { return ignoreValue(s.reply(o1, "Hi")); });
        row("mark read", 0, 0, [=](DemoSource &s) { return s.markRead(o1); });
        row("summary", 0, 0, [](DemoSource &s) { return ignoreValue(s.summary(364)); });
        row("create", 350, 350,
            [](DemoSource &s) { return ignoreValue(s.createCampaign("x", {})); });
        row("update", 0, 0,
            [=](DemoSource &s) { return ignoreValue(s.updateCampaign(c1, "x", {})); });
        row("delete", 300, 300, [=](DemoSource &s) { return s.deleteCampaign(c1); });
        row("publish", 0, 0, [=](DemoSource &s) { return ignoreValue(s.publish(c1)); });
        row("discard", 0, 0, [=](DemoSource &s) { return ignoreValue(s.discard(c1)); });
        row("pause", 300, 300, [=](DemoSource &s) { return ignoreValue(s.setRunning(c1, false)); });
        row("stats", 0, 0, [=](DemoSource &s) { return ignoreValue(s.stats(c1, 7)); });
        row("people", 150, 150,
            [=](DemoSource &s) { return ignoreValue(s.people(c1, PeopleGroup::waiting)); });
        row("stop person", 0, 0, [](DemoSource &s) { return s.stopPerson("c1-p0"); });
        row("leads", 250, 250, [](DemoSource &s) { return ignoreValue(s.leads()); });
        row("add leads", 450, 450,
            [=](DemoSource &s) { return ignoreValue(s.addLeads(c1, {"lead-3"})); });
        // An import without people takes as long as any other: the wait does not depend on the
        // length of the list.
        row("import", 450, 450,
            [=](DemoSource &s) { return ignoreValue(s.importPeople(c1, {}, "f")); });
        row("LinkedIn import", 1650, 1650,
            [=](DemoSource &s) { return ignoreValue(s.importFromLinkedin(c1, LinkedinImport{})); });
        row("preview", 700, 700, [](DemoSource &s) {
            return ignoreValue(s.previewSource({LinkedinImport::Kind::connections, "x"}));
        });
        row("status", 0, 0, [](DemoSource &s) { return ignoreValue(s.status()); });
        row("schedule", 300, 300, [](DemoSource &s) { return ignoreValue(s.updateSchedule({})); });
        row("connect", 500, 500,
            [](DemoSource &s) { return ignoreValue(s.connectLinkedin("UTC")); });
        row("login", 600, 600, [](DemoSource &s) {
            return ignoreValue(s.loginLinkedin("me", "secret", "UTC", std::nullopt));
        });
        row("answer with a code", 600, 600,
            [](DemoSource &s) { return ignoreValue(s.answerLinkedinCheck("demo", "123456")); });
        row("wait for an approval", 4000, 4000,
            [](DemoSource &s) { return ignoreValue(s.answerLinkedinCheck("demo", "")); });
        row("resend", 400, 400, [](DemoSource &s) { return s.resendLinkedinCheck("demo"); });
        row("other check", 0, 0,
            [](DemoSource &s) { return ignoreValue(s.otherLinkedinCheck("demo")); });
        row("tickets", 0, 0, [](DemoSource &s) { return ignoreValue(s.supportTickets()); });
        row("open ticket", 350, 350,
            [](DemoSource &s) { return ignoreValue(s.openSupportTicket("s", "b", {}, {})); });
        // This account has no ticket t1, but the reply is accepted and takes its usual time, as
        // replyToUnknownTicket() shows more closely.
        row("support reply", 300, 300,
            [](DemoSource &s) { return ignoreValue(s.replySupport("t1", "b")); });
    }
    void delays()
    {
        QFETCH(Call, call);
        QFETCH(int, shortest);
        QFETCH(int, longest);
        // Made for this row alone and declared before the running operation, which uses it through
        // a plain reference.
        const Source source = make();
        DemoDriver::Running<void> running(call(*source));
        // One millisecond short of the lower bound the operation must still be running. With a
        // bound of 0 there is no earlier moment to test.
        if (shortest > 0) {
            DemoDriver::advance(m_clock, std::chrono::milliseconds(shortest - 1));
            QVERIFY(!running.done());
        }
        // Goes on to the upper bound, counted from the start: for 120 to 320 the first part was
        // 119 and this one is 201; for a fixed 650 it is 649 and 1. The max keeps the first part
        // at 0 when the bound is 0, and the clock then does not move at all.
        DemoDriver::advance(m_clock,
                            std::chrono::milliseconds(longest - std::max(shortest - 1, 0)));
        QVERIFY(running.done());
        // Lets the background connection of "connect" end with its account.
        DemoDriver::advance(m_clock, 3s);
    }

    void inboxWrites()
    {
        const Source source = make();
        // Made beside the first account and left unchanged, to be looked at once the first has
        // been written to.
        const Source other = make();
        QVERIFY(get(source->messages(QStringLiteral("nope"))).isEmpty());

        // A reply to an unknown conversation starts a thread that holds just this message. It adds
        // no row to the inbox, where o1 stays on top.
        const QList<ChatMessage> lone = get(source->reply(QStringLiteral("nope"), "Hello"));
        QCOMPARE(lone.size(), 1);
        QCOMPARE(lone[0].id.size(), 36);
        QVERIFY(lone[0].mine);
        QCOMPARE(ids(get(source->inbox()).items).first(), QStringLiteral("o1"));

        // Moves the clock on by a minute, so that the reply is clearly later than the sample
        // conversations.
        m_clock.setNow(wednesday.addSecs(60));
        const QList<ChatMessage> thread = get(source->reply(QStringLiteral("o6"), "  Thanks!  "));
        QCOMPARE(thread.size(), 2);
        // The text is kept as typed, with the spaces around it; trimming is left to whoever calls.
        QCOMPARE(thread.last().text, QStringLiteral("  Thanks!  "));
        const InboxPage page = get(source->inbox());
        // A reply lifts its conversation to the top and gives the row the time of the new message.
        QCOMPARE(page.items.first().id, QStringLiteral("o6"));
        QCOMPARE(page.items.first().lastAt, thread.last().at);
        QCOMPARE(page.items.first().state, QStringLiteral("messaged"));

        get(source->markRead(QStringLiteral("o3")));
        get(source->markRead(QStringLiteral("nope")));
        // o3 is now at index 3, because o6 moved in front of it: o6, o1, o2, o3. Its two unread
        // messages are gone, and marking an unknown conversation was no error.
        QCOMPARE(get(source->inbox()).items[3].unread, 0);
        // Each sample account has data of its own.
        QCOMPARE(get(other->inbox()).items[2].unread, 2);
        QCOMPARE(get(other->messages(QStringLiteral("o6"))).size(), 1);
    }

    // Sending runs from Monday to Friday, from 9:00 up to but not including 17:00. The rows stand
    // one minute apart on the edges: 16:59 is in, 17:00 is out, and so is 8:59.
    void sendingNow_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("sending");
        QTest::newRow("Wednesday 10:00") << wednesday << QStringList() << true;
        QTest::newRow("Friday 16:59")
            << QDateTime(QDate(2025, 3, 7), QTime(16, 59)) << QStringList() << true;
        QTest::newRow("Friday 17:00")
            << QDateTime(QDate(2025, 3, 7), QTime(17, 0)) << QStringList() << false;
        QTest::newRow("Monday 8:59")
            << QDateTime(QDate(2025, 3, 3), QTime(8, 59)) << QStringList() << false;
        QTest::newRow("Saturday 10:00")
            << QDateTime(QDate(2025, 3, 8), QTime(10, 0)) << QStringList() << false;
        // The time is right here, so the missing connection alone keeps the account from sending.
        QTest::newRow("not connected") << wednesday << QStringList{"-notConnected"} << false;
    }
    void sendingNow()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QStringList, arguments);
        QFETCH(bool, sending);
        const Source source = make(arguments);
        // Set after the account was made, which shows that sending is worked out when the status
        // is asked for and not when the account is built.
        m_clock.setNow(moment);
        const LinkedinStatus status = get(source->status());
        QCOMPARE(status.sendingNow, sending);
        // The inner status is there just for a connected account; otherwise it is absent, not some
        // word for disconnected.
        QCOMPARE(status.status,
                 status.connected ? std::optional<QString>(QStringLiteral("ok")) : std::nullopt);
    }

    void scheduleUpdate()
    {
        const Source source = make();
        const LinkedinStatus before = get(source->status());
        // Days are numbers, with 1 to 5 for Monday to Friday; the update below uses the remaining
        // two, 0 and 6, for the weekend.
        QCOMPARE(before.schedule.days, QList<qint64>({1, 2, 3, 4, 5}));
        QCOMPARE(before.schedule.startHour, 9);
        QCOMPARE(before.schedule.endHour, 17);
        QCOMPARE(before.dailyInvites, 20);
        QCOMPARE(before.name, QStringLiteral("You"));
        QCOMPARE(Wire::encode(before.today),
                 QByteArray(R"({"invites":18,"invite_cap":25,"messages":22,"message_cap":60})"));

        // The values are positional: daily invites, time zone, days, first hour, last hour. They
        // differ from the sample's settings in each place, so a field that was not taken over
        // would show.
        const ScheduleSettings evenings{40, QStringLiteral("Europe/Berlin"), {0, 6}, 18, 22};
        m_clock.setNow(QDateTime(QDate(2025, 3, 5), QTime(12, 0)));
        const LinkedinStatus after = get(source->updateSchedule(evenings));
        QCOMPARE(Wire::encode(after.schedule),
                 QByteArray(
                     R"({"timezone":"Europe/Berlin","days":[0,6],"start_hour":18,"end_hour":22})"));
        QCOMPARE(after.dailyInvites, 40);
        // The daily number rises to 40 while the cap reported for today stays at 25: the two are
        // separate figures.
        QCOMPARE(after.today.inviteCap, 25);
        // Wednesday noon is outside the new weekend evenings, but inside the sample's usual hours.
        // The sample account keeps to the usual ones when it says whether it is sending.
        QVERIFY(after.sendingNow);
    }

    void connectThroughBrowser()
    {
        const Source source = make({QStringLiteral("-notConnected")});
        const QUrl url = get(source->connectLinkedin(QStringLiteral("Europe/Berlin")));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.path(), QStringLiteral("/app"));
        QCOMPARE(url.query(), QStringLiteral("linkedin=demo"));
        // Getting the address does not connect the account; that happens in the background, as if
        // the user were finishing in the browser.
        QVERIFY(!get(source->status()).connected);
        // The three seconds start when the address is returned. Asking for the status takes no
        // time, so 2999 ms and 1 ms meet the moment exactly.
        DemoDriver::advance(m_clock, 2999ms);
        QVERIFY(!get(source->status()).connected);
        DemoDriver::advance(m_clock, 1ms);
        QVERIFY(get(source->status()).connected);
    }

    void connectAfterTheAccountIsGone()
    {
        // The late connection must not touch an account that was dropped meanwhile.
        auto source = make({QStringLiteral("-notConnected")});
        get(source->connectLinkedin(QStringLiteral("UTC")));
        // Watches the account without keeping it alive, to tell whether the background work does.
        std::weak_ptr<DemoSource> weak = source;
        source.reset();
        // The account must go at once with its last owner. If the waiting coroutine held a shared
        // pointer, the account would live on for another three seconds.
        QVERIFY(weak.expired());
        DemoDriver::advance(m_clock, 3s);
        // No wait is left on the clock, so the background coroutine has ended instead of staying
        // behind without an account.
        QCOMPARE(m_clock.sleepers(), 0);
    }

    // The launch flag -liApprove decides which check the login asks for; without it a code by
    // e-mail is wanted.
    void loginSteps_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("step");
        QTest::newRow("code by e-mail")
            << QStringList()
            << QByteArray(R"({"status":"checkpoint","step":"code","via":"email","intent":"demo"})");
        QTest::newRow("approval in the app")
            << QStringList{"-liApprove"}
            << QByteArray(
                   R"({"status":"checkpoint","step":"approve","number":"57","intent":"demo"})");
    }
    void loginSteps()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, step);
        // Starts disconnected, because otherwise the last check could not tell that answering made
        // the connection.
        const Source source = make(arguments + QStringList{"-notConnected"});
        QCOMPARE(Wire::encode(get(source->loginLinkedin("", "", "UTC", std::nullopt))), step);
        // The other way is a code by SMS after either first step, and it carries the intent passed
        // in, not the one from the login.
        QCOMPARE(
            Wire::encode(get(source->otherLinkedinCheck("next"))),
            QByteArray(R"({"status":"checkpoint","step":"code","via":"sms","intent":"next"})"));
        // Two steps have been shown and neither has connected the account: that is left to the
        // answer.
        QVERIFY(!get(source->status()).connected);
        // The sample account does not compare the intent or the code with what it gave out, so the
        // screens can be tried with made-up values.
        QCOMPARE(Wire::encode(get(source->answerLinkedinCheck("anything", "000000"))),
                 QByteArray(R"({"status":"connected"})"));
        QVERIFY(get(source->status()).connected);
    }

    // Ticket ids count up, and the seeded ticket takes a number although its own id is t-sample.
    // The next one is therefore t2.
    void supportAnswers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("id");
        QTest::newRow("first ticket") << QStringList() << QStringLiteral("t1");
        QTest::newRow("after the seeded one")
            << QStringList{"-supportThread"} << QStringLiteral("t2");
    }
    void supportAnswers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, id);
        const Source source = make(arguments);
        const SupportTicket ticket = get(source->openSupportTicket(
            QStringLiteral("Help"), QStringLiteral("How do I start?"), QStringLiteral("inbox"),
            {{QStringLiteral("app"), QStringLiteral("mac")}}));
        QCOMPARE(ticket.id, id);
        QCOMPARE(ticket.status, QStringLiteral("open"));
        // The customer's own message does not make a ticket unread; the answer that comes later
        // does.
        QVERIFY(!ticket.unreadByCustomer);

        // Four seconds run from the end of the call that opened the ticket. One millisecond
        // earlier the thread still holds one message.
        DemoDriver::advance(m_clock, 3999ms);
        QList<SupportTicket> list = get(source->supportTickets());
        QCOMPARE(list.first().id, id);
        QVERIFY(!list.first().unreadByCustomer);
        QCOMPARE(get(source->supportTicket(id)).messages.size(), 1);

        DemoDriver::advance(m_clock, 1ms);
        list = get(source->supportTickets());
        QCOMPARE(list.first().id, id);
        QVERIFY(list.first().unreadByCustomer);
        // The answer also moves the ticket's last time to the moment it came, which is now, since
        // these reads take no time.
        QCOMPARE(list.first().lastMessageAt, Dates::stamp(m_clock.now()));
        const SupportThread thread = get(source->supportTicket(id));
        // Opening the thread marks the ticket as read, and the thread's own copy already says so.
        // The list shows the same when it is fetched again below.
        QVERIFY(!thread.ticket.unreadByCustomer);
        QCOMPARE(thread.messages.size(), 2);
        QCOMPARE(thread.messages[0].author, QStringLiteral("customer"));
        QCOMPARE(thread.messages[1].author, QStringLiteral("velto"));
        QVERIFY(thread.messages[1].body.startsWith(
            QStringLiteral("Thanks for writing. This is the sample account")));
        QCOMPARE(thread.messages[1].id.size(), 36);
        QVERIFY(!get(source->supportTickets()).first().unreadByCustomer);
    }

    void repliesShareOneAnswer()
    {
        // A second reply before the answer came moves the due moment: one answer for both.
        const Source source = make();
        const SupportTicket ticket = get(source->openSupportTicket("Help", "One", {}, {}));
        // Half of the four seconds pass, so the first answer is still due when the second message
        // is sent.
        DemoDriver::advance(m_clock, 2s);
        get(source->replySupport(ticket.id, "Two"));
        // The reply took 0.3 s, so this reaches 4.3 s. The first due moment, 4 s, has passed
        // without an answer: just the customer's two messages are there.
        DemoDriver::advance(m_clock, 2s);
        QCOMPARE(get(source->supportTicket(ticket.id)).messages.size(), 2);
        // Reaches 6.3 s, four seconds after the second message, and the one answer has come.
        DemoDriver::advance(m_clock, 2s);
        const QList<SupportMessage> messages = get(source->supportTicket(ticket.id)).messages;
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[2].author, QStringLiteral("velto"));
        // Waits well past both due moments to make sure that the replaced one does not bring a
        // second answer.
        DemoDriver::advance(m_clock, 10s);
        QCOMPARE(get(source->supportTicket(ticket.id)).messages.size(), 3);
    }

    void replyToUnknownTicket()
    {
        const Source source = make();
        // A reply to an unknown ticket is kept in a thread of its own instead of being refused.
        const QList<SupportMessage> messages = get(source->replySupport("ghost", "Anyone?"));
        QCOMPARE(messages.size(), 1);
        DemoDriver::advance(m_clock, 4s);
        QVERIFY(get(source->supportTickets()).isEmpty());
        // The thread got its answer although no ticket is listed for it: first message, answer and
        // this reply make three.
        QCOMPARE(get(source->replySupport("ghost", "Hello?")).size(), 3);
    }

    void seededTicket()
    {
        const Source first = make({QStringLiteral("-supportThread")});
        // Two hours lie between the two accounts, so stamps taken when each account is made would
        // differ.
        m_clock.setNow(wednesday.addSecs(7200));
        const Source later = make({QStringLiteral("-supportThread")});
        const SupportThread thread = get(first->supportTicket(QStringLiteral("t-sample")));
        QCOMPARE(thread.ticket.subject, QStringLiteral("Can I run two campaigns at once?"));
        QCOMPARE(thread.ticket.status, QStringLiteral("open"));
        QCOMPARE(ids(thread.messages), QStringList({"m1", "m2"}));
        QCOMPARE(thread.messages[1].author, QStringLiteral("velto"));
        // Stamped once per run: a later sample account shows the same ticket.
        QCOMPARE(get(later->supportTicket(QStringLiteral("t-sample"))).ticket, thread.ticket);
        // Checks the distance, not the times themselves, because an earlier test may already have
        // fixed the stamps. From one hour back to 1500 seconds back is 2100 seconds, or 35
        // minutes.
        QCOMPARE(Dates::parse(thread.ticket.createdAt)
                     ->secsTo(*Dates::parse(thread.ticket.lastMessageAt)),
                 3600 - 1500);
    }
};

// Runs without a window system: a core application is enough, since the tests need just its event
// queue for the wake-ups that settle() delivers.
QTEST_GUILESS_MAIN(tst_DemoSource)
#include "tst_demosource.moc"
