// The places where the app shows stock Qt unless it draws them itself: the menu bar and its
// menus, the scroll bar of Home, the Settings window and the tray panel, over the sample
// account as `velto -demo` opens it. With VELTO_SCREENSHOTS naming a folder, each is also
// saved there as a PNG.
#include "AppStyle.h"
#include "Commands.h"
#include "MainShell.h"
#include "OrvaneStore.h"
#include "RootView.h"
#include "SettingsView.h"
#include "ShellFixture.h"
#include "Theme.h"
#include "ToggleSwitch.h"
#include "TrayIcon.h"
#include "VeltoApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

void save(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (!folder.isEmpty())
        QVERIFY(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

// The widget as it is once every layout change waiting in the queue has been applied.
QImage picture(QWidget *widget)
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class LooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Motion::shared().setOverride(true);
        m_app = startSampleAccount();
        QVERIFY(sampleAccountLoaded(*m_app));
        QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow()));
    }
    void cleanupTestCase()
    {
        m_app.reset();
        Motion::shared().setOverride(std::nullopt);
    }

    // Home at the window's size: its page scrolls, yet no stock bar with arrows takes a strip
    // of it; the indicator lies over the content and shows only once the page moves.
    void home()
    {
        QMainWindow *window = m_app->mainWindow();
        QScrollArea *scroll = nullptr;
        for (auto *area :
             m_app->rootView()->shell()->currentScreen()->findChildren<QScrollArea *>()) {
            if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                scroll = area;
        }
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QCOMPARE(scroll->viewport()->width(), scroll->width());
        QScrollBar *bar = scroll->verticalScrollBar();
        QCOMPARE(AppStyle::indicatorOpacity(bar), 0.0);
        save(picture(window), QStringLiteral("home"));

        bar->setValue(bar->maximum());
        QCOMPARE(AppStyle::indicatorOpacity(bar), 1.0);
        save(picture(window), QStringLiteral("home-scrolled"));
        AppStyle::setIndicatorLinger(0);
        bar->setValue(0);
        QTRY_COMPARE(AppStyle::indicatorOpacity(bar), 0.0);
        AppStyle::setIndicatorLinger(-1);
    }

    // The menu bar and an open menu speak the app's font; the item under the pointer takes
    // the card fill, the others the menu's ground.
    void menuOpen()
    {
        QMainWindow *window = m_app->mainWindow();
        QMenuBar *bar = window->menuBar();
        QCOMPARE(bar->font().family(), QStringLiteral("Inter"));
        QMenu *go = nullptr;
        for (QAction *action : bar->actions()) {
            if (action->text() == u"&Go")
                go = action->menu();
        }
        QVERIFY(go);
        QCOMPARE(go->font().family(), QStringLiteral("Inter"));
        bar->setActiveAction(go->menuAction());
        QVERIFY(QTest::qWaitForWindowExposed(go));
        go->setActiveAction(m_app->commands()->inbox);
        QTest::qWait(50);

        const QImage menu = picture(go);
        const QRect inbox = go->actionGeometry(m_app->commands()->inbox);
        const QRect home = go->actionGeometry(m_app->commands()->home);
        QCOMPARE(menu.pixelColor(inbox.left() + 3, inbox.center().y()).rgb(), Theme::card().rgb());
        QCOMPARE(menu.pixelColor(home.left() + 3, home.center().y()).rgb(), Theme::bg0().rgb());

        // The window with the menu laid over it where it opened.
        QImage composed = picture(window);
        QPainter painter(&composed);
        painter.drawImage(window->mapFromGlobal(go->mapToGlobal(QPoint(0, 0))), menu);
        painter.end();
        save(composed, QStringLiteral("menu-open"));
        go->close();
    }

    // Settings: every label, button, switch and picker in one font, and the buttons and the
    // picker on one face from the window's palette, none in the dark palette of the main
    // window.
    void settings()
    {
        m_app->commands()->settings->trigger();
        QWidget *window = m_app->settingsWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *view = window->findChild<SettingsView *>();
        QVERIFY(view);
        QStringList families;
        for (QWidget *child : window->findChildren<QWidget *>()) {
            if (qobject_cast<QLabel *>(child) || qobject_cast<QAbstractButton *>(child)
                || qobject_cast<QComboBox *>(child))
                families.append(child->font().family());
        }
        families.removeDuplicates();
        QCOMPARE(families, QStringList{QStringLiteral("Inter")});
        const int height = view->signOutButton()->height();
        QCOMPARE(height, AppStyle::controlHeight);
        QCOMPARE(view->checkNowButton()->height(), height);
        QCOMPARE(view->introPicker()->height(), height);

        const QImage image = picture(window);
        const QPoint face = view->signOutButton()->mapTo(window, QPoint(4, height / 2));
        QCOMPARE(image.pixelColor(face).rgb(),
                 window->palette().color(QPalette::Active, QPalette::Button).rgb());
        save(image, QStringLiteral("settings"));
        window->close();
    }

    // The tray panel in the desktop's look, in the app's font.
    void trayPanel()
    {
        m_app->tray()->activate();
        QWidget *panel = m_app->tray()->panel();
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        save(picture(panel), QStringLiteral("tray-panel"));
        m_app->tray()->activate();
    }

private:
    std::unique_ptr<VeltoApp> m_app;
};

QTEST_MAIN(LooksTest)
#include "tst_looks.moc"
