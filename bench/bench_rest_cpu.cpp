// What a screen costs at rest: the CPU share of one core that a program uses over a stretch of
// time once it has settled, beside that of a minimal Qt window moving one rectangle at 15 frames
// a second, measured over the same stretch on the same X server. The ratio of the two is the
// figure that holds when other work shares the machine.
//
//   bench_rest_cpu [options] [-- program [arguments...]]
//
// Without a program it starts Velto on its sign-in screen. Started programs run under a private
// Xvfb in a fresh home without a session bus; with --pid it measures a running process instead
// (the minimal window then opens on $DISPLAY, or on a private Xvfb without one).
#include "Launch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Launch::cpuSeconds;
using Launch::fail;
using Launch::Failure;
using Launch::Started;
using Launch::Xvfb;

struct Run
{
    double program = 0; // percent of one core
    double minimal = 0;
};

// Both shares over the same `seconds`, after `settle` seconds.
Run measure(qint64 program, qint64 minimal, double settle, double seconds)
{
    QThread::msleep(qRound64(settle * 1000));
    const auto program0 = cpuSeconds(program), minimal0 = cpuSeconds(minimal);
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(qRound64(seconds * 1000));
    const auto program1 = cpuSeconds(program), minimal1 = cpuSeconds(minimal);
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    if (!program0 || !program1)
        fail(QStringLiteral("the measured program (pid %1) went away").arg(program));
    if (!minimal0 || !minimal1)
        fail(QStringLiteral("the minimal window went away"));
    return {100 * (*program1 - *program0) / wall, 100 * (*minimal1 - *minimal0) / wall};
}

void summarise(const char *name, const std::vector<double> &values, const char *unit)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("  %-15s median %6.2f%s, spread %.2f to %.2f\n", name, Launch::median(values), unit,
                *low, *high);
}

int run(const QCoreApplication &app);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_rest_cpu: %s\n", qPrintable(failure.message));
        return 1;
    }
}

namespace {

int run(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "CPU share at rest of a program, beside a minimal window animated at 15 fps."));
    parser.addHelpOption();
    const QCommandLineOption pidOption(QStringLiteral("pid"),
                                       QStringLiteral("Measure this running process."),
                                       QStringLiteral("pid"));
    const QCommandLineOption settleOption(QStringLiteral("settle"),
                                          QStringLiteral("Seconds to wait before measuring."),
                                          QStringLiteral("seconds"), QStringLiteral("6"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("Seconds to measure over."),
                                           QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("How many times to measure."),
                                        QStringLiteral("count"), QStringLiteral("1"));
    const QCommandLineOption envOption(QStringLiteral("env"),
                                       QStringLiteral("Extra environment for a started program."),
                                       QStringLiteral("NAME=VALUE"));
    parser.addOptions({pidOption, settleOption, secondsOption, runsOption, envOption});
    parser.addPositionalArgument(QStringLiteral("program"),
                                 QStringLiteral("The program and its arguments (default: velto)."),
                                 QStringLiteral("[-- program [arguments...]]"));
    parser.process(app);

    const double settle = parser.value(settleOption).toDouble();
    const double seconds = parser.value(secondsOption).toDouble();
    const int runs = parser.value(runsOption).toInt();
    if (seconds <= 0 || settle < 0 || runs < 1)
        fail(QStringLiteral("--settle, --seconds and --runs want positive numbers"));
    QStringList command = parser.positionalArguments();
    if (command.isEmpty())
        command = {QStringLiteral(VELTO_PROGRAM)};
    const QString program = command.takeFirst();

    std::optional<qint64> runningPid;
    if (parser.isSet(pidOption)) {
        runningPid = parser.value(pidOption).toLongLong();
        if (!cpuSeconds(*runningPid))
            fail(QStringLiteral("no process %1").arg(*runningPid));
    }
    std::unique_ptr<Xvfb> xvfb;
    QString display = qEnvironmentVariable("DISPLAY");
    if (!runningPid || display.isEmpty()) {
        xvfb = std::make_unique<Xvfb>();
        display = xvfb->display();
    }

    const QString name = runningPid ? QStringLiteral("pid %1").arg(*runningPid)
                                    : (QStringList{program} + command).join(u' ');
    std::printf("%s at rest, on %s (%s): %.0f s to settle, then %.0f s measured, %d run(s)\n",
                qPrintable(name), qPrintable(display), xvfb ? "private Xvfb" : "given display",
                settle, seconds, runs);
    std::vector<double> shares, yardsticks, ratios;
    for (int round = 1; round <= runs; ++round) {
        Started minimal(QStringLiteral(MINIMAL_PROGRAM), {}, display, {});
        std::unique_ptr<Started> started;
        if (!runningPid)
            started
                = std::make_unique<Started>(program, command, display, parser.values(envOption));
        const Run result
            = measure(runningPid ? *runningPid : started->pid(), minimal.pid(), settle, seconds);
        const double ratio = result.minimal > 0 ? result.program / result.minimal : 0;
        std::printf("run %d: program %.2f %% of one core, minimal window %.2f %%: %.2fx\n", round,
                    result.program, result.minimal, ratio);
        std::fflush(stdout);
        shares.push_back(result.program);
        yardsticks.push_back(result.minimal);
        ratios.push_back(ratio);
    }
    if (runs > 1) {
        std::printf("over %d runs:\n", runs);
        summarise("program", shares, " %");
        summarise("minimal window", yardsticks, " %");
        summarise("ratio", ratios, "x");
    }
    return 0;
}

} // namespace
