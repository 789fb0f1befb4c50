// Start-up of the sample account against two yardsticks in the same run: the time from starting
// the process to its first painted frame, and the resident memory at that frame (target: at
// most 60 MB). The first yardstick is a window that draws no text; the second, the target's,
// paints in its first frame the text Velto's first frame paints (the same runs, fonts, sizes,
// weights, colours and places, from the same font files), which a window without text never
// pays for: target at most 1.25 times the text yardstick. Before the launches, Velto's first
// frame is painted once onto a device that lists its text, so the yardstick follows the app.
// Every launch runs offscreen in a fresh home, so no running Velto takes the launch over. Also
// shown, for information: the first frame that carries the sample data.
#include "Launch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Program
{
    QString program;
    QStringList arguments;
    QByteArray firstFrame; // VELTO_EXIT_AFTER_FIRST_FRAME
};

std::map<std::string, double> medianSeconds;
std::map<std::string, double> residentMB;

QProcessEnvironment offscreen(const QTemporaryDir &home, const QByteArray &firstFrame)
{
    QProcessEnvironment environment = Launch::environment(home.path(), QString());
    environment.insert(QStringLiteral("VELTO_EXIT_AFTER_FIRST_FRAME"),
                       QString::fromLatin1(firstFrame));
    return environment;
}

// One launch; the seconds to its first frame, or a negative number when it did not report.
double launchOnce(const Program &launch, double &rssMB)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(offscreen(home, launch.firstFrame));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    process.start(launch.program, launch.arguments);
    QByteArray output;
    double seconds = -1;
    while (process.waitForReadyRead(10'000)) {
        output += process.readAllStandardOutput();
        const qsizetype at = output.indexOf("first-frame rss-kb=");
        if (at >= 0 && output.indexOf('\n', at) > at) {
            seconds = double(clock.nsecsElapsed()) / 1e9;
            const QByteArray line = output.mid(at, output.indexOf('\n', at) - at);
            rssMB = line.mid(line.indexOf('=') + 1).toDouble() / 1024;
            break;
        }
    }
    process.waitForFinished(10'000);
    return seconds;
}

void startup(benchmark::State &state, std::string key, Program launch)
{
    std::vector<double> times;
    double rss = 0;
    for (auto _ : state) {
        const double seconds = launchOnce(launch, rss);
        if (seconds < 0) {
            state.SkipWithError("the program did not report its first frame");
            return;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    medianSeconds[key] = times[times.size() / 2];
    residentMB[key] = rss;
    state.counters["rss_MB"] = rss;
}

// The runs of text of Velto's first frame, listed into `file` by the program that paints it
// once onto a device that keeps only text, in the launches' environment.
bool listFirstFrameText(const QString &file)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(offscreen(home, QByteArray()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(TEXTS_PROGRAM), {file, QStringLiteral("-demo")});
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(stderr,
                     "bench_startup: the text of Velto's first frame could not be listed\n");
        return false;
    }
    std::printf("Velto's first frame: %s", process.readAllStandardOutput().constData());
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString texts = scratch.filePath(QStringLiteral("first-frame-text.tsv"));
    if (!scratch.isValid() || !listFirstFrameText(texts))
        return 1;

    const Program velto{QStringLiteral(VELTO_PROGRAM), {QStringLiteral("-demo")}, "shell"};
    const Program loaded{QStringLiteral(VELTO_PROGRAM), {QStringLiteral("-demo")}, "loaded"};
    const Program minimal{QStringLiteral(MINIMAL_PROGRAM), {}, "shell"};
    const Program text{QStringLiteral(TEXT_PROGRAM), {texts}, "shell"};
    for (const auto &[name, launch] :
         {std::pair{"minimal window", minimal}, std::pair{"text yardstick", text},
          std::pair{"velto -demo, first frame", velto},
          std::pair{"velto -demo, sample data shown", loaded}}) {
        benchmark::RegisterBenchmark(name, startup, std::string(name), launch)
            ->UseManualTime()
            ->Iterations(15)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double base = medianSeconds["minimal window"];
    const double textBase = medianSeconds["text yardstick"];
    const double shell = medianSeconds["velto -demo, first frame"];
    if (shell > 0 && textBase > 0)
        std::printf("\nfirst frame, median: velto -demo %.1f ms, text yardstick %.1f ms: %.2fx "
                    "(target at most 1.25x)\n",
                    shell * 1000, textBase * 1000, shell / textBase);
    if (shell > 0 && base > 0)
        std::printf("first frame, median: velto -demo %.1f ms, minimal window %.1f ms: %.2fx "
                    "(a window without text, for comparison)\n",
                    shell * 1000, base * 1000, shell / base);
    if (shell > 0)
        std::printf("resident memory at the first frame: velto -demo %.1f MB (target at most 60 "
                    "MB), text yardstick %.1f MB, minimal window %.1f MB\n",
                    residentMB["velto -demo, first frame"], residentMB["text yardstick"],
                    residentMB["minimal window"]);
    return 0;
}
