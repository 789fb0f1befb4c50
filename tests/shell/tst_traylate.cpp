#include "FakeStatusNotifierWatcher.h"
#include "MenuBarFixture.h"
#include "Preferences.h"
#include "TrayIcon.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

using namespace MenuBar;

// Velto starts before the desktop's tray (both start at login): the icon comes when the tray
// does, goes while it is away and comes back with it. A process of its own, since Qt keeps its
// first answer about the tray for the whole run: here nothing may ask before the tray is there.
class TrayLateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void iconComesWithTheTray()
    {
        resetSettings();
        FakeDesktop desktop;
        Account account(desktop.clock, QList<InboxItem>{});
        TrayIcon tray(*account.app);
        QSignalSpy presence(&tray, &TrayIcon::presenceChanged);
        QVERIFY(tray.isWanted());
        QVERIFY(!tray.isPresent());

        // The panel's watcher first, its tray a moment later.
        auto watcher = std::make_unique<FakeStatusNotifierWatcher>(false);
        QVERIFY(watcher->isRunning());
        QTest::qWait(100);
        QVERIFY(!tray.isPresent());
        watcher->registerHost();
        QVERIFY(waitUntil([&] { return tray.isPresent(); }));
        QVERIFY(waitUntil([&] { return watcher->items().size() == 1; }));
        QCOMPARE(presence.size(), 1);
        QCOMPARE(presence.constLast().constFirst().toBool(), true);

        // The panel restarts.
        watcher.reset();
        QVERIFY(waitUntil([&] { return !tray.isPresent(); }));
        watcher = std::make_unique<FakeStatusNotifierWatcher>();
        QVERIFY(waitUntil([&] { return tray.isPresent(); }));
        QVERIFY(waitUntil([&] { return watcher->items().size() == 1; }));
        QCOMPARE(presence.size(), 3);
    }
};

QTEST_MAIN(TrayLateTest)
#include "tst_traylate.moc"
