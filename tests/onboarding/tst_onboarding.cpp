/*
 * Checks the rule that picks the onboarding page to show, and the text forms the steps and flags
 * are stored under. Each table row is fetched into an OnboardingFacts, Onboarding::step decides on
 * it, and the optional result is flattened to text and compared with the row's last column. The
 * second test converts every step to its raw value and back. Nothing is shared between the rows,
 * so they hold in whatever order they run.
 */
#include "Onboarding.h"

#include <QTest>

// Lets the table carry an optional bool, whose empty state means the connection status is not
// known yet.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<OnboardingStep>)

namespace {

// Comparing text makes a failing row print step names, and gives "no page to show" a value of its
// own, "none".
QString name(const std::optional<OnboardingStep> &step)
{
    return step ? OnboardingSteps::rawValue(*step) : QStringLiteral("none");
}

} // namespace

class TestOnboarding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The step decision: the first rule that holds wins, so the order of the rules is what
    // these rows guard (a connected account with no campaigns must see the sending hours
    // before the first campaign, even after skipping it).
    void step_data()
    {
        QTest::addColumn<std::optional<bool>>("connected");
        QTest::addColumn<bool>("skipped");
        // The rows must stream exactly this type, hence 3ll: a plain 3 is an int, which QTest
        // rejects for a qint64 column.
        QTest::addColumn<qint64>("campaigns");
        QTest::addColumn<bool>("scheduleDone");
        QTest::addColumn<bool>("skipFirst");
        QTest::addColumn<bool>("tourDone");
        QTest::addColumn<QString>("expected");

        const std::optional<bool> unknown;
        const std::optional<bool> yes = true;
        const std::optional<bool> no = false;
        QTest::newRow("not connected, campaigns, no flags")
            << no << false << 3ll << false << false << false << QStringLiteral("connect");
        QTest::newRow("not connected but skipped, campaigns")
            << no << true << 3ll << false << false << false << QStringLiteral("none");
        QTest::newRow("connected, no campaigns")
            << yes << false << 0ll << false << false << false << QStringLiteral("schedule");
        QTest::newRow("connected, hours saved")
            << yes << false << 0ll << true << false << false << QStringLiteral("firstCampaign");
        QTest::newRow("connected, hours saved, a campaign")
            << yes << false << 1ll << true << false << false << QStringLiteral("tour");
        QTest::newRow("connected, everything done")
            << yes << false << 1ll << true << false << true << QStringLiteral("none");
        // Only a definite "no" leads to the connect page and only a definite "yes" to the sending
        // hours, so an unknown status passes both rules.
        QTest::newRow("unknown status, no campaigns") << unknown << false << 0ll << false << false
                                                      << false << QStringLiteral("firstCampaign");
        QTest::newRow("unknown status, first skipped")
            << unknown << false << 0ll << false << true << false << QStringLiteral("tour");
        QTest::newRow("skipped connect, no campaigns")
            << no << true << 0ll << false << false << false << QStringLiteral("firstCampaign");
        // A skipped connection also rules out the tour, while an unknown status, two rows up,
        // still gets it.
        QTest::newRow("skipped connect, a campaign made")
            << no << true << 1ll << false << false << false << QStringLiteral("none");
        QTest::newRow("connected, first skipped but hours not saved")
            << yes << false << 0ll << false << true << false << QStringLiteral("schedule");
        QTest::newRow("all flags, campaigns, connected")
            << yes << false << 2ll << true << true << true << QStringLiteral("none");
        QTest::newRow("all flags, campaigns, not connected")
            << no << false << 2ll << true << true << true << QStringLiteral("connect");
    }
    void step()
    {
        QFETCH(std::optional<bool>, connected);
        QFETCH(bool, skipped);
        QFETCH(qint64, campaigns);
        QFETCH(bool, scheduleDone);
        QFETCH(bool, skipFirst);
        QFETCH(bool, tourDone);
        QFETCH(QString, expected);

        // Filled by position, and four of the six values are plain bools: two in the wrong order
        // would still compile.
        const OnboardingFacts facts{connected,    skipped,   campaigns,
                                    scheduleDone, skipFirst, tourDone};
        QCOMPARE(name(Onboarding::step(facts)), expected);
    }

    // Raw values are the case names as written, not snake case: "firstCampaign".
    void rawValues()
    {
        for (const OnboardingStep step : OnboardingSteps::all)
            QCOMPARE(OnboardingSteps::fromRawValue(OnboardingSteps::rawValue(step)), step);
        QCOMPARE(OnboardingSteps::rawValue(OnboardingStep::firstCampaign),
                 QStringLiteral("firstCampaign"));
        QVERIFY(!OnboardingSteps::fromRawValue(QStringLiteral("first_campaign")));
        // The account goes into the key unchanged, with its @ and dots.
        QCOMPARE(Onboarding::flagKey(Onboarding::scheduleFlag, QStringLiteral("ada@example.com")),
                 QStringLiteral("onboarding.schedule.ada@example.com"));
    }
};

// No widget is created here, so a plain QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
