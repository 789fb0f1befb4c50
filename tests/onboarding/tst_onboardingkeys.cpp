// The onboarding pages with the keyboard alone, in the sample account: every stop on screen,
// ringed and named, one ring through the page, and Space on a button doing what a click does.
#include "HomeFixture.h"
#include "KeyboardWalk.h"
#include "Motion.h"
#include "Onboarding.h"
#include "OnboardingView.h"

#include <QAbstractButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace Home;

Q_DECLARE_METATYPE(OnboardingStep)

class TestOnboardingKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points Qt's standard locations away from the user's own. The motion override lives
    // in a shared object, which is why cleanupTestCase takes it back.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        KeyboardWalk::useAppLook();
        Motion::shared().setOverride(true);
    }
    void cleanupTestCase() { Motion::shared().setOverride(std::nullopt); }

    void steps_data()
    {
        QTest::addColumn<OnboardingStep>("step");
        // A stop every page has, and the one that leaves it.
        QTest::addColumn<QString>("stop");
        QTest::newRow("connect") << OnboardingStep::connect << "Connect LinkedIn";
        QTest::newRow("schedule") << OnboardingStep::schedule << "Monday";
        QTest::newRow("firstCampaign") << OnboardingStep::firstCampaign << "Skip for now";
        QTest::newRow("tour") << OnboardingStep::tour << "Open Velto";
    }
    void steps()
    {
        QFETCH(OnboardingStep, step);
        QFETCH(QString, stop);
        // Declared before the account and the view, so it is destroyed after them and its clock
        // outlasts both.
        FakeDesktop desktop;
        const auto account = Account::sample();
        account->load(desktop.clock);
        OnboardingView view(*account->store, step, QStringLiteral("sample"), {}, {});
        view.resize(1400, 880);
        view.show();
        // Key presses reach a focused widget only in the active window, so the test waits for
        // activation before the first Tab.
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        settle();

        KeyboardWalk::tab();
        const auto stops = KeyboardWalk::walk(200);
        const QStringList names = KeyboardWalk::names(stops);
        // A page with a single stop would pass the ring check below without proving anything. The
        // joined names are the failure message.
        QVERIFY2(names.size() > 1, qPrintable(names.join(u" | "_qs)));
        QVERIFY2(names.contains(stop), qPrintable(names.join(u" | "_qs)));
        // One ring: Tab from the last stop comes back to the first.
        QCOMPARE(KeyboardWalk::focus(), stops.constFirst().widget);
        const QStringList unseen = KeyboardWalk::unseen(stops);
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral(", "))));
        // A name equal to the class name or the object name is an identifier from the code, not
        // words for a user, and counts as missing.
        for (const auto &each : stops)
            QVERIFY2(each.name != QString::fromLatin1(each.widget->metaObject()->className())
                         && each.name != each.widget->objectName(),
                     qPrintable(each.name + QStringLiteral(" has no name")));
    }

    // Space on the focused button is its click: the page's way out stores its flag.
    void spacePresses_data()
    {
        // Only pages whose button stores a flag at once are listed: skipping the connect page
        // stores none, and the sending hours need a finished save first.
        QTest::addColumn<OnboardingStep>("step");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("flag");
        QTest::newRow("first campaign skipped")
            << OnboardingStep::firstCampaign << "Skip for now" << Onboarding::skipFirstFlag;
        QTest::newRow("tour done") << OnboardingStep::tour << "Open Velto" << Onboarding::tourFlag;
    }
    void spacePresses()
    {
        QFETCH(OnboardingStep, step);
        QFETCH(QString, button);
        QFETCH(QString, flag);
        FakeDesktop desktop;
        const auto account = Account::sample();
        account->load(desktop.clock);
        int changed = 0;
        OnboardingView view(*account->store, step, QStringLiteral("sample"),
                            [&changed] { ++changed; }, {});
        view.resize(1400, 880);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        settle();
        KeyboardWalk::tab();
        // The limit of 200 Tabs ends the search when the button cannot be reached; the comparison
        // below then fails and shows where the focus stopped.
        for (int i = 0; i < 200 && KeyboardWalk::nameOf(KeyboardWalk::focus()) != button; ++i)
            KeyboardWalk::tab();
        QCOMPARE(KeyboardWalk::nameOf(KeyboardWalk::focus()), button);
        KeyboardWalk::press(Qt::Key_Space);
        settle();
        QVERIFY(changed > 0);
        // Read back from the settings themselves, under the account the view was given: for the
        // tour that is onboarding.tour.sample.
        QVERIFY(QSettings().value(Onboarding::flagKey(flag, QStringLiteral("sample"))).toBool());
    }
};

QTEST_MAIN(TestOnboardingKeys)
#include "tst_onboardingkeys.moc"
