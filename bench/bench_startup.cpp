// Start-up of the sample account, against a minimal Qt Widgets window in the same run: the time
// from starting the process to its first painted frame (target: at most 1.5 times the minimal
// window's), and the resident memory at that frame (target: at most 60 MB). Both run offscreen
// in a fresh home, so no running Velto takes the launch over. Also shown, for information: the
// first frame that carries the sample data.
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

struct Launch
{
    QString program;
    QStringList arguments;
    QByteArray firstFrame; // VELTO_EXIT_AFTER_FIRST_FRAME
};

std::map<std::string, double> medianSeconds;
std::map<std::string, double> residentMB;

// One launch; the seconds to its first frame, or a negative number when it did not report.
double launchOnce(const Launch &launch, double &rssMB)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    environment.insert(QStringLiteral("VELTO_EXIT_AFTER_FIRST_FRAME"),
                       QString::fromLatin1(launch.firstFrame));
    environment.remove(QStringLiteral("VELTO_DEMO"));
    QProcess process;
    process.setProcessEnvironment(environment);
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

void startup(benchmark::State &state, std::string key, Launch launch)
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Launch velto{QStringLiteral(VELTO_PROGRAM), {QStringLiteral("-demo")}, "shell"};
    const Launch loaded{QStringLiteral(VELTO_PROGRAM), {QStringLiteral("-demo")}, "loaded"};
    const Launch minimal{QStringLiteral(MINIMAL_PROGRAM), {}, "shell"};
    for (const auto &[name, launch] :
         {std::pair{"minimal window", minimal}, std::pair{"velto -demo, first frame", velto},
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
    const double shell = medianSeconds["velto -demo, first frame"];
    if (base > 0 && shell > 0) {
        std::printf("\nfirst frame, median: velto -demo %.1f ms, minimal window %.1f ms: "
                    "%.2fx (target at most 1.5x)\n",
                    shell * 1000, base * 1000, shell / base);
        std::printf("resident memory at the first frame: velto -demo %.1f MB (target at most 60 "
                    "MB), minimal window %.1f MB\n",
                    residentMB["velto -demo, first frame"], residentMB["minimal window"]);
    }
    return 0;
}
