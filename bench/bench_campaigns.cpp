// The campaign list with 500 campaigns and 90 days of figures each: filtering the table's
// campaigns and working out their rows, and one paint of the list screen at 1400x880 (table
// and period chart) next to a paint of the same widgets holding nothing. Each is held to a
// quarter of a 60 Hz frame. Then a typing burst of 50 keystrokes in a step, which must make
// exactly one save.

#include "CampaignDetailView.h"
#include "CampaignTable.h"
#include "CampaignsView.h"
#include "Clock.h"
#include "Dates.h"
#include "FakeDesktop.h"
#include "Motion.h"
#include "OrvaneStore.h"
#include "PeriodChart.h"
#include "Preferences.h"
#include "Samples.h"
#include "ScriptedSource.h"
#include "Theme.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "TimesReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

// 1000 / 60 is 16.67 ms a frame, and a quarter of that is 4.17 ms. The budget only scales the
// printed percentages; a case that goes over it does not change the exit code.
constexpr double budgetMs = 1000.0 / 60.0 / 4;
constexpr int campaignCount = 500;
constexpr int dayCount = 90;
const QSize windowSize(1400, 880);

// Gives 3 to 8 steps: a visit, an invite, then messages. With i = 3 there are 3 + 3 = 6 steps. The
// minimum of three means index 2 is there for any i from 0 up and is a message with a body, which
// typingBurst relies on.
QList<CampaignStep> sequence(int i)
{
    QList<CampaignStep> steps;
    for (int k = 0; k < 3 + i % 6; ++k) {
        CampaignStep step;
        step.id = QStringLiteral("s%1-%2").arg(i).arg(k);
        step.type = k == 1 ? StepType::invite : k == 0 ? StepType::visit : StepType::message;
        step.waitDays = k;
        if (step.type == StepType::message)
            step.body = QStringLiteral("Hi {first_name}, following up.");
        steps.append(step);
    }
    return steps;
}

// Everything is derived from the index, so two calls at the same clock time give equal lists. The
// statuses split 167 active, 167 paused and 166 draft.
QList<Campaign> manyCampaigns()
{
    const QDateTime now = Clock::shared().now();
    QList<Campaign> campaigns;
    for (int i = 0; i < campaignCount; ++i) {
        const char *status = i % 3 == 0 ? "active" : i % 3 == 1 ? "paused" : "draft";
        Campaign campaign = Samples::campaign(QStringLiteral("c%1").arg(i),
                                              QStringLiteral("Campaign number %1").arg(i), status);
        QList<qint64> activity;
        // The sine keeps each day's figure between 1 and 9, and adding i shifts the curve, so
        // neighbouring campaigns get different shapes.
        for (int d = 0; d < dayCount; ++d)
            activity.append(qint64(5 + 4 * std::sin(i + d * 0.4)));
        campaign.activity = activity;
        campaign.counts = {200 + i, 150, 20, 10, 5, 180 + i, 60, 70};
        // Stamps repeat after 200 campaigns: numbers 0, 200 and 400 share one, so the list holds
        // ties in its update times.
        campaign.updatedAt = Dates::stamp(now.addSecs(-3600 * (i % 200)));
        campaign.steps = sequence(i);
        // Every seventh campaign also carries a draft. Taking sequence(i + 1) makes it differ in
        // length from the live steps: campaign 7 has 4 steps and a draft of 5.
        if (i % 7 == 0)
            campaign.draftSteps = sequence(i + 1);
        campaigns.append(campaign);
    }
    return campaigns;
}

CampaignsSummary quarter()
{
    const QDateTime now = Clock::shared().now();
    CampaignsSummary summary;
    QList<CampaignDay> days;
    // Counts down so that the oldest day comes first and today last. The divisions drop the
    // remainder: today's v of 20 gives 6, 10 and 3. The totals add up these rounded daily values,
    // so they agree with the days.
    for (int d = dayCount - 1; d >= 0; --d) {
        const qint64 v = qint64(20 + 10 * std::sin(d * 0.3));
        days.append({Dates::dayStamp(now.addDays(-d)), v, v / 3, v / 2, v / 6});
        summary.invites += v;
        summary.replies += v / 6;
    }
    summary.days = days;
    summary.previous = CampaignsSummary::Totals{900, 300, 400, 100};
    return summary;
}

// A store over a scripted source. With `loaded` false no refresh is run, so the store keeps its
// starting state and the same widgets can be painted without data. A view built on the store must
// be declared after the account, so that it is destroyed first.
struct Account
{
    explicit Account(bool loaded)
    {
        source->setRecording(false);
        source->answer("campaigns", manyCampaigns());
        source->answer("summary", quarter());
        if (loaded) {
            // Every answer is at once, so the refresh ends before it returns.
            (void)store.refresh(false);
        }
    }
    // Must stay above `store`: members are initialised in the order they are declared, and the
    // store's initialiser takes this pointer.
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    OrvaneStore store{source, false};
};

void filterAndRows(benchmark::State &state)
{
    const QList<Campaign> campaigns = manyCampaigns();
    const CampaignsView::Show shows[]
        = {CampaignsView::Show::all, CampaignsView::Show::running, CampaignsView::Show::paused};
    int next = 0;
    // The filters take turns, so the reported time is a mean over the three of them and not the
    // cost of any single one. The campaigns are built before the loop and stay out of the time.
    for (auto _ : state) {
        // The table keeps the store's order; a filter picks, then every row is worked out.
        const auto rows = CampaignTable::rows(CampaignsView::shown(campaigns, shows[next++ % 3]));
        benchmark::DoNotOptimize(rows.constData());
    }
}

void paintList(benchmark::State &state, bool loaded)
{
    Account account(loaded);
    CampaignsView view(account.store);
    view.resize(windowSize);
    view.show();
    // Lets the events queued by show() run now, so that this first-time work does not land in the
    // first measured paint.
    QApplication::processEvents();
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The render flags leave out the window background, so this fill supplies it and wipes the
        // frame before. Its cost is part of the measured time.
        image.fill(Theme::bg());
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = double(loaded ? campaignCount : 0);
}

void paintFull(benchmark::State &state)
{
    paintList(state, true);
}

void paintEmpty(benchmark::State &state)
{
    paintList(state, false);
}

// The two halves of the list's paint on their own, to see where a frame goes.
void paintTable(benchmark::State &state)
{
    Account account(true);
    CampaignTable table(account.store);
    table.setCampaigns(account.store.campaigns());
    // Only the width is set here. The height is read after setCampaigns, so whatever height the
    // table has with its rows is kept, and the region passed to render limits the paint to the top
    // 520 pixels.
    table.resize(1040, table.height());
    const QRect inSight(0, 0, 1040, 520);
    QImage image(inSight.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Theme::bg());
        table.render(&image, QPoint(), QRegion(inSight), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A new list (a refresh, another filter): its rows worked out and the rows in sight drawn
// afresh.
void paintNewList(benchmark::State &state)
{
    Account account(true);
    CampaignTable table(account.store);
    table.resize(1040, 520);
    const QRect inSight(0, 0, 1040, 520);
    QImage image(inSight.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Inside the loop on purpose: paintTable sets the list once and measures repeated paints,
        // while here every paint follows a fresh setCampaigns.
        table.setCampaigns(account.store.campaigns());
        image.fill(Theme::bg());
        table.render(&image, QPoint(), QRegion(inSight), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void paintChart(benchmark::State &state)
{
    Account account(true);
    PeriodChart chart;
    chart.setPeriod(StatsPeriod::quarter);
    chart.setSummary(quarter());
    // The height is asked for after the period and the summary are set, and the image below takes
    // its size from the chart once the events have run, so the whole chart fits.
    chart.resize(1000, chart.sizeHint().height());
    chart.show();
    QApplication::processEvents();
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Theme::bg());
        chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Stays -1 when typingBurst does not run, for example when a command line filter leaves it out;
// main then prints -1 and returns 1. Otherwise it holds the count of the latest iteration.
int savesOfOneBurst = -1;
// A fake clock, badge and notifier for the whole run: nothing reaches the desktop's bus.
FakeDesktop *desktop = nullptr;

// Types on the fake clock, so a burst spans 50 x 60 ms = 3 s of pretended time without waiting.
// The 60 ms gap has to stay shorter than StepAutosave::pause, or the burst would break up into
// several saves. This case builds its own source, since Account turns off the recording that the
// count reads.
void typingBurst(benchmark::State &state)
{
    auto source = std::make_shared<ScriptedSource>();
    Campaign campaign = Samples::campaign("c1", "Founders", "paused");
    campaign.steps = sequence(3);
    source->answer("campaigns", QList<Campaign>{campaign});
    source->answer("updateCampaign", campaign);
    OrvaneStore store(source, false);
    (void)store.refresh(false);
    CampaignDetailView view(store, "c1");
    QApplication::processEvents();
    QList<CampaignStep> steps = view.steps();
    for (auto _ : state) {
        source->clearCalls();
        for (int key = 0; key < 50; ++key) {
            // The text is never reset between iterations, so it grows by 50 letters each time and
            // every setSteps call brings a real change.
            steps[2].body = steps[2].body.value_or(QString()) + QLatin1Char('a' + key % 26);
            view.setSteps(steps);
            desktop->clock.advance(60ms);
        }
        // The last key leaves a save waiting; moving the clock on by the full pause lets it happen
        // before the calls are counted.
        desktop->clock.advance(StepAutosave::pause);
        savesOfOneBurst = source->count("updateCampaign");
    }
    state.counters["saves"] = savesOfOneBurst;
}

} // namespace

int main(int argc, char **argv)
{
    // The list's period is a preference: it goes to a settings folder of this run's own.
    QTemporaryDir settings;
    // Both variables have to be set before the QApplication exists, because Qt picks its platform
    // plugin while constructing it.
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FakeDesktop fakes;
    // typingBurst moves the clock through this pointer, so it must be set before the benchmarks
    // run. The fakes live on main's stack and outlast the run.
    desktop = &fakes;
    QApplication::setPalette(Theme::palette());
    Motion::shared().setOverride(true);
    Preferences::shared().setCampaignsPeriod(dayCount);

    benchmark::RegisterBenchmark("filter and rows, 500", filterAndRows)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("list paint, 500 + 90 days", paintFull)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("list paint, empty", paintEmpty)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table rows in sight", paintTable)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table, a new list", paintNewList)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("period chart, 90 days", paintChart)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("50 keystrokes", typingBurst)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The map is sorted by name, so these lines come in alphabetical order and not in the order of
    // the runs. A case that was filtered out or failed has no entry. As an example, 0.002 s prints
    // as 2.000 ms and 48.0% of the budget.
    for (const auto &[name, seconds] : reporter.seconds) {
        if (name == "50 keystrokes")
            continue;
        std::printf("%-28s %8.3f ms = %5.1f%% of the %.2f ms budget\n", name.c_str(),
                    seconds * 1000, 100 * seconds * 1000 / budgetMs, budgetMs);
    }
    std::printf("%-28s %8d save(s) for 50 keystrokes\n", "typing burst", savesOfOneBurst);
    return savesOfOneBurst == 1 ? 0 : 1;
}
