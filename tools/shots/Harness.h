#pragma once

#include "FakeDesktop.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class MainShell;
class OrvaneStore;
class QLineEdit;
class QMainWindow;
class QWidget;
class VeltoApp;

// One run of the app for the screenshot tool: the real application (window, menus, shell and
// screens) over the sample account or signed out, on a clock that stands at a fixed moment and
// moves only when a scene lets time pass. It takes the pictures and says what went wrong.
//
// Scenes move the app's time with pass(), in fixed steps: the sample account's waits, the
// timelines of the intro and the tour, and Qt's animations (springs and fades) all run on that
// clock, so each ends at the same moment in every run. rest() lets what keeps real time finish
// (deferred content, files read on a worker thread) and lets animations still under way play
// out, until nothing moves. A picture is taken only at rest.
class Harness
{
public:
    explicit Harness(const QString &outDir);
    ~Harness();
    Harness(const Harness &) = delete;
    Harness &operator=(const Harness &) = delete;

    // Opens the app's window, lets its first refresh come in (or `span` pass) and comes to rest.
    void open(std::chrono::milliseconds span = std::chrono::seconds(3));

    [[nodiscard]] VeltoApp &app() const { return *m_app; }
    [[nodiscard]] QMainWindow *window() const;
    // The shell while one is shown; a failure otherwise.
    [[nodiscard]] MainShell &shell() const;
    [[nodiscard]] OrvaneStore &store() const;
    [[nodiscard]] FakeClock &clock() { return m_desktop.clock; }

    // Moves the app's clock on by `span` in steps of 10 ms, letting events run after each.
    void pass(std::chrono::milliseconds span);
    // Lets events run until nothing that keeps real time moves and every layout is applied.
    void rest();
    // Lets events run, in real time and with the app's clock standing, until `done` holds (work
    // on a worker thread); a failure naming `what` after 15 s.
    void waitUntil(const std::function<bool()> &done, const QString &what);
    // pass() then rest(): the usual pause after an action.
    void settle(std::chrono::milliseconds span = std::chrono::milliseconds(600));

    // The main window with the sheets, menus and popovers open over it, saved as `name`.png.
    void shoot(const QString &name);
    // A window of its own (Settings, the tray panel), saved as `name`.png.
    void shootWindow(const QString &name, QWidget *window);

    // Moves the pointer to the centre of `widget` (for a hover shot) or off every window.
    void hover(QWidget *widget);
    void unhover();
    // A left click at the centre of `widget`, as a user makes it.
    void click(QWidget *widget);
    // A key pressed and let go, as the keyboard sends it to the widget with the focus.
    void key(Qt::Key key);
    // Types into a field as a user does: focus, everything selected, the text inserted.
    void type(QLineEdit *field, const QString &text);
    // The shown top-level window of that class (a sheet, the Settings window); a failure when
    // there is none.
    [[nodiscard]] QWidget *openWindow(const char *className) const;
    // The widget of that class and object name shown in any window; a failure when none shows.
    template <typename T = QWidget> T *named(const QString &objectName) const
    {
        auto *widget = qobject_cast<T *>(shown(objectName));
        require(widget != nullptr, objectName);
        return widget;
    }

    // Stops the run with a message naming the scene's step that did not hold.
    [[noreturn]] static void fail(const QString &message);
    // `condition` or a failure saying `what` did not come.
    static void require(bool condition, const QString &what);

    [[nodiscard]] const QStringList &written() const { return m_written; }

private:
    [[nodiscard]] QWidget *shown(const QString &objectName) const;
    // What still moves in real time, and what moves on the app's clock.
    [[nodiscard]] QStringList waiting() const;
    [[nodiscard]] QStringList animating() const;
    void flush();
    void save(const QImage &image, const QString &name);
    void placeDialogs();
    void hideCarets();
    void freshGlyphs();

    QDir m_out;
    // The clock stands at the tests' Wednesday morning, inside the sample account's sending
    // window; notifications, the badge and the browser are stand-ins that show nothing.
    FakeDesktop m_desktop;
    // Qt's animations take their time from the app's clock.
    class Animations : public QAnimationDriver
    {
    public:
        explicit Animations(const FakeClock &clock)
            : m_clock(clock)
        { }
        [[nodiscard]] qint64 elapsed() const override
        {
            return m_clock.nowMSecsSinceEpoch() - m_startedAt;
        }

    protected:
        void start() override
        {
            m_startedAt = m_clock.nowMSecsSinceEpoch();
            QAnimationDriver::start();
        }

    private:
        const FakeClock &m_clock;
        qint64 m_startedAt = 0;
    };
    Animations m_animations{m_desktop.clock};
    std::unique_ptr<VeltoApp> m_app;
    QStringList m_written;
};

// A shot's step that did not hold; the run ends with its message.
struct ShotFailure
{
    QString message;
};
