// The people picker: its sources, the choice it writes for each, the connect card, the state
// it keeps for its host, the leads and the LinkedIn preview.
#include "Notice.h"
#include "PickerBench.h"

#include "Avatar.h"
#include "ConnectCard.h"
#include "DarkField.h"
#include "GhostButton.h"
#include "LeadsPane.h"
#include "LinkedinPane.h"
#include "PeoplePreviewList.h"
#include "QuietState.h"
#include "SourceList.h"
#include "TextView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>

using namespace People;
using Source = PeoplePicker::Source;
using Kind = LinkedinImport::Kind;

namespace {

// Tests that leave out the limit expect 100, so comparing against spec() also pins the limit a
// fresh LinkedIn source starts with.
LinkedinImport spec(Kind kind, const QString &url, qint64 limit = 100)
{
    LinkedinImport value;
    value.kind = kind;
    value.url = url;
    value.limit = limit;
    return value;
}

// It already carries a query string, so tests can append "&page=2" or "&title=cto" and get a
// different address that is still a people search.
const QString searchAddress = u"https://www.linkedin.com/search/results/people/?keywords=cfo"_qs;

// The total is independent of the number of people, because a preview can hold fewer people than
// the source reports: previewOf(8, 1240) gives eight rows and a total of 1240. A null total means
// that the source named no number.
SourcePreview previewOf(int people, std::optional<qint64> total)
{
    SourcePreview preview;
    for (int i = 0; i < people; ++i)
        preview.people.append({u"Person %1"_qs.arg(i), u"Title"_qs, std::nullopt, std::nullopt});
    preview.total = total;
    return preview;
}

// Keeps the order of the leads, so comparing the result checks their order as well as which ones
// are there.
QStringList ids(const QList<Lead> &leads)
{
    QStringList out;
    for (const Lead &lead : leads)
        out.append(lead.id);
    return out;
}

// Gives null when the picker shows a pane of another type. Fetch the pane again after changing the
// source, as the tests here do, because the earlier pointer belongs to the earlier source.
template <typename T> T *paneOf(PeoplePicker *picker)
{
    return qobject_cast<T *>(picker->pane());
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the test of the same name, which then runs once per row. Tests that need a
// picker build their own PickerBench, so ticks, addresses and recorded writes do not carry over
// from one test or row to the next.
class TestPeoplePicker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sources_data();
    void sources();
    void choicePerSource();
    void laterAndBack();
    void newPickerOverLater_data();
    void newPickerOverLater();
    void connectCard_data();
    void connectCard();
    void connectingSwitchesToTheList();
    void stateSurvivesHidingForTheHost();
    void linkedinKindSwitch();

    void leadsLoadOncePerStore();
    void leadsFailureRetriesWithAFreshError();
    void eligible_data();
    void eligible();
    void selectAll();
    void leadsAreaTexts_data();
    void leadsAreaTexts();

    void previewButton_data();
    void previewButton();
    void previewRuns();
    void staleAnswerDropped();
    void failureShowsOverAnEarlierPreview();
    void previewTexts_data();
    void previewTexts();
    void previewList();
    void limitSteps_data();
    void limitSteps();
};

void TestPeoplePicker::initTestCase()
{
    // Test mode points QStandardPaths at separate test directories, so a run does not touch the
    // user's real files. It has to be on before a test builds anything that may look up a path.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setPalette(Theme::palette());
    // Texts such as "About 1,240 people found" are compared literally, and the grouping comma
    // depends on the locale. A fixed default keeps the result the same on machines with other
    // regional settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestPeoplePicker::sources_data()
{
    QTest::addColumn<bool>("allowLater");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("groups");

    // The order counts: the titles are compared as a list, from the first row to the last.
    const QStringList seven{"Velto leads",     "CSV file",        "Paste profile links",
                            "LinkedIn search", "Sales Navigator", "Post likers & commenters",
                            "My connections"};
    QTest::newRow("add-people sheet: seven rows in three groups")
        << false << seven << QStringList{"FROM VELTO", "FROM A LIST", "FROM LINKEDIN"};
    // The list is copied before the eighth title is added, because << appends in place and the
    // seven titles are const.
    QTest::newRow("new campaign: an eighth row under Or")
        << true << (QStringList(seven) << "Add people later")
        << QStringList{"FROM VELTO", "FROM A LIST", "FROM LINKEDIN", "OR"};
}

void TestPeoplePicker::sources()
{
    QFETCH(bool, allowLater);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, groups);
    PickerBench bench(allowLater);
    auto *list = bench.picker->findChild<SourceList *>();
    QStringList shown;
    // The titles are worked out from each row's source, so this checks which sources are offered
    // and in what order, not the text painted in the rows.
    for (SourceRow *row : list->rows())
        shown.append(PeoplePicker::title(row->source()));
    QCOMPARE(shown, titles);
    QCOMPARE(list->groupTitles(), groups);
    QStringList headings;
    // The headings are read from the labels themselves, so a group that groupTitles() reports but
    // the list does not draw would fail here.
    for (TextView *line : list->findChildren<TextView *>(u"source.group"_qs))
        headings.append(line->text());
    QCOMPARE(headings, groups);
    QCOMPARE(list->width(), SourceList::fixedWidth);
}

void TestPeoplePicker::choicePerSource()
{
    // Each source writes its own choice at once, and what was entered in one source is there
    // again after visiting the others.
    PickerBench bench(false);
    bench.show();
    QVERIFY(bench.loaded());
    QVERIFY(bench.written.isEmpty()); // the host's choice is not "later": nothing is written

    auto *leads = paneOf<LeadsPane>(bench.picker);
    QVERIFY(leads);
    QCOMPARE(leads->rows().size(), 3);
    // Two of the three rows are ticked, so that the check after the other sources were visited can
    // tell a kept selection from an empty one and from a full one.
    QTest::mouseClick(leads->rows()[0], Qt::LeftButton);
    QTest::mouseClick(leads->rows()[1], Qt::LeftButton);
    QCOMPARE(bench.last(), PeopleChoice::leads({u"l1"_qs, u"l2"_qs}));

    bench.picker->setSource(Source::csv);
    // Switching is enough to write: the host gets an empty file choice at once and does not go on
    // holding the leads of the source just left.
    QCOMPARE(bench.last(), PeopleChoice::file(QString(), {}));
    bench.picker->read(fixture(u"tabs-mapped.tsv"_qs));
    // The file's content may not be there yet when read() returns, so the test waits for csv() to
    // hold a value before it looks at the choice.
    QVERIFY(waitUntil([&] { return bench.picker->csv().has_value(); }));
    // The choice is kept in a local because get_if returns a pointer into it: file is valid only
    // as long as read lives.
    const PeopleChoice read = bench.last();
    const auto *file = std::get_if<PeopleChoice::File>(&read.value);
    QVERIFY(file);
    QCOMPARE(file->name, u"tabs-mapped.tsv"_qs);
    QCOMPARE(file->people.size(), 1);
    QCOMPARE(*file->people[0].firstName, u"June"_qs);

    bench.picker->setSource(Source::paste);
    QCOMPARE(bench.last(), PeopleChoice::links({}));
    bench.picker->setPasted(u"linkedin.com/in/kai\nhttps://www.linkedin.com/in/kai/"_qs);
    QCOMPARE(bench.last().count(), 1);

    bench.picker->setSource(Source::search);
    QCOMPARE(bench.last(), PeopleChoice::linkedin(spec(Kind::search, QString())));
    // A search without an address counts as no people although its limit is already 100. Once the
    // address is usable, the count becomes the limit.
    QCOMPARE(bench.last().count(), 0);
    // The address is handed on trimmed, so a pasted newline does not make it unusable.
    bench.picker->setUrl(u"  "_qs + searchAddress + u"\n"_qs);
    QCOMPARE(bench.last(), PeopleChoice::linkedin(spec(Kind::search, searchAddress)));
    QCOMPARE(bench.last().count(), 100);

    // Going back through the three earlier sources shows that each kept its own input: the two
    // ticks, the one person read from the file and the one pasted link.
    bench.picker->setSource(Source::leads);
    QCOMPARE(bench.last(), PeopleChoice::leads({u"l1"_qs, u"l2"_qs}));
    bench.picker->setSource(Source::csv);
    QCOMPARE(std::get<PeopleChoice::File>(bench.last().value).people.size(), 1);
    bench.picker->setSource(Source::paste);
    QCOMPARE(bench.last().count(), 1);

    // The same row again changes nothing.
    const qsizetype writes = bench.written.size();
    QTest::mouseClick(bench.picker->findChild<SourceList *>()->row(Source::paste), Qt::LeftButton);
    QCOMPARE(bench.written.size(), writes);
    QTest::mouseClick(bench.picker->findChild<SourceList *>()->row(Source::connections),
                      Qt::LeftButton);
    QCOMPARE(bench.picker->source(), Source::connections);
    // Connections need no address, so the count is 100 straight away, unlike the search above,
    // which stayed at 0 until it had one.
    QCOMPARE(bench.last(), PeopleChoice::linkedin(spec(Kind::connections, QString())));
    QCOMPARE(bench.last().count(), 100);
}

void TestPeoplePicker::laterAndBack()
{
    // The picker is built with allowLater on, since the "Add people later" row exists only then.
    PickerBench bench(true);
    bench.show();
    bench.picker->setSource(Source::later);
    QCOMPARE(bench.last(), PeopleChoice::later());
    QCOMPARE(qobject_cast<QuietState *>(bench.picker->pane())->title(),
             u"Save it, fill it later"_qs);
    // Leaving "later" must replace it at the host, even though no file has been read yet.
    // Otherwise the host would still save the campaign without people while the user is looking at
    // the file source.
    bench.picker->setSource(Source::csv);
    QCOMPARE(bench.last(), PeopleChoice::file(QString(), {}));
}

void TestPeoplePicker::newPickerOverLater_data()
{
    QTest::addColumn<bool>("hostHasLater");
    // The number of choices the picker is expected to write just by being shown.
    QTest::addColumn<int>("writes");
    QTest::newRow("host holds later: leads of no one at once") << true << 1;
    QTest::newRow("host holds anything else: nothing until the user acts") << false << 0;
}

void TestPeoplePicker::newPickerOverLater()
{
    QFETCH(bool, hostHasLater);
    QFETCH(int, writes);
    PickerBench bench(true);
    // The host's choice is set before show(), because the write being counted happens as the
    // picker appears. The single link stands for any choice other than "later".
    bench.picker->setChoice(hostHasLater ? PeopleChoice::later()
                                         : PeopleChoice::links({ImportPerson{u"x"_qs}}));
    bench.show();
    QCOMPARE(bench.written.size(), writes);
    // The last choice is read only in the row that expects a write; in the other row nothing was
    // recorded.
    if (writes)
        QCOMPARE(bench.last(), PeopleChoice::leads({}));
}

void TestPeoplePicker::connectCard_data()
{
    QTest::addColumn<bool>("statusKnown");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("allowLater");
    QTest::addColumn<bool>("card");
    QTest::addColumn<QString>("message");

    // The two texts differ because only a new campaign can be saved without people. The add-people
    // sheet has no "later" to offer, so its text just says that the card updates by itself.
    const QString later = u"People go in through your LinkedIn, so connect it first. Or save the "
                          u"campaign now and add people once it is connected."_qs;
    const QString now = u"People go in through your LinkedIn, so connect it first. This updates "
                        u"by itself once you are back."_qs;
    // Here connected is false and still no card is expected: a status that has not arrived does
    // not count as "not connected".
    QTest::newRow("status not loaded yet: the list")
        << false << true << false << true << false << QString();
    QTest::newRow("connected: the list") << true << true << true << true << false << QString();
    QTest::newRow("not set up for LinkedIn: the list, whatever connected says")
        << true << false << false << false << false << QString();
    QTest::newRow("not connected, new campaign: card, note, choice later")
        << true << true << false << true << true << later;
    QTest::newRow("not connected, add-people sheet: card, choice kept")
        << true << true << false << false << true << now;
}

void TestPeoplePicker::connectCard()
{
    QFETCH(bool, statusKnown);
    QFETCH(bool, enabled);
    QFETCH(bool, connected);
    QFETCH(bool, allowLater);
    QFETCH(bool, card);
    QFETCH(QString, message);

    LinkedinStatus status = Samples::linkedin(u"ok"_qs, connected);
    status.enabled = enabled;
    // An empty optional stands for a status that the store has not loaded yet, which is different
    // from a loaded status that says LinkedIn is not connected.
    PickerBench bench(allowLater, statusKnown ? std::optional(status) : std::nullopt);
    bench.show();
    auto *connect = bench.picker->findChild<ConnectCard *>();
    // Over the rows of the table the card needs three things together: the status is known,
    // LinkedIn is enabled, and it is not connected. Take one away, as each of the first three rows
    // does, and the list shows instead.
    QCOMPARE(bench.picker->notConnected(), card);
    QCOMPARE(connect->isVisible(), card);
    QCOMPARE(bench.picker->findChild<SourceList *>()->isVisible(), !card);
    if (card)
        QCOMPARE(connect->shownText(), message);
    QWidget *note = bench.picker->findChild<QWidget *>(u"picker.draftNote"_qs);
    // The note may be absent or merely hidden when it does not apply, and the test accepts both.
    QCOMPARE(note && note->isVisible(), card && allowLater);
    // Comparing the whole list of writes checks that "later" was written exactly once. In the
    // add-people sheet the card writes nothing, so the host keeps the choice it had.
    if (card && allowLater)
        QCOMPARE(bench.written, QList<PeopleChoice>{PeopleChoice::later()});
    else
        QVERIFY(bench.written.isEmpty());
    // The list's load does not run behind the card.
    QCOMPARE(bench.source->count(u"leads"_qs), card ? 0 : 1);
}

void TestPeoplePicker::connectingSwitchesToTheList()
{
    // Once LinkedIn connects, the host at once gets the choice of the source shown, not the
    // "later" that the card wrote; losing the connection brings the card back.
    PickerBench bench(true, Samples::linkedin(u"ok"_qs, false));
    bench.show();
    QCOMPARE(bench.last(), PeopleChoice::later());

    // The picker is not told directly: the change is made in the store, and the picker has to
    // follow it from there.
    bench.account->store->setStatus(Samples::linkedin(u"ok"_qs, true));
    settle();
    QVERIFY(bench.picker->findChild<SourceList *>()->isVisible());
    // The source shown is the leads with nothing ticked, so the host gets leads of no one. This
    // write matters because the host would otherwise keep the "later" from the card although the
    // list is now open.
    QCOMPARE(bench.last(), PeopleChoice::leads({}));
    QVERIFY(bench.loaded());
    // The count is 1 because the load waited for the card to go; it did not run once behind the
    // card and again for the list.
    QCOMPARE(bench.source->count(u"leads"_qs), 1);

    bench.account->store->setStatus(Samples::linkedin(u"reconnect"_qs, false));
    settle();
    QVERIFY(bench.picker->findChild<ConnectCard *>()->isVisible());
    QCOMPARE(bench.last(), PeopleChoice::later());
}

void TestPeoplePicker::stateSurvivesHidingForTheHost()
{
    // A sheet's page hides the picker and shows it again: what the user entered is still there,
    // so the picker agrees with the choice the host holds.
    PickerBench bench(true);
    bench.show();
    QVERIFY(bench.loaded());
    // A lead is ticked before moving on to pasted links, so the test covers the state of a source
    // that is not showing when the picker is hidden, as well as the one that is.
    bench.picker->toggleLead(u"l2"_qs);
    bench.picker->setSource(Source::paste);
    bench.picker->setPasted(u"linkedin.com/in/ada"_qs);
    const PeopleChoice held = bench.last();
    // Taken before hiding, to show later that coming back writes nothing: the host already holds
    // this choice.
    const qsizetype writes = bench.written.size();

    bench.host->hide();
    settle();
    bench.host->show();
    settle();
    QVERIFY(bench.loaded());
    QCOMPARE(bench.picker->source(), Source::paste);
    QCOMPARE(bench.picker->pasted(), u"linkedin.com/in/ada"_qs);
    QCOMPARE(bench.picker->picked(), QSet<QString>{u"l2"_qs});
    QCOMPARE(bench.written.size(), writes);
    QCOMPARE(bench.picker->choice(), held);
}

void TestPeoplePicker::linkedinKindSwitch()
{
    PickerBench bench(false);
    bench.show();
    bench.source->answer(u"previewSource"_qs, previewOf(2, 40));
    bench.picker->setSource(Source::search);
    bench.picker->setUrl(searchAddress);
    // 250 differs from the starting limit of 100, so a limit that was reset by accident would be
    // noticed.
    bench.picker->setLimit(250);
    bench.picker->runPreview();
    // The preview's answer comes through the bench's own clock, so the test moves that clock on
    // until the answer is there instead of waiting in real time.
    QVERIFY(runUntil(bench.desktop.clock, [&] { return bench.picker->preview().has_value(); }));

    // Another source and back: everything stays.
    bench.picker->setSource(Source::csv);
    bench.picker->setSource(Source::search);
    QCOMPARE(bench.picker->spec(), spec(Kind::search, searchAddress, 250));
    QVERIFY(bench.picker->preview());
    auto *pane = paneOf<LinkedinPane>(bench.picker);
    QCOMPARE(pane->urlField()->text(), searchAddress);
    QCOMPARE(pane->answerState(), u"preview"_qs);

    // Another kind: a fresh source.
    bench.picker->setReactions(false);
    bench.picker->setSource(Source::salesNavigator);
    QCOMPARE(bench.picker->spec(), spec(Kind::salesNavigator, QString()));
    QVERIFY(!bench.picker->preview());
    QVERIFY(!bench.picker->previewError());
    QCOMPARE(paneOf<LinkedinPane>(bench.picker)->urlField()->text(), QString());
}

void TestPeoplePicker::leadsLoadOncePerStore()
{
    // The first picker over a store asks the source; every later one shows the cached list at
    // once.
    PickerBench bench(false);
    // The delay leaves a moment in which the load is still running, which the spinner check below
    // needs.
    bench.source->answer(u"leads"_qs, sampleLeads(), 250ms);
    bench.show();
    QCOMPARE(paneOf<LeadsPane>(bench.picker)->areaState(), u"spinner"_qs);
    // The search field can be used while the leads are still on their way.
    QVERIFY(paneOf<LeadsPane>(bench.picker)->searchField()->isEnabled());
    QVERIFY(bench.loaded());
    QCOMPARE(paneOf<LeadsPane>(bench.picker)->areaState(), u"list"_qs);
    QCOMPARE(bench.account->store->cachedLeads()->size(), 7);

    // Both pickers share one store, and the cached leads live there. Adding the widget to the
    // host's layout also makes the host its parent, which then deletes it.
    auto *second = new PeoplePicker(*bench.account->store, false);
    bench.host->layout()->addWidget(second);
    second->show();
    // Nothing waits between show() and these checks: the cached list has to be there at once,
    // without a spinner and without a second call to the source.
    QVERIFY(!second->loadingLeads());
    QCOMPARE(qobject_cast<LeadsPane *>(second->pane())->areaState(), u"list"_qs);
    QCOMPARE(bench.source->count(u"leads"_qs), 1);
}

void TestPeoplePicker::leadsFailureRetriesWithAFreshError()
{
    // A failed load shows its text; the next load (the picker shown again) clears it and tries
    // the source again, since nothing was cached.
    PickerBench bench(false);
    // Only the first request fails. The answer for the second is set further down, just before the
    // picker is shown again.
    bench.source->failOnce(u"leads"_qs, APIError(500, {}, u"Leads are resting."_qs));
    bench.show();
    QVERIFY(bench.loaded());
    auto *pane = paneOf<LeadsPane>(bench.picker);
    QCOMPARE(pane->areaState(), u"error"_qs);
    QCOMPARE(pane->findChild<Notice *>()->text(), u"Leads are resting."_qs);
    // A failure must not leave an empty list in the cache, because the next load would take it for
    // a real answer and not ask again.
    QVERIFY(!bench.account->store->cachedLeads());

    bench.picker->setSource(Source::csv);
    bench.picker->setSource(Source::leads);
    QCOMPARE(paneOf<LeadsPane>(bench.picker)->areaState(), u"error"_qs); // no retry on switching

    bench.source->answer(u"leads"_qs, sampleLeads(), 100ms);
    // Hiding and showing the picker is what starts a new load; switching between sources, as done
    // just above, is not.
    bench.host->hide();
    bench.host->show();
    settle();
    // The error goes when the new load starts, not when it succeeds, so the old text does not
    // stand next to the spinner. The 100 ms delay of the answer makes this state visible.
    QVERIFY(!bench.picker->leadsError());
    QCOMPARE(paneOf<LeadsPane>(bench.picker)->areaState(), u"spinner"_qs);
    QVERIFY(bench.loaded());
    QCOMPARE(paneOf<LeadsPane>(bench.picker)->areaState(), u"list"_qs);
    // Two calls: the one that failed and the one after the picker was shown again. A retry on
    // switching sources would make it three.
    QCOMPARE(bench.source->count(u"leads"_qs), 2);
}

void TestPeoplePicker::eligible_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("no search: the eligible ones, in order")
        << QString() << QStringList{"l1", "l2", "l3"};
    QTest::newRow("spaces only match everything") << u"  \t "_qs << QStringList{"l1", "l2", "l3"};
    QTest::newRow("capitals match a mixed-case company") << u"BRIGHTLANE"_qs << QStringList{"l1"};
    QTest::newRow("the engaged source alone") << u"pricing"_qs << QStringList{"l1"};
    QTest::newRow("a title") << u"founder"_qs << QStringList{"l3"};
    QTest::newRow("an ineligible lead is never found") << u"dismissed"_qs << QStringList{};
}

void TestPeoplePicker::eligible()
{
    QFETCH(QString, query);
    QFETCH(QStringList, visible);
    PickerBench bench(false);
    bench.show();
    QVERIFY(bench.loaded());
    paneOf<LeadsPane>(bench.picker)->searchField()->setText(query);
    // The query is kept just as typed, spaces included, while the matching treats spaces alone as
    // no search. So "  \t " comes back unchanged here and still shows l1, l2 and l3.
    QCOMPARE(bench.picker->query(), query);
    QCOMPARE(ids(bench.picker->eligible()), visible);
    QStringList rows;
    // The rows are compared too, because eligible() gives the picker's answer and the pane could
    // still be showing an older one.
    for (LeadRow *row : paneOf<LeadsPane>(bench.picker)->rows())
        rows.append(row->lead().id);
    QCOMPARE(rows, visible);
}

void TestPeoplePicker::selectAll()
{
    PickerBench bench(false);
    bench.show();
    QVERIFY(bench.loaded());
    auto *pane = paneOf<LeadsPane>(bench.picker);
    // The footnote starts with the number of picked leads, and section() cuts the text at the
    // first space to get it. The label is looked up on each call, so the text is the current one.
    const auto footnote = [&] {
        return pane->findChild<TextView *>(u"pane.footnote"_qs)->text().section(u' ', 0, 0);
    };
    QCOMPARE(pane->selectButton()->title(), u"Select all 3"_qs);
    QTest::mouseClick(pane->selectButton(), Qt::LeftButton);
    QCOMPARE(bench.picker->picked().size(), 3);
    QCOMPARE(pane->selectButton()->title(), u"Clear"_qs);
    QTest::mouseClick(pane->selectButton(), Qt::LeftButton);
    QVERIFY(bench.picker->picked().isEmpty());

    // A tick hidden by the search stays; select-all and clear touch only what shows.
    bench.picker->toggleLead(u"l3"_qs);
    pane->searchField()->setText(u"a"_qs); // Maya, Jonas
    QCOMPARE(pane->selectButton()->title(), u"Select all 2"_qs);
    QTest::mouseClick(pane->selectButton(), Qt::LeftButton);
    QCOMPARE(bench.picker->picked(), (QSet<QString>{u"l1"_qs, u"l2"_qs, u"l3"_qs}));
    // The footnote counts hidden ticks as well: l1 and l2, which show, and l3, which the search
    // hides, make 3.
    QCOMPARE(footnote(), u"3"_qs);
    // Both visible rows are ticked now, so the same button clears. It takes away l1 and l2 and
    // leaves l3, and the host is given that remaining lead.
    QTest::mouseClick(pane->selectButton(), Qt::LeftButton);
    QCOMPARE(bench.picker->picked(), QSet<QString>{u"l3"_qs});
    QCOMPARE(bench.last(), PeopleChoice::leads({u"l3"_qs}));

    pane->searchField()->setText(u"nobody at all"_qs);
    // With no rows showing, the button does not turn into "Clear", although it is true of an empty
    // list that all its rows are ticked. It stays on "Select all 0" and is disabled.
    QCOMPARE(pane->selectButton()->title(), u"Select all 0"_qs);
    QVERIFY(!pane->selectButton()->isEnabled());
    QCOMPARE(pane->areaState(), u"empty"_qs);
}

void TestPeoplePicker::leadsAreaTexts_data()
{
    QTest::addColumn<QList<Lead>>("leads");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("none loaded") << QList<Lead>{} << u"empty"_qs
                                 << u"No leads yet. Velto finds them from your sources."_qs;
    // One lead was loaded but it is not eligible, so the text differs from the one for an empty
    // answer, even though the user has not searched for anything.
    QTest::newRow("all ineligible")
        << QList<Lead>{lead(u"d"_qs, u"D"_qs, {}, {}, {}, u"dismissed"_qs)} << u"empty"_qs
        << u"No one matches."_qs;
}

void TestPeoplePicker::leadsAreaTexts()
{
    QFETCH(QList<Lead>, leads);
    QFETCH(QString, state);
    QFETCH(QString, text);
    PickerBench bench(false, Samples::linkedin(), leads);
    bench.show();
    QVERIFY(bench.loaded());
    auto *pane = paneOf<LeadsPane>(bench.picker);
    QCOMPARE(pane->areaState(), state);
    QCOMPARE(pane->findChild<TextView *>(u"leads.empty"_qs)->text(), text);
}

void TestPeoplePicker::previewButton_data()
{
    // The kind travels through the table as an int and is turned back into a source by its
    // position in an array in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("reactions");
    QTest::addColumn<bool>("comments");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("answer"); // what the answer area shows

    const QString post = u"https://www.linkedin.com/posts/someone_activity-1"_qs;
    // An empty address disables the button without a warning: the user has not entered anything
    // wrong yet.
    QTest::newRow("fresh search") << int(Kind::search) << QString() << true << true << false
                                  << QString();
    QTest::newRow("not a people search: warning")
        << int(Kind::search) << u"https://www.linkedin.com/feed/"_qs << true << true << false
        << u"warning"_qs;
    QTest::newRow("a people search")
        << int(Kind::search) << searchAddress << true << true << true << QString();
    QTest::newRow("spaces around a valid address")
        << int(Kind::search) << u" "_qs + searchAddress << true << true << true << QString();
    // The address is valid, but with neither reactions nor comments there is no one to take from
    // the post, so the button stays off and the choice counts 0.
    QTest::newRow("post with both toggles off")
        << int(Kind::post) << post << false << false << false << QString();
    QTest::newRow("post with comments only")
        << int(Kind::post) << post << false << true << true << QString();
    QTest::newRow("an activity id alone is a post")
        << int(Kind::post) << u"urn:li:activity:7123"_qs << true << true << true << QString();
    QTest::newRow("a lead list is Sales Navigator")
        << int(Kind::salesNavigator) << u"https://www.linkedin.com/sales/lists/people/1"_qs << true
        << true << true << QString();
    QTest::newRow("connections need no address")
        << int(Kind::connections) << QString() << true << true << true << QString();
}

void TestPeoplePicker::previewButton()
{
    QFETCH(int, kind);
    QFETCH(QString, url);
    QFETCH(bool, reactions);
    QFETCH(bool, comments);
    QFETCH(bool, enabled);
    QFETCH(QString, answer);

    PickerBench bench(false);
    bench.show();
    // The array is indexed by the value of Kind, so its order must match the order of that enum:
    // search, Sales Navigator, post, connections. A kind added or moved there needs the same
    // change here.
    const Source source = std::array{Source::search, Source::salesNavigator, Source::post,
                                     Source::connections}[size_t(kind)];
    bench.picker->setSource(source);
    auto *pane = paneOf<LinkedinPane>(bench.picker);
    // The connections pane has no address field and returns null for it, which is why the typing
    // below is guarded.
    QCOMPARE(pane->urlField() != nullptr, source != Source::connections);
    // The address is typed key by key into the inner line edit, so it reaches the picker the way a
    // user's input does and not through setUrl().
    if (pane->urlField())
        QTest::keyClicks(pane->urlField()->lineEdit(), url);
    if (source == Source::post) {
        pane->reactionsBox()->setChecked(reactions);
        pane->commentsBox()->setChecked(comments);
    }
    QCOMPARE(pane->previewButton()->isEnabled(), enabled);
    QCOMPARE(pane->answerState(), answer);
    // The count the host sees has to agree with the button: the default limit of 100 when a
    // preview is possible, and 0 when it is not.
    QCOMPARE(bench.last().count(), enabled ? 100 : 0);
    if (answer == u"warning")
        QCOMPARE(pane->findChild<Notice *>()->text(),
                 u"That is not a LinkedIn people search address. It starts with "
                 u"linkedin.com/search/results/people."_qs);
}

void TestPeoplePicker::previewRuns()
{
    PickerBench bench(false);
    bench.show();
    // The answer takes 700 ms on the bench's clock, so the button can be checked while the request
    // is still running.
    bench.source->answer(u"previewSource"_qs, previewOf(8, 1240), 700ms);
    bench.picker->setSource(Source::search);
    auto *pane = paneOf<LinkedinPane>(bench.picker);
    pane->urlField()->setText(searchAddress);
    QTest::mouseClick(pane->previewButton(), Qt::LeftButton);
    QCOMPARE(pane->previewButton()->title(), u"Looking…"_qs);
    // While a preview runs the button is off, so a second click cannot start another one.
    QVERIFY(!pane->previewButton()->isEnabled());
    QVERIFY(runUntil(bench.desktop.clock, [&] { return !bench.picker->previewing(); }));
    QCOMPARE(pane->answerState(), u"preview"_qs);
    QCOMPARE(pane->findChild<TextView *>(u"linkedin.found"_qs)->text(),
             u"About 1,240 people found"_qs);
    QCOMPARE(pane->findChildren<QWidget *>(u"preview.row"_qs).size(), 8);
    // The recorded call holds the encoded request, so this checks what was sent to the source: the
    // kind, the address and the limit of 100.
    QCOMPARE(bench.source->callsOf(u"previewSource"_qs).first().arguments.first(),
             QString::fromUtf8(Wire::encode(spec(Kind::search, searchAddress))));

    // A new limit keeps the preview; a new address takes it away at once.
    bench.picker->setLimit(300);
    QCOMPARE(pane->answerState(), u"preview"_qs);
    // The longer address is still a valid people search, so the preview goes because the address
    // changed, not because it became unusable.
    pane->urlField()->setText(searchAddress + u"&page=2"_qs);
    QCOMPARE(pane->answerState(), QString());
    QVERIFY(!bench.picker->preview());
}

void TestPeoplePicker::staleAnswerDropped()
{
    // An answer for an address that is no longer in the field must not show as its preview.
    PickerBench bench(false);
    bench.show();
    bench.source->answer(u"previewSource"_qs, previewOf(3, 99), 700ms);
    bench.picker->setSource(Source::search);
    bench.picker->setUrl(searchAddress);
    bench.picker->runPreview();
    QVERIFY(bench.picker->previewing());
    bench.picker->setUrl(searchAddress + u"&title=cto"_qs);
    QVERIFY(!bench.picker->previewing()); // a preview of the new address can start at once
    QVERIFY(bench.picker->canPreview());
    // One second is past the 700 ms of the answer, so by now it would have arrived and shown if it
    // were not dropped.
    bench.desktop.clock.advance(1s);
    settle();
    QVERIFY(!bench.picker->preview());
    QCOMPARE(paneOf<LinkedinPane>(bench.picker)->answerState(), QString());

    // The same for a kind switched away from and back to.
    bench.picker->runPreview();
    // The kind ends up the same as when the preview was started, so comparing kinds alone would
    // not tell that the answer is out of date.
    bench.picker->setSource(Source::post);
    bench.picker->setSource(Source::search);
    bench.desktop.clock.advance(1s);
    settle();
    QVERIFY(!bench.picker->preview());
}

void TestPeoplePicker::failureShowsOverAnEarlierPreview()
{
    PickerBench bench(false);
    bench.show();
    // The two replies are used up in order: the first preview gets two people without a total, and
    // the second one fails.
    bench.source->answerOnce(u"previewSource"_qs, previewOf(2, std::nullopt));
    bench.source->failOnce(
        u"previewSource"_qs,
        APIError(400, u"bad_request"_qs, u"That link is not the right kind for this source."_qs));
    // Connections need no address, so the preview can run right after the switch.
    bench.picker->setSource(Source::connections);
    bench.picker->runPreview();
    QVERIFY(runUntil(bench.desktop.clock, [&] { return bench.picker->preview().has_value(); }));
    auto *pane = paneOf<LinkedinPane>(bench.picker);
    QCOMPARE(pane->findChild<TextView *>(u"linkedin.found"_qs)->text(), u"2+ people found"_qs);

    // Changing the limit keeps the earlier preview, so when the next request fails there is still
    // a preview that the error has to take precedence over.
    bench.picker->setLimit(50);
    bench.picker->runPreview();
    QVERIFY(runUntil(bench.desktop.clock, [&] { return !bench.picker->previewing(); }));
    QCOMPARE(pane->answerState(), u"error"_qs);
    QCOMPARE(pane->findChild<Notice *>()->text(),
             u"That link is not the right kind for this source."_qs);

    // A new preview clears the error when it starts.
    bench.source->answer(u"previewSource"_qs, previewOf(1, 5), 500ms);
    // The new answer takes 500 ms, so the check right after this call sees the state while the
    // request runs: the old error is already gone.
    bench.picker->runPreview();
    QVERIFY(!bench.picker->previewError());
    QVERIFY(runUntil(bench.desktop.clock, [&] { return !bench.picker->previewing(); }));
    QCOMPARE(pane->answerState(), u"preview"_qs);
}

void TestPeoplePicker::previewTexts_data()
{
    QTest::addColumn<int>("people");
    QTest::addColumn<std::optional<qint64>>("total");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a total") << 8 << std::optional<qint64>(1240) << u"About 1,240 people found"_qs
                             << u"First 8 shown"_qs;
    // Without a total the text falls back to the number of people received and a plus sign: eight
    // people give "8+ people found".
    QTest::newRow("no total") << 8 << std::optional<qint64>() << u"8+ people found"_qs
                              << u"First 8 shown"_qs;
    QTest::newRow("no one") << 0 << std::optional<qint64>() << u"0+ people found"_qs
                            << u"First 0 shown"_qs;
    // A total of zero is a real answer and reads "About 0", while a missing total reads "0+". The
    // code must test whether the total is there, not whether it is non-zero.
    QTest::newRow("a total of zero")
        << 0 << std::optional<qint64>(0) << u"About 0 people found"_qs << u"First 0 shown"_qs;
}

void TestPeoplePicker::previewTexts()
{
    QFETCH(int, people);
    QFETCH(std::optional<qint64>, total);
    QFETCH(QString, found);
    QFETCH(QString, shown);
    // Both texts are static functions of the preview alone, so no picker or bench is needed.
    QCOMPARE(LinkedinPane::foundText(previewOf(people, total)), found);
    QCOMPARE(LinkedinPane::shownText(previewOf(people, total)), shown);
}

void TestPeoplePicker::previewList()
{
    // The second person has an empty title and the third has none. Both must leave the subtitle
    // out, so three rows give one subtitle.
    const QList<PreviewPerson> people{
        {u"Ada Quinn"_qs, u"CTO at Brightline"_qs, std::nullopt, std::nullopt},
        {u"Bo Lind"_qs, QString(), u"https://www.linkedin.com/in/bo"_qs, std::nullopt},
        {u"Cy Ortega"_qs, std::nullopt, std::nullopt, std::nullopt},
    };
    // The second argument is the number of people beyond those listed. With 0 there is no "and
    // more" line at all, rather than one that says "and 0 more".
    PeoplePreviewList plain(people, 0);
    QCOMPARE(plain.findChildren<QWidget *>(u"preview.row"_qs).size(), 3);
    QCOMPARE(plain.findChildren<TextView *>(u"preview.subtitle"_qs).size(), 1);
    QVERIFY(!plain.findChild<TextView *>(u"preview.more"_qs));
    // Ada's last two values are both missing, and her avatar falls back to initials.
    QCOMPARE(plain.findChildren<Avatar *>().first()->content(), Avatar::Content::Initials);

    PeoplePreviewList more(people, 3);
    QCOMPARE(more.findChild<TextView *>(u"preview.more"_qs)->text(), u"and 3 more"_qs);
}

void TestPeoplePicker::limitSteps_data()
{
    // One slider step is 25 people: position 1 gives 25, position 4 gives 100 and position 20
    // gives 500.
    QTest::addColumn<int>("steps"); // slider positions
    QTest::addColumn<qint64>("limit");
    QTest::newRow("lowest") << 1 << qint64(25);
    QTest::newRow("default") << 4 << qint64(100);
    QTest::newRow("highest") << 20 << qint64(500);
}

void TestPeoplePicker::limitSteps()
{
    QFETCH(int, steps);
    QFETCH(qint64, limit);
    PickerBench bench(false);
    bench.show();
    bench.picker->setSource(Source::search);
    auto *pane = paneOf<LinkedinPane>(bench.picker);
    // The slider has not been touched yet, so this is the limit a new search starts with.
    QCOMPARE(pane->findChild<TextView *>(u"linkedin.limitText"_qs)->text(), u"100"_qs);
    pane->slider()->setValue(steps);
    QCOMPARE(bench.picker->spec().limit, limit);
    QCOMPARE(pane->findChild<TextView *>(u"linkedin.limitText"_qs)->text(), QString::number(limit));
    // Whole steps only, whatever is asked.
    bench.picker->setLimit(limit + 11);
    QCOMPARE(bench.picker->spec().limit % 25, 0);
}

// QTEST_MAIN creates the application object before it runs the slots, which initTestCase relies on
// when it sets the palette. The moc file is included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_MAIN(TestPeoplePicker)
#include "tst_peoplepicker.moc"
