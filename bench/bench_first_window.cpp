// Start-up seen from outside: the time from executing a program to the first window it maps on
// a private Xvfb, for Velto's sample account and for the bare window of the start-up benchmark,
// the two taking turns, each run in a fresh home (target: Velto's median at most 1.3 times the
// bare window's). The X server reports the map to a client of this tool that watches the root
// window, so nothing inside the programs is asked.
//
//   bench_first_window [--runs N]     (default 15 of each)
#include "Launch.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Launch::fail;

constexpr int waitMs = 20'000;

// A client of the X server that hears of every top-level window being mapped.
class MapWatcher
{
public:
    explicit MapWatcher(const QString &display)
    {
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (!m_connection || xcb_connection_has_error(m_connection))
            fail(QStringLiteral("cannot connect to the X server %1").arg(display));
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(m_connection, screen->root,
                                                                        XCB_CW_EVENT_MASK, &mask);
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            std::free(error);
            fail(QStringLiteral("cannot watch the root window"));
        }
    }
    ~MapWatcher() { xcb_disconnect(m_connection); }
    MapWatcher(const MapWatcher &) = delete;
    MapWatcher &operator=(const MapWatcher &) = delete;

    // Drops what earlier programs left in the queue.
    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // Waits until a window is mapped; false when none is within `ms`.
    bool waitForMap(int ms)
    {
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
                std::free(event);
                if (mapped)
                    return true;
            }
            if (xcb_connection_has_error(m_connection))
                fail(QStringLiteral("the X server went away"));
            poll(&fd, 1, int(std::max<qint64>(1, ms - clock.elapsed())));
        }
        return false;
    }

private:
    xcb_connection_t *m_connection = nullptr;
};

struct Subject
{
    const char *name;
    QString program;
    QStringList arguments;
    std::vector<double> seconds;
};

int run(const QCoreApplication &app)
{
    const int runs = Launch::runsFromCommandLine(
        app,
        QStringLiteral("Exec to the first mapped window under Xvfb, Velto against a bare window."));

    Launch::Xvfb xvfb;
    MapWatcher watcher(xvfb.display());
    std::vector<Subject> subjects{
        {"velto -demo", QStringLiteral(VELTO_PROGRAM), {QStringLiteral("-demo")}, {}},
        {"bare window", QStringLiteral(MINIMAL_PROGRAM), {}, {}},
    };
    std::printf("exec to the first mapped window on %s (private Xvfb), %d launches of each, "
                "taking turns\n",
                qPrintable(xvfb.display()), runs);
    for (int round = 0; round < runs; ++round) {
        for (Subject &subject : subjects) {
            watcher.drain();
            Launch::Started started(subject.program, subject.arguments, xvfb.display());
            if (!watcher.waitForMap(waitMs))
                fail(QStringLiteral("%1 mapped no window within %2 s")
                         .arg(QString::fromLatin1(subject.name))
                         .arg(waitMs / 1000));
            subject.seconds.push_back(started.seconds());
        }
    }
    for (const Subject &subject : subjects) {
        const auto [low, high]
            = std::minmax_element(subject.seconds.begin(), subject.seconds.end());
        std::printf("  %-12s median %6.1f ms, spread %.1f to %.1f ms\n", subject.name,
                    Launch::median(subject.seconds) * 1000, *low * 1000, *high * 1000);
    }
    const double velto = Launch::median(subjects.at(0).seconds);
    const double bare = Launch::median(subjects.at(1).seconds);
    std::printf("exec to first mapped window, median: velto -demo %.1f ms, bare window %.1f ms: "
                "%.2fx (target at most 1.3x)\n",
                velto * 1000, bare * 1000, velto / bare);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app);
    } catch (const Launch::Failure &failure) {
        std::fprintf(stderr, "bench_first_window: %s\n", qPrintable(failure.message));
        return 1;
    }
}
