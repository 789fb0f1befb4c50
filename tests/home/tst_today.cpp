/*
 * Tests the home page at two levels. The greeting, the subline and the change notes are static
 * functions of their inputs and are checked by tables. The other tests build a TodayView on an
 * account's store, fed by the sample account or by scripted answers with delays, move a fake
 * clock, let things settle, and read back what the page shows. The chosen period lives in shared
 * preferences that outlast a test, so it is reset before each run, and a test that opens on
 * another period stores it before it builds the view.
 */
#include "TodayView.h"

#include "AppBus.h"
#include "BlueButton.h"
#include "ConnectCard.h"
#include "HomeActivity.h"
#include "HomeFixture.h"
#include "PeopleWaiting.h"
#include "PillPicker.h"
#include "Preferences.h"
#include "Samples.h"
#include "SendingWindow.h"
#include "StatCell.h"
#include "StatStrip.h"

#include <QLocale>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Home;

namespace {

// Starts from a sample status and overrides the fields the page's texts depend on. The defaults
// describe a healthy account without a name; rows for an account that is not connected pass no
// state at all.
LinkedinStatus status(bool enabled, bool connected, bool sendingNow,
                      std::optional<QString> state = QStringLiteral("ok"),
                      std::optional<QString> name = std::nullopt)
{
    LinkedinStatus value = Samples::linkedin(std::move(state), connected);
    value.enabled = enabled;
    value.sendingNow = sendingNow;
    value.name = std::move(name);
    return value;
}

// Totals for one period. Without `previous` there is nothing to compare with, so no change note
// can come of them. The page's sent figure is invites plus messages, which is why the two are
// given apart.
CampaignsSummary summary(qint64 invites, qint64 accepted, qint64 messages, qint64 replies,
                         std::optional<CampaignsSummary::Totals> previous = std::nullopt)
{
    CampaignsSummary value;
    value.invites = invites;
    value.accepted = accepted;
    value.messages = messages;
    value.replies = replies;
    value.previous = previous;
    return value;
}

// The texts of one cell, copied out so that they can be compared as plain values. An empty note
// means the cell shows none.
struct Figure
{
    QString label;
    QString value;
    QString note;
};

// Keeps the order of the cells, which the tests index by position: 0 sent, 1 accepted, 2 replied,
// 3 waiting.
QList<Figure> figures(const TodayView &view)
{
    QList<Figure> out;
    for (const StatCell *cell : view.cells())
        out.append({cell->label(), cell->value(), cell->note()});
    return out;
}

// Picks a period the way a user does, with a click in the middle of its option, so the picker, the
// stored preference and the page all take part. The callers show and settle the page first, so the
// option has its place when it is clicked.
void clickPeriod(TodayView &view, int days)
{
    PillPicker *picker = view.periodPicker();
    for (int i = 0; i < picker->options().size(); ++i) {
        // Options are found by their number of days, not by position, so reordering the picker
        // does not break the callers.
        if (picker->options().at(i).value.toInt() == days) {
            QTest::mouseClick(picker, Qt::LeftButton, {}, picker->optionRect(i).center().toPoint());
            return;
        }
    }
    // QFAIL returns from this helper only: the test is marked as failed, but its caller runs on.
    QFAIL("no such period");
}

} // namespace

// A slot with a _data partner runs once for each row, and init() runs again before every row, so
// rows do not inherit a period from each other.
class TodayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void greeting_data();
    void greeting();
    void subline_data();
    void subline();
    void changeNote_data();
    void changeNote();

    void sampleFigures_data();
    void sampleFigures();
    void sampleHeader();
    void unknownPeriodReadsAsToday_data();
    void unknownPeriodReadsAsToday();
    void switchKeepsShownFiguresUntilTheNewPeriodArrives();
    void lateAnswerForAnEarlierPeriodKeepsTheShownFigures();
    void waitingFigureOpensTheInbox();
    void connectCardFollowsTheStatus_data();
    void connectCardFollowsTheStatus();
    void pageOutlivesItsStore();
    void screenshots_data();
    void screenshots();
};

void TodayTest::initTestCase()
{
    // Sends the standard paths to test locations, away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    // The expected texts are in US English, such as "Wednesday, March 5", and must not depend on
    // the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TodayTest::init()
{
    // The preference is shared by the whole process, and tests here store 7, 14, 30 and other
    // values; each run starts again from today.
    Preferences::shared().setHomePeriod(1);
}

void TodayTest::greeting_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<bool>("hasStatus");
    QTest::addColumn<QString>("expected");

    const std::optional<QString> none;
    // The time rows stand on both sides of each change, at 5:00, 12:00 and 18:00, and at both ends
    // of the day. Midnight to 4:59 counts as late night, not evening.
    QTest::newRow("0:00") << QTime(0, 0) << none << true << "Late night";
    QTest::newRow("4:59") << QTime(4, 59) << none << true << "Late night";
    QTest::newRow("5:00") << QTime(5, 0) << none << true << "Good morning";
    QTest::newRow("11:59") << QTime(11, 59) << none << true << "Good morning";
    QTest::newRow("12:00") << QTime(12, 0) << none << true << "Good afternoon";
    QTest::newRow("17:59") << QTime(17, 59) << none << true << "Good afternoon";
    QTest::newRow("18:00") << QTime(18, 0) << none << true << "Good evening";
    QTest::newRow("23:59") << QTime(23, 59) << none << true << "Good evening";
    // Only the first word is used. The expected text passes it through the same Text::isolate as
    // the page, so the row does not spell out what that adds around a name.
    QTest::newRow("first word of the name")
        << QTime(9, 0) << std::optional<QString>(QStringLiteral("Maya van Dijk")) << true
        << u"Good morning, "_qs + Text::isolate(u"Maya"_qs);
    // Leading and repeated spaces must not yield an empty first word.
    QTest::newRow("spaces around the name")
        << QTime(9, 0) << std::optional<QString>(QStringLiteral("  Maya   Lopez ")) << true
        << u"Good morning, "_qs + Text::isolate(u"Maya"_qs);
    // The sample owner's name is "You", which is left out so that the greeting does not read "Good
    // morning, You".
    QTest::newRow("sample owner") << QTime(9, 0) << std::optional<QString>(QStringLiteral("You"))
                                  << true << "Good morning";
    // A name with no word in it counts as no name: no comma and nothing after it.
    QTest::newRow("only spaces") << QTime(9, 0) << std::optional<QString>(QStringLiteral("   "))
                                 << true << "Good morning";
    // There is no space in this name, so the whole of it is the first word, tags included.
    QTest::newRow("markup stays text")
        << QTime(19, 0) << std::optional<QString>(QStringLiteral("<b>Bo</b>")) << true
        << u"Good evening, "_qs + Text::isolate(u"<b>Bo</b>"_qs);
    QTest::newRow("no status yet") << QTime(13, 0) << none << false << "Good afternoon";
}

void TodayTest::greeting()
{
    QFETCH(QTime, time);
    QFETCH(std::optional<QString>, name);
    QFETCH(bool, hasStatus);
    QFETCH(QString, expected);
    // Keeps two cases apart that both lack a name: no status at all, and a status whose name is
    // not set.
    std::optional<LinkedinStatus> value;
    if (hasStatus)
        value = status(true, true, false, QStringLiteral("ok"), name);
    QCOMPARE(TodayView::greeting(time, value), expected);
}

void TodayTest::subline_data()
{
    QTest::addColumn<std::optional<LinkedinStatus>>("value");
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("expected");

    // Each expected line is two independent sentences: what sending is doing, taken from the
    // status, and how many people wait, taken from the unread count.
    const QString resting = QStringLiteral("Velto is resting until the next sending window.");
    const QString none = QStringLiteral("No one is waiting for an answer.");
    QTest::newRow("no status") << std::optional<LinkedinStatus>() << 0 << resting + u' ' + none;
    // The state asks for a reconnect while sendingNow is still true; the reconnect must win,
    // because it is what the user has to act on.
    QTest::newRow("reconnect wins over sending")
        << std::optional(status(true, true, true, QStringLiteral("reconnect"))) << 0
        << "LinkedIn needs reconnecting. " + none;
    QTest::newRow("sending") << std::optional(status(true, true, true)) << 0
                             << "Velto is sending. " + none;
    QTest::newRow("connected and resting")
        << std::optional(status(true, true, false)) << 0 << resting + u' ' + none;
    QTest::newRow("not connected") << std::optional(status(true, false, false, std::nullopt)) << 0
                                   << "Nothing sends until LinkedIn is connected. " + none;
    // Being disabled makes no difference to this sentence, though it does decide whether the
    // connect card appears.
    QTest::newRow("disabled and not connected")
        << std::optional(status(false, false, false, std::nullopt)) << 0
        << "Nothing sends until LinkedIn is connected. " + none;
    // One and two are both here because noun and verb change together: "1 person is", "2 people
    // are".
    QTest::newRow("one waiting") << std::optional(status(true, true, false)) << 1
                                 << resting + " 1 person is waiting for your answer.";
    QTest::newRow("two waiting") << std::optional(status(true, true, false)) << 2
                                 << resting + " 2 people are waiting for your answer.";
}

void TodayTest::subline()
{
    QFETCH(std::optional<LinkedinStatus>, value);
    QFETCH(int, unread);
    QFETCH(QString, expected);
    QCOMPARE(TodayView::subline(value, unread), expected);
}

void TodayTest::changeNote_data()
{
    QTest::addColumn<std::optional<qint64>>("current");
    QTest::addColumn<std::optional<qint64>>("previous");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("expected"); // empty: no note

    using C = std::optional<qint64>;
    // The change is measured against the earlier count: (5 - 4) / 4 = 25%.
    QTest::newRow("5 against 4") << C(5) << C(4) << 7 << "+25% vs prior 7 days";
    QTest::newRow("3 against 4") << C(3) << C(4) << 7 << "-25% vs prior 7 days";
    // (9 - 8) / 8 is 12.5%, which becomes 13. The row after it gives -12.5%, which must become
    // -13; rounding halves upward would give -12 there.
    QTest::newRow("12.5% up rounds away from zero") << C(9) << C(8) << 7 << "+13% vs prior 7 days";
    QTest::newRow("12.5% down rounds away from zero")
        << C(7) << C(8) << 7 << "-13% vs prior 7 days";
    // (1 - 8) / 8 = -87.5%, another half on the negative side, so -88.
    QTest::newRow("87.5% down") << C(1) << C(8) << 7 << "-88% vs prior 7 days";
    // No change is still a note, with a plus sign; only a missing or zero count leaves the note
    // out.
    QTest::newRow("equal") << C(4) << C(4) << 7 << "+0% vs prior 7 days";
    QTest::newRow("30 days") << C(30) << C(20) << 30 << "+50% vs prior 30 days";
    // A percentage of zero has no meaning, so growth from nothing gets no note.
    QTest::newRow("nothing before") << C(5) << C(0) << 7 << "";
    QTest::newRow("no previous totals") << C(5) << C() << 7 << "";
    QTest::newRow("no current count") << C() << C(4) << 90 << "";
}

void TodayTest::changeNote()
{
    QFETCH(std::optional<qint64>, current);
    QFETCH(std::optional<qint64>, previous);
    QFETCH(int, days);
    QFETCH(QString, expected);
    const auto note = TodayView::change(current, previous, TodayView::period(days));
    QCOMPARE(note.value_or(QString()), expected);
    // The line above reads a missing note and an empty one alike; this one demands that there is
    // no note at all, so a cell is never handed an empty text.
    QCOMPARE(note.has_value(), !expected.isEmpty());
}

// Sent is invites plus messages: 18 + 22 = 40 today and 152 + 146 = 298 over seven days. The notes
// compare with the seven days before: 57 against 39 is +46%, 23 against 13 is +77%. The waiting
// figure counts conversations, so it is 3 for either period and has no note.
void TodayTest::sampleFigures_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("notes");

    const QStringList todayLabels{"Sent today", "Accepted", "Replied", "Waiting for you"};
    // Today's row of the sample account: 18 invites, 6 accepted, 22 messages, 4 replies; three
    // conversations have unread replies.
    QTest::newRow("today") << 1 << todayLabels << QStringList{"40", "6", "4", "3"}
                           << QStringList{"", "", "", ""};
    // The last seven rows: 152 invites, 57 accepted, 146 messages, 23 replies; before them
    // 39 accepted and 13 replies.
    QTest::newRow("7 days") << 7
                            << QStringList{"Sent in 7 days", "Accepted", "Replied",
                                           "Waiting for you"}
                            << QStringList{"298", "57", "23", "3"}
                            << QStringList{"", "+46% vs prior 7 days", "+77% vs prior 7 days", ""};
}

void TodayTest::sampleFigures()
{
    QFETCH(int, days);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);
    QFETCH(QStringList, notes);

    // Declared first, so the desktop and its clock outlive the account and the view that are made
    // after it.
    FakeDesktop desktop;
    // Stored before the view is built, so the page opens on this period instead of switching to
    // it.
    Preferences::shared().setHomePeriod(days);
    const auto account = Account::sample();
    account->load(desktop.clock);
    TodayView view(*account->store);
    // Runs the fake clock until the store holds totals for the period on show; reading the cells
    // before that would find no figures.
    QVERIFY(runUntil(desktop.clock, [&] { return account->store->summary(view.currentPeriod()); }));
    settle();

    const QList<Figure> shown = figures(view);
    QCOMPARE(shown.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(shown[i].label, labels[i]);
        QCOMPARE(shown[i].value, values[i]);
        QCOMPARE(shown[i].note, notes[i]);
    }
    // With people waiting, this figure is the one that stands out.
    QVERIFY(view.cells()[3]->accent());
    QCOMPARE(view.periodPicker()->selection().toInt(), days);
}

void TodayTest::sampleHeader()
{
    // The sample account on Wednesday 5 March 2025 at 10:00, inside its sending hours.
    FakeDesktop desktop;
    // Made but not loaded yet, so the page first has to cope with a store that has no status.
    const auto account = Account::sample();
    TodayView view(*account->store);
    // Before the status has loaded: no name, resting, no card.
    QCOMPARE(view.greetingText(), QStringLiteral("Good morning"));
    QCOMPARE(view.sublineText(),
             QStringLiteral("Velto is resting until the next sending window. "
                            "No one is waiting for an answer."));
    QVERIFY(!view.connectCard());

    // The view already exists, so the checks after this also show that the header follows the
    // store by itself, with no settling in between.
    account->load(desktop.clock);
    QCOMPARE(view.dateText(), QStringLiteral("Wednesday, March 5"));
    // Unchanged after loading, because the sample owner's name is never put in a greeting.
    QCOMPARE(view.greetingText(), QStringLiteral("Good morning"));
    QCOMPARE(view.sublineText(),
             QStringLiteral("Velto is sending. 3 people are waiting for your answer."));
    QVERIFY(!view.connectCard());
}

void TodayTest::unknownPeriodReadsAsToday_data()
{
    // Numbers the picker does not offer: between two periods, zero, negative, and beyond the
    // longest.
    QTest::addColumn<qint64>("stored");
    QTest::newRow("14") << qint64(14);
    QTest::newRow("0") << qint64(0);
    QTest::newRow("-7") << qint64(-7);
    QTest::newRow("365") << qint64(365);
}

void TodayTest::unknownPeriodReadsAsToday()
{
    QFETCH(qint64, stored);
    FakeDesktop desktop;
    Preferences::shared().setHomePeriod(stored);
    auto source = std::make_shared<ScriptedSource>();
    // Has earlier totals on purpose: accepted 2 against 1 would read +100% in a longer period. The
    // empty notes below therefore show that today has no comparison, not that there was nothing to
    // compare.
    source->answer("summary", summary(3, 2, 1, 1, CampaignsSummary::Totals{1, 1, 1, 1}));
    Account account(source);
    TodayView view(*account.store);
    settle();

    QCOMPARE(view.currentPeriod(), StatsPeriod::today);
    QCOMPARE(view.periodPicker()->selection().toInt(), 1);
    QCOMPARE(view.periodPicker()->selectedIndex(), 0);
    const QList<Figure> shown = figures(view);
    QCOMPARE(shown[0].label, QStringLiteral("Sent today"));
    // 3 invites and 1 message.
    QCOMPARE(shown[0].value, QStringLiteral("4"));
    QCOMPARE(shown[1].note, QString());
    QCOMPARE(shown[2].note, QString());
    // The fallback must reach the request as well: one call, asking for 1 day and not for the
    // stored number.
    const auto calls = source->callsOf("summary");
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].arguments, QStringList{"1"});
    // The stored number stays until the user picks a period.
    QCOMPARE(Preferences::shared().homePeriod(), stored);
}

void TodayTest::switchKeepsShownFiguresUntilTheNewPeriodArrives()
{
    // A switch must not blank the figures while the new period loads: labels follow at once,
    // values (and notes, where the new period has them) stay those shown before.
    FakeDesktop desktop;
    auto source = std::make_shared<ScriptedSource>();
    // Chooses the totals by the period asked for: the first set for 1 day, the second for any
    // other.
    source->respond<CampaignsSummary>("summary", [](const ScriptedSource::Call &call) {
        return call.arguments[0] == u"1"
            ? summary(10, 5, 2, 3, CampaignsSummary::Totals{8, 4, 2, 2})
            : summary(300, 90, 200, 40, CampaignsSummary::Totals{250, 60, 150, 20});
    });
    // The first request is answered at once and the second after five seconds. That delay is the
    // gap in which the old figures have to stay.
    source->answerOnce("summary", summary(10, 5, 2, 3, CampaignsSummary::Totals{8, 4, 2, 2}));
    source->answerOnce("summary",
                       summary(300, 90, 200, 40, CampaignsSummary::Totals{250, 60, 150, 20}), 5s);
    Account account(source);
    // The view becomes a child of the host, so it is found again through it and deleted with it.
    // The host is declared after the account, so the page goes before the store does.
    Host host(new TodayView(*account.store));
    auto &view = *host.findChild<TodayView *>();
    host.show();
    settle();
    QCOMPARE(figures(view)[0].value, QStringLiteral("12"));

    clickPeriod(view, 30);
    QCOMPARE(Preferences::shared().homePeriod(), qint64(30));
    QCOMPARE(view.periodPicker()->selection().toInt(), 30);
    // Read straight after the click, before the clock has moved, so the 30-day totals cannot have
    // arrived.
    QList<Figure> shown = figures(view);
    QCOMPARE(shown[0].label, QStringLiteral("Sent in 30 days"));
    QCOMPARE(shown[0].value, QStringLiteral("12"));
    QCOMPARE(shown[1].value, QStringLiteral("5"));
    // The numbers are still today's, 5 against 4, and only the wording is that of the new period.
    // The replies go the same way: 3 against 2 is +50%.
    QCOMPARE(shown[1].note, QStringLiteral("+25% vs prior 30 days"));
    QCOMPARE(shown[2].note, QStringLiteral("+50% vs prior 30 days"));

    desktop.clock.advance(5s);
    settle();
    shown = figures(view);
    // Now the 30-day totals: 300 + 200 sent, 90 accepted against 60, 40 replies against 20.
    QCOMPARE(shown[0].value, QStringLiteral("500"));
    QCOMPARE(shown[1].value, QStringLiteral("90"));
    QCOMPARE(shown[1].note, QStringLiteral("+50% vs prior 30 days"));
    QCOMPARE(shown[2].note, QStringLiteral("+100% vs prior 30 days"));
    // One request for each period shown; the switch and the arrival must not ask again.
    QCOMPARE(source->callsOf("summary").size(), 2);
}

void TodayTest::lateAnswerForAnEarlierPeriodKeepsTheShownFigures()
{
    // The user moves on from 7 to 30 days before the 7-day totals arrive: their arrival must
    // not drop the figures kept on screen for the 30-day period, which has not arrived yet.
    FakeDesktop desktop;
    auto source = std::make_shared<ScriptedSource>();
    // Answers are used in the order of the requests: today at once, 7 days after five seconds, 30
    // days after ten. The clicks below must keep that order.
    source->answerOnce("summary", summary(10, 5, 2, 3));
    source->answerOnce("summary", summary(70, 20, 30, 6), 5s);
    source->answerOnce("summary", summary(300, 90, 200, 40), 10s);
    Account account(source);
    Host host(new TodayView(*account.store));
    auto &view = *host.findChild<TodayView *>();
    host.show();
    settle();

    // Both clicks happen while the clock stands still, so the two delays count from the same
    // moment and the 7-day totals come first.
    clickPeriod(view, 7);
    clickPeriod(view, 30);
    desktop.clock.advance(5s);
    settle();
    // Makes sure the 7-day answer really came in; otherwise the checks below would pass without
    // testing anything.
    QVERIFY(account.store->summary(StatsPeriod::week));
    QCOMPARE(figures(view)[0].label, QStringLiteral("Sent in 30 days"));
    // Still today's 10 + 2, and not the 70 + 30 that has just arrived for a period no longer
    // chosen.
    QCOMPARE(figures(view)[0].value, QStringLiteral("12"));

    // Ten seconds since the clicks, when the 30-day answer is due.
    desktop.clock.advance(5s);
    settle();
    QCOMPARE(figures(view)[0].value, QStringLiteral("500"));
}

void TodayTest::waitingFigureOpensTheInbox()
{
    FakeDesktop desktop;
    const auto account = Account::sample();
    account->load(desktop.clock);
    Host host(new TodayView(*account->store));
    auto &view = *host.findChild<TodayView *>();
    host.show();
    settle();
    // The bus is shared, so the spies are attached after the page has settled and count only what
    // the clicks cause.
    QSignalSpy sections(&AppBus::shared(), &AppBus::showSection);
    QSignalSpy conversations(&AppBus::shared(), &AppBus::openConversation);

    // The replied figure is clicked first and must do nothing: only the waiting one leads
    // anywhere.
    QTest::mouseClick(view.cells()[2], Qt::LeftButton);
    QCOMPARE(sections.size(), 0);
    QTest::mouseClick(view.cells()[3], Qt::LeftButton);
    QCOMPARE(sections.size(), 1);
    QCOMPARE(sections.at(0).at(0).toString(), QStringLiteral("inbox"));
    // The click opens the inbox as a whole and does not pick one of the waiting conversations.
    QCOMPARE(conversations.size(), 0);
}

void TodayTest::connectCardFollowsTheStatus_data()
{
    QTest::addColumn<std::optional<LinkedinStatus>>("value");
    QTest::addColumn<bool>("card");

    // The card needs all three: a known status, sending enabled, and no connection. Each row
    // without a card fails one of them, so that an account not loaded yet does not flash a request
    // to connect.
    QTest::newRow("not loaded") << std::optional<LinkedinStatus>() << false;
    QTest::newRow("connected") << std::optional(status(true, true, false)) << false;
    QTest::newRow("enabled, not connected")
        << std::optional(status(true, false, false, std::nullopt)) << true;
    QTest::newRow("disabled, not connected")
        << std::optional(status(false, false, false, std::nullopt)) << false;
}

void TodayTest::connectCardFollowsTheStatus()
{
    QFETCH(std::optional<LinkedinStatus>, value);
    QFETCH(bool, card);
    FakeDesktop desktop;
    // The source has no answers scripted; the status is put into the store by hand, so each row
    // controls exactly what the page sees.
    Account account(std::make_shared<ScriptedSource>());
    TodayView view(*account.store);
    // Set after the view is built, so the card has to appear through the store's change and not
    // only at construction.
    account.store->setStatus(value);
    QCOMPARE(view.connectCard() != nullptr, card);
    if (card)
        QCOMPARE(view.connectCard()->shownText(), TodayView::connectMessage);

    // And back once LinkedIn shows as connected.
    account.store->setStatus(status(true, true, false));
    QVERIFY(!view.connectCard());
}

void TodayTest::pageOutlivesItsStore()
{
    // The shell may drop a session's store before the page goes; the page must not reach for
    // it when the period changes or its card is clicked.
    FakeDesktop desktop;
    // The flag gives an account that is not connected, so the page has a card whose button can be
    // clicked later.
    auto account = Account::sample({QStringLiteral("-notConnected")});
    account->load(desktop.clock);
    Host host(new TodayView(*account->store));
    auto &view = *host.findChild<TodayView *>();
    host.show();
    settle();
    QVERIFY(view.connectCard());
    // From here the page stands without the store it was built on; host and view live on until the
    // end of the test.
    account.reset();

    // Three ways that could lead back to the store: a click in the picker, a change of the
    // preference from outside, and the card's button. A crash in any of them fails the test.
    clickPeriod(view, 90);
    Preferences::shared().setHomePeriod(7);
    view.connectCard()->button()->click();
    settle();
    // Without a store the page stays as it was: the label does not follow to 90 or 7 days.
    QCOMPARE(view.cells()[0]->label(), QStringLiteral("Sent today"));
}

void TodayTest::screenshots_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QSize>("size");
    const QSize window(1400, 880);
    QTest::newRow("today") << 1 << QStringList() << window;
    QTest::newRow("7 days") << 7 << QStringList() << window;
    QTest::newRow("today, not connected") << 1 << QStringList{"-notConnected"} << window;
    // The page in the smallest shell: 1100 wide less the 220 of the sidebar.
    QTest::newRow("narrowest") << 30 << QStringList{"-notConnected"} << QSize(880, 700);
}

void TodayTest::screenshots()
{
    // The column keeps to the left at 1080 points at most; a wide window's room stays on the
    // right.
    QFETCH(int, days);
    QFETCH(QStringList, flags);
    QFETCH(QSize, size);
    FakeDesktop desktop;
    // As in the figures test, the period is stored before the page is built, so the picture does
    // not catch it in the middle of a switch.
    Preferences::shared().setHomePeriod(days);
    const auto account = Account::sample(flags);
    account->load(desktop.clock);
    Host host(new TodayView(*account->store), size);
    auto &view = *host.findChild<TodayView *>();
    host.show();
    QVERIFY(runUntil(desktop.clock, [&] { return account->store->summary(view.currentPeriod()); }));
    settle();
    // Let the figures finish rolling in.
    QTest::qWait(400);

    // Brought into the host's coordinates, because the column sits inside the scroll area and its
    // own position says nothing about the window.
    const QRect column(view.column()->mapTo(&host, QPoint(0, 0)), view.column()->size());
    // The viewport, not the window: a vertical scroll bar that takes up room leaves less width for
    // the column.
    const int page = view.findChild<QScrollArea *>()->viewport()->width();
    QCOMPARE(column.left(), 0);
    // A viewport 1400 wide gives a column of 1080; one of 880 is filled from edge to edge.
    QCOMPARE(column.width(), qMin(1080, page));
    const QImage shot = host.grab().toImage();
    // Turns the row's name into part of a file name: "today, not connected" becomes
    // "today-not-connected".
    const QString name
        = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
    keep(shot, QStringLiteral("home-") + name);
    // Each part is also kept as a picture of its own, told apart by its object name.
    const QList<QWidget *> parts{view.sendingWindow(), view.waiting(), view.activity(),
                                 view.figures()};
    for (QWidget *part : parts)
        keep(closeUp(part), QStringLiteral("home-") + name + u'-' + part->objectName());
    // Nothing is drawn right of the column but the page ground (and the scroll bar, if any).
    const QColor ground = Theme::bg();
    // Samples a grid instead of each pixel, which is enough to catch a stray widget or line. It
    // starts 10 to the right of the widest column, so in the narrow window, where the page ends
    // before 1090, the inner loop does not run.
    for (int y = 60; y < shot.height(); y += 7) {
        for (int x = 1090; x < page; x += 11)
            QCOMPARE(QColor(shot.pixel(x, y)).name(), ground.name());
    }
}

QTEST_MAIN(TodayTest)
#include "Text.h"
#include "tst_today.moc"
