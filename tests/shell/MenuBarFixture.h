#pragma once

// Stores for the tests of the tray icon and its panel: the sample account as the app builds
// it, or a scripted inbox, on a fake clock.

#include "AppState.h"
#include "DemoSource.h"
#include "HomeFixture.h"
#include "OrvaneStore.h"
#include "Samples.h"
#include "ScriptedSource.h"
#include "ShellFixture.h"

#include <QWidget>

namespace MenuBar {

// One conversation: its state, unread count and, when given, a reply time.
inline InboxItem conversation(const QString &id, const QString &state, qint64 unread = 0,
                              std::optional<QString> repliedAt = std::nullopt)
{
    InboxItem item = Samples::conversation(id, unread, QStringLiteral("Founders"),
                                           QStringLiteral("Person ") + id.toUpper());
    item.state = state;
    item.repliedAt = std::move(repliedAt);
    return item;
}

// The app state of the sample account, or of a scripted account whose inbox is `inbox`; its
// store is loaded before this returns.
struct Account
{
    explicit Account(FakeClock &clock, std::optional<QList<InboxItem>> inbox = std::nullopt)
        : session(makeSession())
    {
        AppState::Sources sources;
        sources.demo = [inbox]() -> std::shared_ptr<OrvaneSource> {
            if (!inbox)
                return std::make_shared<DemoSource>(QStringList{});
            auto scripted = std::make_shared<ScriptedSource>();
            scripted->answer(QStringLiteral("inbox"), Samples::page(*inbox));
            return scripted;
        };
        sources.live = [](SessionModel &) { return std::make_shared<ScriptedSource>(); };
        app = std::make_unique<AppState>(sources);
        session->setPhase(Phase::demo());
        app->sync(*session);
        Home::runUntil(clock, [this] { return app->store()->loaded(); });
    }
    ~Account()
    {
        app.reset();
        session.reset();
    }

    [[nodiscard]] OrvaneStore &store() const { return *app->store(); }

    std::unique_ptr<SessionModel> session;
    std::unique_ptr<AppState> app;
};

// The main window's stand-in: the top-level window the panel brings forward.
inline std::unique_ptr<QWidget> mainWindowStandIn()
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("main"));
    window->resize(400, 300);
    return window;
}

} // namespace MenuBar
