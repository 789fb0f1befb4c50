#include "AppState.h"
#include "Commands.h"
#include "MainShell.h"
#include "OrvaneStore.h"
#include "Preferences.h"
#include "RootView.h"
#include "ShellFixture.h"
#include "Sidebar.h"
#include "SupportChat.h"
#include "Theme.h"
#include "TrayIcon.h"
#include "VeltoApp.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#ifdef VELTO_TEST_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

#ifdef VELTO_TEST_XCB
// Presses and releases the key that types `keysym` unshifted, with the modifiers in `state`,
// through the X server to `window`, so that it comes back as X keyboards deliver it. False
// when the server's keyboard has no such key.
bool pressThroughX(QWidget *window, xcb_keysym_t keysym, quint16 state)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, xcb_keycode_t(first), quint8(count)),
        nullptr);
    if (!mapping)
        return false;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t code = 0;
    for (int i = 0; i < count && !code; ++i) {
        if (symbols[i * mapping->keysyms_per_keycode] == keysym)
            code = xcb_keycode_t(first + i);
    }
    std::free(mapping);
    if (!code)
        return false;
    const auto target = xcb_window_t(window->winId());
    for (const quint8 type : {quint8(XCB_KEY_PRESS), quint8(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = code;
        event.time = XCB_CURRENT_TIME;
        event.root = xcb_setup_roots_iterator(setup).data->root;
        event.event = target;
        event.child = XCB_NONE;
        event.state = state;
        event.same_screen = 1;
        xcb_send_event(connection, 0, target,
                       type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                             : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_flush(connection);
    return true;
}
#endif

} // namespace

// The whole application over the sample account, as `velto -demo` opens it.
class WindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The intro and the tour are not what these pictures are about.
        m_app = startSampleAccount();
        // The window opens once the session has settled, from the event loop.
        QVERIFY(waitUntil([this] { return m_app->mainWindow()->isVisible(); }));
        // The sample account settles at once: no frame of the starting screen comes first.
        QCOMPARE(m_app->rootView()->page(), RootView::Page::shell);
        QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow()));
        QVERIFY(waitUntil([this] {
            MainShell *shell = m_app->rootView()->shell();
            return shell && shell->store().loaded();
        }));
    }
    void cleanupTestCase() { m_app.reset(); }

    // The window opens at its default size and cannot be made smaller than the shell needs; its
    // icon, given once the first frame is drawn, is Velto's.
    void windowSizes()
    {
        QMainWindow *window = m_app->mainWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Velto"));
        QTRY_VERIFY(!window->windowIcon().isNull());
        QVERIFY(!window->windowIcon().pixmap(32, 32).isNull());
        QCOMPARE(window->size(), VeltoApp::defaultWindowSize);
        QVERIFY(window->minimumSizeHint().width() >= MainShell::minimumShellSize.width());
        QVERIFY(window->centralWidget()->minimumSizeHint().height()
                >= MainShell::minimumShellSize.height());
        QVERIFY(QSettings().fileName().endsWith(QStringLiteral("/Velto/Velto.conf")));
    }

    // The sample account: its campaigns in the sidebar with their dots and the unread count.
    void sampleAccount()
    {
        MainShell *shell = m_app->rootView()->shell();
        Sidebar *sidebar = shell->sidebar();
        const QList<Campaign> &campaigns = shell->store().campaigns();
        QVERIFY(!campaigns.isEmpty());
        QCOMPARE(sidebar->campaignRows().size(), campaigns.size());
        for (qsizetype i = 0; i < campaigns.size(); ++i)
            QCOMPARE(sidebar->campaignRows()[i]->title(), campaigns[i].name);
        QVERIFY(sidebar->inboxRow()->count() > 0);
        QVERIFY(sidebar->showsSampleTag());
        QCOMPARE(sidebar->accountName(), QStringLiteral("Sample account"));
        QCOMPARE(sidebar->accountInitials(), QStringLiteral("SA"));
    }

    // Every command of the menu bar sits in one of its menus, with the shortcut users know.
    void menuShortcuts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("new campaign") << "New Campaign…" << QKeySequence(QStringLiteral("Ctrl+N"));
        QTest::newRow("contact support")
            << "Contact Support…" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Question);
        QTest::newRow("home") << "Home" << QKeySequence(QStringLiteral("Ctrl+1"));
        QTest::newRow("inbox") << "Inbox" << QKeySequence(QStringLiteral("Ctrl+2"));
        QTest::newRow("campaigns") << "Campaigns" << QKeySequence(QStringLiteral("Ctrl+3"));
        QTest::newRow("check for replies")
            << "Check for replies" << QKeySequence(QStringLiteral("Ctrl+R"));
        QTest::newRow("settings") << "Settings…" << QKeySequence(QStringLiteral("Ctrl+,"));
        QTest::newRow("show the tour") << "Show the Tour" << QKeySequence();
        QTest::newRow("check for updates") << "Check for Updates…" << QKeySequence();
    }
    void menuShortcuts()
    {
        QFETCH(QString, title);
        QFETCH(QKeySequence, keys);
        QAction *found = nullptr;
        for (QAction *menu : m_app->mainWindow()->menuBar()->actions()) {
            for (QAction *action : menu->menu()->actions()) {
                if (action->text() == title)
                    found = action;
            }
        }
        QVERIFY2(found, qPrintable(title));
        QCOMPARE(found->shortcut(), keys);
    }

    // The section shortcuts reach the shell through the bus and switch its screen.
    void shortcutsSwitchScreens()
    {
        QMainWindow *window = m_app->mainWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        MainShell *shell = m_app->rootView()->shell();
        QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(shell->state().section(), AppSection::inbox);
        QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(shell->state().section(), AppSection::campaigns);
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(shell->state().section(), AppSection::today);
    }

    // "Contact Support…" answers "?" typed with Ctrl and Shift in each form it reaches the
    // shortcuts in: the menu's own keys, Ctrl+? (the Shift that typed "?" taken off), and on X
    // the press of Ctrl, Shift and the "/" key as the server sends it.
    void contactSupportKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("throughX");
        const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Key_Question with Shift and Ctrl") << int(Qt::Key_Question) << both << false;
        QTest::newRow("Key_Question with Ctrl")
            << int(Qt::Key_Question) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        QTest::newRow("Key_Slash with Shift and Ctrl, from the X server")
            << int(Qt::Key_Slash) << both << true;
    }
    void contactSupportKeys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, throughX);
        QMainWindow *window = m_app->mainWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QSignalSpy triggered(m_app->commands()->contactSupport, &QAction::triggered);
        if (throughX) {
#ifdef VELTO_TEST_XCB
            if (QGuiApplication::platformName() != u"xcb")
                QSKIP("needs an X server");
            // Qt's Latin-1 keys are the X key symbols of the same characters.
            QVERIFY(pressThroughX(window, xcb_keysym_t(key),
                                  XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL));
            QTRY_COMPARE(triggered.count(), 1);
#else
            QSKIP("built without the X client library");
#endif
        } else {
            QTest::keyClick(window, Qt::Key(key), modifiers);
            QCOMPARE(triggered.count(), 1);
        }
        // The command toggles the panel; what follows expects it closed.
        m_app->rootView()->shell()->store().support().setOpen(false);
    }

    // Settings open from the command (Ctrl+,) in a window of their own, in the desktop's look
    // rather than the main window's dark one.
    void settingsWindow()
    {
        m_app->commands()->settings->trigger();
        QWidget *settings = m_app->settingsWindow();
        QVERIFY(settings);
        QVERIFY(settings->isWindow());
        QVERIFY(settings->isVisible());
        QVERIFY(settings->palette().color(QPalette::Window) != Theme::bg());
        // The intro picker's list is a window of its own, in the same look.
        auto *picker = settings->findChild<QComboBox *>();
        QVERIFY(picker);
        picker->showPopup();
        QWidget *list = picker->view();
        QVERIFY(waitUntil([list] { return list->isVisible(); }));
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::Base, QPalette::Text, QPalette::Highlight})
            QCOMPARE(list->palette().color(role), settings->palette().color(role));
        QCOMPARE(list->window()->palette().color(QPalette::Window),
                 settings->palette().color(QPalette::Window));
        picker->hidePopup();
        m_app->commands()->settings->trigger();
        QCOMPARE(m_app->settingsWindow(), settings);
        settings->close();
    }

    // The Settings window closes from the keyboard as a desktop's settings windows do, while
    // Escape in the open intro list closes only the list.
    void settingsCloseFromTheKeyboard_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<bool>("listOpen");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape) << false << true;
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W) << false << true;
        QTest::newRow("Escape in the intro list") << QKeySequence(Qt::Key_Escape) << true << false;
    }
    void settingsCloseFromTheKeyboard()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(bool, listOpen);
        QFETCH(bool, closes);
        m_app->commands()->settings->trigger();
        QPointer<QWidget> settings = m_app->settingsWindow();
        QVERIFY(settings);
        settings->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        QPointer<QComboBox> picker = settings->findChild<QComboBox *>();
        QVERIFY(picker);
        QWidget *target = settings;
        if (listOpen) {
            picker->showPopup();
            QVERIFY(waitUntil([picker] { return picker->view()->isVisible(); }));
            target = picker->view();
        }
        QTest::keySequence(target, keys);
        QCoreApplication::processEvents();
        QCOMPARE(!settings || !settings->isVisible(), closes);
        QVERIFY(!picker || !picker->view()->isVisible());
        if (settings)
            settings->close();
    }

    // Only velto:// addresses among the arguments travel to a running Velto or the session.
    void launchURLs()
    {
        const QStringList arguments{QStringLiteral("velto"), QStringLiteral("-demo"),
                                    QStringLiteral("velto://auth-callback?code=1"),
                                    QStringLiteral("https://velto.app"),
                                    QStringLiteral("/home/ada/people.csv")};
        QCOMPARE(VeltoApp::launchURLs(arguments),
                 QStringList{QStringLiteral("velto://auth-callback?code=1")});
    }

    // An address too long to be a callback is refused with a word to the user, as is a launch
    // that met a running Velto which did not answer; the rest goes on.
    void launchProblems_data()
    {
        QTest::addColumn<int>("launch");
        QTest::addColumn<int>("overlong");
        QTest::addColumn<QString>("problem");
        const QString one = QStringLiteral(
            "A velto:// address was too long to be one of Velto's own, so it was not opened.");
        const QString mute = QStringLiteral("Velto is already running but did not answer. Try "
                                            "again in a moment, or quit the Velto that is "
                                            "running first.");
        QTest::newRow("handed off") << int(SingleInstance::Launch::handedOff) << 0 << QString();
        QTest::newRow("listening") << int(SingleInstance::Launch::listening) << 0 << QString();
        QTest::newRow("an address refused, handed off")
            << int(SingleInstance::Launch::handedOff) << 1 << one;
        QTest::newRow("no answer") << int(SingleInstance::Launch::unanswered) << 0 << mute;
        QTest::newRow("both") << int(SingleInstance::Launch::unanswered) << 1 << one + u' ' + mute;
    }
    void launchProblems()
    {
        QFETCH(int, launch);
        QFETCH(int, overlong);
        QFETCH(QString, problem);
        QStringList urls{QStringLiteral("velto://auth-callback?code=1")};
        for (int i = 0; i < overlong; ++i)
            urls.append(QStringLiteral("velto://auth-callback?code=")
                        + QString(SingleInstance::maximumAddressBytes, u'x'));
        const QStringList refused = VeltoApp::takeOverlong(urls);
        QCOMPARE(refused.size(), overlong);
        QCOMPARE(urls, QStringList{QStringLiteral("velto://auth-callback?code=1")});
        QCOMPARE(VeltoApp::launchProblem(SingleInstance::Launch(launch), refused.size()), problem);
    }

    // The tray icon is wanted as soon as a store exists and the preference is on.
    void trayRule()
    {
        QVERIFY(m_app->tray()->isWanted());
        Preferences::shared().setMenuBarIcon(false);
        QVERIFY(!m_app->tray()->isWanted());
        Preferences::shared().setMenuBarIcon(true);
        QVERIFY(m_app->tray()->isWanted());
    }

    // The picture of the sample account at the window's default size: the sidebar's ground
    // is the darkest one, the page beside it the window's, the rule between them a hairline.
    void screenshot()
    {
        QMainWindow *window = m_app->mainWindow();
        QTest::qWait(500); // the cross-fade from the starting screen is over
        const QImage picture = window->grab().toImage();
        QCOMPARE(picture.size() / picture.devicePixelRatio(), VeltoApp::defaultWindowSize);
        const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
        if (!folder.isEmpty()) {
            const QString platform = QGuiApplication::platformName();
            QVERIFY(picture.save(folder + QStringLiteral("/sample-account-") + platform
                                 + QStringLiteral(".png")));
        }
        const QWidget *root = m_app->rootView();
        const QPoint origin = root->mapTo(window, QPoint(0, 0));
        const auto at = [&](int x, int y) {
            return QColor(picture.pixel(origin.x() + x, origin.y() + y)).rgb();
        };
        QCOMPARE(at(5, root->height() / 2), Theme::bg0().rgb());
        QCOMPARE(at(root->width() - 60, 200), Theme::bg().rgb());
    }

private:
    std::unique_ptr<VeltoApp> m_app;
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
