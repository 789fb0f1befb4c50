// Paint costs of the brand intro and the welcome tour at the main window's default size,
// offscreen at 1x, against a budget of half a 60 Hz frame (8 ms). The intro is painted at
// every 1/60 s of both forms; the tour through its opening, a page change and each page's
// scene, with the whole tour drawn as a full repaint. The summary gives the mean per frame and
// the slowest frame of each run, the slowest taken as the best of seven passes so that one
// stall of the machine does not count as a slow frame.
#include "Clock.h"
#include "IntroView.h"
#include "Motion.h"
#include "Theme.h"
#include "WelcomeTour.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include "TimesReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr QSize windowSize(1400, 880);
constexpr double frameMs = 1000.0 / 60.0;
constexpr double budgetMs = 8.0;
constexpr int passes = 7;

// The intro with its whole timeline run on a fake clock, so that any moment can be painted.
struct PlayedIntro
{
    explicit PlayedIntro(IntroMode mode)
        : view(mode, QStringLiteral("3 new replies"))
    {
        Clock::setShared(&clock);
        // Shown, as in the window: it plays, and makes its pictures after its first frame.
        view.resize(windowSize);
        view.show();
        QApplication::processEvents();
        QApplication::processEvents();
        clock.advance(4s);
        Clock::setShared(nullptr);
    }

    FakeClock clock;
    IntroView view;
};

double introEnd(IntroMode mode)
{
    return mode == IntroMode::full ? 2.87 : 0.94;
}

// One frame of the intro in every iteration, moving on by 1/60 s and round again.
void introFrames(benchmark::State &state, IntroMode mode)
{
    PlayedIntro intro(mode);
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    image.fill(Theme::bg());
    for (auto _ : state) {
        QPainter painter(&image);
        intro.view.paintFrame(painter, windowSize, t);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        t += 1.0 / 60;
        if (t > introEnd(mode))
            t = 0;
    }
}

// The tour, driven on a fake clock through a scripted visit, repainted whole at each 1/60 s.
struct TourVisit
{
    TourVisit()
    {
        Clock::setShared(&clock);
        window.resize(windowSize);
        tour = new WelcomeTour([] {}, &window);
        tour->setGeometry(window.rect());
        window.show();
        QApplication::processEvents();
    }
    ~TourVisit() { Clock::setShared(nullptr); }

    // Each frame: the moment on the clock, and a page to go to first (-1 for none).
    static std::vector<std::pair<int, int>> script()
    {
        std::vector<std::pair<int, int>> frames;
        const auto run = [&](int page, int count) {
            frames.emplace_back(16, page);
            for (int i = 1; i < count; ++i)
                frames.emplace_back(16, -1);
        };
        run(-1, 60); // opening, then the steps scene
        for (int page = 1; page < 4; ++page)
            run(page, 120); // the slide in, then the scene's beats
        return frames;
    }

    double paint(QImage &image)
    {
        image.fill(Theme::bg());
        QElapsedTimer timer;
        timer.start();
        window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
        return double(timer.nsecsElapsed()) / 1e6;
    }

    FakeClock clock;
    QWidget window;
    WelcomeTour *tour;
};

void tourFrames(benchmark::State &state)
{
    TourVisit visit;
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    const auto frames = TourVisit::script();
    size_t at = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto [step, page] = frames[at];
        if (page >= 0)
            visit.tour->go(page);
        visit.clock.advance(std::chrono::milliseconds(step));
        QApplication::sendPostedEvents();
        image.fill(Theme::bg());
        state.ResumeTiming();
        visit.window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
        at = (at + 1) % frames.size();
        if (at == 0) {
            state.PauseTiming();
            visit.tour->go(0);
            state.ResumeTiming();
        }
    }
}

// The slowest frame's time, and the moment it shows.
std::pair<double, double> slowestIntroFrame(IntroMode mode)
{
    std::vector<double> best;
    for (int pass = 0; pass < passes; ++pass) {
        PlayedIntro intro(mode);
        QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
        int i = 0;
        for (double t = 0; t <= introEnd(mode); t += 1.0 / 60, ++i) {
            image.fill(Theme::bg());
            QElapsedTimer timer;
            timer.start();
            QPainter painter(&image);
            intro.view.paintFrame(painter, windowSize, t);
            painter.end();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (pass == 0)
                best.push_back(ms);
            else
                best[i] = std::min(best[i], ms);
        }
    }
    const auto worst = std::max_element(best.begin(), best.end());
    return {*worst, double(worst - best.begin()) / 60};
}

std::pair<double, double> slowestTourFrame()
{
    std::vector<double> best;
    const auto frames = TourVisit::script();
    for (int pass = 0; pass < passes; ++pass) {
        TourVisit visit;
        QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].second >= 0)
                visit.tour->go(frames[i].second);
            visit.clock.advance(std::chrono::milliseconds(frames[i].first));
            QApplication::sendPostedEvents();
            const double ms = visit.paint(image);
            if (pass == 0)
                best.push_back(ms);
            else
                best[i] = std::min(best[i], ms);
        }
    }
    const auto worst = std::max_element(best.begin(), best.end());
    return {*worst, double(worst - best.begin()) * 16 / 1000};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Motion::shared().setOverride(false);
    benchmark::RegisterBenchmark("intro frame, full", introFrames, IntroMode::full)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("intro frame, short", introFrames, IntroMode::shortIntro)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("tour frame", tourFrames)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    std::printf("Intro and tour at %dx%d\n", windowSize.width(), windowSize.height());
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::vector<std::pair<const char *, std::function<std::pair<double, double>()>>> slowest{
        {"intro frame, full", [] { return slowestIntroFrame(IntroMode::full); }},
        {"intro frame, short", [] { return slowestIntroFrame(IntroMode::shortIntro); }},
        {"tour frame", slowestTourFrame},
    };
    for (const auto &[name, measure] : slowest) {
        const double mean = reporter.seconds[name] * 1000;
        const auto [worst, at] = measure();
        std::printf("%s: mean %.2f ms, slowest %.2f ms at %.2f s, %.3f of a 60 Hz frame (target at "
                    "most %.0f ms: %s)\n",
                    name, mean, worst, at, worst / frameMs, budgetMs,
                    worst <= budgetMs ? "met" : "missed");
    }
    return 0;
}
