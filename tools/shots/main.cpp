// velto-shots: every screen, sheet, panel and notable state of the app, offscreen at the main
// window's 1400 x 880 with motion reduced, each saved as a PNG named after what it shows; and the
// comparison of two such folders pixel for pixel.
//
//   velto-shots --out DIR [--only SESSION]... [--jobs N]
//   velto-shots --compare DIR_A DIR_B [--diff DIR]
//   velto-shots --list
//
// Each session runs the app in a process of its own, in a fresh home, so that no setting or
// window of one leaks into the next, and the same build writes the same bytes every time.
#include "AppStyle.h"
#include "Compare.h"
#include "Harness.h"
#include "Scenes.h"
#include "Theme.h"
#include "VeltoApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The screen of the offscreen platform: a common desktop size with room around the window, and
// no window frames, so a window's place is the place of its content.
constexpr auto screenConfig = R"({"windowFrameMargins": false,
  "screens": [{"name": "shots", "x": 0, "y": 0, "width": 1920, "height": 1200,
               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

// Wall-clock limit for one session, counted from the start of its process. runAll kills a child
// that is past it and counts the session as failed, even if its pictures were all written.
constexpr int sessionTimeoutMs = 180'000;

// The app's look, except that a text field draws no caret: a caret blinks on a timer of its
// own, and a picture must not depend on the moment it is taken.
class NoCaretStyle : public AppStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        // With a width of 0 there is nothing to paint, while the field keeps its focus and its
        // focused look.
        if (metric == PM_TextCursorWidth)
            return 0;
        return AppStyle::pixelMetric(metric, option, widget);
    }
};

// Tooltips come after a delay in real time; none shows, so a hover shot is the same each time.
class NoToolTips : public QObject
{
protected:
    // Installed on the application object, so it sees an event before the widget it is meant for.
    // Returning true ends the delivery there.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Exact, case-sensitive match. The pointer leads into the list behind sessions() and is not owned
// by the caller; an unknown name gives null.
const Session *sessionNamed(const QString &name)
{
    for (const Session &session : sessions()) {
        if (session.name == name)
            return &session;
    }
    return nullptr;
}

// A child: `velto-shots --scene NAME DIR [launch arguments...]`, run by --out.
int runSession(int argc, char **argv)
{
    // Read before QApplication is made, because its constructor may take options it knows out of
    // argv and shift the rest. main has already checked that both arguments exist.
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QString dir = QString::fromLocal8Bit(argv[3]);
    QApplication application(argc, argv);
    const Session *session = sessionNamed(name);
    if (!session) {
        std::fprintf(stderr, "velto-shots: no session %s\n", qPrintable(name));
        return 2;
    }
    VeltoApp::configureApplication();
    // Set after configureApplication, so this style replaces one set there. QApplication takes
    // ownership of it.
    QApplication::setStyle(new NoCaretStyle);
    QApplication::setPalette(Theme::palette());
    QApplication::setCursorFlashTime(0);
    // Declared after the application and before the harness, so the filter is in place for the
    // harness's whole life and is gone before the application is.
    NoToolTips noToolTips;
    application.installEventFilter(&noToolTips);
    try {
        // The outer try covers the harness's constructor and prepare. The scene has a try of its
        // own inside, because the harness must still exist when a failed scene's pictures are
        // listed.
        Harness harness(dir);
        if (session->prepare)
            session->prepare();
        // Standard output is the channel to the parent: runAll counts each non-empty line as one
        // picture, so other text printed there by a session would be counted too.
        const auto report = [&harness] {
            for (const QString &shot : harness.written())
                std::printf("%s\n", qPrintable(shot));
            std::fflush(stdout);
        };
        try {
            session->scene(harness);
        } catch (const ShotFailure &failure) {
            // Pictures taken before the failure are on record as well, so the parent's count
            // includes them.
            report();
            std::fprintf(stderr, "velto-shots: %s: %s\n", qPrintable(name),
                         qPrintable(failure.message));
            return 1;
        }
        report();
    } catch (const ShotFailure &failure) {
        std::fprintf(stderr, "velto-shots: %s: %s\n", qPrintable(name),
                     qPrintable(failure.message));
        return 1;
    }
    return 0;
}

// One session's process, in a home of its own.
struct Child
{
    const Session *session;
    // The folder is deleted along with this object. Being declared before the process, it is
    // destroyed after it.
    std::unique_ptr<QTemporaryDir> home;
    // A QProcess can be neither copied nor moved; the pointer lets a Child move when the vector
    // grows or an element is erased.
    std::unique_ptr<QProcess> process;
    QElapsedTimer clock;
};

// Starts from the caller's environment, drops what could change the look or reach the desktop,
// then sets the rest to fixed values or to places under home.
QProcessEnvironment childEnvironment(const QString &home, const QString &config)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "VELTO_DEMO", "VELTO_API_URL", "VELTO_AUTH_URL",
          "VELTO_AUTH_KEY", "VELTO_EXIT_AFTER_FIRST_FRAME", "VELTO_SCREENSHOTS", "QT_SCALE_FACTOR",
          "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI",
          "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "LANGUAGE",
          "SESSION_MANAGER"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home);
    // HOME alone is not enough, since an inherited XDG variable would win over it. A home of
    // /tmp/a gives /tmp/a/config here.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    // This address names no usable transport, so a connection to the session bus fails instead of
    // reaching the user's own desktop.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QStringLiteral("VELTO_REDUCE_MOTION"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    // LC_ALL overrides every single LC_ category the caller may have set.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return environment;
}

// Runs the chosen sessions, at most jobs at once, by polling from one thread. Returns 0 if all
// succeeded, 1 if a session failed and 2 if nothing could be started. jobs must be at least 1, or
// the loop below would never start a child and never end.
int runAll(const QString &out, const QStringList &only, int jobs)
{
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "velto-shots: cannot make %s\n", qPrintable(out));
        return 2;
    }
    // Holds the screen description that all children read, so it has to live until the last of
    // them is done.
    QTemporaryDir scratch;
    const QString config = scratch.filePath(QStringLiteral("screen.json"));
    QFile configFile(config);
    if (!scratch.isValid() || !configFile.open(QIODevice::WriteOnly)
        || configFile.write(screenConfig) < 0) {
        std::fprintf(stderr, "velto-shots: no temporary folder\n");
        return 2;
    }
    // Closing writes out the buffered text, which must be on disk before the first child opens it.
    configFile.close();

    // The order is that of sessions(), not of the command line, and a name given twice still runs
    // once.
    QList<const Session *> pending;
    for (const Session &session : sessions()) {
        if (only.isEmpty() || only.contains(session.name))
            pending.append(&session);
    }
    // A misspelt name stops the run before any process starts.
    for (const QString &name : only) {
        if (!sessionNamed(name)) {
            std::fprintf(stderr, "velto-shots: no session %s (see --list)\n", qPrintable(name));
            return 2;
        }
    }

    const QString program = QCoreApplication::applicationFilePath();
    const QString target = QDir(out).absolutePath();
    std::vector<Child> running;
    int failed = 0, shots = 0;
    while (!pending.isEmpty() || !running.empty()) {
        // Fills the free places. With six sessions and four jobs, four start at once and the fifth
        // waits until a child has been erased below.
        while (!pending.isEmpty() && int(running.size()) < jobs) {
            Child child{pending.takeFirst(),
                        std::make_unique<QTemporaryDir>(),
                        std::make_unique<QProcess>(),
                        {}};
            child.process->setProcessEnvironment(childEnvironment(child.home->path(), config));
            child.process->setProcessChannelMode(QProcess::SeparateChannels);
            // The child is this same program. The order matters: main looks for --scene in
            // argv[1], runSession takes the name and folder from argv[2] and argv[3], and the
            // session's own arguments follow.
            child.process->start(program,
                                 QStringList{QStringLiteral("--scene"), child.session->name, target}
                                     + child.session->arguments);
            child.clock.start();
            running.push_back(std::move(child));
        }
        // The header has no increment: a pass either steps on or takes the next position from
        // erase.
        for (auto it = running.begin(); it != running.end();) {
            QProcess &process = *it->process;
            const bool late = it->clock.elapsed() > sessionTimeoutMs;
            // The 20 ms wait is also the pause of the polling loop, and lets QProcess read the
            // pipes without an event loop. A late child gets one last second, then is dealt with
            // whatever the result.
            if (!process.waitForFinished(late ? 1000 : 20) && !late) {
                ++it;
                continue;
            }
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                // Gives the killed process time to go before its home is deleted.
                process.waitForFinished(5000);
            }
            const QStringList written = QString::fromUtf8(process.readAllStandardOutput())
                                            .split(u'\n', Qt::SkipEmptyParts);
            const QByteArray errors = process.readAllStandardError();
            // A late child fails even if it ends by itself in that last second. A crash and any
            // non-zero exit code fail too.
            const bool ok
                = !late && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
            shots += int(written.size());
            std::printf("%-22s %3lld shots in %5.1f s%s\n", qPrintable(it->session->name),
                        static_cast<long long>(written.size()), double(it->clock.elapsed()) / 1000,
                        ok ? "" : "  FAILED");
            if (!ok) {
                ++failed;
                // The child's messages are shown only when its session failed.
                std::fprintf(stderr, "%s", errors.constData());
                if (late)
                    std::fprintf(stderr, "velto-shots: %s: no end after %d s\n",
                                 qPrintable(it->session->name), sessionTimeoutMs / 1000);
            }
            std::fflush(stdout);
            it = running.erase(it);
        }
    }
    std::printf("%d shots in %s%s\n", shots, qPrintable(target),
                failed ? qPrintable(QStringLiteral(", %1 session(s) failed").arg(failed)) : "");
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object below, as runSession makes its own and a process may
    // have only one. It also keeps the session's arguments away from the parser.
    if (argc >= 4 && std::strcmp(argv[1], "--scene") == 0)
        return runSession(argc, argv);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velto-shots"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Screenshots of every screen of the app, and their comparison pixel for pixel."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("Write the screenshots into DIR."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
                                        QStringLiteral("Run only this session (repeatable)."),
                                        QStringLiteral("SESSION"));
    const QCommandLineOption jobsOption(QStringLiteral("jobs"),
                                        QStringLiteral("Sessions run side by side."),
                                        QStringLiteral("N"), QStringLiteral("4"));
    const QCommandLineOption compareOption(
        QStringLiteral("compare"),
        QStringLiteral("Compare the PNGs of two folders (DIR_A, and DIR_B as argument)."),
        QStringLiteral("DIR_A"));
    const QCommandLineOption diffOption(
        QStringLiteral("diff"), QStringLiteral("With --compare: write a difference picture here."),
        QStringLiteral("DIR"));
    const QCommandLineOption listOption(QStringLiteral("list"),
                                        QStringLiteral("Name the sessions and their arguments."));
    parser.addOptions({outOption, onlyOption, jobsOption, compareOption, diffOption, listOption});
    parser.addPositionalArgument(QStringLiteral("DIR_B"),
                                 QStringLiteral("With --compare: the second folder."));
    // Ends the program itself on --help or an unknown option. Of the modes below, the first one
    // set wins: list, then compare, then out.
    parser.process(app);

    if (parser.isSet(listOption)) {
        for (const Session &session : sessions())
            std::printf("%-22s %s\n", qPrintable(session.name),
                        qPrintable(session.arguments.join(u' ')));
        return 0;
    }
    if (parser.isSet(compareOption)) {
        // The first folder is the value of --compare, so exactly one positional argument has to
        // remain for the second.
        const QStringList rest = parser.positionalArguments();
        if (rest.size() != 1) {
            std::fprintf(stderr, "velto-shots: --compare DIR_A DIR_B [--diff DIR]\n");
            return 2;
        }
        const auto diff
            = parser.isSet(diffOption) ? std::optional(parser.value(diffOption)) : std::nullopt;
        return Compare::folders(parser.value(compareOption), rest.first(), diff) ? 1 : 0;
    }
    if (parser.isSet(outOption)) {
        // Text that is no number converts to 0, so "abc", "0" and "-3" all give one job.
        const int jobs = std::max(1, parser.value(jobsOption).toInt());
        return runAll(parser.value(outOption), parser.values(onlyOption), jobs);
    }
    // Does not return: it prints the help and exits with status 2.
    parser.showHelp(2);
}
