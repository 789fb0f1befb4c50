// The Overview tab: the four figures (also of the sample campaigns), the funnel's bars and
// rates, the per-step reach, and the history chart's states.
#include "CampaignOverview.h"

#include "DayChart.h"
#include "HomeFixture.h"
#include "Motion.h"
#include "Samples.h"
#include "StatCell.h"
#include "StatStrip.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace Home;
using Figures = QList<CampaignOverview::Figure>;
using Samples::step;

// Lets a whole Counts travel through a data table, as rates_data does. The macro has to stand
// outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(Campaign::Counts)

namespace {

// The history test expects this message on screen word for word.
const APIError down(503, std::nullopt, QStringLiteral("The service is down."));

// All five values have the same type, so a swapped pair still compiles; the order is that of the
// funnel, from joined to replied.
Campaign::Counts counts(qint64 total, qint64 invited, qint64 accepted, qint64 messaged,
                        qint64 replied)
{
    Campaign::Counts c;
    c.total = total;
    c.invited = invited;
    c.accepted = accepted;
    c.messaged = messaged;
    c.replied = replied;
    return c;
}

} // namespace

// The tests share nothing but the Motion setting; those that need an account or a clock make their
// own. Figures, funnel, rates, reach and the day's tip are checked through static functions on
// plain values. sampleCampaigns and history build the whole tab and must settle before they read
// what the statistics changed.
class CampaignOverviewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::shared().setOverride(true); }

    void rates_data();
    void rates();
    void sampleCampaigns_data();
    void sampleCampaigns();
    void funnelBars_data();
    void funnelBars();
    void funnelRates();
    void reachByStep();
    void history_data();
    void history();
    void tipOfADay();
};

void CampaignOverviewTest::rates_data()
{
    QTest::addColumn<Campaign::Counts>("c");
    QTest::addColumn<QString>("replyRate");
    QTest::addColumn<QString>("replyNote");
    QTest::addColumn<QString>("acceptance");
    QTest::addColumn<QString>("acceptanceNote");
    // With nothing to divide by, the reply rate reads 0% but the acceptance is a dash; both notes
    // still spell out 0 of 0.
    QTest::newRow("nothing sent") << counts(0, 0, 0, 0, 0) << "0%"
                                  << "0 of 0 messaged"
                                  << "–"
                                  << "0 of 0 invited";
    QTest::newRow("12.5 rounds up") << counts(10, 8, 1, 8, 1) << "13%"
                                    << "1 of 8 messaged"
                                    << "13%"
                                    << "1 of 8 invited";
    QTest::newRow("two thirds") << counts(10, 3, 2, 3, 2) << "67%"
                                << "2 of 3 messaged"
                                << "67%"
                                << "2 of 3 invited";
}

void CampaignOverviewTest::rates()
{
    QFETCH(Campaign::Counts, c);
    const Figures figures = CampaignOverview::figures(c);
    QTEST(figures[0].value, "replyRate");
    QTEST(figures[0].note, "replyNote");
    QTEST(figures[1].value, "acceptance");
    QTEST(figures[1].note, "acceptanceNote");
    // percent takes a share from 0 to 1, not a number out of a hundred.
    QCOMPARE(CampaignOverview::percent(0.125), QStringLiteral("13%"));
    QCOMPARE(CampaignOverview::percent(0.5), QStringLiteral("50%"));
}

void CampaignOverviewTest::sampleCampaigns_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("notes");
    // The percentages follow from the notes: 31 of 104 is 29.8, shown as 30%, and 110 of 268 is
    // 41.04, shown as 41%.
    QTest::newRow("Competitor commenters")
        << "c1" << QStringList{"30%", "41%", "312", "28"}
        << QStringList{"31 of 104 messaged", "110 of 268 invited", "241 in progress", "12 stopped"};
    QTest::newRow("Hiring for RevOps")
        << "c2" << QStringList{"24%", "36%", "128", "11"}
        << QStringList{"9 of 37 messaged", "40 of 112 invited", "102 in progress", "6 stopped"};
    // Nobody was invited in this campaign, so its acceptance is the dash, while 9 of 54 still
    // gives a reply rate of 17%.
    QTest::newRow("Webinar follow-up")
        << "c3" << QStringList{"17%", "–", "54", "41"}
        << QStringList{"9 of 54 messaged", "0 of 0 invited", "0 in progress", "4 stopped"};
}

void CampaignOverviewTest::sampleCampaigns()
{
    // The figures the sample account's campaigns show, read off the strip itself.
    QFETCH(QString, id);
    QFETCH(QStringList, values);
    QFETCH(QStringList, notes);
    FakeDesktop desktop;
    const auto account = Account::sample();
    account->load(desktop.clock);
    const Campaign campaign = *account->store->campaign(id);
    CampaignOverview view(*account->store, campaign,
                          campaign.steps.value_or(QList<CampaignStep>()));
    // The statistics arrive only now, and the checks on the chart and the reach need them.
    settle();
    const QList<StatCell *> cells = view.strip()->cells();
    // Ends the test before the loop could index a missing cell.
    QCOMPARE(cells.size(), 4);
    const QStringList labels{"Reply rate", "Acceptance", "People", "Finished"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(cells[i]->label(), labels[i]);
        QCOMPARE(cells[i]->value(), values[i]);
        QCOMPARE(cells[i]->note(), notes[i]);
        QVERIFY(!cells[i]->accent());
        QCOMPARE(cells[i]->first(), i == 0);
    }
    // Its statistics arrived: the chart and a row per top-level step.
    QVERIFY(view.showsChart());
    QCOMPARE(view.shownReach().size(), campaign.steps->size());
    // The first step is reached by everybody in the campaign, so its figure equals the total.
    QCOMPARE(view.shownReach()[0].reached, campaign.counts.total);
}

void CampaignOverviewTest::funnelBars_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qreal>("share"); // of the track
    QTest::newRow("Invited 80 of Joined 100") << 100ll << 80ll << 0.8;
    // Nobody joined yet the others count: a base of 1, and the bar stops at its track's end.
    QTest::newRow("Joined 0") << 0ll << 5ll << 1.0;
    // 25 against a base of 10 would be 2.5 tracks long; the bar is held at one full track.
    QTest::newRow("more than the first row") << 10ll << 25ll << 1.0;
    QTest::newRow("nothing") << 10ll << 0ll << 0.0;
}

void CampaignOverviewTest::funnelBars()
{
    QFETCH(qint64, first);
    QFETCH(qint64, count);
    QFETCH(qreal, share);
    const FunnelRows::Rows rows{{"Joined", first}, {"Invited", count}};
    FunnelRows funnel(rows);
    funnel.resize(700, funnel.sizeHint().height());
    const QRectF track = funnel.trackRect(1);
    // On a track of no width every bar would be 0 and each row would pass, so a real width is
    // required first.
    QVERIFY(track.width() > 100);
    // The base is the first row's figure, not the largest one: with 10 and 25 it stays 10.
    const qreal bar = FunnelRows::barWidth(count, FunnelRows::top(rows), track.width());
    QCOMPARE(bar, track.width() * share);
    QVERIFY(bar <= track.width());
}

void CampaignOverviewTest::funnelRates()
{
    // The 0 in the middle gives both special cases: a row that falls to 0 shows 0%, and the row
    // after it has no rate because there is nothing to divide by.
    const FunnelRows::Rows rows = CampaignOverview::funnel(counts(100, 80, 0, 4, 1));
    QCOMPARE(rows[0].first, QStringLiteral("Joined"));
    QCOMPARE(rows[4].first, QStringLiteral("Replied"));
    QCOMPARE(FunnelRows::rateText(rows, 0), QString());
    // Each rate is taken from the row just above, not from the first: 80 of 100 here, and 1 of 4
    // for Replied.
    QCOMPARE(FunnelRows::rateText(rows, 1), QStringLiteral("80%"));
    QCOMPARE(FunnelRows::rateText(rows, 2), QStringLiteral("0%"));
    QCOMPARE(FunnelRows::rateText(rows, 3), QString()); // after a row of 0
    QCOMPARE(FunnelRows::rateText(rows, 4), QStringLiteral("25%"));
    // Even without rows the base is 1, so it can always be divided by.
    QCOMPARE(FunnelRows::top({}), 1);
}

void CampaignOverviewTest::reachByStep()
{
    CampaignStep invite = step("a", StepType::invite);
    invite.unaccepted = QList<CampaignStep>{step("b", StepType::visit)};
    const QList<CampaignStep> list{invite, step("m1", StepType::message),
                                   step("m2", StepType::message)};
    CampaignStats stats;
    // Figures are matched by step id. The invite and m2 have none and are listed with 0, while
    // those for b belong to a branch step and appear nowhere.
    stats.steps = {{"m1", 40, 3}, {"b", 99, 9}};
    const auto rows = CampaignOverview::reach(list, stats);
    QCOMPARE(rows.size(), 3); // branch steps are not listed
    QCOMPARE(rows[0], (CampaignOverview::Reach{StepType::invite, "Connection request", 0, 0}));
    // Messages are numbered among themselves, so the second step of the list is Message 1.
    QCOMPARE(rows[1], (CampaignOverview::Reach{StepType::message, "Message 1", 40, 3}));
    QCOMPARE(rows[2], (CampaignOverview::Reach{StepType::message, "Message 2", 0, 0}));
    const auto single = CampaignOverview::reach({step("m", StepType::message)}, std::nullopt);
    // A lone message gets no number. Missing statistics are accepted too, and the step is still
    // listed.
    QCOMPARE(single[0].name, QStringLiteral("The message"));
}

void CampaignOverviewTest::history_data()
{
    QTest::addColumn<QString>("answer"); // "days", "empty", "fails"
    QTest::addColumn<QString>("shows");
    QTest::newRow("days") << "days"
                          << "chart";
    // The answer does arrive, but without days the spinner stays instead of an empty chart.
    QTest::newRow("no days yet") << "empty"
                                 << "spinner";
    QTest::newRow("failed") << "fails"
                            << "The service is down.";
}

void CampaignOverviewTest::history()
{
    QFETCH(QString, answer);
    FakeDesktop desktop;
    auto source = std::make_shared<ScriptedSource>();
    Account account(source);
    CampaignStats stats;
    if (answer == u"days")
        stats.days
            = {{"2025-03-03", 4, 1, 2, 1}, {"not a day", 9, 9, 9, 9}, {"2025-03-05", 6, 2, 3, 0}};
    if (answer == u"fails")
        source->failOnce("stats", down, 1s);
    else
        source->answerOnce("stats", stats, 1s);
    Campaign campaign = Samples::campaign("c1");
    campaign.counts = counts(10, 8, 4, 6, 1);
    CampaignOverview view(*account.store, campaign, {step("m1", StepType::message)});
    // The answer is a second away, so the tab must start out waiting, whichever row is running.
    QVERIFY(view.showsSpinner());
    // Building the tab is enough to ask for the statistics, with the campaign's id and 30 days.
    QCOMPARE(source->callsOf("stats")[0].arguments, (QStringList{"c1", "30"}));
    desktop.clock.advance(1s);
    settle();
    QFETCH(QString, shows);
    if (shows == u"chart") {
        QVERIFY(view.showsChart());
        // The day that cannot be read is left out, not drawn at today.
        QCOMPARE(view.chart()->days(), (QList<QDate>{QDate(2025, 3, 3), QDate(2025, 3, 5)}));
        // The unreadable day's 9 is missing as well, so dates and values still line up.
        QCOMPARE(view.chart()->series()[0].values, (QList<double>{4, 6}));
    } else if (shows == u"spinner") {
        QVERIFY(view.showsSpinner());
    } else {
        QCOMPARE(view.historyMessage(), shows);
        QCOMPARE(view.shownReach()[0].reached, 0);
        // The people figure comes from the campaign's own counts, so it stays at 10 although the
        // statistics failed; only the reach falls back to 0.
        QCOMPARE(view.strip()->cells()[2]->value(), QStringLiteral("10"));
    }
}

void CampaignOverviewTest::tipOfADay()
{
    // The day's four figures are 12, 3, 8 and 2; the 3 is left out of the tip.
    QCOMPARE(CampaignOverview::tipValue({"2025-03-05", 12, 3, 8, 2}),
             QStringLiteral("12 invites · 8 messages · 2 replies"));
}

// Defines main for this test, which is therefore an executable of its own.
QTEST_MAIN(CampaignOverviewTest)
#include "tst_campaignoverview.moc"
