// Start-up of the sample account against two yardsticks in the same run: the time from starting
// the process to its first painted frame, and the resident memory at that frame (target: at
// most 60 MB). The first yardstick is a window that draws no text; the second, the target's,
// paints in its first frame the text Velto's first frame paints (the same runs, fonts, sizes,
// weights, colours and places, from the same font files), which a window without text never
// pays for: target at most 1.25 times the text yardstick. Before the launches, Velto's first
// frame is painted once onto a device that lists its text, so the yardstick follows the app.
// Every launch runs offscreen in a fresh home, so no running Velto takes the launch over. Also
// shown, for information: the first frame that carries the sample data.
//
//   bench_startup [--runs N]     (default 15 of each)
#include "Launch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Program
{
    const char *name;
    QString program;
    QStringList arguments;
    QByteArray firstFrame; // VELTO_EXIT_AFTER_FIRST_FRAME
    std::vector<double> seconds;
    double rssMB = 0;
};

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
    int runs = 0;
    try {
        runs = Launch::runsFromCommandLine(
            app, QStringLiteral("First frame of Velto's sample account against two yardsticks."));
    } catch (const Launch::Failure &failure) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(failure.message));
        return 1;
    }

    QTemporaryDir scratch;
    const QString texts = scratch.filePath(QStringLiteral("first-frame-text.tsv"));
    if (!scratch.isValid() || !listFirstFrameText(texts))
        return 1;

    const QStringList demo{QStringLiteral("-demo")};
    std::vector<Program> programs{
        {"minimal window", QStringLiteral(MINIMAL_PROGRAM), {}, "shell"},
        {"text yardstick", QStringLiteral(TEXT_PROGRAM), {texts}, "shell"},
        {"velto -demo, first frame", QStringLiteral(VELTO_PROGRAM), demo, "shell"},
        {"velto -demo, sample data shown", QStringLiteral(VELTO_PROGRAM), demo, "loaded"},
    };
    // The programs take turns, one launch each per round, so a change in the machine's load
    // during the run weighs on all of them alike instead of on whichever block it fell in.
    std::printf("first frame, offscreen, %d launches of each, taking turns\n", runs);
    for (int round = 0; round < runs; ++round) {
        for (Program &program : programs) {
            const double seconds = launchOnce(program, program.rssMB);
            if (seconds < 0) {
                std::fprintf(stderr, "bench_startup: %s did not report its first frame\n",
                             program.name);
                return 1;
            }
            program.seconds.push_back(seconds);
        }
    }
    for (const Program &program : programs) {
        const auto [low, high]
            = std::minmax_element(program.seconds.begin(), program.seconds.end());
        std::printf("  %-30s median %6.1f ms, spread %.1f to %.1f ms, %.1f MB resident\n",
                    program.name, Launch::median(program.seconds) * 1000, *low * 1000, *high * 1000,
                    program.rssMB);
    }

    const double base = Launch::median(programs.at(0).seconds);
    const double textBase = Launch::median(programs.at(1).seconds);
    const double shell = Launch::median(programs.at(2).seconds);
    std::printf("\nfirst frame, median: velto -demo %.1f ms, text yardstick %.1f ms: %.2fx "
                "(target at most 1.25x)\n",
                shell * 1000, textBase * 1000, shell / textBase);
    std::printf("first frame, median: velto -demo %.1f ms, minimal window %.1f ms: %.2fx "
                "(a window without text, for comparison)\n",
                shell * 1000, base * 1000, shell / base);
    std::printf("resident memory at the first frame: velto -demo %.1f MB (target at most 60 "
                "MB), text yardstick %.1f MB, minimal window %.1f MB\n",
                programs.at(2).rssMB, programs.at(1).rssMB, programs.at(0).rssMB);
    return 0;
}
