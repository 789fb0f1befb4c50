#include "BlueButton.h"
#include "DemoSource.h"
#include "LinkedinSignInSheet.h"
#include "MainShell.h"
#include "OrvaneStore.h"
#include "ShellFixture.h"
#include "Updates.h"

#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;

// The shell's own LinkedIn sheet over the sample account: each way the sample LinkedIn asks
// to be let in ends with the account connected and the sheet gone.
class LinkedinSheetShellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        stillMotion();
    }
    void init()
    {
        resetSettings();
        Preferences::shared().setIntroStyle(QStringLiteral("off"));
        Preferences::shared().setFlag(QStringLiteral("onboarding.welcomeTour.sample"), true);
    }

    void sampleAccountConnects_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("step");
        QTest::newRow("code by e-mail") << QStringList{"-notConnected"} << "code";
        QTest::newRow("approval in the app") << QStringList{"-notConnected", "-liApprove"}
                                             << "approve";
    }
    void sampleAccountConnects()
    {
        QFETCH(QStringList, flags);
        QFETCH(QString, step);

        FakeDesktop desktop;
        Updates updates(Updates::Config{});
        auto session = makeSession();
        session->setPhase(Phase::demo());
        OrvaneStore store(std::make_shared<DemoSource>(flags), true);
        await(store.refreshStatus());
        QVERIFY(!store.status()->connected);
        RecordingScreens recording;
        Screens screens = recording.screens();
        screens.linkedinSignIn = Screens::standard().linkedinSignIn;
        MainShell shell(store, *session, screens, updates);
        shell.resize(MainShell::minimumShellSize);
        shell.show();

        store.setLinkedinSignIn(true);
        QPointer<LinkedinSignInSheet> sheet
            = qobject_cast<LinkedinSignInSheet *>(shell.linkedinSheet());
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        sheet->findChild<QLineEdit *>("email")->setText(QStringLiteral("ana@example.com"));
        sheet->findChild<QLineEdit *>("password")->setText(QStringLiteral("pw"));
        sheet->findChild<BlueButton *>("primary")->click();
        for (int i = 0; i < 10 && !sheet->check(); ++i)
            desktop.clock.advance(100ms);
        QVERIFY(sheet->check());
        QCOMPARE(sheet->check()->step, step);
        if (step == QLatin1String("approve")) {
            QCOMPARE(sheet->check()->number, QStringLiteral("57"));
        } else {
            sheet->findChild<QLineEdit *>("code")->setText(QStringLiteral("123456"));
            sheet->findChild<BlueButton *>("primary")->click();
        }
        for (int i = 0; i < 50 && sheet && sheet->isVisible(); ++i) {
            desktop.clock.advance(100ms);
            QCoreApplication::processEvents();
        }
        QVERIFY(!sheet || !sheet->isVisible());
        QVERIFY(!store.linkedinSignIn());
        QVERIFY(!shell.linkedinSheet());
        QVERIFY(waitUntil([&] { return store.status() && store.status()->connected; }));
        // Closing deletes the sheet; the next presentation is a fresh one.
        QVERIFY(waitUntil([&] { return sheet.isNull(); }));
        store.setLinkedinSignIn(true);
        auto *next = qobject_cast<LinkedinSignInSheet *>(shell.linkedinSheet());
        QVERIFY(next);
        QVERIFY(!next->check());
        QCOMPARE(next->findChild<QLineEdit *>("email")->text(), QString());
    }
};

QTEST_MAIN(LinkedinSheetShellTest)
#include "tst_linkedinsheet.moc"
