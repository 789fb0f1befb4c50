/*
 * Plays a complete account from memory, so the app can be tried without a server. The constructor
 * turns the seed tables into inbox, threads, campaigns, people and leads, dated back from the
 * current moment; the coroutines then read and change those members as a server would, most after
 * a short wait, and fail with APIError. Methods that suspend hold a shared pointer to the object,
 * so it has to be owned by one. Imports of people meet in enrol(), step checks in checkSteps(),
 * and support answers in settleAnswers(), which runs when tickets are read.
 */
#include "DemoSource.h"

#include "Clock.h"
#include "Dates.h"

#include <QRandomGenerator>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// The seeded conversations and campaign people share this bare address. Leads and generated people
// get a number appended to the prefixes below, so theirs differ from one another.
const QString profileHome = QStringLiteral("https://www.linkedin.com/");
const QString demoProfilePrefix = QStringLiteral("https://www.linkedin.com/in/demo-");
const QString sampleProfilePrefix = QStringLiteral("https://www.linkedin.com/in/sample-");
const QString notThereMessage = QStringLiteral("That campaign is not there any more.");
const QString cannedAnswer = QStringLiteral(
    "Thanks for writing. This is the sample account, so nobody is reading yet: in your own "
    "account, Milo or Tobi answer here, and you get it by email too.");
const QString supportAuthor = QStringLiteral("velto");
const QString customerAuthor = QStringLiteral("customer");

// No timer runs for this: the due moment is stored and compared when tickets are next read.
constexpr auto answerDelay = 4s;

// Picked with % 12 in the constructor, so the length and that number belong together. The same
// goes for the other tables here that are read with a fixed remainder.
const std::array<const char *, 12> sampleStates{
    "replied", "messaged", "accepted", "invited",   "queued",   "finished",
    "invited", "messaged", "queued",   "cancelled", "accepted", "invited",
};

// Dealt out to the leads in turn, by lead number % 3.
const std::array<const char *, 3> leadTargets{
    "Posts by Dana Whitlock",
    "Competitor launch",
    "RevOps hiring",
};

struct DayRow
{
    qint64 invites, accepted, messages, replies;
};

// Row 13 is today, row 0 thirteen days ago.
constexpr std::array<DayRow, 14> recentDays{{
    {14, 5, 12, 1},
    {18, 6, 15, 2},
    {16, 7, 13, 1},
    {20, 8, 18, 3},
    {22, 6, 19, 2},
    {8, 3, 6, 0},
    {4, 2, 3, 1},
    {19, 7, 17, 2},
    {23, 9, 21, 4},
    {21, 8, 20, 3},
    {24, 10, 22, 2},
    {25, 9, 24, 5},
    {22, 8, 20, 3},
    {18, 6, 22, 4},
}};

// People made up for previews and LinkedIn imports, apart from the sample people.
const std::array<const char *, 12> sampleNames{
    "Ines Carvalho", "Marcus Feld", "Yuki Tanaka", "Rafael Ortiz",  "Sofia Marin", "Daniel Brooks",
    "Hana Novak",    "Lukas Meier", "Amara Eze",   "Felix Laurent", "Zoe Hartman", "Omar Siddiqui",
};
// Six roles and six companies, read at different speeds in sample() so that the pairs vary.
const std::array<const char *, 6> sampleRoles{
    "Head of Sales",  "Growth Lead", "RevOps Manager",
    "Marketing Lead", "Founder",     "Account Executive",
};
const std::array<const char *, 6> sampleCompanies{
    "Tidewater", "Bramblecode", "Glassline", "Pinecrest Data", "Loomworks", "Saltbox",
};

// One campaign as the constructor needs it. Activity runs from the oldest day to today, repliers
// are positions in samplePeople(), and the ages are whole days before the moment the account is
// made.
struct CampaignSeed
{
    const char *id;
    const char *name;
    const char *status;
    std::array<qint64, 14> activity;
    QList<int> repliers;
    Campaign::Counts counts;
    int createdDaysAgo;
    int updatedDaysAgo;
    const char *playbook;
};

// Built on the first call and shared by later accounts. Conversations refer to these campaigns by
// position, so moving or inserting one changes which campaign a conversation belongs to.
const QList<CampaignSeed> &campaignSeeds()
{
    static const QList<CampaignSeed> seeds{
        {"c1",
         "Competitor commenters",
         "active",
         {3, 5, 4, 6, 8, 2, 1, 7, 9, 6, 8, 10, 7, 9},
         {0, 1, 2},
         {312, 241, 31, 28, 12, 268, 110, 104},
         30,
         1,
         "pb-commenters"},
        {"c2",
         "Hiring for RevOps",
         "active",
         {0, 0, 2, 4, 3, 1, 0, 5, 4, 6, 5, 3, 6, 5},
         {3, 4},
         {128, 102, 9, 11, 6, 112, 40, 37},
         14,
         2,
         "pb-hiring"},
        {"c3",
         "Webinar follow-up",
         "paused",
         {6, 8, 7, 5, 4, 2, 1, 3, 2, 0, 0, 0, 0, 0},
         {5},
         {54, 0, 9, 41, 4, 0, 0, 54},
         40,
         9,
         "pb-event"},
    };
    return seeds;
}

struct ThreadMessage
{
    bool mine;
    int minutesAgo;
    const char *text;
};

struct ConversationSeed
{
    const char *id;
    // Position in samplePeople(). The messages greet that person by name, so the two tables have
    // to be kept in the same order.
    int row;
    const char *state;
    std::optional<int> campaign; // position in campaignSeeds()
    qint64 unread;
    int minutesAgo;
    QList<ThreadMessage> thread;
};

// Within a thread the ages fall, so the messages run from oldest to newest, and the last message's
// age is repeated as the conversation's own. An edit to one has to be made to the other, or the
// inbox shows a different time from the thread.
const QList<ConversationSeed> &conversationSeeds()
{
    static const QList<ConversationSeed> seeds{
        {"o1",
         0,
         "replied",
         0,
         1,
         2,
         {{true, 4320,
           "Hi Maya, I saw your comment on the pipeline post last week and it was spot on. "
           "Would you be open to comparing notes?"},
          {true, 1500,
           "Following up, Maya: happy to send over the short outbound playbook we use, if "
           "that helps."},
          {false, 3, "Thanks for the nudge, yes please send it over."},
          {false, 2, "Thursday works for a quick call too."}}},
        {"o2",
         3,
         "replied",
         1,
         1,
         18,
         {{true, 4400,
           "Hi Elena, congrats on growing the RevOps team at Harborlight. How are you handling "
           "the hiring rush?"},
          {false, 18, "Thanks! It has been busy, happy to chat next week."}}},
        {"o3",
         1,
         "replied",
         0,
         2,
         71,
         {{true, 2900,
           "Hi Jonas, your comment about outbound reply rates caught my eye. What has worked "
           "best for your team?"},
          {false, 72, "Short notes, honestly, and a tight list."},
          {false, 71, "Who else at our size is using this?"}}},
        {"o4",
         5,
         "replied",
         2,
         0,
         1300,
         {{true, 2800,
           "Hi Clara, thanks for joining the webinar on Tuesday. Was the forecasting part "
           "useful?"},
          {false, 1300, "It was. Could you reach out again in September?"}}},
        {"o5",
         4,
         "replied",
         1,
         0,
         4200,
         {{true, 5600,
           "Hi Samir, I saw that Parcelwise is hiring for revenue operations. Want to see how "
           "other founders set it up?"},
          {false, 4200, "Sure, send me a short summary."}}},
        {"o6",
         2,
         "messaged",
         0,
         0,
         5800,
         {{true, 5800,
           "Hi Priya, I liked your comment on the RevOps tooling thread. Open to swapping "
           "ideas?"}}},
        {"o7",
         6,
         "messaged",
         std::nullopt,
         0,
         7300,
         {{true, 7300,
           "Hi Tomas, I see Ridgeway Labs is building out its sales team. Would a quick intro "
           "be useful?"}}},
    };
    return seeds;
}

// A co_returned lvalue is moved from by the coroutine's promise; state must be returned as
// a copy, or the account loses it.
template <typename T> T copied(const T &value)
{
    return value;
}

QDateTime minutesBefore(const QDateTime &moment, qint64 minutes)
{
    return moment.addSecs(-minutes * 60);
}

// A span of whole days back (not calendar days: the sample's ages are fixed spans).
QDateTime spanBefore(const QDateTime &moment, qint64 days)
{
    return moment.addSecs(-days * 86400);
}

// Random, so it can't meet the seeded ids, which are plain counters such as "1" and "2" in the
// conversations.
QString newMessageID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The answered ticket of "-supportThread", stamped once per run: later sample accounts of
// the same run show it unchanged.
struct SeededTicket
{
    SupportTicket ticket;
    QList<SupportMessage> messages;
};

const SeededTicket &seededTicket()
{
    // The initialiser runs once, on the first call. The question is dated an hour back and the
    // answer 25 minutes back, counted from that moment.
    static const SeededTicket seeded = [] {
        const QDateTime now = Clock::shared().now();
        const QString asked = Dates::stamp(now.addSecs(-3600));
        const QString answered = Dates::stamp(now.addSecs(-1500));
        SeededTicket out;
        out.ticket = {QStringLiteral("t-sample"),
                      QStringLiteral("Can I run two campaigns at once?"),
                      QStringLiteral("open"),
                      false,
                      asked,
                      answered};
        out.messages = {
            {QStringLiteral("m1"), customerAuthor,
             QStringLiteral("Can I run two campaigns at once? Do they share the daily limit?"),
             asked},
            {QStringLiteral("m2"), supportAuthor,
             QStringLiteral("Yes, as many as you like. They share your account's daily limits, "
                            "so Velto spreads the requests and messages across them inside your "
                            "sending hours."),
             answered},
        };
        return out;
    }();
    return seeded;
}

// Builds a campaign's own steps from a playbook, passing each through reissued() instead of using
// the library's step as it is. An id the library doesn't know gives an empty list.
QList<CampaignStep> playbookSteps(const TemplateLibrary &library, const QString &id)
{
    QList<CampaignStep> out;
    if (const TemplateLibrary::Playbook *playbook = library.playbook(id)) {
        for (const CampaignStep &step : playbook->steps)
            out.append(step.reissued());
    }
    return out;
}

// The calendar day `days` before `moment`, at the same time of day.
QDateTime daysBefore(const QDateTime &moment, qint64 days)
{
    // Counts calendar days in local time, since days can last 23 or 25 hours. At 00:30 after a
    // 23-hour Sunday, going back 86400 seconds would land on Saturday and skip a day in the
    // charts. If the result isn't a valid time, the moment itself is returned.
    const QDateTime day = moment.toLocalTime().addDays(-days);
    return day.isValid() ? day : moment;
}

bool weekend(const QDateTime &moment)
{
    const int weekday = moment.toLocalTime().date().dayOfWeek();
    return weekday == Qt::Saturday || weekday == Qt::Sunday;
}

// The synthetic count of a day k days back, for days older than the fixed table.
qint64 olderDay(qint64 k, bool onWeekend)
{
    // A slow wave from 0 to 12 plus a jitter from 0 to 4, so the same k gives the same number each
    // time. For k = 14 the wave gives 8 and the jitter 1, together 9: a weekday becomes 15, a
    // weekend day 9 / 4 = 2. Beyond 60 days back the count drops to a third.
    qint64 v = qint64((std::sin(double(k) / 5.0) + 1.0) * 6.0) + (k * 7919) % 5;
    v = onWeekend ? v / 4 : v + 6;
    if (k > 60)
        v /= 3;
    return v;
}

} // namespace

DemoSource::Flags DemoSource::Flags::fromArguments(const QStringList &arguments)
{
    Flags flags;
    flags.supportThread = arguments.contains(QStringLiteral("-supportThread"));
    flags.onboarding = arguments.contains(QStringLiteral("-onboarding"));
    flags.connected = arguments.contains(QStringLiteral("-connected"));
    flags.notConnected = arguments.contains(QStringLiteral("-notConnected"));
    flags.liApprove = arguments.contains(QStringLiteral("-liApprove"));
    return flags;
}

// Connected unless told otherwise. Onboarding starts without a connection unless the connected
// flag comes with it, and the notConnected flag wins over both.
bool DemoSource::Flags::startsConnected() const
{
    return !notConnected && !(onboarding && !connected);
}

// Twelve people whose positions are used as keys: seeds name them by row, and campaign people and
// leads are numbered after them. The picture names in the last five rows repeat earlier ones.
const QList<DemoSource::SamplePerson> &DemoSource::samplePeople()
{
    static const QList<SamplePerson> people{
        {QStringLiteral("Maya Lindqvist"), QStringLiteral("Head of Growth"),
         QStringLiteral("Brightlane"), QStringLiteral("maya")},
        {QStringLiteral("Jonas Okafor"), QStringLiteral("VP of Sales"),
         QStringLiteral("Tallyforge"), QStringLiteral("jonas")},
        {QStringLiteral("Priya Raman"), QStringLiteral("Revenue Operations Lead"),
         QStringLiteral("Quillstack"), QStringLiteral("priya")},
        {QStringLiteral("Elena Voss"), QStringLiteral("Marketing Director"),
         QStringLiteral("Harborlight"), QStringLiteral("elena")},
        {QStringLiteral("Samir Haddad"), QStringLiteral("Founder and CEO"),
         QStringLiteral("Parcelwise"), QStringLiteral("samir")},
        {QStringLiteral("Clara Mendes"), QStringLiteral("Chief Revenue Officer"),
         QStringLiteral("Lumenfield"), QStringLiteral("clara")},
        {QStringLiteral("Tomas Berg"), QStringLiteral("Sales Manager"),
         QStringLiteral("Ridgeway Labs"), QStringLiteral("tomas")},
        {QStringLiteral("Nadia Kowalski"), QStringLiteral("Growth Marketing Manager"),
         QStringLiteral("Fernbrook"), QStringLiteral("jonas")},
        {QStringLiteral("Oliver Grant"), QStringLiteral("Account Executive"),
         QStringLiteral("Stackhaven"), QStringLiteral("elena")},
        {QStringLiteral("Leila Nasser"), QStringLiteral("RevOps Manager"),
         QStringLiteral("Copperline"), QStringLiteral("samir")},
        {QStringLiteral("Henrik Aalto"), QStringLiteral("Chief Operating Officer"),
         QStringLiteral("Kitewell"), QStringLiteral("clara")},
        {QStringLiteral("Aisha Bello"), QStringLiteral("Demand Generation Lead"),
         QStringLiteral("Meadowsoft"), QStringLiteral("maya")},
    };
    return people;
}

DemoSource::DemoSource()
    : DemoSource(Flags())
{ }

DemoSource::DemoSource(const QStringList &arguments, const TemplateLibrary &library)
    : DemoSource(Flags::fromArguments(arguments), library)
{ }

DemoSource::DemoSource(Flags flags, const TemplateLibrary &library)
    : m_liApprove(flags.liApprove)
{
    // Fetched even when the flag is off, so the ticket's times are fixed by the first sample
    // account of the run.
    const SeededTicket &seeded = seededTicket();
    if (flags.supportThread) {
        m_tickets = {seeded.ticket};
        m_ticketMessages.insert(seeded.ticket.id, seeded.messages);
    }
    m_connected = flags.startsConnected();
    // A starting schedule in the computer's own time zone; updateSchedule() replaces it as a
    // whole.
    m_schedule = {20, QString::fromUtf8(QTimeZone::systemTimeZoneId()), {1, 2, 3, 4, 5}, 9, 17};

    // Every moment below is a stamp, in UTC: kept in UTC, the hundreds of them skip the local
    // time zone, which the C library checks on disk at each conversion.
    const QDateTime now = Clock::shared().now().toUTC();
    const QList<SamplePerson> &rows = samplePeople();
    const QList<CampaignSeed> &campaignTable = campaignSeeds();

    for (const ConversationSeed &seed : conversationSeeds()) {
        const SamplePerson &person = rows[seed.row];
        const QDateTime last = minutesBefore(now, seed.minutesAgo);
        InboxItem item;
        item.id = QString::fromLatin1(seed.id);
        item.personName = person.name;
        item.title = person.title;
        item.company = person.company;
        item.profileUrl = profileHome;
        item.state = QString::fromLatin1(seed.state);
        // A conversation without a campaign keeps both campaign fields unset.
        if (seed.campaign) {
            const CampaignSeed &campaign = campaignTable[*seed.campaign];
            item.campaignId = QString::fromLatin1(campaign.id);
            item.campaignName = QString::fromUtf8(campaign.name);
        }
        item.unread = seed.unread;
        item.lastAt = Dates::stamp(last);
        // The stages are counted back from the last message, not from now, so created, invited,
        // accepted, messaged and last stay in that order for a fresh conversation as well as an
        // old one.
        item.invitedAt = Dates::stamp(spanBefore(last, 4));
        item.acceptedAt = Dates::stamp(spanBefore(last, 3));
        item.messagedAt = Dates::stamp(spanBefore(last, 2));
        if (item.state == u"replied")
            item.repliedAt = item.lastAt;
        item.createdAt = Dates::stamp(spanBefore(last, 5));
        item.demoAvatar = person.avatar();
        m_items.append(item);

        QList<ChatMessage> thread;
        for (const ThreadMessage &message : seed.thread) {
            // The id is the message's place in the thread, counted from 1, because the size is
            // read before the message is added.
            thread.append({QString::number(thread.size() + 1), QString::fromUtf8(message.text),
                           Dates::stamp(minutesBefore(now, message.minutesAgo)), message.mine});
        }
        m_threads.insert(item.id, thread);
    }

    for (const CampaignSeed &seed : campaignTable) {
        Campaign campaign;
        campaign.id = QString::fromLatin1(seed.id);
        campaign.name = QString::fromUtf8(seed.name);
        campaign.status = QString::fromLatin1(seed.status);
        campaign.activity = QList<qint64>(seed.activity.begin(), seed.activity.end());
        // The small faces shown for a campaign come from the seed's rows, not from the people list
        // built further down.
        QList<Campaign::RecentReply> faces;
        for (const int row : seed.repliers)
            faces.append({rows[row].name, std::nullopt, rows[row].avatar()});
        campaign.recentReplies = faces;
        campaign.counts = seed.counts;
        campaign.createdAt = Dates::stamp(spanBefore(now, seed.createdDaysAgo));
        campaign.updatedAt = Dates::stamp(spanBefore(now, seed.updatedDaysAgo));
        campaign.steps = playbookSteps(library, QString::fromLatin1(seed.playbook));
        m_campaignList.append(campaign);
    }

    for (qsizetype k = 0; k < m_campaignList.size(); ++k) {
        const QString &campaignID = m_campaignList[k].id;
        QList<CampaignPerson> list;
        for (int i = 0; i < rows.size(); ++i) {
            // The first campaign gets all twelve people. The others leave out every third: k = 1
            // skips rows 1, 4, 7 and 10, and k = 2 skips rows 0, 3, 6 and 9, so eight remain in
            // each.
            if (k != 0 && (k + i) % 3 == 2)
                continue;
            CampaignPerson person;
            // The campaign's id is part of the person's, which lets stopPerson() find someone
            // across campaigns by this id alone.
            person.id = campaignID + QStringLiteral("-p") + QString::number(i);
            person.personName = rows[i].name;
            person.title = rows[i].title;
            person.company = rows[i].company;
            person.profileUrl = profileHome;
            // Shifting by the campaign's position gives the same person a different place in the
            // state table in each campaign: row 0 is "replied" in the first and "messaged" in the
            // second.
            person.state = QString::fromLatin1(sampleStates[(k + i) % 12]);
            person.stepIndex = i % 4;
            // Times are spread out so that rows differ: row 0 is due in one hour and was updated
            // just now, row 3 is due in four hours and was updated 270 minutes ago.
            person.nextAt = Dates::stamp(now.addSecs(3600 * (i + 1)));
            person.updatedAt = Dates::stamp(minutesBefore(now, 90 * i));
            person.demoAvatar = rows[i].avatar();
            list.append(person);
        }
        m_peopleByCampaign.insert(campaignID, list);
    }

    // Emptied after the people lists were built from it. Those lists stay, which is why
    // createCampaign() checks them too when it picks an id.
    if (flags.onboarding)
        m_campaignList.clear();

    for (int n = 0; n < rows.size(); ++n) {
        Lead lead;
        lead.id = QStringLiteral("lead-") + QString::number(n);
        lead.personName = rows[n].name;
        lead.personTitle = rows[n].title;
        lead.linkedinUrl = demoProfilePrefix + QString::number(n);
        lead.companyName = rows[n].company;
        // One dismissed lead among the twelve, so that state has an example.
        lead.status = n == 9 ? QStringLiteral("dismissed") : QStringLiteral("new");
        lead.targetLabel = QString::fromUtf8(leadTargets[n % 3]);
        lead.demoAvatar = rows[n].avatar();
        m_leadList.append(lead);
    }
}

// Both ends are included. The upper bound of bounded() is exclusive, hence the + 1, and the sum is
// made in 64 bits so that the largest int can't overflow.
int DemoSource::draw(int lowest, int highest)
{
    return int(QRandomGenerator::system()->bounded(qint64(lowest), qint64(highest) + 1));
}

// Goes through the shared clock, like the times of the sample data. It touches no member, so a
// caller that uses the object afterwards has to keep it alive itself.
QCoro::Task<> DemoSource::wait(std::chrono::milliseconds duration)
{
    co_await Clock::shared().sleep(duration);
}

// The usual delay of a read: 120 to 320 milliseconds, drawn anew each time.
QCoro::Task<> DemoSource::pause()
{
    auto self = shared_from_this();
    co_await wait(std::chrono::milliseconds(120 + draw(0, 200)));
}

// Turns the account to connected three seconds after the link was handed out, as if the user had
// finished in the browser. The weak pointer is locked after the wait and not before, so the wait
// doesn't prolong the account's life.
QCoro::Task<> DemoSource::connectLater(std::weak_ptr<OrvaneSource> source)
{
    co_await wait(3s);
    if (auto strong = source.lock())
        static_cast<DemoSource *>(strong.get())->m_connected = true;
}

// Gives a position that holds only until the list changes. Callers that wait therefore ask for it
// after the wait and use it at once. An unknown id ends the calling coroutine with a 404, before
// it has changed anything.
qsizetype DemoSource::index(const QString &campaignID) const
{
    for (qsizetype i = 0; i < m_campaignList.size(); ++i) {
        if (m_campaignList[i].id == campaignID)
            return i;
    }
    throw APIError(404, QStringLiteral("not_found"), notThereMessage);
}

// Throws for the first blocking problem, with that problem's own message; problems that don't
// block are passed over.
void DemoSource::checkSteps(const QList<CampaignStep> &steps)
{
    for (const StepProblem &problem : StepRules::problems(steps)) {
        if (problem.blocking)
            throw APIError(400, QStringLiteral("not_ready"), problem.message);
    }
}

// Inbox

QCoro::Task<InboxPage> DemoSource::inbox()
{
    // Holds the object while the coroutine is suspended. Without it, dropping the account during
    // the pause would leave the lines after it working on freed memory. The other methods that
    // wait do the same.
    auto self = shared_from_this();
    co_await pause();
    InboxPage page;
    page.items = m_items;
    // Newest first. The stamps themselves are compared, so their form has to sort in the order of
    // time. Conversations with equal stamps keep their stored order.
    std::stable_sort(page.items.begin(), page.items.end(),
                     [](const InboxItem &a, const InboxItem &b) { return a.lastAt > b.lastAt; });
    page.unreadKnown = true;
    co_return page;
}

// The id is taken by value, as in the other coroutines, because a reference could dangle by the
// time the pause is over. An unknown id gives an empty thread, not an error.
QCoro::Task<QList<ChatMessage>> DemoSource::messages(QString conversationID)
{
    auto self = shared_from_this();
    co_await pause();
    co_return m_threads.value(conversationID);
}

QCoro::Task<QList<ChatMessage>> DemoSource::reply(QString conversationID, QString text)
{
    auto self = shared_from_this();
    co_await wait(650ms);
    const QString at = Dates::stamp(Clock::shared().now());
    // Taken after the wait, so the reference isn't held while other calls could change the map. An
    // id without a thread gets a new one here.
    QList<ChatMessage> &thread = m_threads[conversationID];
    thread.append({newMessageID(), text, at, true});
    for (InboxItem &item : m_items) {
        if (item.id == conversationID) {
            // Moves the conversation to the top of the next inbox(), which sorts by this stamp.
            // The state and the unread count stay as they were.
            item.lastAt = at;
            break;
        }
    }
    co_return copied(thread);
}

// Runs through without a wait, so the count is already zero when the call returns. An unknown id
// is ignored.
QCoro::Task<> DemoSource::markRead(QString conversationID)
{
    for (InboxItem &item : m_items) {
        if (item.id == conversationID) {
            item.unread = 0;
            break;
        }
    }
    co_return;
}

// Campaigns

QCoro::Task<QList<Campaign>> DemoSource::campaigns()
{
    auto self = shared_from_this();
    co_await pause();
    co_return copied(m_campaignList);
}

QCoro::Task<Campaign> DemoSource::setRunning(QString campaignID, bool running)
{
    auto self = shared_from_this();
    co_await wait(300ms);
    // Looked up here and not through index(), so the 404 carries no error code.
    auto found = std::find_if(m_campaignList.begin(), m_campaignList.end(),
                              [&](const Campaign &c) { return c.id == campaignID; });
    if (found == m_campaignList.end())
        throw APIError(404, std::nullopt, notThereMessage);
    Campaign &campaign = *found;
    // Pausing needs no checks and leaves an unpublished draft in place.
    if (!running) {
        campaign.status = QStringLiteral("paused");
        co_return copied(campaign);
    }
    // Starting publishes the draft. It is checked before it replaces the live steps, so a draft
    // with a blocking problem stays a draft and the old steps stay live.
    if (campaign.draftSteps) {
        checkSteps(*campaign.draftSteps);
        campaign.steps = campaign.draftSteps;
        campaign.draftSteps.reset();
    }
    // Covers a campaign without a draft as well. Missing steps are checked as an empty list, which
    // leaves the verdict on them to StepRules.
    checkSteps(campaign.steps.value_or(QList<CampaignStep>()));
    if (campaign.counts.total == 0)
        throw APIError(400, QStringLiteral("not_ready"),
                       QStringLiteral("Add people before you start."));
    campaign.status = QStringLiteral("active");
    co_return copied(campaign);
}

// Reads the fixed table and the clock but no member of the account, so the figures don't follow
// what the user does in the campaigns.
QCoro::Task<CampaignsSummary> DemoSource::summary(qint64 days)
{
    const QDateTime now = Clock::shared().now();
    // Zero and negative spans count as one day, today.
    const qint64 n = days >= 2 ? days : 1;
    CampaignsSummary out;
    QList<CampaignDay> list;
    list.reserve(n);
    for (qint64 k = n - 1; k >= 0; --k) {
        const QDateTime date = daysBefore(now, k);
        CampaignDay day;
        day.date = Dates::dayStamp(date);
        // Day k back is row 13 - k: today is row 13, and 13 days back is row 0. Older days are
        // computed, with the other columns derived from the invites: 15 invites give 5 accepted,
        // 15 messages and 2 replies.
        if (k <= 13) {
            const DayRow &row = recentDays[13 - k];
            day.invites = row.invites;
            day.accepted = row.accepted;
            day.messages = row.messages;
            day.replies = row.replies;
        } else {
            const qint64 v = olderDay(k, weekend(date));
            day.invites = v;
            day.accepted = v / 3;
            day.messages = v;
            day.replies = v / 6;
        }
        out.invites += day.invites;
        out.accepted += day.accepted;
        out.messages += day.messages;
        out.replies += day.replies;
        list.append(day);
    }
    // The period before is made up as fixed shares of this one, rounded down, so the comparison
    // shows growth. Over 14 days the table adds up to 254 invites, which gives 208 for the period
    // before.
    out.previous = CampaignsSummary::Totals{
        qint64(double(out.invites) * 0.82), qint64(double(out.accepted) * 0.7),
        qint64(double(out.messages) * 0.9), qint64(double(out.replies) * 0.6)};
    out.days = list;
    co_return out;
}

QCoro::Task<Campaign> DemoSource::createCampaign(QString name, QList<CampaignStep> steps)
{
    auto self = shared_from_this();
    co_await wait(350ms);
    // A new id must not be one already in use: the empty people list below would replace
    // that campaign's people.
    QString id;
    // Drawn again until the id is free both in the campaign list and among the people lists, since
    // an onboarding account has people lists without campaigns.
    do {
        id = QStringLiteral("c") + QString::number(draw(1000, 9999));
    } while (m_peopleByCampaign.contains(id)
             || std::any_of(m_campaignList.cbegin(), m_campaignList.cend(),
                            [&](const Campaign &c) { return c.id == id; }));
    const QString stamp = Dates::stamp(Clock::shared().now());
    Campaign campaign;
    campaign.id = id;
    campaign.name = name;
    campaign.status = QStringLiteral("draft");
    // Fourteen zeros, as long as the seeded campaigns' activity, so that stats() has a full
    // fortnight to show.
    campaign.activity = QList<qint64>(14, 0);
    campaign.recentReplies = QList<Campaign::RecentReply>();
    campaign.createdAt = stamp;
    campaign.updatedAt = stamp;
    campaign.steps = steps;
    // New campaigns go to the front. The people list is created along with the campaign, and its
    // presence also reserves the id.
    m_campaignList.prepend(campaign);
    m_peopleByCampaign.insert(id, {});
    co_return campaign;
}

// A field without a value is left as it is. There is no wait between looking the campaign up and
// returning, so the reference stays good throughout.
QCoro::Task<Campaign> DemoSource::updateCampaign(QString campaignID, std::optional<QString> name,
                                                 std::optional<QList<CampaignStep>> steps)
{
    Campaign &campaign = m_campaignList[index(campaignID)];
    if (name)
        campaign.name = *name;
    if (steps) {
        // A running campaign keeps working with its live steps, and the edit waits as a draft for
        // publish() or the next start. In other states the edit goes live at once, and a draft
        // left from before is dropped because it would later overwrite the edit.
        if (campaign.status == u"active") {
            campaign.draftSteps = steps;
        } else {
            campaign.steps = steps;
            campaign.draftSteps.reset();
        }
    }
    campaign.updatedAt = Dates::stamp(Clock::shared().now());
    co_return copied(campaign);
}

QCoro::Task<> DemoSource::deleteCampaign(QString campaignID)
{
    auto self = shared_from_this();
    co_await wait(300ms);
    // The lookup comes after the wait, since positions may have shifted meanwhile, and it throws
    // for an unknown id before the people are removed.
    m_campaignList.removeAt(index(campaignID));
    m_peopleByCampaign.remove(campaignID);
}

// Makes the draft live without touching the status. If a step blocks, the exception leaves the
// draft in place; without a draft the campaign comes back unchanged.
QCoro::Task<Campaign> DemoSource::publish(QString campaignID)
{
    Campaign &campaign = m_campaignList[index(campaignID)];
    if (campaign.draftSteps) {
        checkSteps(*campaign.draftSteps);
        campaign.steps = campaign.draftSteps;
        campaign.draftSteps.reset();
    }
    co_return copied(campaign);
}

// The live steps were never touched by the draft, so dropping it is enough. Without a draft this
// does nothing.
QCoro::Task<Campaign> DemoSource::discard(QString campaignID)
{
    Campaign &campaign = m_campaignList[index(campaignID)];
    campaign.draftSteps.reset();
    co_return copied(campaign);
}

QCoro::Task<CampaignStats> DemoSource::stats(QString campaignID, qint64 days)
{
    Q_UNUSED(days)
    const Campaign &campaign = m_campaignList[index(campaignID)];
    const QDateTime now = Clock::shared().now();
    const QList<qint64> activity = campaign.activity.value_or(QList<qint64>(14, 0));
    const qsizetype n = activity.size();
    CampaignStats out;
    // The last entry is today and the length of the activity sets how many days are shown, not the
    // parameter. The other columns are derived from the count t: 9 gives 9, 4, 8 and 2, and the
    // lower bound keeps a quiet day at 0 instead of -1.
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 t = activity[i];
        out.days.append({Dates::dayStamp(daysBefore(now, n - 1 - i)), t, t / 2,
                         std::max<qint64>(t - 1, 0), t / 4});
    }
    // Each step reaches 72 percent of the one before, rounded down: a total of 312 gives 312, 224
    // and 161. Replies are counted for message steps only, as a ninth of those reached, so 224
    // gives 24; below nine the result is 1.
    qint64 reached = campaign.counts.total;
    for (const CampaignStep &step : campaign.steps.value_or(QList<CampaignStep>())) {
        qint64 replied = 0;
        if (step.type == StepType::message)
            replied = reached < 9 ? 1 : reached / 9;
        out.steps.append({step.id, reached, replied});
        reached = qint64(double(reached) * 0.72);
    }
    out.totals = CampaignStats::Totals{campaign.counts.invited, campaign.counts.messaged,
                                       campaign.counts.total, campaign.counts.total / 3};
    co_return out;
}

// People and leads

QCoro::Task<PeoplePage> DemoSource::people(QString campaignID, PeopleGroup group)
{
    auto self = shared_from_this();
    co_await wait(150ms);
    PeoplePage page;
    // One pass fills the counts for every group that occurs and the rows of the requested one, so
    // the other groups can show their numbers too. An unknown campaign gives an empty page.
    for (const CampaignPerson &person : m_peopleByCampaign.value(campaignID)) {
        const PeopleGroup own = peopleGroup(person.state);
        page.counts[Wire::rawValue(own)] += 1;
        if (own == group)
            page.items.append(person);
    }
    co_return page;
}

// Searches all campaigns, because the call brings only the person's id. The map's key then leads
// back to the campaign whose counters have to follow.
QCoro::Task<> DemoSource::stopPerson(QString campaignPersonID)
{
    for (auto list = m_peopleByCampaign.begin(); list != m_peopleByCampaign.end(); ++list) {
        for (CampaignPerson &person : *list) {
            if (person.id != campaignPersonID)
                continue;
            person.state = QStringLiteral("cancelled");
            person.stopReason = QStringLiteral("taken_back");
            // A stopped person has nothing planned and nothing failed, so the old error and the
            // next date go.
            person.lastError.reset();
            person.nextAt.reset();
            person.updatedAt = Dates::stamp(Clock::shared().now());
            for (Campaign &campaign : m_campaignList) {
                if (campaign.id == list.key()) {
                    campaign.counts.stopped += 1;
                    // People and counters are seeded separately and needn't agree, so the count is
                    // kept from falling below zero.
                    campaign.counts.inProgress
                        = std::max<qint64>(campaign.counts.inProgress - 1, 0);
                    break;
                }
            }
            co_return;
        }
    }
    // Reached when no campaign has this person.
    throw APIError(409, QStringLiteral("too_late"),
                   QStringLiteral("Nothing left to stop for them."));
}

QCoro::Task<QList<Lead>> DemoSource::leads()
{
    auto self = shared_from_this();
    co_await wait(250ms);
    co_return copied(m_leadList);
}

QCoro::Task<AddResult> DemoSource::addLeads(QString campaignID, QStringList leadIDs)
{
    auto self = shared_from_this();
    co_await wait(450ms);
    QList<Entry> entries;
    // Goes through the leads and not through the ids, so unknown ids drop out, an id given twice
    // counts once, and people are added in the order of the lead list.
    for (const Lead &lead : std::as_const(m_leadList)) {
        if (leadIDs.contains(lead.id)) {
            entries.append({lead.linkedinUrl.value_or(QString()), lead.personName, lead.companyName,
                            lead.personTitle, lead.demoAvatar});
        }
    }
    co_return enrol(campaignID, entries);
}

// Turns rows of an import into entries for enrol(). The file's name isn't used.
QCoro::Task<AddResult> DemoSource::importPeople(QString campaignID, QList<ImportPerson> people,
                                                QString fileName)
{
    Q_UNUSED(fileName)
    auto self = shared_from_this();
    co_await wait(450ms);
    QList<Entry> entries;
    for (const ImportPerson &person : std::as_const(people)) {
        QStringList parts;
        if (person.firstName)
            parts.append(*person.firstName);
        if (person.lastName)
            parts.append(*person.lastName);
        // A missing part leaves no stray space. If both are missing the name stays unset, not
        // empty, and enrol() then can't take two nameless people for the same one.
        const QString joined = parts.join(u' ');
        entries.append({person.linkedinUrl,
                        joined.isEmpty() ? std::nullopt : std::optional<QString>(joined),
                        person.company, person.title, std::nullopt});
    }
    co_return enrol(campaignID, entries);
}

QCoro::Task<SourcePreview> DemoSource::previewSource(LinkedinImport spec)
{
    auto self = shared_from_this();
    co_await wait(700ms);
    // Prepared once because two cases use it: a link that doesn't fit the source, and a post with
    // neither reactions nor comments chosen.
    const APIError wrongKind(400, QStringLiteral("bad_request"),
                             QStringLiteral("That link is not the right kind for this source."));
    if (!spec.urlValid())
        throw wrongKind;
    qint64 total = 0;
    switch (spec.kind) {
    case LinkedinImport::Kind::search:
        total = 1240;
        break;
    case LinkedinImport::Kind::salesNavigator:
        total = 2180;
        break;
    case LinkedinImport::Kind::connections:
        total = 864;
        break;
    case LinkedinImport::Kind::post:
        // The figure for both is the sum of the two single ones, 186 + 42 = 228, so ticking the
        // boxes adds up.
        if (spec.reactions && spec.comments)
            total = 228;
        else if (spec.reactions)
            total = 186;
        else if (spec.comments)
            total = 42;
        else
            throw wrongKind;
        break;
    }
    // Entries 0 to 7, while the import starts at 20, so the people previewed aren't the ones that
    // are added.
    co_return SourcePreview{sample(8, 0), total};
}

QCoro::Task<AddResult> DemoSource::importFromLinkedin(QString campaignID, LinkedinImport spec)
{
    auto self = shared_from_this();
    co_await wait(1200ms);
    QList<ImportPerson> people;
    // Only what the picker can ask for: a number from elsewhere cannot make the sample account
    // build millions of people.
    const qint64 limit
        = std::clamp(spec.limit, LinkedinImport::smallestLimit, LinkedinImport::largestLimit);
    // Starts at the same offset each time, so a second import into the same campaign generates the
    // same names and enrol() skips those already there.
    for (const PreviewPerson &generated : sample(int(limit), 20)) {
        ImportPerson person;
        person.linkedinUrl = generated.url.value_or(QString());
        // Leading spaces are dropped so that the first space found separates the names. What comes
        // before it is the first name and the rest the last name, including the number sample()
        // may have added; importPeople() joins the two again.
        const QString name
            = generated.name.mid(std::find_if(generated.name.cbegin(), generated.name.cend(),
                                              [](QChar c) { return c != u' '; })
                                 - generated.name.cbegin());
        if (!name.isEmpty()) {
            const qsizetype space = name.indexOf(u' ');
            person.firstName = space < 0 ? name : name.left(space);
            if (space >= 0 && space + 1 < name.size())
                person.lastName = name.mid(space + 1);
        }
        person.title = generated.subtitle;
        people.append(person);
    }
    // Its own wait is added to the one above, 1650 milliseconds in all. An unknown campaign is
    // noticed only at the end, in enrol().
    co_return co_await importPeople(campaignID, people, QString());
}

// The one place where people join a campaign, so the duplicate rule and the counters are handled
// here. The lookup comes first and throws for an unknown campaign before anything is stored.
AddResult DemoSource::enrol(const QString &campaignID, const QList<Entry> &entries)
{
    Campaign &campaign = m_campaignList[index(campaignID)];
    QList<CampaignPerson> list = m_peopleByCampaign.value(campaignID);
    const QString now = Dates::stamp(Clock::shared().now());
    AddResult result;
    for (const Entry &entry : entries) {
        // Duplicates are found by name alone, and the list already includes those added in this
        // run, so a name given twice is added once. An entry without a name never counts as known.
        const bool known = entry.name
            && std::any_of(list.cbegin(), list.cend(),
                           [&](const CampaignPerson &p) { return p.personName == entry.name; });
        if (known) {
            ++result.skipped;
            continue;
        }
        CampaignPerson person;
        // Numbered by the list's length, which only grows, as stopping a person keeps the row:
        // after twelve seeded people the next one ends in "-n12". The "-n" keeps these ids apart
        // from the seeded "-p" ones.
        person.id = campaignID + QStringLiteral("-n") + QString::number(list.size());
        person.personName = entry.name;
        person.title = entry.title;
        person.company = entry.company;
        person.profileUrl = entry.profileUrl;
        person.state = QStringLiteral("queued");
        person.stepIndex = 0;
        person.updatedAt = now;
        person.demoAvatar = entry.picture;
        list.append(person);
        ++result.added;
    }
    m_peopleByCampaign.insert(campaignID, list);
    // Raised by those really added, without the skipped ones, so that the totals grow by as much
    // as the list did.
    campaign.counts.total += result.added;
    campaign.counts.inProgress += result.added;
    return result;
}

// Makes people from their number alone, so the same offset and count give the same people again.
QList<PreviewPerson> DemoSource::sample(int count, int offset) const
{
    QList<PreviewPerson> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int c = offset + i;
        QString name = QString::fromUtf8(sampleNames[c % 12]);
        // From the second round on, the round's number is added to keep names distinct: number 20
        // takes name 8 with a " 2" after it.
        if (c >= 12)
            name += u' ' + QString::number(c / 12 + 1);
        // The company changes with every second person, the role with each. Number 20 gets role 2
        // and company (20 / 2) % 6 = 4.
        const QString subtitle = QString::fromUtf8(sampleRoles[c % 6]) + QStringLiteral(" · ")
            + QString::fromUtf8(sampleCompanies[(c / 2) % 6]);
        out.append({name, subtitle, sampleProfilePrefix + QString::number(c), std::nullopt});
    }
    return out;
}

// LinkedIn account

LinkedinStatus DemoSource::currentStatus() const
{
    // Hour and weekday are read in the computer's local time.
    const QDateTime local = Clock::shared().now().toLocalTime();
    const int hour = local.time().hour();
    const int weekday = local.date().dayOfWeek();
    LinkedinStatus out;
    out.enabled = true;
    out.connected = m_connected;
    out.schedule = {m_schedule.timezone, m_schedule.days, m_schedule.startHour, m_schedule.endHour};
    out.sendingNow
        = m_connected && hour >= 9 && hour <= 16 && weekday >= Qt::Monday && weekday <= Qt::Friday;
    // Without a connection the status field stays unset.
    if (m_connected)
        out.status = QStringLiteral("ok");
    out.name = QStringLiteral("You");
    out.dailyInvites = m_schedule.dailyInvites;
    out.today = {18, 25, 22, 60};
    return out;
}

QCoro::Task<LinkedinStatus> DemoSource::status()
{
    co_return currentStatus();
}

QCoro::Task<LinkedinStatus> DemoSource::updateSchedule(ScheduleSettings settings)
{
    auto self = shared_from_this();
    co_await wait(300ms);
    // Stored after the wait, so a status asked for in the meantime still shows the old schedule.
    // The one returned here has the new one.
    m_schedule = settings;
    co_return currentStatus();
}

// Hands out the link at once and lets the connection follow later, so a caller learns of it by
// asking for the status again.
QCoro::Task<QUrl> DemoSource::connectLinkedin(QString timezone)
{
    Q_UNUSED(timezone)
    auto self = shared_from_this();
    co_await wait(500ms);
    // Runs on by itself; it holds the account weakly, so a dropped account is left alone.
    auto later = connectLater(weak_from_this());
    Q_UNUSED(later)
    QUrl url(QStringLiteral(VELTO_WEBSITE_URL));
    url.setPath(QStringLiteral("/app"));
    url.setQuery(QStringLiteral("linkedin=demo"));
    co_return url;
}

// This doesn't connect yet: the reply is a checkpoint, and answerLinkedinCheck() completes the
// login. The name and password are neither compared nor kept.
QCoro::Task<LinkedinLoginStep> DemoSource::loginLinkedin(QString username, QString password,
                                                         QString timezone,
                                                         std::optional<QString> country)
{
    Q_UNUSED(username)
    Q_UNUSED(password)
    Q_UNUSED(timezone)
    Q_UNUSED(country)
    auto self = shared_from_this();
    co_await wait(600ms);
    LinkedinLoginStep step;
    step.status = QStringLiteral("checkpoint");
    step.intent = QStringLiteral("demo");
    // The approve flag picks which of the two checks is shown: one with a number to confirm, or
    // one with a code to type.
    if (m_liApprove) {
        step.step = QStringLiteral("approve");
        step.number = QStringLiteral("57");
    } else {
        step.step = QStringLiteral("code");
        step.via = QStringLiteral("email");
    }
    co_return step;
}

QCoro::Task<LinkedinLoginStep> DemoSource::answerLinkedinCheck(QString intent, QString code)
{
    Q_UNUSED(intent)
    auto self = shared_from_this();
    // Any answer is accepted. An empty code takes four seconds instead of 600 milliseconds, and
    // the account is connected after that wait.
    co_await wait(code.isEmpty() ? std::chrono::milliseconds(4s) : 600ms);
    m_connected = true;
    LinkedinLoginStep step;
    step.status = QStringLiteral("connected");
    co_return step;
}

QCoro::Task<> DemoSource::resendLinkedinCheck(QString intent)
{
    Q_UNUSED(intent)
    auto self = shared_from_this();
    co_await wait(400ms);
}

// Switches to a code by text message and hands the caller's intent back, so the login goes on
// under the same one.
QCoro::Task<LinkedinLoginStep> DemoSource::otherLinkedinCheck(QString intent)
{
    LinkedinLoginStep step;
    step.status = QStringLiteral("checkpoint");
    step.step = QStringLiteral("code");
    step.via = QStringLiteral("sms");
    step.intent = intent;
    co_return step;
}

// Support

void DemoSource::settleAnswers()
{
    // One moment is used for the whole pass, so answers delivered together carry the same stamp.
    // That stamp is the time of reading, not the time the answer fell due.
    const QDateTime now = Clock::shared().now();
    for (auto due = m_answerDue.begin(); due != m_answerDue.end();) {
        if (due.value() > now) {
            ++due;
            continue;
        }
        // Copied before the erase, which removes the entry and its key. The iterator returned by
        // erase() carries the loop on, since the old one is no longer valid.
        const QString id = due.key();
        due = m_answerDue.erase(due);
        const QString stamp = Dates::stamp(now);
        m_ticketMessages[id].append({newMessageID(), supportAuthor, cannedAnswer, stamp});
        for (SupportTicket &ticket : m_tickets) {
            if (ticket.id == id) {
                // The ticket moves up in the list and shows as unread until supportTicket() opens
                // it.
                ticket.lastMessageAt = stamp;
                ticket.unreadByCustomer = true;
                break;
            }
        }
    }
}

QCoro::Task<QList<SupportTicket>> DemoSource::supportTickets()
{
    // Answers that have fallen due are delivered first, so that the list shows them. The sort
    // below works on a copy, and the stored order stays the order of creation.
    settleAnswers();
    QList<SupportTicket> out = m_tickets;
    std::stable_sort(out.begin(), out.end(), [](const SupportTicket &a, const SupportTicket &b) {
        return a.lastMessageAt > b.lastMessageAt;
    });
    co_return out;
}

QCoro::Task<SupportThread> DemoSource::supportTicket(QString ticketID)
{
    settleAnswers();
    for (SupportTicket &ticket : m_tickets) {
        if (ticket.id == ticketID) {
            // Cleared before the ticket is copied into the result, so the caller gets it as read.
            // An answer delivered by the call above is read at once in this way.
            ticket.unreadByCustomer = false;
            co_return SupportThread{ticket, m_ticketMessages.value(ticketID)};
        }
    }
    throw APIError(404, QStringLiteral("not_found"), QStringLiteral("No such ticket."));
}

// Opens the ticket with the body as its first message and sets the moment for the answer. The page
// and the context aren't used.
QCoro::Task<SupportTicket> DemoSource::openSupportTicket(QString subject, QString body,
                                                         std::optional<QString> page,
                                                         QMap<QString, QString> context)
{
    Q_UNUSED(page)
    Q_UNUSED(context)
    auto self = shared_from_this();
    co_await wait(350ms);
    const QDateTime now = Clock::shared().now();
    const QString stamp = Dates::stamp(now);
    // Tickets are never removed, so the count gives a fresh number: the first is "t1", or "t2"
    // when the seeded ticket is there.
    const SupportTicket ticket{QStringLiteral("t") + QString::number(m_tickets.size() + 1),
                               subject,
                               QStringLiteral("open"),
                               false,
                               stamp,
                               stamp};
    m_tickets.append(ticket);
    m_ticketMessages.insert(ticket.id, {{newMessageID(), customerAuthor, body, stamp}});
    // The key leads settleAnswers() to the ticket, which is why ticket and message are stored
    // first.
    m_answerDue.insert(ticket.id, now.addMSecs(std::chrono::milliseconds(answerDelay).count()));
    co_return ticket;
}

QCoro::Task<QList<SupportMessage>> DemoSource::replySupport(QString ticketID, QString body)
{
    auto self = shared_from_this();
    co_await wait(300ms);
    const QDateTime now = Clock::shared().now();
    const QString stamp = Dates::stamp(now);
    QList<SupportMessage> &messages = m_ticketMessages[ticketID];
    messages.append({newMessageID(), customerAuthor, body, stamp});
    for (SupportTicket &ticket : m_tickets) {
        if (ticket.id == ticketID) {
            ticket.lastMessageAt = stamp;
            // A new message opens a solved ticket again; other states are kept.
            if (ticket.solved())
                ticket.status = QStringLiteral("open");
            break;
        }
    }
    // A reply brings the canned answer as well, four seconds after this message at the earliest.
    m_answerDue.insert(ticketID, now.addMSecs(std::chrono::milliseconds(answerDelay).count()));
    co_return copied(messages);
}
