// The add-people sheet: the add button's title and state, the add with its result and its
// failure, closing, keys, and `done` for an add that outlives the sheet.
#include "AddPeopleSheet.h"
#include "Notice.h"

#include "BlueButton.h"
#include "GhostButton.h"
#include "PickerBench.h"
#include "Spinner.h"
#include "Text.h"
#include "TextView.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace People;
using Source = PeoplePicker::Source;

namespace {

const QString searchAddress = u"https://www.linkedin.com/search/results/people/?keywords=cfo"_qs;

// Opens the sheet over twelve leads, l0 to l11, and waits in the constructor until they have
// loaded, so a test can pick at once. addDelay is fake time, which keeps an add running until the
// test advances the clock.
struct SheetBench
{
    explicit SheetBench(std::chrono::milliseconds addDelay = 300ms)
        : source(std::make_shared<ScriptedSource>())
    {
        QList<Lead> leads;
        for (int i = 0; i < 12; ++i)
            leads.append(lead(u"l%1"_qs.arg(i), u"Lead %1"_qs.arg(i)));
        source->answer(u"leads"_qs, leads);
        // The three kinds of add answer differently, so the footer shows which call was made: 12
        // added and 3 skipped for leads, 250 added for LinkedIn, 1 added for an import.
        source->answer(u"addLeads"_qs, AddResult{12, 3}, addDelay);
        source->answer(u"importFromLinkedin"_qs, AddResult{250, 0}, addDelay);
        source->answer(u"importPeople"_qs, AddResult{1, 0}, addDelay);
        account = std::make_unique<Account>(source);
        account->store->setStatus(Samples::linkedin());
        // The callback counts in the bench, not in the sheet, because it can run after the sheet
        // is deleted. The bench therefore has to outlive a running add.
        sheet = new AddPeopleSheet(*account->store, Samples::campaign(u"c1"_qs, u"Founders"_qs),
                                   [this] { ++doneCalls; });
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        // The sheet deletes itself on closing. The guard then turns null while the plain sheet
        // pointer dangles, so a test that closes the sheet checks the guard.
        guard = sheet;
        sheet->show();
        settle();
        runUntil(desktop.clock, [this] { return !sheet->picker()->loadingLeads(); });
    }
    // Deleting null does nothing, so a sheet that already deleted itself is not deleted twice.
    // This body runs before the members go, while the store still exists.
    ~SheetBench() { delete guard.data(); }

    void pickLeads(int count)
    {
        // Picks l0 up to count - 1. A second call on the same bench would toggle the same ids
        // again.
        for (int i = 0; i < count; ++i)
            sheet->picker()->toggleLead(u"l%1"_qs.arg(i));
    }
    [[nodiscard]] QString footerError() const
    {
        // A hidden line counts as no error even if it still holds old text. isVisibleTo leaves the
        // sheet's own visibility out of the answer.
        auto *line = sheet->findChild<Notice *>(u"sheet.error"_qs);
        return line->isVisibleTo(sheet) ? line->text() : QString();
    }
    [[nodiscard]] QString footerResult() const
    {
        // Visibility is judged on the widget around the text, so the text's own hidden flag plays
        // no part.
        auto *text = sheet->findChild<TextView *>(u"sheet.result"_qs);
        return text->parentWidget()->isVisibleTo(sheet) ? text->text() : QString();
    }

    FakeDesktop desktop;
    std::shared_ptr<ScriptedSource> source;
    std::unique_ptr<Account> account;
    AddPeopleSheet *sheet = nullptr;
    QPointer<AddPeopleSheet> guard;
    int doneCalls = 0;
};

} // namespace

class TestAddPeopleSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void opening();
    void buttonTitle_data();
    void buttonTitle();
    void results_data();
    void results();
    void failureKeepsTheSheet();
    void linkedinAddSaysSo();
    void keys();
    void cancelDuringTheAdd_data();
    void cancelDuringTheAdd();
};

void TestAddPeopleSheet::initTestCase()
{
    // Sends standard paths to test locations, so the tests keep away from the user's own settings
    // and data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setPalette(Theme::palette());
}

void TestAddPeopleSheet::opening()
{
    SheetBench bench;
    QCOMPARE(bench.sheet->size(), AddPeopleSheet::sheetSize);
    QCOMPARE(bench.sheet->findChild<TextView *>(u"sheet.title"_qs)->text(), u"Add people"_qs);
    QCOMPARE(bench.sheet->findChild<TextView *>(u"sheet.subtitle"_qs)->text(),
             u"To "_qs + Text::isolate(u"Founders"_qs));
    QCOMPARE(bench.sheet->choice(), PeopleChoice::leads({}));
    QCOMPARE(bench.sheet->addButton()->title(), u"Add people"_qs);
    QVERIFY(!bench.sheet->addButton()->isEnabled());
    QVERIFY(!bench.sheet->picker()->allowLater());
    QVERIFY(bench.footerError().isEmpty());
    QVERIFY(bench.footerResult().isEmpty());
}

void TestAddPeopleSheet::buttonTitle_data()
{
    QTest::addColumn<int>("leads");
    QTest::addColumn<qint64>("limit"); // 0: no LinkedIn source
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("one lead: the plural all the same")
        << 1 << qint64(0) << u"Add 1 people"_qs << true;
    QTest::newRow("twelve leads") << 12 << qint64(0) << u"Add 12 people"_qs << true;
    QTest::newRow("a LinkedIn source counts its limit")
        << 0 << qint64(250) << u"Add 250 people"_qs << true;
}

void TestAddPeopleSheet::buttonTitle()
{
    QFETCH(int, leads);
    QFETCH(qint64, limit);
    QFETCH(QString, title);
    QFETCH(bool, enabled);
    SheetBench bench;
    bench.pickLeads(leads);
    // A limit of 0 leaves the picker on its leads. The LinkedIn row picks no leads, so the 250 in
    // its title can only come from the limit.
    if (limit) {
        bench.sheet->picker()->setSource(Source::search);
        bench.sheet->picker()->setUrl(searchAddress);
        bench.sheet->picker()->setLimit(limit);
    }
    QCOMPARE(bench.sheet->addButton()->title(), title);
    QCOMPARE(bench.sheet->addButton()->isEnabled(), enabled);
}

void TestAddPeopleSheet::results_data()
{
    QTest::addColumn<AddResult>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("none skipped") << AddResult{12, 0} << u"12 added"_qs;
    QTest::newRow("some skipped") << AddResult{12, 3} << u"12 added, 3 skipped"_qs;
}

void TestAddPeopleSheet::results()
{
    QFETCH(AddResult, result);
    QFETCH(QString, text);
    SheetBench bench;
    // Replaces the bench's own answer with the row's. The 300 ms keep the add running while the
    // checks after the click look at the working state.
    bench.source->answer(u"addLeads"_qs, result, 300ms);
    bench.pickLeads(12);
    QSignalSpy finished(bench.sheet, &QDialog::finished);
    QTest::mouseClick(bench.sheet->addButton(), Qt::LeftButton);
    QVERIFY(bench.sheet->working());
    QVERIFY(!bench.sheet->addButton()->isEnabled());
    QVERIFY(bench.sheet->findChild<Spinner *>()->isVisibleTo(bench.sheet));
    QVERIFY(!bench.sheet->findChild<TextView *>(u"sheet.fetching"_qs)->isVisibleTo(bench.sheet));

    // The callback comes when the add succeeds, while the sheet is still open to show the result.
    QVERIFY(runUntil(bench.desktop.clock, [&] { return bench.doneCalls > 0; }));
    QCOMPARE(bench.footerResult(), text);
    QVERIFY(!bench.sheet->addButton()->isEnabled()); // still, while the result shows
    QCOMPARE(bench.source->callsOf(u"addLeads"_qs).size(), 1);
    QCOMPARE(bench.source->callsOf(u"addLeads"_qs).first().arguments.first(), u"c1"_qs);
    QVERIFY(bench.source->count(u"campaigns"_qs) >= 1); // the store reloads its list
    // The result stays 0.9 s, then the sheet closes.
    bench.desktop.clock.advance(800ms);
    settle();
    QCOMPARE(finished.size(), 0);
    // 800 ms falls short of the 0.9 s and the further 200 ms pass it, so the delay is bracketed
    // instead of hit exactly.
    bench.desktop.clock.advance(200ms);
    settle();
    QCOMPARE(finished.size(), 1);
    // Closing does not call the host a second time.
    QCOMPARE(bench.doneCalls, 1);
}

void TestAddPeopleSheet::failureKeepsTheSheet()
{
    SheetBench bench;
    // Only the next call fails. The second click below gets the bench's usual answer.
    bench.source->failOnce(u"addLeads"_qs, APIError(409, {}, u"That campaign is finished."_qs));
    bench.pickLeads(2);
    QTest::mouseClick(bench.sheet->addButton(), Qt::LeftButton);
    QVERIFY(runUntil(bench.desktop.clock, [&] { return !bench.sheet->working(); }));
    QCOMPARE(bench.footerError(), u"That campaign is finished."_qs);
    QVERIFY(bench.sheet->isVisible());
    QVERIFY(bench.sheet->addButton()->isEnabled());
    // The picks survive the failure, so the user can try again without choosing anew.
    QCOMPARE(bench.sheet->choice(), PeopleChoice::leads({u"l0"_qs, u"l1"_qs}));
    QCOMPARE(bench.doneCalls, 0);

    // The next add clears the message as it starts.
    QTest::mouseClick(bench.sheet->addButton(), Qt::LeftButton);
    // Checked before the clock moves, so it is the start of the add that clears the message, not
    // its success.
    QVERIFY(bench.footerError().isEmpty());
    QVERIFY(runUntil(bench.desktop.clock, [&] { return bench.doneCalls == 1; }));
    // The counts are the scripted ones and do not follow from the two leads picked.
    QCOMPARE(bench.footerResult(), u"12 added, 3 skipped"_qs);
}

void TestAddPeopleSheet::linkedinAddSaysSo()
{
    SheetBench bench;
    bench.sheet->picker()->setSource(Source::search);
    bench.sheet->picker()->setUrl(searchAddress);
    QTest::mouseClick(bench.sheet->addButton(), Qt::LeftButton);
    QVERIFY(bench.sheet->findChild<TextView *>(u"sheet.fetching"_qs)->isVisibleTo(bench.sheet));
    QCOMPARE(bench.sheet->findChild<TextView *>(u"sheet.fetching"_qs)->text(),
             u"Fetching from LinkedIn…"_qs);
    QVERIFY(runUntil(bench.desktop.clock, [&] { return bench.doneCalls == 1; }));
    // No skipped part appears, as the scripted result has 0 skipped.
    QCOMPARE(bench.footerResult(), u"250 added"_qs);
}

void TestAddPeopleSheet::keys()
{
    // Return adds only while the button is enabled; Escape closes.
    SheetBench bench;
    QTest::keyClick(bench.sheet, Qt::Key_Return);
    // Lets anything the key might have queued run first, so the zero count below means that no add
    // was started.
    settle();
    QVERIFY(!bench.sheet->working());
    QCOMPARE(bench.source->count(u"addLeads"_qs), 0);

    bench.pickLeads(1);
    QTest::keyClick(bench.sheet, Qt::Key_Return);
    QVERIFY(bench.sheet->working());
    // The keypad sends Key_Enter, a different key from Return, so both have to respect the
    // disabled button.
    QTest::keyClick(bench.sheet, Qt::Key_Enter, Qt::KeypadModifier); // no second add
    QVERIFY(runUntil(bench.desktop.clock, [&] { return bench.doneCalls == 1; }));
    QCOMPARE(bench.source->count(u"addLeads"_qs), 1);

    // Escape is tried on a fresh sheet, because the first one is already showing its result and
    // about to close by itself.
    SheetBench other;
    QSignalSpy rejected(other.sheet, &QDialog::rejected);
    QTest::keyClick(other.sheet, Qt::Key_Escape);
    QCOMPARE(rejected.size(), 1);
}

void TestAddPeopleSheet::cancelDuringTheAdd_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("the add works") << false;
    QTest::newRow("the add fails") << true;
}

void TestAddPeopleSheet::cancelDuringTheAdd()
{
    // Cancel stays usable while an add runs and closes the sheet; the add runs to its end and
    // still tells the host, or says why it failed in the campaigns' error line.
    QFETCH(bool, fails);
    // The longer delay leaves the add unfinished when Cancel is clicked.
    SheetBench bench(2s);
    if (fails)
        bench.source->fail(u"addLeads"_qs, APIError(503, std::nullopt, u"The service is down."_qs),
                           2s);
    bench.pickLeads(3);
    QTest::mouseClick(bench.sheet->addButton(), Qt::LeftButton);
    QVERIFY(bench.sheet->cancelButton()->isEnabled());
    QTest::mouseClick(bench.sheet->cancelButton(), Qt::LeftButton);
    settle();
    // deleteLater only posts an event, which ordinary event processing outside a running loop may
    // leave waiting. Sending it here makes the deletion happen before the guard is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!bench.guard); // closed and deleted
    OrvaneStore &store = *bench.account->store;
    // Waits for either outcome, since a failed add never calls the host and a successful one sets
    // no error.
    QVERIFY(runUntil(
        bench.desktop.clock,
        [&] { return bench.doneCalls == 1 || store.campaignError().has_value(); }, 200));
    QCOMPARE(bench.source->count(u"addLeads"_qs), 1);
    // Exactly one of the two reports arrives: one call and no error when the add works, no call
    // and the service's message when it fails.
    QCOMPARE(bench.doneCalls, fails ? 0 : 1);
    QCOMPARE(store.campaignError().value_or(QString()),
             fails ? u"The service is down."_qs : QString());
}

QTEST_MAIN(TestAddPeopleSheet)
#include "tst_addpeoplesheet.moc"
