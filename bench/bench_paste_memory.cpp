// Resident memory around large pastes: the sample account as `velto -demo` opens it (offscreen,
// in a fresh home, motion reduced), then 1 MB pasted with Ctrl+V into each of five text fields
// (the inbox composer and the support composer over it; then a campaign's rename field, a
// message step of its sequence editor and the links of the add-people sheet over it), the fields
// of one screen all filled before they are cleared again with Ctrl+A and Backspace, as a user
// would. Target: at most 80 MB resident once all five are pasted and cleared.
#include "AddPeopleSheet.h"
#include "CampaignDetailView.h"
#include "CampaignsView.h"
#include "Commands.h"
#include "ConversationPane.h"
#include "InboxView.h"
#include "Inspector.h"
#include "MainShell.h"
#include "Onboarding.h"
#include "OrvaneStore.h"
#include "PastePane.h"
#include "PeoplePicker.h"
#include "Preferences.h"
#include "ReplyField.h"
#include "RootView.h"
#include "ShellState.h"
#include "StepBuilder.h"
#include "StepTextEditor.h"
#include "SupportCorner.h"
#include "SupportPanel.h"
#include "VeltoApp.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qsizetype pasteBytes = 1024 * 1024;

struct Failure
{
    QString message;
};

[[noreturn]] void fail(const QString &message)
{
    throw Failure{message};
}

double residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// Lets the event loop run for `ms` of real time: replies of the sample account, layouts,
// repaints and widgets let go.
void run(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
}

template <typename Predicate> void waitFor(Predicate done, const QString &what)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 15'000)
            fail(QStringLiteral("no %1").arg(what));
        run(20);
    }
}

void keys(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(target, &release);
}

// Sentences as people write them, one after the other, to `bytes`.
QString prose(qsizetype bytes)
{
    const QString sentence = QStringLiteral(
        "Thanks for the note, I will look at the numbers on Thursday and come back to you. ");
    QString out;
    out.reserve(bytes);
    while (out.size() < bytes)
        out += sentence;
    out.truncate(bytes);
    return out;
}

// Profile links one a line, to `bytes`.
QString links(qsizetype bytes)
{
    QString out;
    out.reserve(bytes);
    for (int i = 0; out.size() < bytes; ++i)
        out += QStringLiteral("https://www.linkedin.com/in/person-%1/\n").arg(i);
    out.truncate(bytes);
    return out;
}

struct Step
{
    const char *field;
    QPointer<QWidget> widget;
    double pasted = 0;
    double cleared = 0;
};

class Bench
{
public:
    Bench()
        : m_app(std::make_unique<VeltoApp>())
    {
        m_app->start({});
        waitFor(
            [this] {
                MainShell *shell = m_app->rootView()->shell();
                return shell && shell->store().loaded();
            },
            QStringLiteral("sample account"));
        run(1500);
    }

    MainShell &shell() const { return *m_app->rootView()->shell(); }
    Commands &commands() const { return *m_app->commands(); }

    // Pastes into the step's field as a user does, noting the memory then.
    static void paste(Step &step, QWidget *field, const QString &text)
    {
        if (!field || !field->isVisible())
            fail(QStringLiteral("no %1 to paste into").arg(QString::fromLatin1(step.field)));
        step.widget = field;
        field->setFocus();
        QGuiApplication::clipboard()->setText(text);
        keys(field, Qt::Key_V, Qt::ControlModifier);
        QGuiApplication::clipboard()->clear();
        run(1500);
        step.pasted = residentMB();
        std::printf("  %-18s pasted   %6.1f MB\n", step.field, step.pasted);
        std::fflush(stdout);
    }

    // Clears the step's field again as a user does, noting the memory then.
    static void clear(Step &step)
    {
        if (!step.widget)
            fail(QStringLiteral("the %1 went away").arg(QString::fromLatin1(step.field)));
        step.widget->setFocus();
        keys(step.widget, Qt::Key_A, Qt::ControlModifier);
        keys(step.widget, Qt::Key_Backspace);
        run(1500);
        step.cleared = residentMB();
        std::printf("  %-18s cleared  %6.1f MB\n", step.field, step.cleared);
        std::fflush(stdout);
    }

    CampaignDetailView *openCampaign()
    {
        commands().campaigns->trigger();
        run(300);
        shell().state().setOpenCampaign(QStringLiteral("c1"));
        auto *view = qobject_cast<CampaignsView *>(shell().currentScreen());
        waitFor([view] { return view && view->detail() && view->detail()->tabView(); },
                QStringLiteral("campaign screen"));
        run(500);
        return view->detail();
    }

private:
    std::unique_ptr<VeltoApp> m_app;
};

int measure()
{
    Bench bench;
    const double loaded = residentMB();
    std::printf("resident memory with the sample account loaded: %.1f MB\n", loaded);
    std::printf("1 MB pasted with Ctrl+V, then cleared with Ctrl+A and Backspace; the fields "
                "of one screen are pasted into before any is cleared:\n");
    const QString text = prose(pasteBytes);
    Step composer{"inbox composer"}, support{"support composer"}, rename{"campaign rename"},
        message{"message step"}, links{"add-people links"};

    // The inbox: the composer of an open conversation, and the support panel over it.
    bench.commands().inbox->trigger();
    run(500);
    OrvaneStore &store = bench.shell().store();
    store.open(store.inbox().constFirst().id);
    auto *inbox = qobject_cast<InboxView *>(bench.shell().currentScreen());
    waitFor([inbox] { return inbox && inbox->pane(); }, QStringLiteral("open conversation"));
    run(500);
    Bench::paste(composer, inbox->pane()->replyField(), text);
    bench.commands().contactSupport->trigger();
    run(1000);
    auto *corner = bench.shell().findChild<SupportCorner *>();
    waitFor([corner] { return corner && corner->panel() && corner->panel()->field(); },
            QStringLiteral("support panel"));
    Bench::paste(support, corner->panel()->field(), text);
    Bench::clear(support);
    Bench::clear(composer);
    bench.commands().contactSupport->trigger();
    run(500);

    // A campaign: its name being changed, a message step, and the add-people sheet over it.
    CampaignDetailView *detail = bench.openCampaign();
    detail->startRenaming();
    run(200);
    Bench::paste(rename, detail->renameField(), text);
    auto *builder = qobject_cast<StepBuilder *>(detail->tabView());
    if (!builder || !builder->inspector()->textEditor())
        fail(QStringLiteral("no message step in the editor"));
    Bench::paste(message, builder->inspector()->textEditor()->findChild<QPlainTextEdit *>(), text);
    detail->addPeople();
    run(1000);
    auto *sheet = bench.shell().window()->findChild<AddPeopleSheet *>();
    if (!sheet)
        fail(QStringLiteral("no add-people sheet"));
    sheet->picker()->setSource(PeoplePicker::Source::paste);
    run(500);
    auto *pane = qobject_cast<PastePane *>(sheet->picker()->pane());
    Bench::paste(links, pane ? pane->editor() : nullptr, ::links(pasteBytes));
    Bench::clear(links);
    sheet->reject();
    run(500);
    Bench::clear(message);
    Bench::clear(rename);
    detail->cancelRenaming();
    run(2000);

    const double after = residentMB();
    const double highest
        = std::max({composer.pasted, support.pasted, rename.pasted, message.pasted, links.pasted});
    std::printf("resident memory after the five pastes and clearing: %.1f MB (target at most "
                "80 MB); %.1f MB before them, %.1f MB at the highest\n",
                after, loaded, highest);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The sample account in a home of its own, offscreen, with motion reduced, as the other
    // start-up figures are taken.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    for (const char *folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        qputenv(folder, (home.path() + u'/' + QString::fromLatin1(folder)).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("VELTO_REDUCE_MOTION", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char *> arguments(argv, argv + argc);
    char demo[] = "-demo";
    arguments.push_back(demo);
    int count = int(arguments.size());
    QApplication application(count, arguments.data());
    VeltoApp::configureApplication();
    Preferences::shared().setIntroStyle(QStringLiteral("off"));
    Preferences::shared().setFlag(
        Onboarding::flagKey(Onboarding::welcomeTourFlag, QStringLiteral("sample")), true);
    try {
        return measure();
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_paste_memory: %s\n", qPrintable(failure.message));
        return 1;
    }
}
