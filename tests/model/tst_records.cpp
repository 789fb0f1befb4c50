// The texts and tests the records derive for the screens: a wrong branch shows people in the
// wrong tab, a wrong filter hides a reply, a wrong count enables an empty import.
#include "Campaign.h"
#include "CampaignPerson.h"
#include "Clock.h"
#include "Dates.h"
#include "InboxItem.h"
#include "PeopleChoice.h"
#include "SupportTicket.h"

#include <QTest>

namespace {

// Lets a table column hold an optional text: a null QString means absent, while an empty one stays
// a present, empty value. Several rows below depend on that difference.
std::optional<QString> opt(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional(text);
}

// Writes a step list as letters, so that "vim" is visit, invite, message. The same letters give
// equal lists, which currentSteps relies on when it compares them.
QList<CampaignStep> kinds(const QString &letters)
{
    QList<CampaignStep> out;
    for (const QChar k : letters) {
        // Letters other than v, l and i fall through to message; m has no branch of its own.
        const StepType type = k == u'v' ? StepType::visit
            : k == u'l'                 ? StepType::like
            : k == u'i'                 ? StepType::invite
                                        : StepType::message;
        out << CampaignStep{QString(k), type, 0, {}, {}, {}};
    }
    return out;
}

// Makes an inbox item in which the state, the reply time and the unread count vary, since the
// label and the filters are tested against these. The other values are fixed fillers.
InboxItem conversation(const QString &state, std::optional<QString> repliedAt = {},
                       qint64 unread = 0)
{
    InboxItem item;
    item.id = u"o1"_qs;
    item.profileUrl = u"p"_qs;
    item.state = state;
    item.unread = unread;
    item.repliedAt = std::move(repliedAt);
    return item;
}

} // namespace

// The tests fill plain records by hand and check the texts and answers derived from them. Most use
// no shared state; whereLabel depends on the shared clock, which initTestCase installs for the
// whole run.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void personStateLabel_data();
    void personStateLabel();
    void whereLabel_data();
    void whereLabel();
    void peopleGroup_data();
    void peopleGroup();
    void role_data();
    void role();
    void leadEligible_data();
    void leadEligible();
    void inboxName_data();
    void inboxName();
    void inboxStateAndFilters_data();
    void inboxStateAndFilters();
    void statsPeriod();
    void currentSteps();
    void urlValid_data();
    void urlValid();
    void choiceCount_data();
    void choiceCount();
    void previewIdentity();
    void supportTexts();

private:
    // Held still at 10:00, so that offsets from "now" in whereLabel stay exact. At a real clock's
    // pace, the 60-second limit could not be tested to half a second.
    FakeClock m_clock{QDateTime(QDate(2025, 3, 5), QTime(10, 0))};
};

void TestRecords::initTestCase()
{
    Clock::setShared(&m_clock);
}

void TestRecords::cleanupTestCase()
{
    // The clock is a member of this object, so the shared pointer is cleared before the object is
    // destroyed.
    Clock::setShared(nullptr);
}

void TestRecords::personStateLabel_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("label");
    QTest::newRow("queued") << "queued"
                            << "Waiting to start";
    QTest::newRow("invited") << "invited"
                             << "Request sent";
    QTest::newRow("accepted") << "accepted"
                              << "Accepted";
    QTest::newRow("messaged") << "messaged"
                              << "Messaged";
    QTest::newRow("replied") << "replied"
                             << "Replied";
    QTest::newRow("finished") << "finished"
                              << "Finished";
    QTest::newRow("expired") << "expired"
                             << "Request expired";
    // A state that the label doesn't know reads as stopped, not as an empty or raw text.
    QTest::newRow("unknown") << "paused"
                             << "Stopped";
    // States are matched by exact case, so "Replied" counts as unknown.
    QTest::newRow("other case") << "Replied"
                                << "Stopped";
    QTest::newRow("empty") << ""
                           << "Stopped";
}

void TestRecords::personStateLabel()
{
    QFETCH(QString, state);
    QFETCH(QString, label);
    CampaignPerson person;
    person.state = state;
    QCOMPARE(person.stateLabel(), label);
}

// Each row combines a state, a step index, a next time, an error and a step list. The rows show
// the order of the checks: first states that have a fixed text, then the last finished step, then
// the waiting texts.
void TestRecords::whereLabel_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("stepIndex"); // -1: absent
    // A negative offset is a real value here, a time in the past, so "no next time" needs a mark
    // that no row would use as an offset.
    QTest::addColumn<int>("nextInMs"); // INT_MIN: no next time
    QTest::addColumn<QString>("nextText"); // used instead when not null
    QTest::addColumn<QString>("lastError");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected"); // "%1" stands for Dates::ahead of the next time

    const int none = std::numeric_limits<int>::min();
    const int hour = 3600 * 1000;
    // "replied" has its own text, so the index and the next time are ignored.
    QTest::newRow("replied whatever the index")
        << "replied" << 2 << hour << QString() << QString() << "vim"
        << "Replied";
    QTest::newRow("unknown state") << "paused" << 1 << hour << QString() << QString() << "vim"
                                   << "Stopped";
    // The index counts finished steps, so the text describes the step before it: index 2 in "vim"
    // points at the message, and the finished step is the invite.
    QTest::newRow("done step, no next") << "queued" << 2 << none << QString() << QString() << "vim"
                                        << "Request sent";
    QTest::newRow("done step, next ahead")
        << "queued" << 2 << hour << QString() << QString() << "vim"
        << "Request sent \u00B7 next %1";
    // After a finished step the next time is shown even when it has passed. Without a finished
    // step, a past time gives "Starting soon" instead, as a later row shows.
    QTest::newRow("done step, next past")
        << "queued" << 2 << -hour << QString() << QString() << "vim"
        << "Request sent \u00B7 next %1";
    QTest::newRow("visit done") << "queued" << 1 << none << QString() << QString() << "vim"
                                << "Profile visited";
    QTest::newRow("like done") << "queued" << 1 << none << QString() << QString() << "lim"
                               << "Post liked";
    // An index equal to the length of the list is still valid: all three steps are done and the
    // last one, the message, gives the text.
    QTest::newRow("message done") << "queued" << 3 << none << QString() << QString() << "vim"
                                  << "Messaged";
    // Index 0 means that nothing is finished yet, so there is no step to name and the waiting
    // texts apply.
    QTest::newRow("index 0, next in 30 s")
        << "queued" << 0 << 30000 << QString() << QString() << "vim"
        << "Starting soon";
    // An absent index is treated like index 0, and a start more than a minute away shows its time.
    QTest::newRow("no index, next in an hour")
        << "queued" << -1 << hour << QString() << QString() << "vim"
        << "Starts %1";
    // Index 4 lies past the three steps, so no finished step can be named. The error text is empty
    // but present, and its presence is enough to choose "Retrying".
    QTest::newRow("index past the list, error") << "queued" << 4 << hour << QString() << ""
                                                << "vim"
                                                << "Retrying %1";
    QTest::newRow("no index, no next") << "queued" << -1 << none << QString() << QString() << "vim"
                                       << "Starting soon";
    QTest::newRow("empty next") << "queued" << -1 << none << "" << QString() << "vim"
                                << "Starting soon";
    // A next time that can't be parsed is dropped, and the text for the finished step stands
    // without it.
    QTest::newRow("unreadable next") << "queued" << 2 << none << "soon" << QString() << "vim"
                                     << "Request sent";
    QTest::newRow("next in the past, no index")
        << "queued" << -1 << -hour << QString() << QString() << "vim"
        << "Starting soon";
    // The limit belongs to "soon": exactly 60 seconds still counts.
    QTest::newRow("next in exactly 60 s")
        << "queued" << -1 << 60000 << QString() << QString() << "vim"
        << "Starting soon";
    // Half a second over the limit already shows the time. A distance cut to whole seconds would
    // be 60 here and wrongly give "Starting soon".
    QTest::newRow("next in 60.5 s") << "queued" << -1 << 60500 << QString() << QString() << "vim"
                                    << "Starts %1";
}

void TestRecords::whereLabel()
{
    QFETCH(QString, state);
    QFETCH(int, stepIndex);
    QFETCH(int, nextInMs);
    QFETCH(QString, nextText);
    QFETCH(QString, lastError);
    QFETCH(QString, steps);
    QFETCH(QString, expected);

    CampaignPerson person;
    person.state = state;
    // The field stays unset for -1, since an absent index is what such rows test.
    if (stepIndex >= 0)
        person.stepIndex = stepIndex;
    // A given text is stored as it is, even when empty or unreadable. Otherwise the offset is
    // added to the fixed clock and written as a stamp.
    if (!nextText.isNull())
        person.nextAt = nextText;
    else if (nextInMs != std::numeric_limits<int>::min())
        person.nextAt = Dates::stamp(m_clock.now().addMSecs(nextInMs));
    person.lastError = opt(lastError);

    // The expected time is formed by Dates::ahead from the same stored text, so this test checks
    // the choice of sentence and not the format of the time. Rows with %1 must have a next time
    // that parses, because the result is dereferenced.
    if (expected.contains(u"%1"))
        expected = expected.arg(Dates::ahead(*Dates::parse(person.nextAt)));
    QCOMPARE(person.whereLabel(kinds(steps)), expected);
}

void TestRecords::peopleGroup_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<PeopleGroup>("group");
    QTest::newRow("queued") << "queued" << PeopleGroup::waiting;
    QTest::newRow("invited") << "invited" << PeopleGroup::requested;
    // An accepted request stays in the same group as a sent one until a message goes out, although
    // the two states have different labels.
    QTest::newRow("accepted") << "accepted" << PeopleGroup::requested;
    QTest::newRow("messaged") << "messaged" << PeopleGroup::messaged;
    QTest::newRow("replied") << "replied" << PeopleGroup::replied;
    QTest::newRow("finished") << "finished" << PeopleGroup::finished;
    // Cancelled and expired people share one group, while the label of an expired person is
    // "Request expired".
    QTest::newRow("cancelled") << "cancelled" << PeopleGroup::stopped;
    QTest::newRow("expired") << "expired" << PeopleGroup::stopped;
}

void TestRecords::peopleGroup()
{
    QFETCH(QString, state);
    QFETCH(PeopleGroup, group);
    // The leading :: is needed because this slot has the same name and would hide the free
    // function.
    QCOMPARE(::peopleGroup(state), group);
}

void TestRecords::role_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("role"); // null: absent
    // Outside words set into "… at …" stand apart from it, and one line stays one line.
    QTest::newRow("both") << "Founder"
                          << "Acme"
                          << Text::isolate(u"Founder"_qs) + u" at "_qs + Text::isolate(u"Acme"_qs);
    // U+202E reverses the display order of the text after it. It stays in the title, and the
    // isolation around each part keeps it from reaching " at " and the company.
    QTest::newRow("right-to-left override in the title")
        << QStringLiteral("CEO\u202E") << "Acme"
        << Text::isolate(QStringLiteral("CEO\u202E")) + u" at "_qs + Text::isolate(u"Acme"_qs);
    // A line break becomes one space, and \r\n counts as a single break, giving "Acme Group" with
    // one space.
    QTest::newRow("line breaks in both")
        << "Head of\nSales"
        << "Acme\r\nGroup"
        << Text::isolate(u"Head of Sales"_qs) + u" at "_qs + Text::isolate(u"Acme Group"_qs);
    // With one part there is nothing to keep apart, so the text carries no isolation marks; line
    // breaks are still replaced.
    QTest::newRow("line break in the title alone")
        << "Head of\nSales" << QString() << "Head of Sales";
    QTest::newRow("empty company") << "Founder"
                                   << ""
                                   << "Founder";
    QTest::newRow("absent title") << QString() << "Acme"
                                  << "Acme";
    // Two empty parts give an absent role, not an empty one. opt turns the null in the last column
    // into nullopt, which is not equal to a present empty string.
    QTest::newRow("both empty") << ""
                                << "" << QString();
    QTest::newRow("both absent") << QString() << QString() << QString();
    // A single space is not empty, so it counts as a title and comes back unchanged.
    QTest::newRow("blank is not trimmed") << " " << QString() << " ";
}

// Leads, campaign people and inbox items hold the two parts in fields of their own but must follow
// one rule, so each row is checked against all three.
void TestRecords::role()
{
    QFETCH(QString, title);
    QFETCH(QString, company);
    QFETCH(QString, role);

    Lead lead;
    lead.personTitle = opt(title);
    lead.companyName = opt(company);
    CampaignPerson person;
    person.title = opt(title);
    person.company = opt(company);
    InboxItem item;
    item.title = opt(title);
    item.company = opt(company);
    QCOMPARE(lead.role(), opt(role));
    QCOMPARE(person.role(), opt(role));
    QCOMPARE(item.role(), opt(role));
}

// A lead is eligible when it has a link that is not empty and its status is neither "dismissed"
// nor "filtered".
void TestRecords::leadEligible_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("eligible");
    QTest::newRow("new with a link") << "https://example.test/in/a"
                                     << "new" << true;
    QTest::newRow("empty link") << ""
                                << "new" << false;
    QTest::newRow("no link") << QString() << "new" << false;
    QTest::newRow("dismissed") << "x"
                               << "dismissed" << false;
    QTest::newRow("filtered") << "x"
                              << "filtered" << false;
    // Statuses are compared by exact case, and one that is not on the short list of refusals
    // leaves the lead eligible. The link "x" shows that the form of the link is not checked here.
    QTest::newRow("Dismissed is another status") << "x"
                                                 << "Dismissed" << true;
}

void TestRecords::leadEligible()
{
    QFETCH(QString, link);
    QFETCH(QString, status);
    QFETCH(bool, eligible);
    Lead lead;
    lead.linkedinUrl = opt(link);
    lead.status = status;
    QCOMPARE(lead.eligible(), eligible);
}

void TestRecords::inboxName_data()
{
    QTest::addColumn<QString>("personName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("firstName");
    const QString someone = QStringLiteral("Someone on LinkedIn");
    // The replacement name goes through the same split as a real one, so the first name is
    // "Someone".
    QTest::newRow("absent") << QString() << someone << "Someone";
    // A name made of spaces is empty after trimming and is treated as absent.
    QTest::newRow("three spaces") << "   " << someone << "Someone";
    QTest::newRow("tab and space trimmed") << "\tAda Quinn "
                                           << "Ada Quinn"
                                           << "Ada";
    // A no-break space, an em space and an ideographic space: trimming covers Unicode space
    // separators and not just the ASCII ones.
    QTest::newRow("other space separators trimmed") << "\u00a0\u2003Ada\u3000"
                                                    << "Ada"
                                                    << "Ada";
    // The final break is trimmed away and the inner one becomes a space, so that the first name
    // can be split off there.
    QTest::newRow("line breaks show as spaces") << "Ada\nQuinn\n"
                                                << "Ada Quinn"
                                                << "Ada";
    // Space inside a name is left as it is; the first name ends at the first of the two spaces.
    QTest::newRow("two spaces between") << "Ada  Quinn"
                                        << "Ada  Quinn"
                                        << "Ada";
    QTest::newRow("one word") << "Ada"
                              << "Ada"
                              << "Ada";
    // A no-break space joins its two words, so the first name runs on to the plain space before
    // "Lee".
    QTest::newRow("split only at plain spaces") << "Ada\u00a0Quinn Lee"
                                                << "Ada\u00a0Quinn Lee"
                                                << "Ada\u00a0Quinn";
}

void TestRecords::inboxName()
{
    QFETCH(QString, personName);
    QFETCH(QString, name);
    QFETCH(QString, firstName);
    InboxItem item;
    item.personName = opt(personName);
    QCOMPARE(item.name(), name);
    QCOMPARE(item.firstName(), firstName);
}

// The last column lists each filter that must accept the item, in the order in which
// Wire::allCases gives them.
void TestRecords::inboxStateAndFilters_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("repliedAt");
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("matching");

    // The state alone is enough for "Replied"; no reply time is needed.
    QTest::newRow("replied") << "replied" << QString() << qint64(1) << "Replied"
                             << QStringList{"all", "unread", "replied"};
    // A reply time outranks the state: the conversation is finished but counts as replied.
    QTest::newRow("finished with a reply time")
        << "finished"
        << "2025-03-05" << qint64(0) << "Replied" << QStringList{"all", "replied"};
    // It is the presence of the reply time that counts, not its content, so an empty one also
    // means a reply and takes the item out of "waiting".
    QTest::newRow("empty reply time counts")
        << "messaged"
        << "" << qint64(0) << "Replied" << QStringList{"all", "replied"};
    QTest::newRow("finished") << "finished" << QString() << qint64(0) << "Finished, no reply"
                              << QStringList{"all"};
    QTest::newRow("expired") << "expired" << QString() << qint64(0) << "Stopped"
                             << QStringList{"all"};
    QTest::newRow("cancelled") << "cancelled" << QString() << qint64(0) << "Stopped"
                               << QStringList{"all"};
    QTest::newRow("failed") << "failed" << QString() << qint64(0) << "Stopped"
                            << QStringList{"all"};
    QTest::newRow("queued") << "queued" << QString() << qint64(0) << "No reply yet"
                            << QStringList{"all", "waiting"};
    QTest::newRow("messaged, unread") << "messaged" << QString() << qint64(2) << "No reply yet"
                                      << QStringList{"all", "unread", "waiting"};
    // The unread filter asks for a count above zero, so -1 does not match as a test for "not zero"
    // would.
    QTest::newRow("negative unread")
        << "accepted" << QString() << qint64(-1) << "No reply yet" << QStringList{"all", "waiting"};
    // An unknown state shows "No reply yet" but is not put under "waiting"; that filter accepts
    // known states, whereas the label falls back.
    QTest::newRow("unknown state")
        << "snoozed" << QString() << qint64(0) << "No reply yet" << QStringList{"all"};
}

void TestRecords::inboxStateAndFilters()
{
    QFETCH(QString, state);
    QFETCH(QString, repliedAt);
    QFETCH(qint64, unread);
    QFETCH(QString, label);
    QFETCH(QStringList, matching);

    const InboxItem item = conversation(state, opt(repliedAt), unread);
    QCOMPARE(item.stateLabel(), label);
    QStringList got;
    // Asks every filter, including those that must refuse, so one that matches too much fails the
    // row just like one that matches too little.
    for (const InboxFilter f : Wire::allCases<InboxFilter>()) {
        if (item.matches(f))
            got << Wire::rawValue(f);
    }
    QCOMPARE(got, matching);
}

void TestRecords::statsPeriod()
{
    // 14 is not one of the periods and gives no value, rather than the nearest period.
    QVERIFY(!StatsPeriods::fromRawValue(14));
    QCOMPARE(StatsPeriods::fromRawValue(30), StatsPeriod::month);
    QStringList labels;
    for (const StatsPeriod p : StatsPeriods::allCases)
        labels << StatsPeriods::sentLabel(p);
    // The labels are compared as one list, which fixes the order of the periods as well as their
    // texts; one day reads "today" and not "in 1 days".
    QCOMPARE(labels,
             (QStringList{"Sent today", "Sent in 7 days", "Sent in 30 days", "Sent in 90 days"}));
}

void TestRecords::currentSteps()
{
    Campaign campaign;
    // A new campaign has no steps and no draft, so the result is empty.
    QVERIFY(campaign.currentSteps().isEmpty());
    campaign.steps = kinds(u"vi"_qs);
    QCOMPARE(campaign.currentSteps(), kinds(u"vi"_qs));
    // An empty draft is a draft: it hides the live steps.
    campaign.draftSteps = QList<CampaignStep>{};
    QVERIFY(campaign.currentSteps().isEmpty());
    campaign.draftSteps = kinds(u"m"_qs);
    // A draft with steps replaces the live ones completely; the two lists are not merged.
    QCOMPARE(campaign.currentSteps(), kinds(u"m"_qs));
}

// Each kind of import accepts its own forms of address, so a link that is valid for one kind can
// be refused for another.
void TestRecords::urlValid_data()
{
    using Kind = LinkedinImport::Kind;
    QTest::addColumn<LinkedinImport::Kind>("kind");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valid");
    QTest::newRow("people search")
        << Kind::search << "https://www.linkedin.com/search/results/people/?keywords=x" << true;
    // The general results page differs from the people search in one part of its path, and it is
    // refused.
    QTest::newRow("general results page")
        << Kind::search << "https://www.linkedin.com/search/results/all/?keywords=x" << false;
    QTest::newRow("upper case") << Kind::search << "HTTPS://WWW.LINKEDIN.COM/SEARCH/RESULTS/PEOPLE/"
                                << true;
    QTest::newRow("lead list for navigator")
        << Kind::salesNavigator << "https://www.linkedin.com/sales/lists/people/123" << true;
    QTest::newRow("navigator search")
        << Kind::salesNavigator << "https://www.linkedin.com/sales/search/people?query=x" << true;
    // The same address is accepted for salesNavigator above, so the answer depends on the kind and
    // not on the address alone.
    QTest::newRow("lead list for search")
        << Kind::search << "https://www.linkedin.com/sales/lists/people/123" << false;
    QTest::newRow("post") << Kind::post << "https://www.linkedin.com/posts/ada_x-activity-1"
                          << true;
    // A scheme and www are not required.
    QTest::newRow("feed update") << Kind::post << "linkedin.com/feed/update/urn:li:share:1/"
                                 << true;
    // A post can also be given by its bare activity id, with no web address around it.
    QTest::newRow("activity id alone") << Kind::post << "urn:li:activity:7123456789" << true;
    QTest::newRow("profile is no post") << Kind::post << "https://www.linkedin.com/in/ada" << false;
    // Importing one's own connections needs no address, so an empty one is valid.
    QTest::newRow("connections, empty") << Kind::connections << "" << true;
}

void TestRecords::urlValid()
{
    QFETCH(LinkedinImport::Kind, kind);
    QFETCH(QString, url);
    QFETCH(bool, valid);
    LinkedinImport source;
    source.kind = kind;
    source.url = url;
    QCOMPARE(source.urlValid(), valid);
}

// The size matters for leads, file and links, and the two flags for linkedin. Where a row's kind
// does not use a column, its value is a filler.
void TestRecords::choiceCount_data()
{
    QTest::addColumn<int>("which"); // 0 leads, 1 file, 2 links, 3 linkedin, 4 later
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("reactions");
    QTest::addColumn<bool>("comments");
    QTest::addColumn<qint64>("count");

    QTest::newRow("no leads") << 0 << 0 << true << true << qint64(0);
    QTest::newRow("three leads") << 0 << 3 << true << true << qint64(3);
    QTest::newRow("empty file") << 1 << 0 << true << true << qint64(0);
    QTest::newRow("file of two") << 1 << 2 << true << true << qint64(2);
    QTest::newRow("no links") << 2 << 0 << true << true << qint64(0);
    // With neither reactions nor comments chosen there is nobody to import, so the count is 0 even
    // though the import is built with 75.
    QTest::newRow("post, both flags off") << 3 << 0 << false << false << qint64(0);
    // One of the two flags is enough for the full 75; the number is not divided between them.
    QTest::newRow("post, comments only") << 3 << 0 << false << true << qint64(75);
    QTest::newRow("later") << 4 << 0 << true << true << qint64(0);
}

void TestRecords::choiceCount()
{
    QFETCH(int, which);
    QFETCH(int, size);
    QFETCH(bool, reactions);
    QFETCH(bool, comments);
    QFETCH(qint64, count);

    QList<ImportPerson> people;
    QSet<QString> ids;
    for (int i = 0; i < size; ++i) {
        people << ImportPerson{QStringLiteral("https://example.test/in/%1").arg(i), {}, {}, {}, {}};
        // The ids must differ, because a QSet keeps equal values once and the count would then
        // fall short of the size.
        ids << QString::number(i);
    }
    // Built for every row but used when which is 3. Both flags come from the row, and 75 is the
    // number that the count is expected to return.
    const LinkedinImport post{LinkedinImport::Kind::post, u"urn:li:activity:1"_qs, 75, reactions,
                              comments};
    const PeopleChoice choice = which == 0 ? PeopleChoice::leads(ids)
        : which == 1                       ? PeopleChoice::file(u"people.csv"_qs, people)
        : which == 2                       ? PeopleChoice::links(people)
        : which == 3                       ? PeopleChoice::linkedin(post)
                                           : PeopleChoice::later();
    QCOMPARE(choice.count(), count);
}

// An id is the link followed by the name, so "u/" and "Ada" give "u/Ada". Without a link it is the
// name alone.
void TestRecords::previewIdentity()
{
    const PreviewPerson bare{u"Ada"_qs, {}, {}, {}};
    const PreviewPerson other{u"Ada"_qs, u"CEO"_qs, {}, {}};
    const PreviewPerson linked{u"Ada"_qs, {}, u"u/"_qs, {}};
    QCOMPARE(bare.id(), u"Ada"_qs);
    // A title does not enter the id, so two different people with one name and no link share an
    // id.
    QCOMPARE(other.id(), bare.id());
    QCOMPARE(linked.id(), u"u/Ada"_qs);
    // Equality compares more than the id: these two share "Ada" and still differ by their title.
    QVERIFY(!(bare == other));
}

void TestRecords::supportTexts()
{
    SupportTicket ticket;
    ticket.status = u"Resolved"_qs;
    // The status is matched by exact case, so "Resolved" does not count as solved.
    QVERIFY(!ticket.solved());
    ticket.status = u"resolved"_qs;
    QVERIFY(ticket.solved());
    SupportMessage message;
    // A message with no author set is not the customer's own; the author must be exactly
    // "customer".
    QVERIFY(!message.mine());
    message.author = u"customer"_qs;
    QVERIFY(message.mine());
}

QTEST_GUILESS_MAIN(TestRecords)
#include "Text.h"
#include "tst_records.moc"
