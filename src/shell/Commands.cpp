/*
 * Builds the menu actions and routes their triggers. About, Settings and Quit leave as signals for
 * whoever owns this object, the Go sections and New Campaign pass through Navigation, support and
 * the tour go out on AppBus, and the reply check calls the current store itself. Each store change
 * runs syncEnabled(), which switches the commands that depend on a store. fill() lays the same
 * action objects into a menu bar, so their enabled state and shortcuts are kept in one place.
 */
#include "Commands.h"

#include "AppBus.h"
#include "AppState.h"
#include "Navigation.h"
#include "OrvaneStore.h"
#include "Updates.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

QAction *command(QObject *parent, const QString &title, const QKeySequence &keys = {})
{
    // The default empty key sequence leaves the action without a shortcut, as for About and Show
    // the Tour.
    auto *action = new QAction(title, parent);
    action->setShortcut(keys);
    return action;
}

} // namespace

// `app` is kept by reference and read whenever a command runs, so it must outlive this object.
Commands::Commands(AppState &app, Updates &updates, QObject *parent)
    : QObject(parent)
    , about(command(this, QStringLiteral("About Velto")))
    , checkForUpdates(new CheckForUpdatesButton(updates, this))
    , settings(command(this, QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma)))
    , quit(command(this, QStringLiteral("Quit Velto"), QKeySequence::Quit))
    , newCampaign(
          command(this, QStringLiteral("New Campaign…"), QKeySequence(Qt::CTRL | Qt::Key_N)))
    , home(command(this, QStringLiteral("Home"), QKeySequence(Qt::CTRL | Qt::Key_1)))
    , inbox(command(this, QStringLiteral("Inbox"), QKeySequence(Qt::CTRL | Qt::Key_2)))
    , campaigns(command(this, QStringLiteral("Campaigns"), QKeySequence(Qt::CTRL | Qt::Key_3)))
    , checkForReplies(
          command(this, QStringLiteral("Check for replies"), QKeySequence(Qt::CTRL | Qt::Key_R)))
    , contactSupport(command(this, QStringLiteral("Contact Support…"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Question)))
    , showTour(command(this, QStringLiteral("Show the Tour")))
    , m_app(app)
{
    // On X, "?" typed with Ctrl and Shift reaches the shortcuts as Ctrl+? (the Shift that made
    // it taken off) and as the bare key with every modifier (Ctrl+Shift+/ on a US layout), never
    // as the keys the menu shows. Ctrl+? is the form every layout gives; adding Ctrl+Shift+/ too
    // would make the two forms of one press ambiguous, and neither would fire.
    contactSupport->setShortcuts(
        {contactSupport->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Question)});
    // On macOS, Qt uses these roles to move the three actions into the application menu, whichever
    // menu fill() put them in.
    about->setMenuRole(QAction::AboutRole);
    settings->setMenuRole(QAction::PreferencesRole);
    quit->setMenuRole(QAction::QuitRole);

    connect(about, &QAction::triggered, this, &Commands::aboutRequested);
    connect(settings, &QAction::triggered, this, &Commands::settingsRequested);
    connect(quit, &QAction::triggered, this, &Commands::quitRequested);
    connect(newCampaign, &QAction::triggered, this, [] { Navigation::newCampaign(); });
    connect(home, &QAction::triggered, this, [] { Navigation::showSection(AppSection::today); });
    connect(inbox, &QAction::triggered, this, [] { Navigation::showSection(AppSection::inbox); });
    connect(campaigns, &QAction::triggered, this,
            [] { Navigation::showSection(AppSection::campaigns); });
    // This action stays enabled without a store, so the check for one has to happen here, on each
    // trigger.
    connect(checkForReplies, &QAction::triggered, this, [this] {
        // The store of the moment the command runs; none does nothing.
        if (OrvaneStore *store = m_app.store())
            (void)store->refresh(false);
    });
    connect(contactSupport, &QAction::triggered, this,
            [] { Q_EMIT AppBus::shared().openSupport(); });
    connect(showTour, &QAction::triggered, this, [] { Q_EMIT AppBus::shared().showTour(); });

    connect(&app, &AppState::storeChanged, this, &Commands::syncEnabled);
    // storeChanged() reports only later changes, and a new QAction starts enabled. Without this
    // first call the three commands would be available before a store exists.
    syncEnabled();
}

void Commands::syncEnabled()
{
    const bool hasStore = m_app.store() != nullptr;
    // A disabled action ignores its shortcut as well, so Ctrl+N does nothing while there is no
    // store.
    newCampaign->setEnabled(hasStore);
    contactSupport->setEnabled(hasStore);
    showTour->setEnabled(hasStore);
}

// The bar owns the menus made here, but the actions still belong to this object, which must live
// as long as the bar needs them. A second call on the same bar would add all four menus again.
void Commands::fill(QMenuBar *bar) const
{
    QMenu *app = bar->addMenu(QStringLiteral("&Velto"));
    app->addAction(about);
    app->addAction(checkForUpdates);
    app->addSeparator();
    app->addAction(settings);
    app->addSeparator();
    app->addAction(quit);

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(newCampaign);

    QMenu *go = bar->addMenu(QStringLiteral("&Go"));
    go->addAction(home);
    go->addAction(inbox);
    go->addAction(campaigns);
    go->addSeparator();
    go->addAction(checkForReplies);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(contactSupport);
    help->addAction(showTour);
}
