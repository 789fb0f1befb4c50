// The campaign list: its table (rates, subtitles, row menus, sparklines, sequence icons), its
// period chart (change badges, placeholder, day labels, tips) and the screen around them
// (filters, period preference, empty state, the new-campaign request, opening campaigns).
#include "AppBus.h"
#include "BlueButton.h"
#include "CampaignDetailView.h"
#include "CampaignStatus.h"
#include "CampaignTable.h"
#include "CampaignsView.h"
#include "Dates.h"
#include "DayChart.h"
#include "Fonts.h"
#include "HomeFixture.h"
#include "Motion.h"
#include "NewCampaignSheet.h"
#include "Notice.h"
#include "Paint.h"
#include "PeoplePicker.h"
#include "PeriodChart.h"
#include "PillPicker.h"
#include "Preferences.h"
#include "QuietState.h"
#include "Samples.h"
#include "SequenceIcons.h"
#include "Sparkline.h"
#include "StartPage.h"

#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Home;

namespace {

// The failure the scripted source hands back. Its message is compared word for word with the
// store's error and the line on screen, so a change here must be made in those checks too.
const APIError down(503, std::nullopt, QStringLiteral("The service is down."));

// The default id is worked out anew at each call, so steps made without one do not share an id.
CampaignStep step(StepType type, const QString &id = freshStepID())
{
    CampaignStep value;
    value.id = id;
    value.type = type;
    // Only a message is given a body; the other types keep whatever CampaignStep starts with.
    if (type == StepType::message)
        value.body = QStringLiteral("Hi");
    return value;
}

// The opening invite is part of the count: steps(9) is one invite and eight messages. A count of 0
// or 1 still gives that one invite, so an empty list has to be written out by hand.
QList<CampaignStep> steps(int count, StepType type = StepType::message)
{
    QList<CampaignStep> list{step(StepType::invite)};
    while (list.size() < count)
        list.append(step(type));
    return list;
}

// Works on its own copy of the campaign and leaves counts.total as the sample set it.
Campaign withCounts(Campaign campaign, qint64 invited, qint64 accepted, qint64 messaged,
                    qint64 replied)
{
    campaign.counts.invited = invited;
    campaign.counts.accepted = accepted;
    campaign.counts.messaged = messaged;
    campaign.counts.replied = replied;
    return campaign;
}

// Keeps the menu's order and skips separators, so an expected list holds just the texts a person
// can pick, from top to bottom.
QStringList titles(const QMenu *menu)
{
    QStringList out;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            out.append(action->text());
    }
    return out;
}

// Gives null when no item has this text. The tests use the result at once, so the status they set
// up must be one whose menu offers the item.
QAction *action(const QMenu *menu, const QString &text)
{
    for (QAction *each : menu->actions()) {
        if (each->text() == text)
            return each;
    }
    return nullptr;
}

// Without dates, days stays unset, which is not the same as an empty list; placeholderWithoutDays
// tries both. The replies total is set apart from the days and need not equal their sum.
CampaignsSummary summaryOf(qint64 replies, QList<QString> dates = {})
{
    CampaignsSummary summary;
    summary.replies = replies;
    QList<CampaignDay> days;
    // Every day carries the same figures. The 40 and the 3 come back in the chart tests as "40
    // invites" and "3 replies".
    for (const QString &date : dates)
        days.append(CampaignDay{date, 40, 10, 20, 3});
    if (!dates.isEmpty())
        summary.days = days;
    return summary;
}

} // namespace

// Qt Test runs these slots in the order they are declared. A slot ending in _data fills a table
// and its partner then runs once per row, with init before and cleanup after each run. Every run
// therefore gets a new fake desktop, scripted source and account, while Motion and Preferences are
// shared by the whole program. Tests script the source's answers first, then load or build a
// widget, then move the fake clock and settle before they read results.
class CampaignListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Table
    void rates_data();
    void rates();
    void statusWords_data();
    void statusWords();
    void subtitle_data();
    void subtitle();
    void sequenceIconsAndSparkColour();
    void rowMenuFollowsStatus_data();
    void rowMenuFollowsStatus();
    void pauseAndResumeAskTheStore_data();
    void pauseAndResumeAskTheStore();
    void busyCampaignCannotBeStartedTwice();
    void clickAnywhereOnARowOpensIt();
    void rowsRedrawWhatChanged();

    // Sequence icons and sparkline
    void sequenceIcons_data();
    void sequenceIcons();
    void sequenceFitsItsColumn_data();
    void sequenceFitsItsColumn();
    void sparkShape_data();
    void sparkShape();

    // Period chart
    void changeBadge_data();
    void changeBadge();
    void placeholderWithoutDays();
    void dayLabelsFollowThePeriod_data();
    void dayLabelsFollowThePeriod();
    void tipFollowsTheMetric();
    void unreadableDayIsLeftOut();
    void metricNamesAreExact();

    // Screen
    void storedPeriod_data();
    void storedPeriod();
    void chartPickerStoresThePeriod();
    void previousFiguresStayUntilTheNewPeriodLoads();
    void pillsCountEveryCampaign();
    void emptyAccount();
    void beforeTheFirstLoadNothingIsEmpty();
    void newCampaignRequestOpensTheSheet();
    void createdCampaignOpensInPlace();
    void openingAnotherCampaignStartsAFreshScreen();
    void failedDuplicateShowsInTheErrorLine();
    void inboxFailureStaysOffTheList();
    void backToTheListShowsReplies();

private:
    std::unique_ptr<FakeDesktop> m_desktop;
    std::shared_ptr<ScriptedSource> m_source;
    std::unique_ptr<Account> m_account;

    // Belongs to m_desktop, so it can be used only between init and cleanup.
    FakeClock &clock() { return m_desktop->clock; }
    OrvaneStore &store() { return *m_account->store; }
    // The answer has to be scripted before the account loads, since the load is what asks for it.
    // Tests read store().campaigns() straight afterwards and count on the list being there.
    void load(const QList<Campaign> &campaigns)
    {
        m_source->answer("campaigns", campaigns);
        m_account->load(clock());
    }
};

void CampaignListTest::initTestCase()
{
    Motion::shared().setOverride(true);
}

// The desktop is made first because load needs its clock, and the source before the account that
// is built on it.
void CampaignListTest::init()
{
    m_desktop = std::make_unique<FakeDesktop>();
    m_source = std::make_shared<ScriptedSource>();
    m_account = std::make_unique<Account>(m_source);
    // Preferences outlive a single test. Without this, a period stored by
    // chartPickerStoresThePeriod would still be set when a later test builds its view.
    Preferences::shared().setValue(Preferences::campaignsPeriodKey, QVariant());
}

// Takes things down in the reverse of the order init made them, so the account goes while its
// source and the clock still exist.
void CampaignListTest::cleanup()
{
    m_account.reset();
    m_source.reset();
    m_desktop.reset();
}

// Table

void CampaignListTest::rates_data()
{
    QTest::addColumn<qint64>("invited");
    QTest::addColumn<qint64>("accepted");
    QTest::addColumn<qint64>("messaged");
    QTest::addColumn<qint64>("replied");
    QTest::addColumn<QString>("acceptance");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("count");
    // The two rates treat a zero base differently: no invites gives a dash, no messages gives 0%.
    // The reply count is shown all the same, here 2.
    QTest::newRow("nothing sent") << 0ll << 0ll << 0ll << 2ll << "–"
                                  << "0%"
                                  << " · 2";
    QTest::newRow("a third") << 3ll << 1ll << 4ll << 1ll << "33%"
                             << "25%"
                             << " · 1";
    // 1 of 8 is exactly 12.5, which tells rounding half up (13) from rounding half to even (12).
    QTest::newRow("12.5 rounds up") << 8ll << 1ll << 8ll << 1ll << "13%"
                                    << "13%"
                                    << " · 1";
    // Rates are not capped: 3 accepted of 2 invited is 150%. For the replies, 2 of 3 is 66.7,
    // shown as 67%.
    QTest::newRow("more accepted than invited") << 2ll << 3ll << 3ll << 2ll << "150%"
                                                << "67%"
                                                << " · 2";
}

void CampaignListTest::rates()
{
    QFETCH(qint64, invited);
    QFETCH(qint64, accepted);
    QFETCH(qint64, messaged);
    QFETCH(qint64, replied);
    // Row and texts come from static functions, so no table widget is needed. repliesText returns
    // a pair, and its second half brings its own " · " separator.
    const auto row = CampaignTable::row(
        withCounts(Samples::campaign("c1"), invited, accepted, messaged, replied));
    QTEST(CampaignTable::acceptanceText(row), "acceptance");
    QTEST(CampaignTable::repliesText(row).first, "rate");
    QTEST(CampaignTable::repliesText(row).second, "count");
}

void CampaignListTest::subtitle_data()
{
    QTest::addColumn<QString>("updatedAt");
    QTest::addColumn<bool>("draft");
    QTest::addColumn<QString>("subtitle");
    // The fake clock stands at 2025-03-05 10:00 local time.
    QTest::newRow("draft edited yesterday")
        << Dates::stamp(QDateTime(QDate(2025, 3, 4), QTime(15, 0))) << true
        << "4 steps · edited yesterday · unpublished changes";
    // A date that cannot be read leaves "edited " with nothing after it, trailing space included.
    // With no draft the two live steps are counted and the ending about unpublished changes is
    // absent.
    QTest::newRow("live steps, unreadable date") << "soon" << false << "2 steps · edited ";
}

void CampaignListTest::subtitle()
{
    QFETCH(QString, updatedAt);
    QFETCH(bool, draft);
    Campaign campaign = Samples::campaign("c1");
    campaign.updatedAt = updatedAt;
    // Two live steps against four in the draft, so the number in the subtitle tells which list was
    // counted.
    campaign.steps = steps(2);
    if (draft)
        campaign.draftSteps = steps(4);
    QTEST(CampaignTable::subtitle(campaign), "subtitle");
}

void CampaignListTest::sequenceIconsAndSparkColour()
{
    // The sequence column shows what the editor works on: the draft when there is one.
    Campaign campaign = Samples::campaign("c1", "A", "active");
    campaign.steps = steps(2);
    campaign.draftSteps = steps(5);
    QCOMPARE(CampaignTable::row(campaign).steps.size(), 5);
    // Only the active campaign gets text2; paused and draft share series2, as the next checks
    // show.
    QCOMPARE(CampaignTable::sparklineColor(campaign), Theme::text2());
    campaign.status = QStringLiteral("paused");
    QCOMPARE(CampaignTable::sparklineColor(campaign), Theme::series2());
    campaign.status = QStringLiteral("draft");
    QCOMPARE(CampaignTable::sparklineColor(campaign), Theme::series2());
}

void CampaignListTest::rowMenuFollowsStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("items");
    // A draft can be neither paused nor resumed, so only the two items that every status has are
    // left.
    QTest::newRow("draft") << "draft" << QStringList{"Open", "Duplicate"};
    QTest::newRow("active") << "active" << QStringList{"Open", "Pause", "Duplicate"};
    QTest::newRow("paused") << "paused" << QStringList{"Open", "Resume", "Duplicate"};
    // A status the table does not know gets the paused menu, in step with the "Paused" word that
    // statusWords expects for it.
    QTest::newRow("unknown status") << "archived" << QStringList{"Open", "Resume", "Duplicate"};
}

// The store is never loaded here: the menu is built from the list given to setCampaigns, not from
// the store's own campaigns.
void CampaignListTest::rowMenuFollowsStatus()
{
    QFETCH(QString, status);
    CampaignTable table(store());
    table.setCampaigns({Samples::campaign("c1", "A", status)});
    QWidget owner;
    QTEST(titles(table.menuFor(0, &owner)), "items");
}

void CampaignListTest::pauseAndResumeAskTheStore_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("item");
    // The second argument expected in the setRunning call, in the text form the source records it:
    // "false" for a pause, "true" for a resume.
    QTest::addColumn<QString>("running");
    QTest::newRow("pause") << "active"
                           << "Pause"
                           << "false";
    QTest::newRow("resume") << "paused"
                            << "Resume"
                            << "true";
}

void CampaignListTest::pauseAndResumeAskTheStore()
{
    QFETCH(QString, status);
    QFETCH(QString, item);
    QFETCH(QString, running);
    load({Samples::campaign("c1", "A", status)});
    CampaignTable table(store());
    table.setCampaigns(store().campaigns());
    QWidget owner;
    action(table.menuFor(0, &owner), item)->trigger();
    settle();
    const auto calls = m_source->callsOf("setRunning");
    // QCOMPARE leaves the function when it fails, so calls[0] below is read only when there is
    // exactly one call.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].arguments, (QStringList{"c1", running}));
}

void CampaignListTest::busyCampaignCannotBeStartedTwice()
{
    // While a start or pause is under way the row shows a spinner and offers no second one.
    load({Samples::campaign("c1", "A", "paused")});
    Campaign running = Samples::campaign("c1", "A", "active");
    // The answer is held back for one second of fake time, which leaves a stretch in which the
    // start is still under way.
    m_source->answerOnce("setRunning", running, 1s);
    CampaignTable table(store());
    table.setCampaigns(store().campaigns());
    QWidget owner;
    action(table.menuFor(0, &owner), "Resume")->trigger();
    // Read without settling or moving the clock: the row must be busy as soon as the item is
    // triggered, or a quick second click could start it again.
    QVERIFY(table.isBusy(0));
    QVERIFY(!action(table.menuFor(0, &owner), "Resume")->isEnabled());
    // Makes the delayed answer due; settle then lets it reach the store and clear the busy mark.
    clock().advance(1s);
    settle();
    QVERIFY(!table.isBusy(0));
    QCOMPARE(store().campaigns()[0].status, QStringLiteral("active"));
    // The table works from the list it was last given, so the store's new status is handed over
    // before the menu is asked for Pause.
    table.setCampaigns(store().campaigns());
    QVERIFY(action(table.menuFor(0, &owner), "Pause")->isEnabled());
}

// Clicks the second of two rows, so the id in the signal also shows that the position was matched
// to the right row and not just to the first.
void CampaignListTest::clickAnywhereOnARowOpensIt()
{
    CampaignTable table(store());
    // Columns and row rectangles are computed from the widget's size, so it is fixed before the
    // click position is worked out.
    table.resize(1000, 300);
    table.setCampaigns({Samples::campaign("c1"), Samples::campaign("c2")});
    QSignalSpy opened(&table, &CampaignTable::openRequested);
    const auto columns = table.columns(false);
    // Between the people and the acceptance cells, where nothing is drawn.
    const QPoint gap(int(columns.acceptance - CampaignTable::cellSpacing / 2),
                     int(table.rowRect(1).center().y()));
    QTest::mouseClick(&table, Qt::LeftButton, {}, gap);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0][0].toString(), QStringLiteral("c2"));
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(10, 4)); // the header
    // Still the one signal from the row; a click on the header opens nothing.
    QCOMPARE(opened.size(), 1);
}

void CampaignListTest::rowsRedrawWhatChanged()
{
    // Rows are kept as pictures between paints: a refresh with new figures must show them,
    // the same figures must look the same, and busy marks show without a new list.
    load({Samples::campaign("c1", "A", "paused"), Samples::campaign("c2", "B", "paused")});
    CampaignTable table(store());
    table.resize(1100, 200);
    table.setCampaigns(store().campaigns());
    // Draws the table into a new image. The fill matters because a QImage starts with undefined
    // pixels, and any the table left untouched could make two equal pictures differ.
    const auto picture = [&] {
        QImage image(table.size(), QImage::Format_RGB32);
        image.fill(Theme::bg());
        table.render(&image);
        return image;
    };
    const QImage first = picture();
    // Two paints of unchanged data must match pixel for pixel, otherwise the comparisons below
    // would prove nothing.
    QCOMPARE(picture(), first);
    QList<Campaign> changed = store().campaigns();
    // Only the second row's figure changes, and only in this copy of the list. The whole picture
    // must then differ while the first row stays the same.
    changed[1].counts.total = 480;
    table.setCampaigns(changed);
    const QImage second = picture();
    QVERIFY(second != first);
    const QRect firstRow = table.rowRect(0).toRect();
    QCOMPARE(second.copy(firstRow), first.copy(firstRow));
    // Held back for a second, so the start is still running when the next picture is taken.
    m_source->answerOnce("setRunning", Samples::campaign("c1", "A", "active"), 1s);
    (void)launch(store().setRunning(store().campaigns()[0], true));
    // setCampaigns is not called in between: the table has to notice the store's busy state by
    // itself and redraw the kept row.
    QVERIFY(picture().copy(firstRow) != first.copy(firstRow));
    clock().advance(1s);
}

// Sequence icons and sparkline

// Only "active" runs and only "draft" is a draft; any other status the backend sends reads as
// paused, and the comparison is exact.
void CampaignListTest::statusWords_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("dot");
    QTest::addColumn<QString>("word");
    QTest::newRow("active") << "active" << Theme::green() << "Running";
    QTest::newRow("draft") << "draft" << Theme::text4() << "Draft";
    // Draft and paused share a dot colour, so only the word tells them apart.
    QTest::newRow("paused") << "paused" << Theme::text4() << "Paused";
    QTest::newRow("unknown status") << "archived" << Theme::text4() << "Paused";
    QTest::newRow("case matters") << "Active" << Theme::text4() << "Paused";
}

void CampaignListTest::statusWords()
{
    QFETCH(QString, status);
    const StatusLabel::Look look = CampaignStatus::look(status);
    QTEST(look.tone, "dot");
    QTEST(look.label, "word");
}

void CampaignListTest::sequenceIcons_data()
{
    QTest::addColumn<QList<CampaignStep>>("list");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<QString>("closing");
    // An empty list has its own wording instead of "0 steps".
    QTest::newRow("none") << QList<CampaignStep>{} << 0 << "No steps";
    QTest::newRow("one") << QList<CampaignStep>{step(StepType::visit)} << 1 << "1 steps";
    // With no room passed, nine steps draw seven symbols, yet the text still gives the full nine.
    QTest::newRow("nine") << steps(9) << 7 << "9 steps";
    CampaignStep invite = step(StepType::invite);
    // The two steps in the branch add neither a symbol nor anything to the number.
    invite.unaccepted = QList<CampaignStep>{step(StepType::visit), step(StepType::like)};
    QTest::newRow("a branch counts as its request")
        << QList<CampaignStep>{invite} << 1 << "1 steps";
}

void CampaignListTest::sequenceIcons()
{
    QFETCH(QList<CampaignStep>, list);
    QTEST(int(SequenceIcons::marks(list, QPointF()).size()), "drawn");
    QTEST(SequenceIcons::closingText(list), "closing");
    const QList<CampaignStep> like{step(StepType::like)};
    const QRectF cell(0, 0, 168, 20);
    // The marks are laid out around y 10, the middle of the 20-high cell, so the centre of the
    // first box is a point inside the cell where helpAt must find that step.
    const QPointF onSymbol = SequenceIcons::marks(like, QPointF(0, 10))[0].box.center();
    QCOMPARE(SequenceIcons::helpAt(like, cell, onSymbol), QStringLiteral("Like their latest post"));
}

// The count keeps its full size and everything stays inside the 168-wide column: connectors
// tighten first, then the last symbols give way. Six steps used to run 13 past the table.
void CampaignListTest::sequenceFitsItsColumn_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qreal>("room");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<bool>("natural"); // connectors at their full 2 + 6 + 2
    const qreal column = CampaignTable::sequenceWidth;
    QTest::newRow("four steps, as they are") << 4 << column << 4 << true;
    QTest::newRow("six steps, connectors tighter") << 6 << column << 6 << false;
    QTest::newRow("seven steps") << 7 << column << 6 << false;
    QTest::newRow("twelve steps, a wider count") << 12 << column << 6 << false;
    // The same six steps as in the tighter row, now with room to spare: the tightening comes from
    // the width, not from the number of steps.
    QTest::newRow("six steps in a wide cell") << 6 << 400.0 << 6 << true;
    // With no symbols there is no gap to measure, so the last value has no effect here; what
    // counts is that the text alone fits into 60.
    QTest::newRow("no room for a symbol") << 6 << 60.0 << 0 << true;
}

void CampaignListTest::sequenceFitsItsColumn()
{
    QFETCH(int, count);
    QFETCH(qreal, room);
    QFETCH(int, drawn);
    QFETCH(bool, natural);
    const QList<CampaignStep> list = steps(count);
    const QList<SequenceIcons::Mark> marks = SequenceIcons::marks(list, QPointF(0, 10), room);
    QCOMPARE(int(marks.size()), drawn);
    // Compares two yes-or-no values: the gap between the first two boxes must be 10 when natural
    // is true and must not be 10 when it is false.
    if (marks.size() > 1)
        QCOMPARE(marks[1].box.left() - marks[0].box.right() == 10, natural);
    // Drawn over a clear ground, nothing lands right of the cell, and the whole count shows.
    const int width = qCeil(room) + 60;
    // The picture is 60 wider than the cell, so anything painted too far right shows up in it
    // instead of being cut off at the image's edge.
    QImage image(width, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SequenceIcons::paint(painter, QRectF(0, 0, room, 20), list);
    painter.end();
    // Ends as the rightmost column with any ink, since columns are walked from left to right. It
    // stays at -1 if nothing was drawn, which the last check then catches.
    int lastInk = -1;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 0)
                lastInk = x;
        }
    }
    // For the 168-wide column the last pixel allowed is 167.
    QVERIFY2(lastInk < room, qPrintable(QString::number(lastInk)));
    const qreal text = Paint::textWidth(Fonts::system(11.5), SequenceIcons::closingText(list));
    // The count follows the symbols and shows whole.
    const qreal start = marks.isEmpty() ? 0 : marks.constLast().box.right() + 10;
    // Ink may stop a little short of the measured text width, hence the 3 pixels of slack. A count
    // starting at 100 and 40 wide would have to reach at least 137; a shortened text ends sooner.
    QVERIFY2(lastInk >= start + text - 3, qPrintable(QString::number(lastInk)));
}

void CampaignListTest::sparkShape_data()
{
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<QList<QPointF>>("points"); // in a 88 x 20 rectangle at the origin
    QTest::newRow("no values") << QList<qint64>{} << QList<QPointF>{};
    // A line needs two points, so a single value draws nothing, just like none at all.
    QTest::newRow("one value") << QList<qint64>{5} << QList<QPointF>{};
    // With a peak of 0 the values still lie on the base line. That line is at 19 in a height of
    // 20, as the shape keeps 1 free at the bottom and at the top.
    QTest::newRow("all zero") << QList<qint64>{0, 0, 0}
                              << QList<QPointF>{{0, 19}, {44, 19}, {88, 19}};
    QTest::newRow("peak of 1") << QList<qint64>{0, 1, 0}
                               << QList<QPointF>{{0, 19}, {44, 1}, {88, 19}};
    // Heights are a share of the largest value over the 18 between 19 and 1: 3 of 6 gives 19 - 9 =
    // 10, and 6 of 6 gives 1.
    QTest::newRow("half, then top") << QList<qint64>{3, 6} << QList<QPointF>{{0, 10}, {88, 1}};
}

void CampaignListTest::sparkShape()
{
    QFETCH(QList<qint64>, values);
    QFETCH(QList<QPointF>, points);
    const QPainterPath path = SparkShape{values}.path(QRectF(0, 0, 88, 20));
    // Checked before the loop so that neither list is read past its end.
    QCOMPARE(int(path.elementCount()), int(points.size()));
    for (int i = 0; i < points.size(); ++i) {
        QCOMPARE(QPointF(path.elementAt(i)), points[i]);
    }
    QCOMPARE(Sparkline::label({}), QStringLiteral("0 actions in 14 days"));
    const QPainterPath fortnight = SparkShape{QList<qint64>(14, 2)}.path(QRectF(0, 0, 88, 20));
    // Fourteen values have thirteen gaps, so the step is 88 / 13, about 6.77, and the last point
    // lands exactly on the right edge.
    QCOMPARE(fortnight.elementAt(1).x, 88.0 / 13);
    QCOMPARE(fortnight.elementAt(13).x, 88.0);
}

// Period chart

void CampaignListTest::changeBadge_data()
{
    QTest::addColumn<qint64>("current");
    QTest::addColumn<qint64>("previous");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rising");
    QTest::newRow("half again") << 15ll << 10ll << "+50%" << true;
    QTest::newRow("half down") << 5ll << 10ll << "-50%" << false;
    // No change counts as rising and carries a plus sign.
    QTest::newRow("equal") << 10ll << 10ll << "+0%" << true;
    QTest::newRow("a third") << 1ll << 3ll << "-67%" << false;
    // 1 against 8 is a change of -7/8, or -87.5. Rounding goes away from zero to -88, whereas
    // rounding towards the larger number would give -87.
    QTest::newRow("-87.5 away from zero") << 1ll << 8ll << "-88%" << false;
    QTest::newRow("all gone") << 0ll << 4ll << "-100%" << false;
    // The badge gives the change, not the ratio: (7 - 2) / 2 is 2.5, so +250% and not +350%.
    QTest::newRow("three and a half times") << 7ll << 2ll << "+250%" << true;
}

void CampaignListTest::changeBadge()
{
    QFETCH(qint64, current);
    QFETCH(qint64, previous);
    const auto badge = PeriodChart::badge({current, previous});
    // The badge is optional, and this ends the test before the lines below look into an empty one.
    QVERIFY(badge);
    QTEST(badge->text, "text");
    QTEST(badge->rising, "rising");
    // A change needs something to compare with: a previous figure of 0 or none at all gives no
    // badge.
    QVERIFY(!PeriodChart::badge({current, 0}));
    QVERIFY(!PeriodChart::badge({current, std::nullopt}));
}

// Goes through the three ways of having no days: no summary yet, a summary whose days are unset,
// and one whose list is empty.
void CampaignListTest::placeholderWithoutDays()
{
    PeriodChart chart;
    QVERIFY(chart.showsPlaceholder());
    CampaignsSummary summary = summaryOf(7);
    chart.setSummary(summary);
    QVERIFY(chart.showsPlaceholder());
    // The total comes from the summary's own figure, so 7 replies are known although there is no
    // day to add up.
    QCOMPARE(PeriodChart::totals(chart.summary(), PeriodChart::Metric::replies).current, 7);
    summary.days = QList<CampaignDay>{};
    chart.setSummary(summary);
    QVERIFY(chart.showsPlaceholder());
    chart.setSummary(summaryOf(7, {"2025-03-04", "2025-03-05"}));
    QVERIFY(!chart.showsPlaceholder());
    // Without a summary the total is 0, so callers need not test for one first.
    QCOMPARE(PeriodChart::totals(std::nullopt, PeriodChart::Metric::invites).current, 0);
}

void CampaignListTest::dayLabelsFollowThePeriod_data()
{
    QTest::addColumn<int>("days");
    // One label for every so many days: 7 at 1 and 90 at 14 both make seven labels, 30 at 5 makes
    // six.
    QTest::addColumn<int>("stride");
    QTest::newRow("week") << 7 << 1;
    QTest::newRow("month") << 30 << 5;
    QTest::newRow("quarter") << 90 << 14;
}

void CampaignListTest::dayLabelsFollowThePeriod()
{
    QFETCH(int, days);
    // fromRawValue returns an optional; reading it unchecked is fine for these rows because 7, 30
    // and 90 are all known periods.
    QTEST(PeriodChart::labelStride(*StatsPeriods::fromRawValue(days)), "stride");
}

void CampaignListTest::tipFollowsTheMetric()
{
    // The tip stays on its day when the metric changes, with that metric's count.
    PeriodChart chart;
    chart.resize(900, 260);
    chart.show();
    chart.setSummary(summaryOf(3, {"2025-03-03", "2025-03-04", "2025-03-05"}));
    // Days count from 0, so this is the middle one, 4 March, which is why the title must contain a
    // 4.
    chart.chart()->setHoveredDay(1);
    QVERIFY(chart.chart()->tip());
    QCOMPARE(chart.chart()->tip()->value(), QStringLiteral("3 replies"));
    QVERIFY(chart.chart()->tip()->title().contains(QStringLiteral("4")));
    chart.setMetric(PeriodChart::Metric::invites);
    QCOMPARE(chart.chart()->hoveredDay(), 1);
    QCOMPARE(chart.chart()->tip()->value(), QStringLiteral("40 invites"));
}

void CampaignListTest::unreadableDayIsLeftOut()
{
    PeriodChart chart;
    chart.setSummary(summaryOf(3, {"2025-03-03", "not a day", "2025-03-05"}));
    QCOMPARE(chart.chart()->days(), (QList<QDate>{QDate(2025, 3, 3), QDate(2025, 3, 5)}));
    // Two values for two days: the figures go together with the unreadable date, so an index means
    // the same day in both lists.
    QCOMPARE(chart.chart()->series()[1].values, (QList<double>{3, 3}));
}

// fromLabel compares the whole text. Lower case or a trailing space gives no metric at all instead
// of the nearest one.
void CampaignListTest::metricNamesAreExact()
{
    QCOMPARE(PeriodChart::fromLabel("Accepted"), PeriodChart::Metric::accepted);
    QVERIFY(!PeriodChart::fromLabel("accepted"));
    QVERIFY(!PeriodChart::fromLabel("Replies "));
}

// Screen

void CampaignListTest::storedPeriod_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("days");
    QTest::newRow("unset") << QVariant() << 30;
    // 45 is a number but not one of the periods, so it falls back to 30 just as an unset
    // preference does.
    QTest::newRow("45") << QVariant(45) << 30;
    QTest::newRow("7") << QVariant(7) << 7;
    QTest::newRow("90") << QVariant(90) << 90;
}

void CampaignListTest::storedPeriod()
{
    QFETCH(QVariant, stored);
    Preferences::shared().setValue(Preferences::campaignsPeriodKey, stored);
    // Built after the preference is written, because the test looks at the period the view starts
    // with.
    CampaignsView view(store());
    QTEST(StatsPeriods::rawValue(view.currentPeriod()), "days");
    QTEST(StatsPeriods::rawValue(view.chart()->period()), "days");
}

void CampaignListTest::chartPickerStoresThePeriod()
{
    CampaignsView view(store());
    // The view starts on 30, as init cleared the preference, so beginning with 7 makes each of the
    // three choices a real change.
    for (const int days : {7, 90, 30}) {
        Q_EMIT view.chart()->picker()->selectionChanged(days);
        QCOMPARE(Preferences::shared().campaignsPeriod(), days);
        QCOMPARE(StatsPeriods::rawValue(view.chart()->period()), days);
    }
}

void CampaignListTest::previousFiguresStayUntilTheNewPeriodLoads()
{
    // Each answer has as many replies as the period asked for has days, so the figure on the chart
    // tells which period it belongs to: 30 for the month, 7 for the week.
    m_source->respond<CampaignsSummary>(
        "summary",
        [](const ScriptedSource::Call &call) { return summaryOf(call.arguments[0].toLongLong()); },
        1s);
    CampaignsView view(store());
    clock().advance(1s);
    settle();
    QCOMPARE(view.chart()->summary()->replies, 30);
    view.choosePeriod(StatsPeriod::week);
    // Settles without moving the clock: the choice takes effect at once, while the week's answer
    // is still a second away.
    settle();
    QCOMPARE(view.currentPeriod(), StatsPeriod::week);
    QCOMPARE(view.chart()->summary()->replies, 30); // still the month's figures
    clock().advance(1s);
    settle();
    QCOMPARE(view.chart()->summary()->replies, 7);
}

void CampaignListTest::pillsCountEveryCampaign()
{
    load({Samples::campaign("c1", "A", "active"), Samples::campaign("c2", "B", "paused"),
          Samples::campaign("c3", "C", "draft")});
    CampaignsView view(store());
    // Looks a pill up by the number of its Show value, so the pills must stand in the order of
    // that enum.
    const auto countOf
        = [&](CampaignsView::Show show) { return view.pills()->options()[int(show)].count; };
    // The counts are read again under each filter, since they must come from all campaigns and not
    // from the rows being listed. The draft counts as paused, which makes 2.
    for (const auto show :
         {CampaignsView::Show::all, CampaignsView::Show::running, CampaignsView::Show::paused}) {
        view.setShowing(show);
        QCOMPARE(countOf(CampaignsView::Show::all), 3);
        QCOMPARE(countOf(CampaignsView::Show::running), 1);
        QCOMPARE(countOf(CampaignsView::Show::paused), 2);
    }
    view.setShowing(CampaignsView::Show::paused);
    QStringList listed;
    for (const auto &row : view.table()->rows())
        listed.append(row.campaign.id);
    QCOMPARE(listed, (QStringList{"c2", "c3"}));
    view.setShowing(CampaignsView::Show::running);
    QCOMPARE(view.table()->rows().size(), 1);
}

void CampaignListTest::emptyAccount()
{
    load({});
    auto *page = new CampaignsView(store());
    Host host(page);
    // isVisible is true only when every parent is shown as well, so the host has to be on screen
    // before the checks below mean anything.
    host.show();
    CampaignsView &view = *page;
    QVERIFY(view.isEmpty());
    QVERIFY(view.emptyState()->isVisible());
    QCOMPARE(view.emptyState()->title(), QStringLiteral("No campaigns yet"));
    QVERIFY(!view.pills()->isVisible());
    QVERIFY(!view.newButton()->isVisible());
    // The cast is unchecked, so the empty state's action must remain some kind of button.
    static_cast<QAbstractButton *>(view.emptyState()->action())->click();
    QVERIFY(view.isCreating());
}

// The counterpart of emptyAccount: here nothing is loaded, and a list that is merely unknown must
// not be announced as having no campaigns. Pills and table are shown, with a count of 0.
void CampaignListTest::beforeTheFirstLoadNothingIsEmpty()
{
    auto *page = new CampaignsView(store());
    Host host(page);
    host.show();
    CampaignsView &view = *page;
    QVERIFY(!view.isEmpty());
    QVERIFY(view.pills()->isVisible());
    QVERIFY(view.table()->isVisible());
    QCOMPARE(view.pills()->options()[0].count, 0);
}

void CampaignListTest::newCampaignRequestOpensTheSheet()
{
    load({Samples::campaign("c1")});
    auto *page = new CampaignsView(store());
    Host host(page);
    host.show();
    CampaignsView &view = *page;
    // With a campaign open the list is not showing, and the request must be answered all the same.
    view.setOpenID(QStringLiteral("c1"));
    Q_EMIT AppBus::shared().newCampaign();
    QVERIFY(view.isCreating());
    Q_EMIT AppBus::shared().newCampaign(); // one sheet at a time
    // Dialogs are looked up by object name, so a second sheet would be counted even if
    // view.sheet() pointed at only one of them.
    QCOMPARE(view.findChildren<QDialog *>(QStringLiteral("campaigns.newCampaign")).size(), 1);
    view.sheet()->reject();
    settle();
    QVERIFY(!view.isCreating());
}

void CampaignListTest::createdCampaignOpensInPlace()
{
    // Asked for while a campaign is shown, the sheet's new campaign takes that one's place.
    load({Samples::campaign("c1")});
    Campaign made = Samples::campaign("c7", "Founders");
    // The id c7 appears only in this answer, so finding it open later shows that the view took it
    // from the source's reply.
    m_source->answer("createCampaign", made);
    auto *page = new CampaignsView(store());
    Host host(page);
    host.show();
    CampaignsView &view = *page;
    view.setOpenID(QStringLiteral("c1"));
    Q_EMIT AppBus::shared().newCampaign();
    auto *sheet = qobject_cast<NewCampaignSheet *>(view.sheet());
    QVERIFY(sheet);
    // Waits for the start page, which need not exist as soon as the sheet does; the lines below
    // use it directly.
    QTRY_VERIFY(sheet->start());
    sheet->setName(QStringLiteral("Founders"));
    // The calls from here on follow the sheet's own order: a card is picked before moving on, the
    // people source is set before the next advance, and create comes last.
    sheet->start()->pickCard(QStringLiteral("blank"));
    sheet->advance();
    sheet->advance();
    sheet->picker()->setSource(PeoplePicker::Source::later);
    sheet->advance();
    sheet->create(false);
    settle();
    QCOMPARE(view.openID(), std::optional<QString>("c7"));
    QCOMPARE(view.detail()->campaignID(), QStringLiteral("c7"));
    // Objects given to deleteLater go only when their DeferredDelete events are delivered, so
    // these are sent by hand before asking whether a sheet is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!view.isCreating());
}

void CampaignListTest::openingAnotherCampaignStartsAFreshScreen()
{
    load({Samples::campaign("c1"), Samples::campaign("c2")});
    CampaignsView view(store());
    QSignalSpy changed(&view, &CampaignsView::openIDChanged);
    Q_EMIT view.table()->openRequested(QStringLiteral("c1"));
    QVERIFY(!view.showsList());
    QCOMPARE(view.detail()->campaignID(), QStringLiteral("c1"));
    // Leaves the steps tab, so that finding it selected after c2 opens shows the tab was not
    // carried over from c1.
    view.detail()->setTab(CampaignDetailView::Tab::people);
    view.setOpenID(QStringLiteral("c2"));
    QCOMPARE(view.detail()->campaignID(), QStringLiteral("c2"));
    QCOMPARE(view.detail()->tab(), CampaignDetailView::Tab::steps);
    QVERIFY(!view.detail()->isRenaming());
    QVERIFY(!view.detail()->actionError());
    Q_EMIT view.detail()->closeRequested();
    QVERIFY(view.showsList());
    // One signal each for c1, c2 and the return to the list, the last of them without an id.
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed.last()[0].value<std::optional<QString>>(), std::nullopt);
}

void CampaignListTest::failedDuplicateShowsInTheErrorLine()
{
    load({Samples::campaign("c1", "Founders", "paused")});
    // Duplicating goes through createCampaign. Only the first call fails, which lets the second
    // duplicate below succeed.
    m_source->failOnce("createCampaign", down);
    auto *page = new CampaignsView(store());
    Host host(page);
    host.show();
    CampaignsView &view = *page;
    QVERIFY(!view.errorLine()->isVisible());
    QWidget owner;
    action(view.table()->menuFor(0, &owner), "Duplicate")->trigger();
    settle();
    QCOMPARE(store().campaignError(), std::optional<QString>("The service is down."));
    QVERIFY(view.errorLine()->isVisible());
    QCOMPARE(view.errorLine()->text(), QStringLiteral("The service is down."));
    // The failed copy must leave no row behind in the store.
    QCOMPARE(store().campaigns().size(), 1);
    // The next duplicate that works ends the line.
    Campaign copy = Samples::campaign("c2", "Founders (copy)");
    m_source->answerOnce("createCampaign", copy);
    action(view.table()->menuFor(0, &owner), "Duplicate")->trigger();
    settle();
    QVERIFY(!view.errorLine()->isVisible());
}

// The list's error line said the inbox could not be refreshed.
void CampaignListTest::inboxFailureStaysOffTheList()
{
    // Scripted before load, because loading the account is what asks for the inbox.
    m_source->fail("inbox", down);
    load({Samples::campaign("c1")});
    // Makes sure the failure did reach the store; otherwise an empty line on the list would prove
    // nothing.
    QCOMPARE(store().error(), std::optional<QString>("The service is down."));
    CampaignsView view(store());
    // The view is never shown, so isVisible would be false in any case. isVisibleTo asks whether
    // the line would appear once the view does.
    QVERIFY(!view.errorLine()->isVisibleTo(&view));
    QCOMPARE(view.errorLine()->text(), QString());
}

// The list comes back as it is made, on Replies, after a campaign was open.
void CampaignListTest::backToTheListShowsReplies()
{
    load({Samples::campaign("c1")});
    CampaignsView view(store());
    // Moves away from Replies first, so that the last check can tell a new list from one that kept
    // its metric.
    view.chart()->setMetric(PeriodChart::Metric::invites);
    view.setOpenID(QStringLiteral("c1"));
    view.setOpenID(std::nullopt);
    QCOMPARE(view.chart()->selectedMetric(), PeriodChart::Metric::replies);
}

// Defines this program's main function, so the test has to be built as an executable of its own.
QTEST_MAIN(CampaignListTest)
#include "tst_campaignlist.moc"
