#pragma once

#include "AppState.h"
#include "FakeDesktop.h"
#include "MainShell.h"
#include "Motion.h"
#include "OrvaneStore.h"
#include "Outcome.h"
#include "Preferences.h"
#include "RootView.h"
#include "Screens.h"
#include "ScriptedSource.h"
#include "SecretStore.h"
#include "SessionModel.h"
#include "ShellState.h"
#include "VeltoApp.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

using Phase = SessionModel::Phase;

// "starting", "signedOut", "demo" or "signedIn:<address>".
inline Phase phaseNamed(const QString &name)
{
    if (name == u"starting")
        return Phase::starting();
    if (name == u"signedOut")
        return Phase::signedOut();
    if (name == u"demo")
        return Phase::demo();
    return Phase::signedIn(name.section(QLatin1Char(':'), 1));
}

// A session without an authentication service whose phase the test sets itself: its own
// settling at start (signed out) is let run first.
inline std::unique_ptr<SessionModel> makeSession()
{
    auto session = std::make_unique<SessionModel>(
        SessionModel::Services{std::make_shared<MemorySecretStore>()});
    const SessionModel *raw = session.get();
    waitUntil([raw] { return raw->phase().kind() != Phase::Kind::starting; }, 2000);
    return session;
}

// Counts the permission requests each store makes.
class CountingNotifier : public FakeNotifier
{
public:
    QCoro::Task<bool> requestPermission() override
    {
        ++asked;
        co_return true;
    }
    int asked = 0;
};

// Every data source the app state builds, in order, each a scripted one.
struct BuiltSources
{
    struct Built
    {
        QString kind; // "demo" or "live"
        std::shared_ptr<ScriptedSource> source;
    };
    QList<Built> built;

    AppState::Sources sources()
    {
        AppState::Sources out;
        out.demo = [this] { return make(QStringLiteral("demo")); };
        out.live = [this](SessionModel &) { return make(QStringLiteral("live")); };
        return out;
    }
    std::shared_ptr<OrvaneSource> make(const QString &kind)
    {
        auto source = std::make_shared<ScriptedSource>();
        prepare(*source);
        built.append({kind, source});
        return source;
    }
    std::function<void(ScriptedSource &)> prepare = [](ScriptedSource &) {};
    [[nodiscard]] QStringList kinds() const
    {
        QStringList out;
        for (const auto &entry : built)
            out.append(entry.kind);
        return out;
    }
};

// Screens that only say which one they are, and remember what the shell asked of them.
struct RecordingScreens
{
    QStringList made; // "signIn", "home", "inbox", "campaigns", "onboarding:<step>", "tour"
    QList<IntroMode> intros;
    std::function<void()> finishIntro;
    std::function<void()> finishTour;
    bool playIntro = true;
    QPointer<QDialog> sheet;

    Screens screens()
    {
        Screens s;
        s.signIn = [this](SessionModel &, QWidget *parent) { return label("signIn", parent); };
        s.home = [this](OrvaneStore &, QWidget *parent) { return label("home", parent); };
        s.inbox = [this](OrvaneStore &, QWidget *parent) { return label("inbox", parent); };
        s.campaigns = [this](OrvaneStore &, ShellState &, QWidget *parent) {
            return label("campaigns", parent);
        };
        s.onboarding = [this](OrvaneStore &, SessionModel &, OnboardingStep step, const QString &,
                              std::function<void()>, QWidget *parent) {
            return label(QStringLiteral("onboarding:") + OnboardingSteps::rawValue(step), parent);
        };
        s.supportCorner = [](SupportChat &, QWidget *) -> QWidget * { return nullptr; };
        s.welcomeTour = [this](std::function<void()> done, QWidget *parent) {
            finishTour = std::move(done);
            return label("tour", parent);
        };
        s.linkedinSignIn = [this](OrvaneStore &, QWidget *parent) {
            sheet = new QDialog(parent);
            return sheet.data();
        };
        s.intro = [this](QWidget *, IntroMode mode, OrvaneStore &, bool,
                         std::function<void()> finished) {
            if (!playIntro)
                return false;
            intros.append(mode);
            finishIntro = std::move(finished);
            return true;
        };
        return s;
    }

    QWidget *label(const QString &name, QWidget *parent)
    {
        made.append(name);
        auto *widget = new QLabel(name, parent);
        widget->setObjectName(name);
        return widget;
    }
};

// A clean slate for every test: settings, the skip set, still animations, a fake desktop.
inline void resetSettings()
{
    QSettings().clear();
    Onboarding::connectSkippedThisRun().clear();
}

inline void stillMotion()
{
    Motion::shared().setOverride(true);
}

// The whole application over the sample account, as `velto -demo` opens it, from a clean
// slate, without the intro and with the welcome tour already seen; it opens its window from
// the event loop.
inline std::unique_ptr<VeltoApp> startSampleAccount()
{
    QStandardPaths::setTestModeEnabled(true);
    VeltoApp::configureApplication();
    resetSettings();
    Preferences::shared().setIntroStyle(QStringLiteral("off"));
    QSettings().setValue(QStringLiteral("onboarding.welcomeTour.sample"), true);
    qputenv("VELTO_DEMO", "1");
    auto app = std::make_unique<VeltoApp>();
    app->start({});
    return app;
}

// Once the window shows the shell and the store's first refresh is in.
inline bool sampleAccountLoaded(VeltoApp &app)
{
    return waitUntil([&app] {
        MainShell *shell = app.rootView()->shell();
        return app.mainWindow()->isVisible() && shell && shell->store().loaded();
    });
}
