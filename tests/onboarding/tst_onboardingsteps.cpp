// The onboarding screen and its pages over a scripted account: the flags each page stores per
// account, the sending hours it starts from and sends, the connect page's wait, the first
// campaign's examples and sheet, and the notification row's answer.
#include "BlueButton.h"
#include "ConnectStep.h"
#include "FirstCampaignStep.h"
#include "GhostButton.h"
#include "HomeFixture.h"
#include "Motion.h"
#include "OnboardingView.h"
#include "Preferences.h"
#include "Samples.h"
#include "ScheduleStep.h"
#include "StepHeader.h"
#include "SymbolView.h"
#include "TemplateLibrary.h"
#include "TextView.h"
#include "TourStep.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;
using namespace Home;

Q_DECLARE_METATYPE(OnboardingStep)
Q_DECLARE_METATYPE(TourStep::Notifications)
Q_DECLARE_METATYPE(std::optional<LinkedinStatus>)

namespace {

// The failure scripted for a save; its message is the text the sending hours page is expected to
// show.
const APIError down(503, std::nullopt, QStringLiteral("The service is down."));

// The sample status with only the schedule's days and hours and the daily pace replaced, so a row
// differs from the sample in just those values.
LinkedinStatus withSchedule(QList<qint64> days, qint64 start, qint64 end, qint64 dailyInvites)
{
    LinkedinStatus status = Samples::linkedin();
    status.schedule.days = std::move(days);
    status.schedule.startHour = start;
    status.schedule.endHour = end;
    status.dailyInvites = dailyInvites;
    return status;
}

// A QSet has no fixed order, so its days are sorted before they are compared with a list.
QList<qint64> sortedDays(const QSet<qint64> &days)
{
    QList<qint64> out(days.cbegin(), days.cend());
    std::sort(out.begin(), out.end());
    return out;
}

// Builds count playbooks with ids p0, p1 and so on, named "Playbook 0", "Playbook 1". The number
// in the name lets a test see that the order was kept.
QList<TemplateLibrary::Playbook> playbooks(int count)
{
    QList<TemplateLibrary::Playbook> out;
    for (int i = 0; i < count; ++i) {
        TemplateLibrary::Playbook playbook;
        playbook.id = QStringLiteral("p%1").arg(i);
        playbook.name = QStringLiteral("Playbook %1").arg(i);
        playbook.detail = QStringLiteral("What it does");
        playbook.steps = Samples::sequence(playbook.id);
        out.append(playbook);
    }
    return out;
}

} // namespace

// Every test runs against its own desktop, scripted source and store, built in init() and dropped
// in cleanup(). The source is told its answers first, the page is then driven through its buttons,
// and runUntil() waits on the desktop's fake clock for the delayed answers. Results are read from
// the page, the store, the settings and the calls the source counted.
class OnboardingStepsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeDesktop> m_desktop;
    std::shared_ptr<ScriptedSource> m_source;
    std::unique_ptr<OrvaneStore> m_store;

    // Valid only between init() and cleanup(), as is clock(): outside them the pointers are null.
    OrvaneStore &store() { return *m_store; }
    FakeClock &clock() { return m_desktop->clock; }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Motion::shared().setOverride(true);
        QApplication::setPalette(Theme::palette());
    }
    void init()
    {
        // The settings and the set of skipped accounts outlive a single test. A flag left from one
        // row would break the next row's comparison of all keys.
        QSettings().clear();
        Onboarding::connectSkippedThisRun().clear();
        m_desktop = std::make_unique<FakeDesktop>();
        m_source = std::make_shared<ScriptedSource>();
        // The second argument marks the sample account, as the signOut test shows; here it is an
        // ordinary one.
        m_store = std::make_unique<OrvaneStore>(m_source, false);
    }
    void cleanup()
    {
        // The store and the source go first, and the desktop last: settle() runs in between, so
        // whatever it lets finish still finds the desktop's clock.
        m_store.reset();
        m_source.reset();
        settle();
        m_desktop.reset();
        // scheduleSave sets the zone for the whole process, and later tests must not inherit it.
        qunsetenv("TZ");
    }

    // Each page's way out stores its flag under the account's own key and nothing else, and
    // tells the shell; the connect page's skip is remembered for the run only.
    void flagsPerAccount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<OnboardingStep>("step");
        QTest::addColumn<QString>("key"); // empty: no flag, the skip set instead
        const QString ana = QStringLiteral("ana@example.com");
        QTest::newRow("sample: skip first")
            << "sample" << OnboardingStep::firstCampaign << "onboarding.skipFirst.sample";
        QTest::newRow("sample: open Velto")
            << "sample" << OnboardingStep::tour << "onboarding.tour.sample";
        QTest::newRow("address: skip first")
            << ana << OnboardingStep::firstCampaign << "onboarding.skipFirst.ana@example.com";
        QTest::newRow("address: open Velto")
            << ana << OnboardingStep::tour << "onboarding.tour.ana@example.com";
        QTest::newRow("sample: skip connect") << "sample" << OnboardingStep::connect << "";
        QTest::newRow("address: skip connect") << ana << OnboardingStep::connect << "";
    }
    void flagsPerAccount()
    {
        QFETCH(QString, account);
        QFETCH(OnboardingStep, step);
        QFETCH(QString, key);
        int changed = 0;
        OnboardingView view(store(), step, account, [&changed] { ++changed; }, {});
        // Checked first because the casts below use the page without a null check of their own.
        QVERIFY(view.stepView());
        switch (step) {
        case OnboardingStep::connect:
            qobject_cast<ConnectStep *>(view.stepView())->skipButton()->click();
            break;
        case OnboardingStep::firstCampaign:
            qobject_cast<FirstCampaignStep *>(view.stepView())->skipButton()->click();
            break;
        case OnboardingStep::tour:
            qobject_cast<TourStep *>(view.stepView())->openButton()->click();
            break;
        // No row uses this page: its flag depends on a finished save, which
        // scheduleFlagAfterTheSave covers.
        case OnboardingStep::schedule:
            break;
        }
        QCOMPARE(changed, 1);
        // The full list of keys is compared, so a second flag, or one under another account's key,
        // fails as well as a missing one.
        const QStringList keys = QSettings().allKeys();
        if (key.isEmpty()) {
            QCOMPARE(keys, QStringList());
            QCOMPARE(Onboarding::connectSkippedThisRun(), QSet<QString>{account});
        } else {
            QCOMPARE(keys, QStringList{key});
            QVERIFY(Preferences::shared().flag(key));
            QVERIFY(Onboarding::connectSkippedThisRun().isEmpty());
        }
    }

    // The sending hours page stores its flag only after the save went through.
    void scheduleFlagAfterTheSave()
    {
        int changed = 0;
        // The delay leaves a stretch in which the save is under way. The checks right after the
        // click fall into it, before runUntil() moves on to the answer.
        m_source->answer("updateSchedule", Samples::linkedin(), 300ms);
        OnboardingView view(store(), OnboardingStep::schedule, QStringLiteral("sample"),
                            [&changed] { ++changed; }, {});
        auto *page = qobject_cast<ScheduleStep *>(view.stepView());
        QVERIFY(page);
        page->saveButton()->click();
        QVERIFY(page->saving());
        QCOMPARE(changed, 0);
        QVERIFY(!Preferences::shared().flag(QStringLiteral("onboarding.schedule.sample")));
        QVERIFY(runUntil(clock(), [&] { return changed == 1; }));
        QVERIFY(Preferences::shared().flag(QStringLiteral("onboarding.schedule.sample")));
    }

    void signOut_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("title");
        QTest::newRow("sample account") << true << "Leave sample data";
        QTest::newRow("signed in") << false << "Sign out";
    }
    void signOut()
    {
        QFETCH(bool, demo);
        QFETCH(QString, title);
        // A store of its own, because the shared one from init() is never the sample account.
        OrvaneStore account(m_source, demo);
        int left = 0;
        OnboardingView view(account, OnboardingStep::connect, QStringLiteral("sample"), {},
                            [&left] { ++left; });
        QCOMPARE(view.signOutButton()->text(), title);
        view.signOutButton()->click();
        QCOMPARE(left, 1);
        // Leaving from the connect page is not the same as skipping it, and stores no flag.
        QCOMPARE(QSettings().allKeys(), QStringList());
    }

    // The markers of the progress column with the sending hours current.
    void progress_data()
    {
        // Rows follow the order connect, sending hours, first campaign, tour. With the sending
        // hours current, row 0 is done, row 1 current and rows 2 and 3 still to come.
        QTest::addColumn<int>("row");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("content");
        QTest::addColumn<QColor>("connector");
        const QColor clear = Qt::transparent;
        QTest::newRow("done") << 0 << Theme::blue() << clear << "checkmark" << QColor(Qt::white)
                              << Theme::withOpacity(Theme::blue(), 0.6);
        QTest::newRow("current") << 1 << QColor(255, 255, 255, 26) << Theme::blue() << ""
                                 << Theme::text() << Theme::line();
        QTest::newRow("to come") << 2 << clear << Theme::lineStrong() << "" << Theme::text3()
                                 << Theme::line();
        QTest::newRow("last to come")
            << 3 << clear << Theme::lineStrong() << "" << Theme::text3() << Theme::line();
    }
    void progress()
    {
        QFETCH(int, row);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        QFETCH(QString, symbol);
        QFETCH(QColor, content);
        QFETCH(QColor, connector);
        const auto state = OnboardingView::rowState(row, OnboardingStep::schedule);
        const OnboardingView::Marker look = OnboardingView::marker(state, row);
        // QColor equality also compares the red, green and blue of a colour nobody can see, so
        // anything with zero alpha is turned into Qt::transparent first.
        QCOMPARE(look.fill.alpha() == 0 ? QColor(Qt::transparent) : look.fill, fill);
        QCOMPARE(look.border.alpha() == 0 ? QColor(Qt::transparent) : look.border, border);
        QCOMPARE(look.symbol, symbol);
        // A marker without a symbol shows its place counted from one: row 1 reads "2".
        if (symbol.isEmpty())
            QCOMPARE(look.number, QString::number(row + 1));
        QCOMPARE(look.content, content);
        QCOMPARE(look.connector, connector);
    }

    // The column keeps its width; the page is at most 560 wide, centred in what is left, with
    // its padding; narrower windows narrow the page, never the column.
    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pageWidth");
        QTest::newRow("wide") << 1400 << 560;
        // 271 goes to the column and its one pixel line, 96 to the padding on both sides, which
        // leaves 533 for the page.
        QTest::newRow("narrow") << 900 << 900 - 271 - 96;
    }
    void layout()
    {
        QFETCH(int, width);
        QFETCH(int, pageWidth);
        OnboardingView view(store(), OnboardingStep::tour, QStringLiteral("sample"), {}, {});
        view.resize(width, 880);
        view.show();
        // Positions and widths are only final once the window is shown and its layouts have run.
        settle();
        QCOMPARE(view.findChild<QWidget *>(QStringLiteral("onboarding.progress"))->width(),
                 OnboardingView::columnWidth);
        QCOMPARE(view.stepView()->width(), pageWidth);
        const QPoint at = view.stepView()->mapTo(&view, QPoint());
        const int left = OnboardingView::columnWidth + 1;
        // The page is centred in what the column leaves. With left at 271, the wide window has
        // 1129 for a page of 560, so x is 271 + 569 / 2 = 555 in whole pixels; the narrow one
        // gives 271 + 96 / 2 = 319.
        QCOMPARE(at.x(), left + (width - left - pageWidth) / 2);
        QCOMPARE(at.y(), 86);
        QVERIFY(!view.pane()->verticalScrollBar()->isVisible());
    }

    // The eyebrow is put in capitals by the header itself, so callers pass it in normal case; the
    // title stays as given.
    void header()
    {
        StepHeader header(QStringLiteral("Connect"), QStringLiteral("Connect your LinkedIn"),
                          QStringLiteral("Detail"));
        QCOMPARE(header.eyebrowText(), QStringLiteral("CONNECT"));
        QCOMPARE(header.titleText(), QStringLiteral("Connect your LinkedIn"));
        // Long texts wrap and push what follows down instead of being cut.
        const QString words = QStringLiteral("word ").repeated(60);
        StepHeader wide(QStringLiteral("x"), words, words);
        QVERIFY(wide.heightForWidth(300) > wide.heightForWidth(600));
        // The number of lines depends on the width the label really has, so it is resized before
        // it is asked.
        wide.detail()->resize(300, wide.detail()->heightForWidth(300));
        QVERIFY(wide.detail()->lineCount() > 2);
    }

    // The sending hours start from the account's schedule as it is, the pace clamped into
    // the slider's range; without a status, weekdays from nine to five at 15 a day.
    void schedulePrefill_data()
    {
        QTest::addColumn<std::optional<LinkedinStatus>>("status");
        QTest::addColumn<QList<qint64>>("days");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<int>("pace");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("no status") << std::optional<LinkedinStatus>()
                                   << QList<qint64>{1, 2, 3, 4, 5} << 9ll << 17ll << 15 << true;
        // A pace of 3 is below the slider's lowest value and becomes 5; the 40 in the next row
        // comes down to 25.
        QTest::newRow("few invites") << std::optional(withSchedule({2, 4}, 8, 18, 3))
                                     << QList<qint64>{2, 4} << 8ll << 18ll << 5 << true;
        QTest::newRow("many invites") << std::optional(withSchedule({0, 6}, 10, 20, 40))
                                      << QList<qint64>{0, 6} << 10ll << 20ll << 25 << true;
        // Zero counts as no pace chosen and gives the usual 15; clamping it like the 3 above would
        // give 5.
        QTest::newRow("no invites set") << std::optional(withSchedule({1}, 9, 17, 0))
                                        << QList<qint64>{1} << 9ll << 17ll << 15 << true;
        // Hours that end before they start are shown as they are, not swapped or replaced; only
        // saving is blocked.
        QTest::newRow("hours the wrong way round")
            << std::optional(withSchedule({1}, 17, 9, 15)) << QList<qint64>{1} << 17ll << 9ll << 15
            << false;
        QTest::newRow("no days") << std::optional(withSchedule({}, 9, 17, 15)) << QList<qint64>{}
                                 << 9ll << 17ll << 15 << false;
        // An hour missing from the picker does not block saving: 4 to 17 is still a valid span.
        QTest::newRow("start outside the picker") << std::optional(withSchedule({1}, 4, 17, 15))
                                                  << QList<qint64>{1} << 4ll << 17ll << 15 << true;
    }
    void schedulePrefill()
    {
        QFETCH(std::optional<LinkedinStatus>, status);
        QFETCH(QList<qint64>, days);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(int, pace);
        QFETCH(bool, canSave);
        // The status goes into the store before the page is built, because the page is expected to
        // show it from the start, with no later update.
        store().setStatus(status);
        ScheduleStep page(store(), {});
        QCOMPARE(sortedDays(page.days()), days);
        QCOMPARE(page.start(), start);
        QCOMPARE(page.end(), end);
        QCOMPARE(page.pace(), pace);
        QCOMPARE(page.slider()->value(), pace);
        QCOMPARE(page.saveButton()->enabledFlag(), canSave);
        // Days run from 0 for Sunday to 6 for Saturday, and each button must agree with the list,
        // so a day that is wrongly on fails as well as one that is wrongly off.
        for (int day = 0; day < 7; ++day)
            QCOMPARE(static_cast<QAbstractButton *>(page.dayButton(day))->isChecked(),
                     days.contains(day));
        // An hour the picker does not offer shows no item, and is kept.
        const int from = page.fromPicker()->currentIndex();
        // The picker has no selection exactly when the hour is out of its range. A start of 4
        // gives index -1, yet settings() below still holds 4, so saving an untouched page would
        // not move the hour.
        QCOMPARE(from == -1,
                 start < ScheduleStep::firstStartHour || start > ScheduleStep::lastStartHour);
        if (from != -1)
            QCOMPARE(page.fromPicker()->currentText(), QString::asprintf("%02d:00", int(start)));
        QCOMPARE(page.settings().startHour, start);
    }

    // What a save sends after the user's choices, and the zone as the page shows it.
    void scheduleSave_data()
    {
        QTest::addColumn<QString>("zone");
        // A click flips a day, and the page starts from Monday to Friday: clicking 0 and 6 adds
        // the weekend, while clicking 2 takes Tuesday away.
        QTest::addColumn<QList<int>>("toggles"); // days clicked, from Monday to Friday
        QTest::addColumn<int>("from"); // picker items chosen, -1 for none
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pace");
        QTest::addColumn<QString>("shownZone");
        QTest::addColumn<QString>("sent");
        QTest::newRow("as it starts")
            << "Europe/Berlin" << QList<int>{} << -1 << -1 << 15 << "Europe/Berlin"
            << R"({"daily_invites":15,"days":[1,2,3,4,5],"end_hour":17,"start_hour":9,"timezone":"Europe/Berlin"})";
        // Friday, Monday and Wednesday chosen in that order, from an empty week.
        QTest::newRow("days sorted")
            << "America/New_York" << QList<int>{2, 4, 5, 1, 3, 5, 1, 3} << -1 << -1 << 15
            << "America/New York"
            << R"({"daily_invites":15,"days":[1,3,5],"end_hour":17,"start_hour":9,"timezone":"America/New_York"})";
        // Picker items are indexes, not hours: item 0 of the first picker is 5:00 and item 9 of
        // the second is 22:00, whose list therefore starts at 13:00. The zone loses its underscore
        // on screen only; the request keeps it.
        QTest::newRow("hours and pace")
            << "America/Argentina/Buenos_Aires" << QList<int>{0, 6} << 0 << 9 << 21
            << "America/Argentina/Buenos Aires"
            << R"({"daily_invites":21,"days":[0,1,2,3,4,5,6],"end_hour":22,"start_hour":5,"timezone":"America/Argentina/Buenos_Aires"})";
    }
    void scheduleSave()
    {
        QFETCH(QString, zone);
        QFETCH(QList<int>, toggles);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pace);
        QFETCH(QString, shownZone);
        QFETCH(QString, sent);
        // Set before the page is built, since the page shows and sends the system's zone.
        qputenv("TZ", zone.toUtf8());
        // The answer differs from what is sent and carries a name of its own, so the check on the
        // store's status proves that the answer was taken over.
        LinkedinStatus answer = withSchedule({1}, 9, 17, pace);
        answer.name = QStringLiteral("Saved");
        m_source->answer("updateSchedule", answer, 300ms);
        int done = 0;
        ScheduleStep page(store(), [&done] { ++done; });
        page.show();
        QCOMPARE(page.zoneLine()->text(), shownZone);
        for (int day : toggles)
            static_cast<QAbstractButton *>(page.dayButton(day))->click();
        // Emits the signal a user's choice would send. Setting the current index from code does
        // not emit activated, so the page would not hear of it.
        if (from >= 0)
            page.fromPicker()->activated(from);
        if (to >= 0)
            page.toPicker()->activated(to);
        page.slider()->setValue(pace);
        QCOMPARE(page.paceValue()->text(), QString::number(pace));

        page.saveButton()->click();
        QVERIFY(page.saveButton()->isBusy());
        page.saveButton()->click(); // a second press while saving sends nothing more
        QVERIFY(runUntil(clock(), [&] { return done > 0; }));
        // One request for two clicks: the second came while the button was busy.
        QCOMPARE(m_source->count("updateSchedule"), 1);
        // The recorded argument is JSON text. Parsing it and writing it out again sorts the keys
        // and drops the spacing, so the comparison depends only on the values.
        const QJsonObject body
            = QJsonDocument::fromJson(
                  m_source->callsOf("updateSchedule").first().arguments[0].toUtf8())
                  .object();
        QCOMPARE(QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), sent);
        QCOMPARE(store().status()->name, std::optional(QStringLiteral("Saved")));
        QCOMPARE(done, 1);
        QVERIFY(!page.saving());
    }

    // A failed save keeps the choices on screen and says why; the next one clears the line.
    void scheduleFailureKeepsTheChoice()
    {
        // The first save meets the failure and the second the answer, so one test covers both the
        // error and the retry.
        m_source->failOnce("updateSchedule", down, 300ms);
        m_source->answer("updateSchedule", Samples::linkedin(), 300ms);
        int done = 0;
        ScheduleStep page(store(), [&done] { ++done; });
        page.show();
        static_cast<QAbstractButton *>(page.dayButton(6))->click();
        page.toPicker()->activated(2); // 15:00
        page.slider()->setValue(7);
        page.saveButton()->click();
        // Waits for the saving state to end, not for done, which a failed save never calls.
        QVERIFY(runUntil(clock(), [&] { return !page.saving(); }));
        QCOMPARE(page.error(), std::optional(down.message));
        QVERIFY(page.errorLine()->isVisible());
        QCOMPARE(page.errorLine()->text(), down.message);
        QCOMPARE(done, 0);
        // The store had no status before, and a failed save must not put the page's choices there.
        QVERIFY(!store().status());
        QCOMPARE(sortedDays(page.days()), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(page.end(), 15);
        QCOMPARE(page.pace(), 7);
        QVERIFY(page.saveButton()->enabledFlag());

        page.saveButton()->click();
        QVERIFY(!page.error()); // cleared as the next save starts
        QVERIFY(page.errorLine()->isHidden());
        QVERIFY(runUntil(clock(), [&] { return done == 1; }));
        // The last call is the retry. It must carry the choices made before the failure, Saturday,
        // 15:00 and 7 a day, without the user entering them again.
        const QJsonObject body
            = QJsonDocument::fromJson(
                  m_source->callsOf("updateSchedule").last().arguments[0].toUtf8())
                  .object();
        QCOMPARE(body.value("days").toArray(), (QJsonArray{1, 2, 3, 4, 5, 6}));
        QCOMPARE(body.value("end_hour").toInt(), 15);
        QCOMPARE(body.value("daily_invites").toInt(), 7);
    }

    // The save's answer belongs to the account: it reaches the store after the page has gone.
    void scheduleAnswerOutlivesThePage()
    {
        LinkedinStatus answer = Samples::linkedin();
        answer.name = QStringLiteral("Saved");
        m_source->answer("updateSchedule", answer, 300ms);
        int done = 0;
        // Created on the heap so that it can be deleted while its request is still waiting for the
        // answer.
        auto *page = new ScheduleStep(store(), [&done] { ++done; });
        page->saveButton()->click();
        delete page;
        QVERIFY(runUntil(clock(), [&] { return store().status().has_value(); }));
        QCOMPARE(store().status()->name, std::optional(QStringLiteral("Saved")));
        // The callback belongs to the page, so it stays silent once the page is gone, even though
        // the save succeeded.
        QCOMPARE(done, 0);
    }

    // The caption changes between 20 and 21: 20 is still the steady pace, 21 already the one for
    // known accounts.
    void paceCaption_data()
    {
        QTest::addColumn<int>("pace");
        QTest::addColumn<QString>("caption");
        QTest::newRow("20") << 20 << ScheduleStep::steadyCaption;
        QTest::newRow("21") << 21 << ScheduleStep::knownAccountCaption;
        QTest::newRow("5") << 5 << ScheduleStep::steadyCaption;
    }
    void paceCaption()
    {
        QFETCH(int, pace);
        QFETCH(QString, caption);
        ScheduleStep page(store(), {});
        page.slider()->setValue(pace);
        QCOMPARE(page.paceCaption()->text(), caption);
    }

    // Idle: grey dots, two buttons. While the browser wait runs: blue dots brightening
    // towards LinkedIn, the waiting line and "Check now", which reads the status once more.
    void connectWait()
    {
        // The status keeps answering "not connected", so the wait cannot end by itself during the
        // test.
        m_source->answer("status", Samples::linkedin(QStringLiteral("ok"), false));
        m_source->answer("connectLinkedin", QUrl(QStringLiteral("https://example.com/li")));
        ConnectStep page(store(), {});
        page.show();
        for (int i = 0; i < ConnectStep::dotCount; ++i)
            QCOMPARE(ConnectStep::dotColor(i, false), Theme::withOpacity(Theme::text3(), 0.5));
        QVERIFY(page.waitingLine()->isHidden());
        QVERIFY(page.checkButton()->isHidden());
        page.connectButton()->click();
        QVERIFY(store().linkedinSignIn());

        // The wait is started directly on the store, which shows that the page follows the store's
        // state and not its own click.
        const auto started
            = launch(store().startLinkedinConnect(QUrl(QStringLiteral("https://example.com/li"))));
        QVERIFY(runUntil(clock(), [&] { return store().awaitingLinkedin(); }));
        QVERIFY(page.waitingLine()->isVisible());
        QVERIFY(page.checkButton()->isVisible());
        // Each dot is 0.13 stronger than the one before: 0.35 for the first, 0.35 + 4 * 0.13 =
        // 0.87 for the fifth. The loop reads one entry per dot, so a larger dotCount needs more
        // entries here.
        const qreal opacities[] = {0.35, 0.48, 0.61, 0.74, 0.87};
        for (int i = 0; i < ConnectStep::dotCount; ++i) {
            const QColor dot = ConnectStep::dotColor(i, true);
            QCOMPARE(dot.rgb(), Theme::blue().rgb());
            // The tolerance is for the alpha, which QColor stores as a rounded integer.
            QVERIFY(qAbs(dot.alphaF() - opacities[i]) < 0.01);
        }
        // The wait may already have read the status, so the click is judged by the count growing,
        // not by a fixed number.
        const int before = m_source->count("status");
        page.checkButton()->click();
        QVERIFY(runUntil(
            clock(), [&] { return m_source->count("status") > before; }, 5));
        QVERIFY(page.checkButton()->isVisible()); // still not connected: nothing changes
        QVERIFY(page.waitingLine()->isVisible());
        Q_UNUSED(started)
    }

    // Up to three playbooks as examples; each, like "Create a campaign", opens the one sheet
    // on its first page.
    void firstCampaignCards_data()
    {
        QTest::addColumn<int>("inLibrary");
        QTest::addColumn<int>("shown");
        // Three is the upper limit, and the loop below also checks that they are the first three,
        // in library order. A shorter library shows what it has.
        QTest::newRow("five") << 5 << 3;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("none") << 0 << 0;
    }
    void firstCampaignCards()
    {
        QFETCH(int, inLibrary);
        QFETCH(int, shown);
        QWidget window;
        window.resize(1100, 700);
        // The window is the parent and deletes the page. It also becomes the parent of the sheet,
        // which is why the test needs a window around the page.
        auto *page = new FirstCampaignStep(store(), {}, playbooks(inLibrary), &window);
        window.show();
        QCOMPARE(page->cards().size(), shown);
        for (int i = 0; i < shown; ++i)
            QCOMPARE(page->cards()[i]->text(), QStringLiteral("Playbook %1").arg(i));
        QList<QAbstractButton *> openers = page->cards();
        openers.append(page->createButton());
        for (QAbstractButton *opener : openers) {
            opener->click();
            QVERIFY(page->creating());
            // Becomes null by itself when the sheet is deleted. That happens some time after
            // Cancel, so the loop waits for it before trying the next opener.
            QPointer<NewCampaignSheet> sheet = page->sheet();
            QVERIFY(sheet->isVisible());
            QCOMPARE(sheet->page(), 0);
            QCOMPARE(sheet->parentWidget(), &window);
            opener->click(); // the open sheet stays the one
            QCOMPARE(page->sheet(), sheet.data());
            sheet->cancelButton()->click();
            QVERIFY(!page->creating());
            QVERIFY(waitUntil([&] { return sheet.isNull(); }));
        }
        // Opening and cancelling the sheet neither counts as skipping the page nor creates a
        // campaign.
        QCOMPARE(QSettings().allKeys(), QStringList());
        QCOMPARE(m_source->count("createCampaign"), 0);
    }

    // The notification row says what the desktop answered: on only when its notification
    // service is there.
    void notifications_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("title");
        QTest::addColumn<TourStep::Notifications>("state");
        QTest::newRow("service answers")
            << true << "bell.badge.fill" << Theme::green() << TourStep::notificationsTitle
            << TourStep::Notifications::on;
        QTest::newRow("no service")
            << false << "bell.slash" << Theme::text3() << TourStep::unavailableTitle
            << TourStep::Notifications::unavailable;
    }
    void notifications()
    {
        QFETCH(bool, answers);
        QFETCH(QString, symbol);
        QFETCH(QColor, color);
        QFETCH(QString, title);
        QFETCH(TourStep::Notifications, state);
        // Decides what the fake desktop will answer, so it has to be set before the button asks.
        m_desktop->notifier.permission = answers;
        int done = 0;
        TourStep page([&done] { ++done; });
        page.show();
        // Until the user asks, the row is neutral and looks the same in both cases.
        QCOMPARE(page.bell()->symbol(), QStringLiteral("bell"));
        QCOMPARE(page.bell()->color(), Theme::text2());
        QVERIFY(page.allowButton()->isVisible());
        page.allowButton()->click();
        // The answer may arrive after the click returns, so the state is waited for before the
        // row's look is checked.
        QVERIFY(waitUntil([&] { return page.notifications() == state; }));
        QCOMPARE(page.bell()->symbol(), symbol);
        QCOMPARE(page.bell()->color(), color);
        QCOMPARE(page.notificationTitle()->text(), title);
        QVERIFY(page.allowButton()->isHidden());
        // The page has no window to size it here, so it gets its usual width and the height its
        // wrapped text needs before the picture is taken.
        page.resize(OnboardingView::pageWidth, page.heightForWidth(OnboardingView::pageWidth));
        keep(closeUp(&page),
             QStringLiteral("tour-notifications-")
                 + (answers ? QStringLiteral("on") : QStringLiteral("unavailable")));
        // The way out works whichever answer came back.
        page.openButton()->click();
        QCOMPARE(done, 1);
    }

    // Asking for notifications is optional: leaving straight away calls done once and does not ask
    // on the user's behalf.
    void openVeltoWithoutAsking()
    {
        int done = 0;
        TourStep page([&done] { ++done; });
        page.openButton()->click();
        QCOMPARE(done, 1);
        QCOMPARE(page.notifications(), TourStep::Notifications::notAsked);
    }
};

QTEST_MAIN(OnboardingStepsTest)
#include "tst_onboardingsteps.moc"
