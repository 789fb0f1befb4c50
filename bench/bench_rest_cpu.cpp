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
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr auto screenSize = "1600x1000x24"; // room for the main window's 1400 x 880

// Thrown, so that the X server and the programs started so far stop on the way out.
struct Failure
{
    QString message;
};

[[noreturn]] void fail(const QString &message)
{
    throw Failure{message};
}

// User and system time of every thread of `pid` so far, in seconds.
std::optional<double> cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and parentheses; the fields follow its last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble(); // utime, stime
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// A private X server on a free display, gone with the object.
class Xvfb
{
public:
    Xvfb()
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-screen"), QStringLiteral("0"),
                         QString::fromLatin1(screenSize), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        QByteArray out;
        while (!out.contains('\n') && m_process.waitForReadyRead(10'000))
            out += m_process.readAllStandardOutput();
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok)
            fail(QStringLiteral("Xvfb did not start (is the xvfb package installed?)"));
        m_display = QStringLiteral(":%1").arg(number);
    }
    ~Xvfb()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    [[nodiscard]] QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// A program started in a fresh home on `display`, stopped with the object.
class Started
{
public:
    Started(const QString &program, const QStringList &arguments, const QString &display,
            const QStringList &extraEnvironment)
    {
        if (!m_home.isValid())
            fail(QStringLiteral("no temporary folder"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = m_home.path();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("VELTO_DEMO"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        for (const QString &pair : extraEnvironment) {
            const qsizetype at = pair.indexOf(u'=');
            if (at <= 0)
                fail(QStringLiteral("--env wants NAME=VALUE, not %1").arg(pair));
            environment.insert(pair.left(at), pair.mid(at + 1));
        }
        m_process.setProcessEnvironment(environment);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(10'000))
            fail(QStringLiteral("could not start %1").arg(program));
    }
    ~Started()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void summarise(const char *name, const std::vector<double> &values, const char *unit)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("  %-15s median %6.2f%s, spread %.2f to %.2f\n", name, median(values), unit, *low,
                *high);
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
