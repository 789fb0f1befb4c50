// One frame of the sky at the main window's default size. The budget is a quarter of a 60 Hz
// frame (4 ms); "of_60Hz_frame" is the time of one frame over 16.7 ms.
#include "Motion.h"
#include "SkyMesh.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr QSize windowSize(1400, 880);
constexpr double frameMs = 1000.0 / 60;
constexpr double signInSpeed = 0.14;

void reportFrame(benchmark::State &state, std::chrono::steady_clock::duration spent)
{
    const double ms
        = std::chrono::duration<double, std::milli>(spent).count() / double(state.iterations());
    state.counters["frame_ms"] = ms;
    state.counters["of_60Hz_frame"] = ms / frameMs;
}

// The mesh, rasterised, stretched and dithered into the frame image.
void renderFrame(benchmark::State &state)
{
    const bool dim = state.range(0) != 0;
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    double phase = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SkyMesh::drawFrame(image, phase, dim);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
        phase += signInSpeed * SkyMesh::minimumIntervalMs / 1000.0;
    }
    reportFrame(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(renderFrame)->ArgName("dim")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the widget pays for one tick: a new frame and its paint into the window's image. Each
// new speed is a new phase, as each tick is.
void paintWidget(benchmark::State &state)
{
    Motion::shared().setOverride(false);
    SkyMesh sky(signInSpeed, false);
    sky.resize(windowSize);
    QImage window(windowSize, QImage::Format_ARGB32_Premultiplied);
    double speed = signInSpeed;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        speed += 1e-3;
        sky.setSpeed(speed);
        sky.render(&window);
        benchmark::DoNotOptimize(window.constBits());
    }
    reportFrame(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(paintWidget)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
