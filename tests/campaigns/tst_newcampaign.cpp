// The new-campaign sheet over a recording source: what each page lets the user do, the names a
// pick gives, the review's message, and the run that creates, fills and starts the campaign,
// with its texts, its failures and retries, and a sheet closed or gone while it runs.
#include "NewCampaignSheet.h"

#include "Brand.h"
#include "HomeFixture.h"
#include "Motion.h"
#include "Notice.h"
#include "PeoplePicker.h"
#include "PlaybookCard.h"
#include "ReviewPage.h"
#include "Samples.h"
#include "StartPage.h"
#include "StepBuilder.h"
#include "StepIndicator.h"
#include "TemplateLibrary.h"
#include "TextView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;
using namespace Home;
using Source = PeoplePicker::Source;

namespace {

// Each backend operation takes this long, which keeps the run's phases apart: the tests can stop
// the clock while the sheet is saving, adding or launching.
constexpr auto kCallTime = 100ms;
const APIError down(503, std::nullopt, QStringLiteral("The service is down."));
const QString searchAddress
    = QStringLiteral("https://www.linkedin.com/search/results/people/?keywords=cfo");

// The id is "l" and the number, so lead(3).id names the same person as the third lead that init()
// scripts, and a test can build it again at any time.
Lead lead(int i)
{
    return Samples::lead(QStringLiteral("l%1").arg(i));
}

// One address on each line, numbered from 0, so links(3) gives person-0 to person-2. All differ,
// which keeps the expected number of people equal to the argument.
QString links(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("https://www.linkedin.com/in/person-%1").arg(i));
    return lines.join(u'\n');
}

// The source records steps as encoded text. Decoding them lets tests compare values instead of the
// exact spelling of the text.
QList<CampaignStep> decodeSteps(const QString &text)
{
    return Wire::decode<QList<CampaignStep>>(text.toUtf8());
}

// The id must exist in the library, because the result of the lookup is used without a check.
QList<CampaignStep> playbookSteps(const QString &id)
{
    return TemplateLibrary::shared().playbook(id)->steps;
}

// Two connection requests: a blocking sequence.
QList<CampaignStep> blockingSteps()
{
    // The sample sequence needs at least two steps and has to open with an invitation for the
    // changed second step to make a pair. The body goes because it belonged to the step's former
    // type.
    QList<CampaignStep> list = Samples::sequence(QStringLiteral("x"));
    list[1].type = StepType::invite;
    list[1].body.reset();
    return list;
}

// Lists top-level ids only. Steps inside an unaccepted branch are left out, so
// picksGiveFreshSteps() has to check those separately.
QStringList idsOf(const QList<CampaignStep> &steps)
{
    QStringList out;
    for (const CampaignStep &step : steps)
        out.append(step.id);
    return out;
}

} // namespace

// Drives a real sheet against a small fake backend. Three records tell how a run went: what the
// backend holds, what the host was told and which working texts showed. One object serves all the
// tests, so init() has to empty these records.
class NewCampaignTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pages_data();
    void pages();
    void startRules_data();
    void startRules();
    void stepsNeverStopContinue();
    void peopleRules_data();
    void peopleRules();
    void launchRules_data();
    void launchRules();
    void reviewShowsTheNameAsTyped();
    void stateSurvivesPages();
    void keys();

    void pickNames_data();
    void pickNames();
    void picksGiveFreshSteps();

    void run_data();
    void run();
    void failures_data();
    void failures();
    void retrySavesChangedSteps_data();
    void retrySavesChangedSteps();
    void retryAddsAChoiceOnce();
    void oneCampaignPerPress_data();
    void oneCampaignPerPress();
    void closingDuringEachPhase_data();
    void closingDuringEachPhase();
    void hostGoesDuringTheRun_data();
    void hostGoesDuringTheRun();
    void createdCampaignMissingFromTheStore();

private:
    FakeClock &clock() { return m_desktop->clock; }
    // Usable only while the account lives. hostGoesDuringTheRun() resets it in one row and must
    // not call this afterwards.
    OrvaneStore &store() { return *m_account->store; }
    // Dereferences without a check, so it is valid only until the sheet is closed and deleted;
    // after that the tests look at m_sheet itself.
    NewCampaignSheet &sheet() { return *m_sheet; }
    PeoplePicker &picker() { return *m_sheet->picker(); }
    // Moves time, not pages: the sheet's own advance() is the one that goes to the next page.
    void advance(std::chrono::milliseconds by)
    {
        clock().advance(by);
        settle();
    }
    void openSheet();
    // Name and card, then on to the People page.
    void toPeople(const QString &name = QStringLiteral("Founders"),
                  const QString &card = QStringLiteral("pb-simple"));
    // The choice, made in the picker the way a user makes it.
    void choose(const QString &choice);
    // Through to the Launch page with that choice.
    void toLaunch(const QString &choice, const QString &name = QStringLiteral("Founders"));
    // Presses a last-page button and lets the run go to its end.
    void press(bool launch);
    QStringList operations() const;
    [[nodiscard]] QString cancelText() const { return m_sheet->cancelButton()->text(); }

    std::unique_ptr<FakeDesktop> m_desktop;
    std::shared_ptr<ScriptedSource> m_source;
    std::unique_ptr<Account> m_account;
    // The sheet deletes itself on closing. This pointer then turns null, which is how the tests
    // see that it has gone and how the helpers avoid touching it.
    QPointer<NewCampaignSheet> m_sheet;
    // Newest first: creating prepends, and updating or starting acts on the first entry whatever
    // id was sent. That is enough as long as a test makes one campaign.
    QList<Campaign> m_backend; // what the fake backend holds
    QList<Campaign> m_told; // what onCreated heard
    QStringList m_texts; // the working texts, in the order they showed
};

void NewCampaignTest::initTestCase()
{
    // Sends what goes through the standard paths to Qt's test locations, so a run leaves the
    // user's own settings and files alone.
    QStandardPaths::setTestModeEnabled(true);
    Motion::shared().setOverride(true);
    QApplication::setPalette(Theme::palette());
}

void NewCampaignTest::init()
{
    m_desktop = std::make_unique<FakeDesktop>();
    m_source = std::make_shared<ScriptedSource>();
    m_backend.clear();
    m_told.clear();
    m_texts.clear();
    m_source->answer("leads", QList<Lead>{lead(1), lead(2), lead(3)});
    // Computed at each call, not scripted once, so a reload of the list during or after a run sees
    // what the fake create, update and start have done by then.
    m_source->respond<QList<Campaign>>("campaigns", [this](const auto &) { return m_backend; });
    m_source->respond<Campaign>(
        "createCampaign",
        [this](const ScriptedSource::Call &call) {
            // Ids follow the number of campaigns held, so the first one made in a test is "c1".
            // The arguments are the name and the encoded steps.
            Campaign made = Samples::campaign(QStringLiteral("c%1").arg(m_backend.size() + 1),
                                              call.arguments[0]);
            made.steps = decodeSteps(call.arguments[1]);
            m_backend.prepend(made);
            return made;
        },
        kCallTime);
    m_source->respond<Campaign>(
        "updateCampaign",
        [this](const ScriptedSource::Call &call) {
            Campaign &held = m_backend.first();
            // A null name means "leave it as it is", which is what a retry sends when only the
            // steps were changed. The steps are replaced on each update.
            if (!call.arguments[1].isNull())
                held.name = call.arguments[1];
            held.steps = decodeSteps(call.arguments[2]);
            return held;
        },
        kCallTime);
    m_source->respond<Campaign>(
        "setRunning",
        [this](const ScriptedSource::Call &call) {
            Campaign &held = m_backend.first();
            // The flag arrives as text: "true" makes the campaign active and anything else makes
            // it paused.
            held.status = call.arguments[1] == u"true" ? QStringLiteral("active")
                                                       : QStringLiteral("paused");
            return held;
        },
        kCallTime);
    // All three ways to add people get the same reply, whatever was chosen. The number in "Adding
    // 2 people…" therefore has to come from the choice and not from this result.
    for (const char *operation : {"addLeads", "importPeople", "importFromLinkedin"})
        m_source->answer(operation, AddResult{3, 0}, kCallTime);
    m_account = std::make_unique<Account>(m_source);
    store().setStatus(Samples::linkedin());
    openSheet();
}

// The callback notes each campaign the host hears of. It captures the test object and not the
// sheet, so it still works when a run ends after its sheet has gone.
void NewCampaignTest::openSheet()
{
    m_sheet = new NewCampaignSheet(store(), [this](const Campaign &made) { m_told.append(made); });
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_sheet->creation(), &CampaignCreation::changed, this, [this] {
        // The run can outlive the sheet, so the pointer is tested before use. A text is noted only
        // when it differs from the last one, because a change signal may come without a new text.
        if (m_sheet && m_sheet->working()
            && (m_texts.isEmpty() || m_texts.last() != m_sheet->working()))
            m_texts.append(*m_sheet->working());
    });
    m_sheet->show();
    // Waits in real time for the page to appear. The calls made while opening are then dropped, so
    // that counts cover only what the test does.
    QTRY_VERIFY(m_sheet->pageView());
    m_source->clearCalls();
}

// The sheet works on the store by reference, so it goes before the account that owns the store.
// Deleting is harmless when the sheet has closed itself already, as the pointer is null by then.
void NewCampaignTest::cleanup()
{
    delete m_sheet.data();
    m_account.reset();
    m_source.reset();
    m_desktop.reset();
}

// Both the name and the card are needed before the Start page lets go. The two steps forward then
// lead from page 0 over Steps to People, page 2.
void NewCampaignTest::toPeople(const QString &name, const QString &card)
{
    sheet().setName(name);
    sheet().start()->pickCard(card);
    sheet().advance();
    sheet().advance();
    QCOMPARE(sheet().page(), int(NewCampaignSheet::peoplePage));
    settle();
}

// Reads a small language: the number follows a six-character prefix, so "leads 2" ticks l1 and l2
// and "links 3" pastes three addresses. "nobody" leaves the picker as it is.
void NewCampaignTest::choose(const QString &choice)
{
    if (choice == u"later") {
        picker().setSource(Source::later);
    } else if (choice.startsWith(u"leads ")) {
        // Leads can be ticked only once they have loaded. Ticking is a toggle, so making the same
        // leads choice twice would clear it again.
        QVERIFY(runUntil(clock(), [&] { return !picker().loadingLeads(); }));
        for (int i = 1; i <= choice.mid(6).toInt(); ++i)
            picker().toggleLead(lead(i).id);
    } else if (choice.startsWith(u"links ")) {
        picker().setSource(Source::paste);
        picker().setPasted(links(choice.mid(6).toInt()));
    } else if (choice == u"search") {
        picker().setSource(Source::search);
        picker().setUrl(searchAddress);
    } else if (choice != u"nobody") {
        QFAIL("unknown choice");
    }
}

void NewCampaignTest::toLaunch(const QString &choice, const QString &name)
{
    toPeople(name);
    choose(choice);
    sheet().advance();
    // With nobody chosen the sheet stays on People, so the page check below would fail.
    if (choice == u"nobody")
        return;
    QCOMPARE(sheet().page(), int(NewCampaignSheet::launchPage));
    // From here on the recorded calls belong to the run alone, which lets the tests compare the
    // whole list of operations.
    m_source->clearCalls();
}

void NewCampaignTest::press(bool launch)
{
    (launch ? sheet().launchButton() : sheet().draftButton())->click();
    // A run that goes through closes and deletes the sheet, so its absence ends the wait too and
    // has to be tested before the sheet is asked anything.
    QVERIFY(runUntil(clock(), [&] { return !m_sheet || !m_sheet->creation()->running(); }));
    settle();
}

// Leaves out the two reading calls. The store may reload its lists around a run, and the tests are
// about the order of the calls that change something.
QStringList NewCampaignTest::operations() const
{
    QStringList out;
    for (const auto &call : m_source->calls()) {
        if (call.operation != u"campaigns" && call.operation != u"leads")
            out.append(call.operation);
    }
    return out;
}

// Frame and navigation

void NewCampaignTest::pages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QStringList>("buttons"); // the footer's buttons on show, after Cancel
    QTest::addColumn<QString>("badges"); // v passed, c current, - ahead

    QTest::newRow("start") << 0 << "Pick a playbook to start from, or a blank campaign."
                           << QStringList{"Continue"} << "c---";
    QTest::newRow("steps") << 1 << "Edit the steps. Everything here can change later."
                           << QStringList{"Back", "Continue"} << "vc--";
    QTest::newRow("people") << 2 << "Choose who goes in." << QStringList{"Back", "Continue"}
                            << "vvc-";
    QTest::newRow("launch") << 3 << "Check it over, then launch or keep it as a draft."
                            << QStringList{"Back", "Save as draft", "Launch campaign"} << "vvvc";
}

void NewCampaignTest::pages()
{
    QFETCH(int, page);
    QFETCH(QString, subtitle);
    QFETCH(QStringList, buttons);
    QFETCH(QString, badges);
    toPeople();
    choose(QStringLiteral("later"));
    // The walk starts on People, page 2, with a choice made so that Launch can be reached. Page 0
    // takes two steps back, page 3 one forward, and page 2 none.
    while (sheet().page() > page)
        sheet().back();
    if (page == 3)
        sheet().advance();
    QCOMPARE(sheet().page(), page);
    QCOMPARE(sheet().subtitleLine()->text(), subtitle);
    QStringList shown;
    for (QPushButton *button : {sheet().backButton(), sheet().continueButton(),
                                sheet().draftButton(), sheet().launchButton()}) {
        // Asks whether the button is shown within the sheet, which does not depend on the sheet
        // itself being visible on screen.
        if (button->isVisibleTo(m_sheet))
            shown.append(button->text());
    }
    QCOMPARE(shown, buttons);
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    const StepIndicator *indicator = sheet().indicator();
    QCOMPARE(indicator->titles(), NewCampaignSheet::pages);
    for (int i = 0; i < badges.size(); ++i) {
        const auto expected = badges[i] == u'v' ? StepIndicator::Badge::passed
            : badges[i] == u'c'                 ? StepIndicator::Badge::current
                                                : StepIndicator::Badge::ahead;
        QCOMPARE(indicator->badge(i), expected);
        // Passed and current badges share the accent fill. On page 1, "vc--", indexes 0 and 1 have
        // it and 2 and 3 do not.
        QCOMPARE(indicator->badgeFill(i) == Brand::accent(), i <= page);
    }
}

void NewCampaignTest::startRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing yet") << "" << false << false;
    QTest::newRow("a name without a card") << "Founders" << false << false;
    QTest::newRow("a card without a name: the blank card suggests none") << "" << true << false;
    QTest::newRow("spaces and tabs only, with a card") << " \t  " << true << false;
    QTest::newRow("a name and a card") << "Founders" << true << true;
}

void NewCampaignTest::startRules()
{
    QFETCH(QString, name);
    QFETCH(bool, picked);
    QFETCH(bool, enabled);
    sheet().setName(name);
    if (picked)
        sheet().start()->pickCard(PlaybookCard::blankID);
    QCOMPARE(sheet().canContinue(), enabled);
    QCOMPARE(sheet().continueButton()->isEnabled(), enabled);
    // The call goes past the button, so the sheet must apply the same rule by itself and not rely
    // on the button being disabled.
    sheet().advance();
    QCOMPARE(sheet().page(), enabled ? 1 : 0);
}

void NewCampaignTest::stepsNeverStopContinue()
{
    // Problems only keep the launch back, never the way on.
    sheet().setName(QStringLiteral("Founders"));
    sheet().start()->pickCard(PlaybookCard::blankID);
    sheet().advance();
    // The two extremes: no steps at all, and a sequence that would block a launch.
    for (const QList<CampaignStep> &steps : {QList<CampaignStep>{}, blockingSteps()}) {
        sheet().setSteps(steps);
        QVERIFY(sheet().continueButton()->isEnabled());
    }
}

void NewCampaignTest::peopleRules_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no lead ticked") << "nobody" << false;
    QTest::newRow("two leads") << "leads 2" << true;
    QTest::newRow("add people later") << "later" << true;
    QTest::newRow("pasted links") << "links 3" << true;
    QTest::newRow("a LinkedIn search") << "search" << true;
}

void NewCampaignTest::peopleRules()
{
    QFETCH(QString, choice);
    QFETCH(bool, enabled);
    toPeople();
    choose(choice);
    QCOMPARE(sheet().continueButton()->isEnabled(), enabled);
    // An address of the wrong kind counts nobody.
    if (choice == u"search") {
        // The picker still holds the search source, so only the address changes. A LinkedIn page
        // that is not a people search must turn Continue off again.
        picker().setUrl(QStringLiteral("https://www.linkedin.com/feed/"));
        QVERIFY(!sheet().continueButton()->isEnabled());
    }
}

void NewCampaignTest::launchRules_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("blocking");
    QTest::addColumn<bool>("launchEnabled");
    QTest::addColumn<QString>("help");
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("peopleTile");

    const QString twoRequests = QStringLiteral("One connection request per campaign.");
    // The help text and the message rank causes differently. Without people the help asks for
    // people even when a step problem exists, while the message puts the problems before the draft
    // note.
    QTest::newRow("later: a draft only") << "later" << false << false << "Add people to launch"
                                         << int(ReviewPage::Message::draftNote) << "Later";
    QTest::newRow("later with a blocking problem: missing people come first in the help")
        << "later" << true << false << "Add people to launch" << int(ReviewPage::Message::problems)
        << "Later";
    QTest::newRow("people and a blocking problem")
        << "leads 2" << true << false << twoRequests << int(ReviewPage::Message::problems) << "2";
    QTest::newRow("people, nothing blocking")
        << "leads 3" << false << true << "Start sending" << int(ReviewPage::Message::ready) << "3";
}

void NewCampaignTest::launchRules()
{
    QFETCH(QString, choice);
    QFETCH(bool, blocking);
    QFETCH(bool, launchEnabled);
    QFETCH(QString, help);
    QFETCH(int, message);
    QFETCH(QString, peopleTile);
    toPeople();
    // Must come after toPeople(), since picking the card there sets the steps and would overwrite
    // these.
    if (blocking)
        sheet().setSteps(blockingSteps());
    choose(choice);
    sheet().advance();
    QVERIFY(sheet().draftButton()->isEnabled());
    QCOMPARE(sheet().launchButton()->isEnabled(), launchEnabled);
    QCOMPARE(sheet().launchHelp(), help);
    QVERIFY(sheet().launchButton()->toolTip().contains(help));
    QCOMPARE(int(sheet().review()->shown()), message);
    QCOMPARE(sheet()
                 .review()
                 ->findChild<QWidget *>(QStringLiteral("review.People"))
                 ->findChild<TextView *>(QStringLiteral("tile.value"))
                 ->text(),
             peopleTile);
    // Return launches only what the button would.
    QTest::keyClick(m_sheet, Qt::Key_Return);
    // The call is recorded when it is sent, so the count is right at once although the answer is
    // still 100ms away. A disabled launch must send nothing.
    QCOMPARE(m_source->count("createCampaign"), launchEnabled ? 1 : 0);
}

void NewCampaignTest::reviewShowsTheNameAsTyped()
{
    // The tile shows what was typed; the campaign is made under the trimmed name.
    const QString typed = QStringLiteral("  Founders in Lisbon who commented on the pricing post "
                                         "and liked two of the launch threads last spring  ");
    toLaunch(QStringLiteral("later"), typed);
    auto *value = sheet()
                      .review()
                      ->findChild<QWidget *>(QStringLiteral("review.Campaign"))
                      ->findChild<TextView *>(QStringLiteral("tile.value"));
    settle();
    QCOMPARE(value->text(), typed);
    // The name is too long for one line of the tile, so it has to wrap onto a second one. Settling
    // first lets the layout reach its final width.
    QCOMPARE(value->lineCount(), 2);
    press(false);
    QCOMPARE(m_source->callsOf("createCampaign").first().arguments[0], typed.trimmed());
}

void NewCampaignTest::stateSurvivesPages()
{
    toPeople(QStringLiteral("Founders"), QStringLiteral("pb-commenters"));
    choose(QStringLiteral("leads 2"));
    // The picker is one object for the sheet's whole life, so the same pointer is expected on
    // return. The step editor is made anew for each visit, and its steps come back from the sheet.
    PeoplePicker *picker = sheet().picker();
    const QList<CampaignStep> steps = sheet().steps();
    sheet().back();
    QPointer<StepBuilder> first = sheet().editor();
    QCOMPARE(first->steps(), steps);
    sheet().back();
    QCOMPARE(sheet().start()->nameField()->text(), QStringLiteral("Founders"));
    QVERIFY(sheet().start()->card(QStringLiteral("pb-commenters"))->isOn());
    sheet().advance();
    // Each visit gets an editor of its own, with nothing selected yet.
    settle();
    // Delivers pending deleteLater() requests now, so the check does not depend on when an event
    // loop would get round to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QCOMPARE(sheet().editor()->steps(), steps);
    sheet().advance();
    QCOMPARE(sheet().picker(), picker);
    QCOMPARE(picker->picked().size(), 2);
    QCOMPARE(sheet().people(), PeopleChoice::leads({QStringLiteral("l1"), QStringLiteral("l2")}));
}

// Walks the whole sheet from the keyboard. Return acts as Continue and obeys the same rules, from
// the name field as well as from the sheet, and Escape closes without creating anything.
void NewCampaignTest::keys()
{
    QLineEdit *field = sheet().start()->nameField();
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(sheet().page(), 0); // Continue is disabled
    QTest::keyClicks(field, QStringLiteral("Founders"));
    QCOMPARE(sheet().name(), QStringLiteral("Founders"));
    sheet().start()->pickCard(PlaybookCard::blankID);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(sheet().page(), 1);
    // A held Return walks nowhere.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(m_sheet, &held);
    QCOMPARE(sheet().page(), 1);
    QTest::keyClick(m_sheet, Qt::Key_Return);
    QCOMPARE(sheet().page(), 2);
    QTest::keyClick(m_sheet, Qt::Key_Return);
    QCOMPARE(sheet().page(), 2); // nobody chosen yet
    QTest::keyClick(m_sheet, Qt::Key_Escape);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_sheet);
    QVERIFY(m_told.isEmpty());
    QCOMPARE(m_source->count("createCampaign"), 0);
}

// Start page

void NewCampaignTest::pickNames_data()
{
    // Steps: "type:TEXT" or a card id. The name after the last step.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("name");
    QTest::newRow("an empty name takes the playbook's")
        << QStringList{"pb-hiring"} << "Teams that are hiring";
    QTest::newRow("a second playbook replaces it")
        << QStringList{"pb-hiring", "pb-event"} << "Event follow-up";
    QTest::newRow("a typed name survives later picks")
        << QStringList{"pb-hiring", "type:Q3 founders", "pb-event"} << "Q3 founders";
    // This name is typed, not picked, yet after trimming it equals a playbook's own name and so
    // gives way to the next pick. A name matching no playbook, as in the row above, is kept.
    QTest::newRow("a playbook's name in spaces counts as the playbook's")
        << QStringList{"type:  Event follow-up  ", "pb-hiring"} << "Teams that are hiring";
    QTest::newRow("spaces only give way")
        << QStringList{"type:   ", "pb-hiring"} << "Teams that are hiring";
    QTest::newRow("the blank card keeps the playbook's name")
        << QStringList{"pb-hiring", "blank"} << "Teams that are hiring";
    // The field keeps the spaces. Trimming happens only when the campaign is created, as run()
    // checks.
    QTest::newRow("a typed name is kept as typed")
        << QStringList{"type: Mine ", "pb-hiring"} << " Mine ";
}

void NewCampaignTest::pickNames()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, name);
    QLineEdit *field = sheet().start()->nameField();
    for (const QString &step : steps) {
        // Typing goes through key events, as a user's would, after the field is emptied. "type:"
        // is five characters long, so mid(5) leaves just the text.
        if (step.startsWith(u"type:")) {
            field->clear();
            QTest::keyClicks(field, step.mid(5));
        } else {
            sheet().start()->card(step)->click();
        }
    }
    QCOMPARE(sheet().name(), name);
    QCOMPARE(field->text(), name);
    // The last step has to be a card in each row, because exactly that card is expected to be on
    // and all others off.
    const QString last = steps.last();
    for (PlaybookCard *card : sheet().start()->cards())
        QCOMPARE(card->isOn(), card->cardID() == last);
}

// A pick must copy the playbook under new ids. Shared ids would tie an edited campaign to the
// library or to an earlier pick.
void NewCampaignTest::picksGiveFreshSteps()
{
    StartPage *start = sheet().start();
    start->pickCard(QStringLiteral("pb-commenters"));
    const QList<CampaignStep> first = sheet().steps();
    QCOMPARE(first.size(), playbookSteps(QStringLiteral("pb-commenters")).size());
    sheet().advance();
    QList<CampaignStep> edited = first;
    edited.removeLast();
    // Emitting the editor's signal stands for an edit made in it; the sheet takes over the new
    // list, which is then thrown away by the second pick.
    Q_EMIT sheet().editor()->stepsChanged(edited);
    QCOMPARE(sheet().steps(), edited);
    sheet().back();
    start->pickCard(QStringLiteral("pb-commenters"));
    const QList<CampaignStep> second = sheet().steps();
    // The edit is gone, and no id is shared with the first pick or the library.
    QCOMPARE(second.size(), first.size());
    const QStringList library = idsOf(playbookSteps(QStringLiteral("pb-commenters")));
    for (const QString &id : idsOf(second)) {
        QVERIFY(!idsOf(first).contains(id));
        QVERIFY(!library.contains(id));
    }
    // Finds the step that carries a branch for people who did not accept. Its position is used to
    // read the same step in the library, which works because the two lists were found to be
    // equally long.
    const auto branch = std::find_if(second.cbegin(), second.cend(), [](const CampaignStep &s) {
        return s.unaccepted && !s.unaccepted->isEmpty();
    });
    QVERIFY(branch != second.cend());
    const auto libraryBranch
        = playbookSteps(QStringLiteral("pb-commenters"))[branch - second.cbegin()];
    QVERIFY(!idsOf(*libraryBranch.unaccepted).contains(branch->unaccepted->first().id));

    start->pickCard(PlaybookCard::blankID);
    QCOMPARE(sheet().steps().size(), 1);
    const CampaignStep blank = sheet().steps().first();
    QCOMPARE(blank.type, StepType::invite);
    QCOMPARE(blank.waitDays, 0);
    // The note is present but empty, not absent. The encoded text has to show that difference as
    // an empty "note" entry.
    QCOMPARE(blank.note, std::optional<QString>(QString()));
    QVERIFY(!blank.body && !blank.unaccepted);
    QCOMPARE(blank.id.size(), 12);
    QVERIFY(QString::fromUtf8(Wire::encode(sheet().steps())).contains(u"\"note\":\"\""));
}

// The run

void NewCampaignTest::run_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("launch");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("status");

    const QString saving = CampaignCreation::savingText;
    // The rows give the calls and the working texts in order. A step with nothing to do leaves no
    // trace in either: adding people later means no add call, and a draft means no start.
    QTest::newRow("draft, people later: one call")
        << "later" << false << QStringList{"createCampaign"} << QStringList{saving} << "draft";
    QTest::newRow("draft with leads: added, not started")
        << "leads 2" << false << QStringList{"createCampaign", "addLeads"}
        << QStringList{saving, "Adding 2 people…"} << "draft";
    QTest::newRow("launch with three pasted links")
        << "links 3" << true << QStringList{"createCampaign", "importPeople", "setRunning"}
        << QStringList{saving, "Adding 3 people…", "Launching…"} << "active";
    QTest::newRow("one lead: no singular")
        << "leads 1" << true << QStringList{"createCampaign", "addLeads", "setRunning"}
        << QStringList{saving, "Adding 1 people…", "Launching…"} << "active";
    // The number of people is not known before LinkedIn answers, so the text names no count.
    QTest::newRow("a LinkedIn search, whatever its limit")
        << "search" << true << QStringList{"createCampaign", "importFromLinkedin", "setRunning"}
        << QStringList{saving, "Fetching people from LinkedIn…", "Launching…"} << "active";
}

void NewCampaignTest::run()
{
    QFETCH(QString, choice);
    QFETCH(bool, launch);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, texts);
    QFETCH(QString, status);
    // The name is given with spaces and a tab around it, so the check on the create call proves
    // that both are trimmed.
    toLaunch(choice, QStringLiteral("  Founders\t"));
    // The spy and the copy of the steps are taken before the press, because a run that goes
    // through closes the sheet and neither could be had from it afterwards.
    QSignalSpy closed(m_sheet.data(), &QDialog::finished);
    const QList<CampaignStep> steps = sheet().steps();
    press(launch);
    QCOMPARE(operations(), calls);
    QCOMPARE(m_texts, texts);
    const auto created = m_source->callsOf("createCampaign").first();
    QCOMPARE(created.arguments[0], QStringLiteral("Founders"));
    QCOMPARE(decodeSteps(created.arguments[1]), steps);
    // Told once, with the store's copy, then closed.
    QCOMPARE(m_told.size(), 1);
    QCOMPARE(m_told.first().status, status);
    // The told campaign is compared with the store's as a whole, so the host must hear of it after
    // the last change has reached the store.
    QCOMPARE(m_told.first(), *store().campaign(m_told.first().id));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.first().first().toInt(), int(QDialog::Accepted));
    if (choice == u"search") {
        const auto source = Wire::decode<LinkedinImport>(
            m_source->callsOf("importFromLinkedin").first().arguments[1].toUtf8());
        QCOMPARE(source.url, searchAddress);
    }
}

// A failure before the draft exists leaves the plain message and "Cancel". After that the message
// gets the draft prefix and the button says "Close". The last column shows that a retry takes up
// the run at the step that failed.
void NewCampaignTest::failures_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QStringList>("retried"); // the calls of a retry with "Launch campaign"

    const QString text = down.message;
    const QString draft = CampaignCreation::draftPrefix + text;
    QTest::newRow("creating") << "createCampaign" << text << "Cancel"
                              << QStringList{"createCampaign", "addLeads", "setRunning"};
    QTest::newRow("adding people")
        << "addLeads" << draft << "Close" << QStringList{"addLeads", "setRunning"};
    QTest::newRow("starting: the people are in already")
        << "setRunning" << draft << "Close" << QStringList{"setRunning"};
}

void NewCampaignTest::failures()
{
    QFETCH(QString, failing);
    QFETCH(QString, error);
    QFETCH(QString, cancel);
    QFETCH(QStringList, retried);
    toLaunch(QStringLiteral("leads 2"));
    // Only the next call fails, so the second press meets a working backend.
    m_source->failOnce(failing, down, kCallTime);
    press(true);
    QVERIFY(m_sheet);
    QCOMPARE(sheet().page(), int(NewCampaignSheet::launchPage));
    QCOMPARE(sheet().error(), std::optional(error));
    QVERIFY(sheet().errorLine()->isVisibleTo(m_sheet));
    QVERIFY(!sheet().working());
    QCOMPARE(cancelText(), cancel);
    QVERIFY(m_told.isEmpty());
    // A picture is kept only when the environment asks for one, so an ordinary run skips the
    // real-time wait.
    if (failing == u"addLeads" && qEnvironmentVariableIsSet("VELTO_SCREENSHOTS")) {
        QTest::qWait(700); // the badges move on springs, in real time
        keep(sheet().grab().toImage(), QStringLiteral("newcampaign-failure"));
    }
    QVERIFY(sheet().launchButton()->isEnabled());
    // What exists stays: a draft made before the failure is in the store.
    QCOMPARE(store().campaigns().size(), failing == u"createCampaign" ? 0 : 1);

    m_source->clearCalls();
    press(true);
    QCOMPARE(operations(), retried);
    // One campaign in the backend after two presses: the retry went on with the draft and did not
    // create another.
    QCOMPARE(m_backend.size(), 1);
    QCOMPARE(m_told.size(), 1);
    QCOMPARE(m_told.first().status, QStringLiteral("active"));
}

void NewCampaignTest::retrySavesChangedSteps_data()
{
    QTest::addColumn<bool>("editSteps");
    QTest::addColumn<QString>("rename"); // empty: the name stays
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<QStringList>("retried");
    QTest::newRow("steps edited since the draft was made")
        << true << "" << false << QStringList{"updateCampaign", "setRunning"};
    QTest::newRow("renamed since")
        << false << "Founders, second wave" << false << QStringList{"updateCampaign", "setRunning"};
    QTest::newRow("nothing changed: nothing saved again")
        << false << "" << false << QStringList{"setRunning"};
    QTest::newRow("the save fails: nothing starts")
        << true << "" << true << QStringList{"updateCampaign"};
}

void NewCampaignTest::retrySavesChangedSteps()
{
    // The campaign must never start with steps other than those the review page shows.
    QFETCH(bool, editSteps);
    QFETCH(QString, rename);
    QFETCH(bool, saveFails);
    QFETCH(QStringList, retried);
    toLaunch(QStringLiteral("leads 2"));
    m_source->failOnce("setRunning", down, kCallTime);
    press(true);
    // The start failed after the draft was made, which is the condition for a retry to update
    // instead of create.
    QVERIFY(sheet().saved());

    // The way through the pages is 3, 2, 1, with a detour to 0 and back for a new name, then 2 and
    // 3 again. The edit needs the Steps page, since the editor exists only for a visit.
    sheet().back();
    sheet().back();
    QList<CampaignStep> edited = sheet().steps();
    if (editSteps) {
        edited.last().body = QStringLiteral("A better follow-up, {first_name}.");
        Q_EMIT sheet().editor()->stepsChanged(edited);
    }
    if (!rename.isEmpty()) {
        sheet().back();
        sheet().setName(rename);
        sheet().advance();
    }
    sheet().advance();
    sheet().advance();
    // Set only now, so that it meets the update made by the second press. A failed save must end
    // the run there: no start call, and the campaign stays a draft.
    if (saveFails)
        m_source->failOnce("updateCampaign", down, kCallTime);
    m_source->clearCalls();
    press(true);
    QCOMPARE(operations(), retried);
    if (saveFails) {
        QCOMPARE(sheet().error(), std::optional(CampaignCreation::draftPrefix + down.message));
        QCOMPARE(m_backend.first().status, QStringLiteral("draft"));
        return;
    }
    if (retried.first() == u"updateCampaign") {
        const auto call = m_source->callsOf("updateCampaign").first();
        QCOMPARE(call.arguments[0], m_backend.first().id);
        // An unchanged name is sent as a null string, which the fake backend reads as "keep the
        // name".
        QCOMPARE(call.arguments[1], rename.isEmpty() ? QString() : rename);
        QCOMPARE(decodeSteps(call.arguments[2]), edited);
    }
    // Without an edit the list equals the one first saved, so the same check holds for each row
    // that gets this far.
    QCOMPARE(m_backend.first().steps, std::optional(edited));
    QCOMPARE(m_told.first().steps, std::optional(edited));
    QCOMPARE(m_told.first().status, QStringLiteral("active"));
}

void NewCampaignTest::retryAddsAChoiceOnce()
{
    // The start failed after the people went in: a retry must not send them again, but a
    // choice changed meanwhile is what goes in.
    toLaunch(QStringLiteral("leads 2"));
    m_source->failOnce("setRunning", down, kCallTime);
    press(true);
    m_source->failOnce("setRunning", down, kCallTime);
    press(true);
    // Two presses have failed at the start by now, but the people went in during the first one and
    // the choice is unchanged, so there is still a single add.
    QCOMPARE(m_source->count("addLeads"), 1);
    sheet().back();
    picker().toggleLead(lead(3).id);
    sheet().advance();
    press(true);
    QCOMPARE(m_source->count("addLeads"), 2);
    // The whole new choice is sent, not just the added person. The ids are sorted first because
    // the choice promises no order here.
    QStringList ids
        = Wire::decode<QStringList>(m_source->callsOf("addLeads").last().arguments[1].toUtf8());
    ids.sort();
    QCOMPARE(ids, (QStringList{"l1", "l2", "l3"}));
    QCOMPARE(m_told.size(), 1);
}

void NewCampaignTest::oneCampaignPerPress_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a double click on Launch campaign") << "double click";
    QTest::newRow("Return pressed twice") << "return twice";
    QTest::newRow("a click while the first run is under way") << "click again";
}

void NewCampaignTest::oneCampaignPerPress()
{
    QFETCH(QString, how);
    toLaunch(QStringLiteral("leads 2"));
    QPushButton *launch = sheet().launchButton();
    if (how == u"double click") {
        QTest::mouseClick(launch, Qt::LeftButton);
        // No time passes between the two clicks, so the second reaches the button while the first
        // run has not had a single answer.
        QTest::mouseDClick(launch, Qt::LeftButton);
    } else if (how == u"return twice") {
        QTest::keyClick(m_sheet, Qt::Key_Return);
        QTest::keyClick(m_sheet, Qt::Key_Return);
    } else {
        launch->click();
        // Half a call time in, the create call is still open. The run is then asked for twice
        // more, through the sheet and directly on the creation object, so each has to refuse while
        // a run is under way.
        advance(kCallTime / 2);
        sheet().create(true);
        sheet().creation()->create(sheet().name(), sheet().steps(), sheet().people(), true);
    }
    QVERIFY(runUntil(clock(), [&] { return !m_told.isEmpty(); }));
    // The extra second gives a second run time to show itself, had one been started; without it
    // the counts below could pass too early.
    advance(1s);
    QCOMPARE(m_source->count("createCampaign"), 1);
    QCOMPARE(m_source->count("addLeads"), 1);
    QCOMPARE(m_source->count("setRunning"), 1);
    QCOMPARE(m_told.size(), 1);
}

void NewCampaignTest::closingDuringEachPhase_data()
{
    QTest::addColumn<bool>("launch");
    // The first three rows close the sheet in each phase of a good run, the next three add a
    // failure in the same or a later phase, and the last is a draft. An empty status means that no
    // campaign exists at the end.
    QTest::addColumn<QString>("phase"); // the working text when the sheet is closed
    QTest::addColumn<QString>("failing"); // empty: the run succeeds
    QTest::addColumn<QString>("storeError");
    QTest::addColumn<QString>("status");

    const QString saving = CampaignCreation::savingText;
    const QString adding = QStringLiteral("Adding 2 people…");
    const QString launching = CampaignCreation::launchingText;
    const QString draft = CampaignCreation::draftPrefix + down.message;
    QTest::newRow("creating, then it goes through") << true << saving << ""
                                                    << ""
                                                    << "active";
    QTest::newRow("adding, then it goes through") << true << adding << ""
                                                  << ""
                                                  << "active";
    QTest::newRow("launching, then it goes through") << true << launching << ""
                                                     << ""
                                                     << "active";
    QTest::newRow("creating, then creating fails")
        << true << saving << "createCampaign" << down.message << "";
    QTest::newRow("creating, then adding fails")
        << true << saving << "addLeads" << draft << "draft";
    QTest::newRow("adding, then starting fails")
        << true << adding << "setRunning" << draft << "draft";
    QTest::newRow("a draft closed while adding stays a draft") << false << adding << ""
                                                               << ""
                                                               << "draft";
}

void NewCampaignTest::closingDuringEachPhase()
{
    // Closing lets the run end in the store; it neither starts what nobody asked for nor
    // hides a failure.
    QFETCH(bool, launch);
    QFETCH(QString, phase);
    QFETCH(QString, failing);
    QFETCH(QString, storeError);
    QFETCH(QString, status);
    toLaunch(QStringLiteral("leads 2"));
    if (!failing.isEmpty())
        m_source->failOnce(failing, down, kCallTime);
    (launch ? sheet().launchButton() : sheet().draftButton())->click();
    // Moves the clock until the wanted text shows, so the sheet is closed in the middle of exactly
    // that phase.
    QVERIFY(runUntil(clock(), [&] { return sheet().working() == phase; }));
    // "Cancel" until the draft exists, "Close" once it does.
    QCOMPARE(cancelText(),
             phase == CampaignCreation::savingText ? QStringLiteral("Cancel")
                                                   : QStringLiteral("Close"));
    QVERIFY(sheet().cancelButton()->isEnabled());
    QVERIFY(!sheet().backButton()->isEnabled());
    QVERIFY(!sheet().draftButton()->isEnabled());
    QVERIFY(!sheet().launchButton()->isEnabled());
    sheet().cancelButton()->click();
    settle();
    // Completes the deletion of the closed sheet while calls are still open. From here on the run
    // has only the store to live in.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_sheet);
    QVERIFY(m_told.isEmpty());

    // Waits for open answers, then a second more, so that anything sent late is counted as well.
    QVERIFY(runUntil(clock(), [&] { return m_source->pending() == 0; }));
    advance(1s);
    QCOMPARE(store().campaignError().value_or(QString()), storeError);
    // A start that fails was still asked for, so it counts as one call. Only a draft, or a failure
    // to create or add, keeps the count at 0.
    QCOMPARE(m_source->count("setRunning"),
             launch && failing != u"createCampaign" && failing != u"addLeads" ? 1 : 0);
    if (status.isEmpty()) {
        QVERIFY(store().campaigns().isEmpty());
        QVERIFY(m_told.isEmpty());
        return;
    }
    QCOMPARE(store().campaigns().size(), 1);
    QCOMPARE(store().campaigns().first().status, status);
    // A host is told of a run that went through; a failure stays in the list's error line.
    QCOMPARE(m_told.size(), failing.isEmpty() ? 1 : 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The run's object lives under the store once the sheet is gone, and it has to remove itself
    // at the end or each closed sheet would leave one behind.
    QVERIFY(!store().findChild<CampaignCreation *>());
}

void NewCampaignTest::hostGoesDuringTheRun_data()
{
    QTest::addColumn<bool>("storeToo");
    QTest::newRow("the sheet is deleted with its host") << false;
    QTest::newRow("the session ends: the store goes as well") << true;
}

void NewCampaignTest::hostGoesDuringTheRun()
{
    QFETCH(bool, storeToo);
    toLaunch(QStringLiteral("leads 2"));
    sheet().launchButton()->click();
    // The people have been sent but not answered at this point, so the host goes with the start
    // still to come.
    QVERIFY(runUntil(clock(), [&] { return m_source->count("addLeads") == 1; }));
    // Deletes the sheet outright, without closing it, as a parent widget would. The run must carry
    // on just as it does after a close.
    delete m_sheet.data();
    if (storeToo)
        m_account.reset();
    // The test holds the source itself, so the open answers still arrive after the account has
    // gone and must find nothing to act on.
    QVERIFY(runUntil(clock(), [&] { return m_source->pending() == 0; }));
    advance(1s);
    // Without a store there is nothing to start the campaign in.
    QCOMPARE(m_source->count("setRunning"), storeToo ? 0 : 1);
    if (!storeToo) {
        QCOMPARE(store().campaigns().first().status, QStringLiteral("active"));
        QCOMPARE(m_told.size(), 1);
    }
}

void NewCampaignTest::createdCampaignMissingFromTheStore()
{
    // The list reloaded after the add no longer holds the draft: the host still hears of it,
    // as the backend gave it.
    m_source->answer("campaigns", QList<Campaign>{});
    toLaunch(QStringLiteral("leads 2"));
    press(false);
    QCOMPARE(m_told.size(), 1);
    QCOMPARE(m_told.first().id, m_backend.first().id);
    QCOMPARE(m_told.first().name, QStringLiteral("Founders"));
}

QTEST_MAIN(NewCampaignTest)
#include "tst_newcampaign.moc"
