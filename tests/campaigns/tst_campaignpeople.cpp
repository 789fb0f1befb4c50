// The People tab: one group at a time with every group's count, the rows' texts and dots, the
// row menu (profile link, stop), late answers, reloads and stops.
#include "CampaignPeopleView.h"

#include "HomeFixture.h"
#include "MoreMenu.h"
#include "Motion.h"
#include "PillPicker.h"
#include "QuietState.h"
#include "Samples.h"
#include "Text.h"
#include "TextView.h"

#include <QMenu>
#include <QTest>

using namespace std::chrono_literals;
using namespace Home;

namespace {

// The message doubles as an expected value: the error tests compare the shown text with the
// literal "The service is down.", so rewording it here breaks them.
const APIError down(503, std::nullopt, QStringLiteral("The service is down."));
// The one campaign that init() loads into the store has this id, and each view is built for it, so
// a view finds its campaign's steps there.
const QString c1 = QStringLiteral("c1");

CampaignPerson person(const QString &id, const QString &state = QStringLiteral("invited"))
{
    CampaignPerson value;
    value.id = id;
    value.personName = QStringLiteral("Ana Ruiz");
    value.profileUrl = QStringLiteral("https://www.linkedin.com/in/") + id;
    value.state = state;
    value.updatedAt = QStringLiteral("2025-03-01T09:00:00Z");
    return value;
}

// Without counts the page carries an empty map, which the view has to read as zero for each group,
// not as "unknown".
PeoplePage pageOf(QList<CampaignPerson> items, QMap<QString, qint64> counts = {})
{
    return PeoplePage{std::move(items), std::move(counts)};
}

// Each row widget carries its person's id as object name, so the list shows both who is on screen
// and in which order.
QStringList ids(const CampaignPeopleView &view)
{
    QStringList out;
    for (const QWidget *row : view.rows())
        out.append(row->objectName());
    return out;
}

// The texts are copied out before the local menu goes, since its actions may go with it. The view
// fills the menu for the person it is handed, whether or not that person is among its rows.
QStringList menuItems(CampaignPeopleView &view, const CampaignPerson &person)
{
    QMenu menu;
    view.fillMenu(&menu, person);
    QStringList out;
    for (const QAction *action : menu.actions())
        out.append(action->text());
    return out;
}

} // namespace

class CampaignPeopleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::shared().setOverride(true); }
    void init();
    void cleanup();

    void opensOnRequestedWithASpinner();
    void countsComeFromTheLastPage();
    void anotherPillKeepsTheRowsUntilItsPageArrives();
    void emptyGroup_data();
    void emptyGroup();
    void failedFirstLoad();
    void nameAndRole_data();
    void nameAndRole();
    void dot_data();
    void dot();
    void rowMenu_data();
    void rowMenu();
    void lateAnswerForAnotherGroupIsDropped();
    void raisedReloadLoadsAgain();
    void stop_data();
    void stop();
    void whereFollowsTheStoresSteps();

private:
    // The account is built on the source and loaded with the desktop's clock, so it stands last:
    // members are destroyed in reverse order, the same order cleanup() uses.
    std::unique_ptr<FakeDesktop> m_desktop;
    std::shared_ptr<ScriptedSource> m_source;
    std::unique_ptr<Account> m_account;

    FakeClock &clock() { return m_desktop->clock; }
    // Moving the clock only makes delayed answers due; settling afterwards lets them reach the
    // view, so a check straight after this call sees their effect.
    void advance(std::chrono::milliseconds by)
    {
        clock().advance(by);
        settle();
    }
    // The group is recorded as the second argument with one quote at each end, and mid() cuts both
    // off: the 11 characters of "requested" in quotes become mid(1, 9), the bare word.
    QStringList groupsAsked() const
    {
        QStringList out;
        for (const auto &call : m_source->callsOf("people"))
            out.append(call.arguments[1].mid(1, call.arguments[1].size() - 2));
        return out;
    }
};

// Gives each test its own desktop, source and account, with one active campaign whose only step is
// an invitation. The campaign list has to be scripted before load() asks for it.
void CampaignPeopleTest::init()
{
    m_desktop = std::make_unique<FakeDesktop>();
    m_source = std::make_shared<ScriptedSource>();
    m_account = std::make_unique<Account>(m_source);
    Campaign held = Samples::campaign(c1, "Founders", "active");
    CampaignStep invite;
    invite.id = QStringLiteral("s1");
    invite.type = StepType::invite;
    held.steps = QList<CampaignStep>{invite};
    m_source->answer("campaigns", QList<Campaign>{held});
    m_account->load(clock());
    // Drops the calls made by loading, so that a test's counts start at zero. stop() depends on
    // it: the single "campaigns" call it expects is the reload after a stop.
    m_source->clearCalls();
}

void CampaignPeopleTest::cleanup()
{
    m_account.reset();
    m_source.reset();
    m_desktop.reset();
}

// The one-second delay holds the first page back, which gives the test a moment to look at the
// view between asking and answering.
void CampaignPeopleTest::opensOnRequestedWithASpinner()
{
    m_source->answer("people", pageOf({person("p1")}, {{"requested", 1}}), 1s);
    // Building the view is enough to send the first request. The last argument is the reload value
    // it starts from; raisedReloadLoadsAgain() shows that setting the same value again asks for
    // nothing.
    CampaignPeopleView view(*m_account->store, c1, 0);
    QCOMPARE(view.group(), PeopleGroup::requested);
    QCOMPARE(view.pills()->selection().toInt(), int(PeopleGroup::requested));
    QVERIFY(view.showsSpinner());
    // Before any page has come, each pill already holds a count of 0 and not an empty optional.
    for (const auto &option : view.pills()->options())
        QCOMPARE(option.count, std::optional<qint64>(0));
    QCOMPARE(groupsAsked(), QStringList{"requested"});
    advance(1s);
    QVERIFY(view.showsList());
    QCOMPARE(ids(view), QStringList{"p1"});
}

// Counts are replaced as a whole, not merged. The first page says 4 waiting; the second names only
// 2 replied, so waiting falls back to 0. The scripted answers are used up in order, one for each
// request.
void CampaignPeopleTest::countsComeFromTheLastPage()
{
    m_source->answerOnce("people", pageOf({person("p1")}, {{"requested", 1}, {"waiting", 4}}));
    m_source->answerOnce("people", pageOf({}, {{"replied", 2}}));
    CampaignPeopleView view(*m_account->store, c1, 0);
    settle();
    // Options are indexed by the group's enum value, so the pills have to stay in enum order for
    // this and the other count checks.
    QCOMPARE(view.pills()->options()[int(PeopleGroup::waiting)].count, 4);
    view.setGroup(PeopleGroup::replied);
    settle();
    const auto &options = view.pills()->options();
    QCOMPARE(options[int(PeopleGroup::waiting)].count, 0); // missing from the last page
    QCOMPARE(options[int(PeopleGroup::replied)].count, 2);
}

// The three scripted replies serve three requests in turn: requested at once, messaged after a
// second, finished as a failure after a second. The delays make the time between a pill press and
// its page visible.
void CampaignPeopleTest::anotherPillKeepsTheRowsUntilItsPageArrives()
{
    m_source->answerOnce("people", pageOf({person("p1")}));
    m_source->answerOnce("people", pageOf({person("p2", "messaged")}), 1s);
    m_source->failOnce("people", down, 1s);
    CampaignPeopleView view(*m_account->store, c1, 0);
    settle();
    view.setGroup(PeopleGroup::messaged);
    QCOMPARE(ids(view), QStringList{"p1"});
    advance(1s);
    QCOMPARE(ids(view), QStringList{"p2"});
    view.setGroup(PeopleGroup::finished);
    advance(1s);
    QCOMPARE(ids(view), QStringList{"p2"}); // a failure leaves them
    QCOMPARE(view.error(), std::optional<QString>("The service is down."));
    QVERIFY(view.showsList());
}

void CampaignPeopleTest::emptyGroup_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("message");
    QTest::newRow("waiting") << int(PeopleGroup::waiting)
                             << "Add people and they wait here until their first step.";
    QTest::newRow("replied") << int(PeopleGroup::replied)
                             << "People move here as the campaign works through them.";
}

// answer() serves the same empty page to each request, so it does not matter that the view asks
// for its opening group before the tested one. The title is shared; only the message depends on
// the group.
void CampaignPeopleTest::emptyGroup()
{
    QFETCH(int, group);
    m_source->answer("people", pageOf({}));
    CampaignPeopleView view(*m_account->store, c1, 0);
    view.setGroup(PeopleGroup(group));
    settle();
    QCOMPARE(view.quietState()->title(), QStringLiteral("No one here"));
    QTEST(view.quietState()->message(), "message");
}

// With no rows to keep, the failure takes the place of the list as a quiet state. Once rows are
// there, as in anotherPillKeepsTheRowsUntilItsPageArrives(), they stay and the error is shown with
// them.
void CampaignPeopleTest::failedFirstLoad()
{
    m_source->failOnce("people", down);
    CampaignPeopleView view(*m_account->store, c1, 0);
    settle();
    QVERIFY(!view.showsSpinner());
    QCOMPARE(view.quietState()->title(), QStringLiteral("Could not load"));
    QCOMPARE(view.quietState()->message(), QStringLiteral("The service is down."));
}

void CampaignPeopleTest::nameAndRole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("role");
    // A QString column cannot hold an absent optional, so this marker stands for one. It keeps
    // "absent" apart from "present but empty", and both have to lead to the same fallback text.
    const QString none = QStringLiteral("<none>");
    // Name parts are isolated one by one and joined with a plain " at ". With only a title or only
    // a company the part is shown bare, as the next two rows expect.
    QTest::newRow("both") << "Ana"
                          << "CTO"
                          << "Acme"
                          << "Ana"
                          << Text::isolate(u"CTO"_qs) + u" at "_qs + Text::isolate(u"Acme"_qs);
    QTest::newRow("title only") << "Ana"
                                << "CTO" << none << "Ana"
                                << "CTO";
    QTest::newRow("company only") << "Ana"
                                  << ""
                                  << "Acme"
                                  << "Ana"
                                  << "Acme";
    QTest::newRow("neither") << none << none << ""
                             << "Someone on LinkedIn"
                             << "On LinkedIn";
    QTest::newRow("empty name") << "" << none << none << "Someone on LinkedIn"
                                << "On LinkedIn";
}

void CampaignPeopleTest::nameAndRole()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, company);
    const auto field = [](const QString &text) {
        return text == u"<none>" ? std::nullopt : std::optional<QString>(text);
    };
    CampaignPerson value = person("p1");
    value.personName = field(name);
    value.title = field(title);
    value.company = field(company);
    QTEST(CampaignPeopleView::displayName(value), "shownName");
    QTEST(CampaignPeopleView::roleLine(value), "role");
}

// The colour and the right to stop follow from the state alone: the four states still under way
// share one colour and can be stopped, while replied and the five ended ones cannot.
void CampaignPeopleTest::dot_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("stoppable");
    QTest::newRow("replied") << "replied" << Theme::blue() << false;
    for (const char *state : {"queued", "invited", "accepted", "messaged"})
        QTest::newRow(state) << state << Theme::text2() << true;
    for (const char *state : {"finished", "cancelled", "failed", "expired", "archived"})
        QTest::newRow(state) << state << Theme::text4() << false;
}

void CampaignPeopleTest::dot()
{
    QFETCH(QString, state);
    QTEST(CampaignPeopleView::dotColor(state), "color");
    QTEST(CampaignPeopleView::inProgress(state), "stoppable");
}

// The state decides on the stop item and the address on the link item, each by itself: a queued
// person with a script address still gets the stop, and a finished one with a good address only
// the link.
void CampaignPeopleTest::rowMenu_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("items");
    const QString open = QStringLiteral("Open LinkedIn profile");
    const QString stop = QStringLiteral("Stop for this person");
    QTest::newRow("in progress") << "messaged"
                                 << "https://www.linkedin.com/in/ana" << QStringList{open, stop};
    // The host is right here and only the scheme is wrong, so the row proves that https is
    // required. The next row turns this round: https with a foreign host is refused too.
    QTest::newRow("plain http") << "finished"
                                << "http://www.linkedin.com/in/ana" << QStringList{};
    QTest::newRow("another site") << "finished"
                                  << "https://evil.example/phish" << QStringList{};
    QTest::newRow("a LinkedIn subdomain") << "finished"
                                          << "https://uk.linkedin.com/in/ana" << QStringList{open};
    // Only web addresses go to the desktop: anything else could start another program.
    QTest::newRow("file address") << "finished"
                                  << "file:///etc/passwd" << QStringList{};
    QTest::newRow("script address") << "queued"
                                    << "javascript:alert(1)" << QStringList{stop};
    QTest::newRow("mail address") << "replied"
                                  << "mailto:ana@example.com" << QStringList{};
    QTest::newRow("no scheme") << "replied"
                               << "linkedin.com/in/ana" << QStringList{};
    QTest::newRow("not an address") << "failed"
                                    << "::" << QStringList{};
}

void CampaignPeopleTest::rowMenu()
{
    QFETCH(QString, state);
    QFETCH(QString, profile);
    CampaignPeopleView view(*m_account->store, c1, 0);
    CampaignPerson value = person("p1", state);
    value.profileUrl = profile;
    QTEST(menuItems(view, value), "items");
    // Rows without a usable link end here: their first action, if they have one, is the stop and
    // not the link.
    if (!CampaignPeopleView::profileLink(value))
        return;
    QMenu menu;
    view.fillMenu(&menu, value);
    // The link is the first item whenever it is present. Triggering it must hand exactly the
    // stored address to the desktop's opener, once.
    menu.actions()[0]->trigger();
    QCOMPARE(m_desktop->opener.opened, QList<QUrl>{QUrl(profile)});
}

void CampaignPeopleTest::lateAnswerForAnotherGroupIsDropped()
{
    // The page of the group left behind must not land under the pill chosen since, whether it
    // comes before or after the chosen group's own page.
    m_source->answerOnce("people", pageOf({person("late")}, {{"requested", 9}}), 500ms);
    // First round, the left group answers first: its page is due at 500ms and the chosen one at
    // 2s. After 500ms the spinner must still turn and the requested count must stay 0, not 9.
    m_source->answerOnce("people", pageOf({person("p2", "replied")}, {{"replied", 1}}), 2s);
    CampaignPeopleView view(*m_account->store, c1, 0);
    view.setGroup(PeopleGroup::replied);
    advance(500ms);
    QVERIFY(view.showsSpinner());
    QCOMPARE(view.pills()->options()[int(PeopleGroup::requested)].count, 0);
    advance(2s);
    QCOMPARE(ids(view), QStringList{"p2"});

    // Second round, the left group answers last: p3 is due at 500ms and the stale page at 2s. The
    // single step of 2s delivers both, so the stale rows and counts would win if the view simply
    // took the latest arrival.
    m_source->answerOnce("people", pageOf({person("late")}, {{"requested", 9}}), 2s);
    m_source->answerOnce("people", pageOf({person("p3", "replied")}, {{"replied", 1}}), 500ms);
    view.setGroup(PeopleGroup::requested);
    view.setGroup(PeopleGroup::replied);
    advance(2s);
    QCOMPARE(ids(view), QStringList{"p3"});
    QCOMPARE(view.pills()->options()[int(PeopleGroup::requested)].count, 0);
}

void CampaignPeopleTest::raisedReloadLoadsAgain()
{
    m_source->answerOnce("people", pageOf({person("p1")}));
    m_source->answerOnce("people", pageOf({person("p1"), person("p9")}));
    CampaignPeopleView view(*m_account->store, c1, 0);
    settle();
    // Setting the value the view already has is no raise, so the request count stays at 1. Only
    // the step to 1 loads again, for the group on show.
    view.setReload(0);
    QCOMPARE(m_source->count("people"), 1);
    view.setReload(1);
    settle();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(groupsAsked(), (QStringList{"requested", "requested"}));
    QCOMPARE(ids(view), (QStringList{"p1", "p9"}));
}

void CampaignPeopleTest::stop_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("stopped") << false;
    QTest::newRow("refused") << true;
}

// The second people page is used only when the stop succeeds and the view reloads. Success and
// failure both take a second, so the state in between can be checked the same way for either row.
void CampaignPeopleTest::stop()
{
    QFETCH(bool, fails);
    m_source->answerOnce("people", pageOf({person("p1"), person("p2")}));
    m_source->answerOnce("people", pageOf({person("p2")}));
    if (fails)
        m_source->failOnce("stopPerson", down, 1s);
    else
        m_source->setDelay("stopPerson", 1s);
    CampaignPeopleView view(*m_account->store, c1, 0);
    settle();
    const auto stopped = launch(view.stop(person("p1")));
    QVERIFY(view.stopping().contains("p1"));
    // The view is not shown in this test, so isVisible() would be false for all its children.
    // isHidden() reports whether the button itself was hidden.
    QVERIFY(view.rows()[0]->findChild<MoreMenu *>()->isHidden());
    QVERIFY(!view.rows()[1]->findChild<MoreMenu *>()->isHidden()); // others stay stoppable
    advance(1s);
    QVERIFY(stopped->done);
    QVERIFY(view.stopping().isEmpty());
    QCOMPARE(m_source->callsOf("stopPerson")[0].arguments, QStringList{"p1"});
    if (fails) {
        QCOMPARE(ids(view), (QStringList{"p1", "p2"}));
        QCOMPARE(view.error(), std::optional<QString>("The service is down."));
        QVERIFY(!view.rows()[0]->findChild<MoreMenu *>()->isHidden());
        // A refused stop changes nothing on the server, so the view keeps its rows and does not
        // ask again; the success branch expects exactly one further page.
        QCOMPARE(m_source->count("people"), 1);
    } else {
        QCOMPARE(ids(view), QStringList{"p2"});
        QCOMPARE(m_source->count("people"), 2);
        QCOMPARE(m_source->count("campaigns"), 1); // the store's counts follow
    }
}

void CampaignPeopleTest::whereFollowsTheStoresSteps()
{
    // The step index counts from zero, and the campaign has a single step. With index 1 and state
    // queued, step 0 is behind this person, so the line describes that step: an invitation gives
    // "Request sent".
    CampaignPerson value = person("p1", "queued");
    value.stepIndex = 1;
    m_source->answer("people", pageOf({value}));
    CampaignPeopleView view(*m_account->store, c1, 0);
    settle();
    // Looks the row and its text up afresh on each call, so the test does not depend on the same
    // widgets surviving the store's change.
    const auto whereText = [&] {
        return view.rows()[0]
            ->findChild<QWidget *>(QStringLiteral("where"))
            ->findChild<TextView *>()
            ->text();
    };
    QCOMPARE(whereText(), QStringLiteral("Request sent"));
    // This is a copy, so changing its step leaves the store untouched until apply() hands it back.
    // The row must then change its text without another people request.
    Campaign changed = *m_account->store->campaign(c1);
    (*changed.steps)[0].type = StepType::visit;
    m_account->store->apply(changed);
    QCOMPARE(whereText(), QStringLiteral("Profile visited"));
    QCOMPARE(m_source->count("people"), 1);
}

QTEST_MAIN(CampaignPeopleTest)
#include "tst_campaignpeople.moc"
