#include "FakeStatusNotifierWatcher.h"
#include "MainShell.h"
#include "MenuBarFixture.h"
#include "MenuBarLabel.h"
#include "MenuBarPanel.h"
#include "Preferences.h"
#include "RootView.h"
#include "SystemLook.h"
#include "Theme.h"
#include "TrayIcon.h"
#include "Updates.h"
#include "VeltoApp.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

using namespace MenuBar;

namespace {

QImage iconPicture(const QSystemTrayIcon &icon, int side)
{
    return icon.icon()
        .pixmap(side, side)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// The tray icon on a real X server whose desktop has a tray (a status-notifier watcher of our
// own on the test's bus): it comes and goes with the preference and the store, carries the
// unread count, and opens the panel on a click.
class TrayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Before anything asks whether there is a tray: Qt keeps the first answer.
        m_watcher = std::make_unique<FakeStatusNotifierWatcher>();
        QVERIFY(m_watcher->isRunning());
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        SystemLook::capture();
        QApplication::setPalette(Theme::palette());
    }
    void cleanupTestCase() { m_watcher.reset(); }
    void init()
    {
        resetSettings();
        m_desktop = std::make_unique<FakeDesktop>();
        m_updates = std::make_unique<Updates>(Updates::Config{});
    }
    void cleanup()
    {
        m_updates.reset();
        m_desktop.reset();
        // Every icon a test made has left the tray before the next one starts.
        QVERIFY(waitUntil([this] { return m_watcher->items().isEmpty(); }));
    }

    // The icon is on the desktop exactly while the preference is on and a store exists, and
    // follows both at once.
    void presence_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("menuBarIcon");
        QTest::addColumn<bool>("present");
        QTest::newRow("sample account") << "demo" << true << true;
        QTest::newRow("signed in") << "signedIn:ada@example.com" << true << true;
        QTest::newRow("preference off") << "demo" << false << false;
        QTest::newRow("signed out") << "signedOut" << true << false;
        QTest::newRow("starting") << "starting" << true << false;
    }
    void presence()
    {
        QFETCH(QString, phase);
        QFETCH(bool, menuBarIcon);
        QFETCH(bool, present);
        Account account(m_desktop->clock, QList<InboxItem>{});
        TrayIcon tray(*account.app);
        QVERIFY(tray.isPresent());
        QVERIFY(waitUntil([this] { return m_watcher->items().size() == 1; }));

        Preferences::shared().setMenuBarIcon(menuBarIcon);
        account.session->setPhase(phaseNamed(phase));
        account.app->sync(*account.session);
        QCOMPARE(tray.isPresent(), present);
        QVERIFY(waitUntil([&] { return m_watcher->items().size() == (present ? 1 : 0); }));
        if (present)
            QVERIFY(tray.icon()->isVisible());
    }

    // The picture carries the count of the store of the moment: it changes as a conversation
    // is read, and again when another store takes over.
    void unreadCount()
    {
        Account account(m_desktop->clock,
                        QList<InboxItem>{conversation("a", QStringLiteral("replied"), 2),
                                         conversation("b", QStringLiteral("replied"), 1),
                                         conversation("c", QStringLiteral("messaged"))});
        TrayIcon tray(*account.app);
        QVERIFY(tray.isPresent());
        QCOMPARE(iconPicture(*tray.icon(), 22), MenuBarLabel::image(2, 22));
        account.store().open(QStringLiteral("a"));
        QCOMPARE(iconPicture(*tray.icon(), 22), MenuBarLabel::image(1, 22));
        // A signed-in account's scripted inbox is empty: all read.
        account.session->setPhase(Phase::signedIn(QStringLiteral("ada@example.com")));
        account.app->sync(*account.session);
        QVERIFY(Home::runUntil(m_desktop->clock, [&] { return account.store().loaded(); }));
        QCOMPARE(iconPicture(*tray.icon(), 22), MenuBarLabel::image(0, 22));
    }

    // A click on the icon in the tray opens the panel in the desktop's look, on screen, beside
    // where the click was (the tray's own word on that does not reach us: the pointer's place
    // stands for it); a second click closes it.
    void clickOpensPanel()
    {
        const QPoint click(1500, 10);
        QCursor::setPos(click);
        QTRY_COMPARE(QCursor::pos(), click);
        Account account(m_desktop->clock);
        TrayIcon tray(*account.app, [&]() -> QWidget * {
            auto *panel = new MenuBarPanel(*account.app, *m_updates);
            SystemLook::apply(panel);
            return panel;
        });
        QVERIFY(waitUntil([this] { return m_watcher->items().size() == 1; }));
        const QString item = m_watcher->items().constFirst();
        QVERIFY(FakeStatusNotifierWatcher::activate(item, 1500, 10));
        QVERIFY(waitUntil([&] { return tray.panel() && tray.panel()->isVisible(); }));
        auto *panel = qobject_cast<MenuBarPanel *>(tray.panel());
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QCOMPARE(panel->width(), MenuBarContent::panelWidth);
        QVERIFY(panel->screen()->availableGeometry().contains(panel->frameGeometry()));
        QCOMPARE(panel->pos(),
                 TrayIcon::panelPosition(QRect(), click, panel->size(),
                                         panel->screen()->availableGeometry()));
        QCOMPARE(panel->palette().color(QPalette::Window),
                 SystemLook::palette().color(QPalette::Window));
        QTest::qWait(100);
        Home::keep(panel->grab().toImage(), QStringLiteral("menubar-panel-xcb"));
        Home::keep(panel->screen()->grabWindow(0).toImage(), QStringLiteral("menubar-screen-xcb"));

        QVERIFY(FakeStatusNotifierWatcher::activate(item, 1500, 10));
        QVERIFY(waitUntil([&] { return !tray.panel(); }));
    }

    // The whole road in the app: a reply clicked in the panel brings the hidden main window
    // back, and its shell opens that conversation in the inbox.
    void replyOpensConversation()
    {
        m_desktop.reset();
        QSettings().setValue(QStringLiteral("onboarding.welcomeTour.sample"), true);
        qputenv("VELTO_DEMO", "1");
        RecordingScreens recording;
        recording.playIntro = false;
        Screens screens = recording.screens();
        screens.trayPanel = Screens::standard().trayPanel;
        auto app = std::make_unique<VeltoApp>(nullptr, screens);
        app->start({});
        QVERIFY(waitUntil(
            [&] {
                MainShell *shell = app->rootView()->shell();
                return shell && shell->store().loaded() && app->tray()->isPresent();
            },
            10000));
        OrvaneStore &store = app->rootView()->shell()->store();
        app->mainWindow()->hide();

        app->tray()->activate();
        QVERIFY(waitUntil([&] { return app->tray()->panel() != nullptr; }));
        auto *panel = qobject_cast<MenuBarPanel *>(app->tray()->panel());
        QVERIFY(panel && panel->content());
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        const QList<MenuBarReplyRow *> rows = panel->content()->rows();
        QVERIFY(rows.size() >= 2);
        const QString id = rows.at(1)->item().id;
        QTest::mouseClick(rows.at(1), Qt::LeftButton);

        QVERIFY(app->mainWindow()->isVisible());
        MainShell *shell = app->rootView()->shell();
        QCOMPARE(shell->state().section(), AppSection::inbox);
        QCOMPARE(store.selectedID(), std::optional(id));
        QVERIFY(waitUntil([&] { return !app->tray()->panel(); }));
        // The conversation's thread arrives before the app goes, so no read is left waiting.
        QVERIFY(waitUntil([&] { return store.threads().contains(id); }));
        app.reset();
        qunsetenv("VELTO_DEMO");
    }

private:
    std::unique_ptr<FakeStatusNotifierWatcher> m_watcher;
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<Updates> m_updates;
};

QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
