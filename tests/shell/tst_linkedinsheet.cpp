#include "BlueButton.h"
#include "ConnectStep.h"
#include "DemoSource.h"
#include "HomeFixture.h"
#include "LinkedinSignInSheet.h"
#include "MainShell.h"
#include "OrvaneStore.h"
#include "ShellFixture.h"
#include "StepHeader.h"
#include "TextView.h"
#include "TodayView.h"
#include "Updates.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using namespace std::chrono_literals;

// The shell's own LinkedIn sheet over the sample account: each way the sample LinkedIn asks
// to be let in ends with the account connected and the sheet gone. On a real X server with
// VELTO_SCREENSHOTS set, the screen is kept at each stage.
namespace {

void keepScreen(const QString &name)
{
    QCoreApplication::processEvents();
    const QPixmap screen = QApplication::primaryScreen()->grabWindow(0);
    if (!screen.isNull() && QApplication::platformName() == QLatin1String("xcb"))
        Home::keep(screen.toImage(), name);
}

} // namespace

class LinkedinSheetShellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        stillMotion();
        QApplication::setPalette(Theme::palette()); // as the app starts
    }
    void init()
    {
        resetSettings();
        Preferences::shared().setIntroStyle(QStringLiteral("off"));
        Preferences::shared().setFlag(QStringLiteral("onboarding.welcomeTour.sample"), true);
    }

    // Every place that asks for the LinkedIn password says where it really goes: over an
    // encrypted connection to Velto's service, which signs in with it. Two once said it went
    // straight to LinkedIn.
    void passwordNoteTellsTheTruth_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("the onboarding's connect step") << "connect step";
        QTest::newRow("Home's connect card") << "home card";
        QTest::newRow("the LinkedIn sign-in sheet") << "sheet";
    }
    void passwordNoteTellsTheTruth()
    {
        QFETCH(QString, place);
        FakeDesktop desktop;
        OrvaneStore store(std::make_shared<DemoSource>(QStringList{"-notConnected"}), true);
        QString text;
        if (place == u"connect step") {
            ConnectStep step(store, [] {});
            text = step.findChild<StepHeader *>()->detailText();
        } else if (place == u"home card") {
            // The message Home gives its card (the card showing it is tested with Home).
            text = TodayView::connectMessage;
        } else {
            LinkedinSignInSheet sheet(store);
            text = sheet.findChild<QWidget *>(QStringLiteral("lockNote"))
                       ->findChild<TextView *>()
                       ->text();
        }
        QVERIFY2(text.contains(QStringLiteral(
                     "assword goes over an encrypted connection to Velto's service, which signs "
                     "in to LinkedIn with it and does not keep it")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("straight to LinkedIn")));
    }

    void sampleAccountConnects_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("step");
        QTest::newRow("code by e-mail") << QStringList{"-notConnected"} << "code";
        QTest::newRow("approval in the app")
            << QStringList{"-notConnected", "-liApprove"} << "approve";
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
        Home::finish(desktop.clock, store.refresh(false));
        QVERIFY(!store.status()->connected);
        MainShell shell(store, *session, Screens::standard(), updates);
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
        keepScreen(QStringLiteral("linkedin-shell-form"));
        sheet->findChild<BlueButton *>("primary")->click();
        for (int i = 0; i < 10 && !sheet->login()->check(); ++i)
            desktop.clock.advance(100ms);
        QVERIFY(sheet->login()->check());
        QCOMPARE(sheet->login()->check()->step, step);
        keepScreen(QStringLiteral("linkedin-shell-") + step);
        if (step == QLatin1String("approve")) {
            QCOMPARE(sheet->login()->check()->number, QStringLiteral("57"));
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
        QVERIFY(!next->login()->check());
        QCOMPARE(next->findChild<QLineEdit *>("email")->text(), QString());
    }
};

QTEST_MAIN(LinkedinSheetShellTest)
#include "tst_linkedinsheet.moc"
