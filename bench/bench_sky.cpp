// One frame of the sky at the main window's default size, against a budget of a quarter of a
// 60 Hz frame (4 ms); the summary gives each frame's time as a share of 16.7 ms.
#include "ListeningRings.h"
#include "Motion.h"
#include "SkyMesh.h"

#include <QApplication>
#include <QImage>

#include "TimesReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr QSize windowSize(1400, 880);
constexpr double frameSeconds = 1.0 / 60;
constexpr double budgetSeconds = frameSeconds / 4;
constexpr double signInSpeed = 0.14;

// The mesh, rasterised, stretched and dithered into the frame image.
void renderFrame(benchmark::State &state, bool dim)
{
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    double phase = 0;
    for (auto _ : state) {
        SkyMesh::drawFrame(image, phase, dim);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
        phase += signInSpeed * SkyMesh::minimumIntervalMs / 1000.0;
    }
}

// The sky behind the sign-in screen's showcase, 430 points wide below the menu bar.
void renderPanel(benchmark::State &state)
{
    QImage image(430, 861, QImage::Format_ARGB32_Premultiplied);
    double phase = 0;
    for (auto _ : state) {
        SkyMesh::drawFrame(image, phase, false);
        benchmark::DoNotOptimize(image.constBits());
        phase += signInSpeed * SkyMesh::minimumIntervalMs / 1000.0;
    }
}

// What the widget pays for one tick: a new frame and its paint into the window's image. Each
// new speed is a new phase, as each tick is.
void paintWidget(benchmark::State &state)
{
    Motion::shared().setOverride(false);
    SkyMesh sky(signInSpeed, false);
    sky.resize(windowSize);
    QImage window(windowSize, QImage::Format_ARGB32_Premultiplied);
    double speed = signInSpeed;
    for (auto _ : state) {
        speed += 1e-3;
        sky.setSpeed(speed);
        sky.render(&window);
        benchmark::DoNotOptimize(window.constBits());
    }
}

// The sign-in screen's four rings in their 520-point square, drawn afresh at one moment of the
// pulse after another.
void renderRings(benchmark::State &state)
{
    const CARings::Spec spec = ListeningRings::specFor(QColor(255, 255, 255, 140), 4, 3.2);
    QImage image(520, 520, QImage::Format_ARGB32_Premultiplied);
    const QRectF circle(0.6, 0.6, 518.8, 518.8);
    double seconds = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QList<CARings::Ring> rings;
        for (int i = 0; i < spec.count; ++i)
            rings.append(CARings::ringAt(spec, i, seconds));
        CARings::drawRings(image, spec, circle, rings);
        benchmark::DoNotOptimize(image.constBits());
        seconds += 0.034;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("sky frame", renderFrame, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sky frame, dim", renderFrame, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sky frame, sign-in panel", renderPanel)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sky widget paint", paintWidget)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rings frame", renderRings)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    std::printf("Sky at %dx%d\n", windowSize.width(), windowSize.height());
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const auto &[name, seconds] : reporter.seconds)
        std::printf("%s: %.2f ms, %.3f of a 60 Hz frame (target at most 4 ms: %s)\n", name.c_str(),
                    seconds * 1000, seconds / frameSeconds,
                    seconds <= budgetSeconds ? "met" : "missed");
    return 0;
}
