#pragma once

// Programs started the way the benchmarks start them: each in a fresh home without a session
// bus, offscreen or on a private X server, and gone with the object that started them.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <vector>

#include <unistd.h>

namespace Launch {

constexpr auto screenSize = "1600x1000x24"; // room for the main window's 1400 x 880

// Thrown, so that the X server and the programs started so far stop on the way out.
struct Failure
{
    QString message;
};

[[noreturn]] inline void fail(const QString &message)
{
    throw Failure{message};
}

// The launches of each program that the command line asks for (--runs, 15 unless told).
inline int runsFromCommandLine(const QCoreApplication &app, const QString &description)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Launches of each program."),
                                        QStringLiteral("count"), QStringLiteral("15"));
    parser.addOption(runsOption);
    parser.process(app);
    const int runs = parser.value(runsOption).toInt();
    if (runs < 1)
        fail(QStringLiteral("--runs wants a positive number"));
    return runs;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The environment of a program started in the fresh home `home`: its own settings, caches and
// runtime folder (so no running Velto takes the launch over), no session bus, no sample flag
// from outside. `display` empty runs it offscreen.
inline QProcessEnvironment environment(const QString &home, const QString &display,
                                       const QStringList &extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    if (display.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    environment.remove(QStringLiteral("VELTO_DEMO"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const QString &pair : extra) {
        const qsizetype at = pair.indexOf(u'=');
        if (at <= 0)
            fail(QStringLiteral("an environment entry wants NAME=VALUE, not %1").arg(pair));
        environment.insert(pair.left(at), pair.mid(at + 1));
    }
    return environment;
}

// User and system time of every thread of `pid` so far, in seconds.
inline std::optional<double> cpuSeconds(qint64 pid)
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
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    [[nodiscard]] QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// A program started in a fresh home on `display` (offscreen when empty), stopped with the
// object. Its clock starts just before the program is executed.
class Started
{
public:
    Started(const QString &program, const QStringList &arguments, const QString &display,
            const QStringList &extraEnvironment = {})
    {
        if (!m_home.isValid())
            fail(QStringLiteral("no temporary folder"));
        m_process.setProcessEnvironment(environment(m_home.path(), display, extraEnvironment));
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_clock.start();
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
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;

    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    // Seconds since just before the program was executed.
    [[nodiscard]] double seconds() const { return double(m_clock.nsecsElapsed()) / 1e9; }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QElapsedTimer m_clock;
};

} // namespace Launch
