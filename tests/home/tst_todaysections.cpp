/*
 * Checks three sections of the Home page, the activity heatmap, the limits and the sending window,
 * through their static helpers and through real widgets. The widget tests fill an account store,
 * either by loading a scripted or sample source against a fake clock or by setting a status
 * directly, and then read back what the section shows. Data-driven tests come in pairs: a function
 * ending in _data lists the rows, and its partner fetches and checks one row at a time. The
 * default locale is shared by the whole process and two tests change it, so it is set at the start
 * and put back after each test.
 */
#include "HomeActivity.h"
#include "HomeFixture.h"
#include "HomeLimits.h"
#include "SendingWindow.h"

#include "Heatmap.h"
#include "KeyValueRow.h"
#include "LimitBar.h"
#include "Samples.h"
#include "SectionHead.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

using namespace Home;

namespace {

// Builds a summary with one day per entry, oldest first, so the last entry is the newest day. At
// most 31 entries make sense, because the index becomes the day of January.
CampaignsSummary history(const QList<qint64> &perDay)
{
    CampaignsSummary value;
    QList<CampaignDay> days;
    for (qsizetype i = 0; i < perDay.size(); ++i) {
        CampaignDay day;
        // The day number is padded to two digits: index 0 gives 2025-01-01 and index 9 gives
        // 2025-01-10.
        day.date = QStringLiteral("2025-01-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        // Requests and messages both count; accepted and replies do not.
        day.invites = perDay[i] / 2;
        // Halving rounds down, so messages take the odd one and the two still add up to the entry:
        // 5 becomes 2 requests and 3 messages.
        day.messages = perDay[i] - perDay[i] / 2;
        // These stay above zero even on idle days. If the section counted them by mistake, a day
        // of 0 would become 10 and the idle rows would fail.
        day.accepted = 7;
        day.replies = 3;
        days.append(day);
    }
    value.days = days;
    return value;
}

// Starts from the sample status and replaces only the schedule and the sending flag. Start and end
// are hours of the day, and an empty zone means the schedule names none.
LinkedinStatus schedule(qint64 start, qint64 end, QList<qint64> days, const QString &zone,
                        bool sendingNow = false)
{
    LinkedinStatus value = Samples::linkedin();
    value.schedule = {zone, std::move(days), start, end};
    value.sendingNow = sendingNow;
    return value;
}

// The strip's cells as text: '.' outside the window, '#' begun, 'o' still to come.
QString cells(qint64 start, qint64 end, qreal now)
{
    QString out;
    // A character's position is its hour, so the result has 24 characters and reads from midnight
    // to midnight.
    for (int hour = 0; hour < 24; ++hour) {
        switch (HourStrip::cell(hour, start, end, now)) {
        case HourStrip::Cell::Outside:
            out += u'.';
            break;
        case HourStrip::Cell::Begun:
            out += u'#';
            break;
        case HourStrip::Cell::Ahead:
            out += u'o';
            break;
        }
    }
    return out;
}

// Blends a translucent colour over an opaque ground, channel by channel, to predict what painting
// leaves behind. At opacity 0.42, a channel of 100 over 0 gives 42. The ground's own alpha is
// ignored and the result is opaque.
QColor over(const QColor &ground, const QColor &color)
{
    const qreal a = color.alphaF();
    auto mix = [a](int top, int bottom) { return qRound(top * a + bottom * (1 - a)); };
    return QColor(mix(color.red(), ground.red()), mix(color.green(), ground.green()),
                  mix(color.blue(), ground.blue()));
}

// Allows a difference of 2 per channel, because the painter's rounding need not match the rounding
// in over(). Alpha is not compared.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2
        && qAbs(a.blue() - b.blue()) <= 2;
}

} // namespace

class TodaySectionsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // Activity
    void streak_data();
    void streak();
    void activityStates_data();
    void activityStates();
    void sampleYear();
    void totalUsesTheLocalesGrouping();

    // Limits
    void limitsFollowTheStatus();

    // Sending window
    void daysText_data();
    void daysText();
    void hourCells_data();
    void hourCells();
    void stripColours();
    void windowWithoutStatus();
    void sendingState_data();
    void sendingState();
    void nowIsTakenInTheSchedulesZone_data();
    void nowIsTakenInTheSchedulesZone();
    void markerMovesEachMinute();
};

void TodaySectionsTest::initTestCase()
{
    // Sends the standard writable locations to test-only folders, so a run leaves the user's own
    // data alone. It has to happen before anything asks for a path.
    QStandardPaths::setTestModeEnabled(true);
    // Grouping marks and day names are compared as literal text, so they must not depend on the
    // machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TodaySectionsTest::cleanup()
{
    // Qt Test also runs this after a failed check has left a test early, so a German locale cannot
    // leak into the next test or row.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TodaySectionsTest::streak_data()
{
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<qint64>("expected");
    // Counting runs back from the newest day, which is last: 5 and 2 are active, then 0 ends the
    // streak at 2. The 4 and 3 before the gap do not count.
    QTest::newRow("… 3, 0, 2, 5") << QList<qint64>{4, 3, 0, 2, 5} << qint64(2);
    QTest::newRow("1, 1, 1") << QList<qint64>{1, 1, 1} << qint64(3);
    // An idle newest day gives 0 at once, however active the days before it were.
    QTest::newRow("newest day idle") << QList<qint64>{5, 6, 0} << qint64(0);
    QTest::newRow("empty") << QList<qint64>{} << qint64(0);
}

void TodaySectionsTest::streak()
{
    QFETCH(QList<qint64>, values);
    QFETCH(qint64, expected);
    QCOMPARE(HomeActivity::streak(values), expected);
}

void TodaySectionsTest::activityStates_data()
{
    QTest::addColumn<int>("kind"); // 0 no history, 1 history, 2 history without days
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("streak"); // empty: no streak label (and no legend)

    // The summary request fails here, so the store has no history. The placeholder still comes
    // with a note and a streak, both at zero.
    QTest::newRow("no history yet") << 0 << QList<qint64>{} << int(HomeActivity::State::Placeholder)
                                    << "0 actions in the last year"
                                    << "0-day streak";
    // The days exist and carry accepted and replies, yet the state is Empty, so only requests and
    // messages make a day active.
    QTest::newRow("all days idle")
        << 1 << QList<qint64>{0, 0, 0} << int(HomeActivity::State::Empty) << ""
        << "";
    QTest::newRow("history without days")
        << 2 << QList<qint64>{} << int(HomeActivity::State::Empty) << ""
        << "";
    // The total is 3 + 0 + 2 + 5 + 0 = 10, but the newest day is idle. A streak of zero still has
    // its label and legend, unlike the Empty rows.
    QTest::newRow("active, newest idle")
        << 1 << QList<qint64>{3, 0, 2, 5, 0} << int(HomeActivity::State::Map)
        << "10 actions in the last year"
        << "0-day streak";
    QTest::newRow("active") << 1 << QList<qint64>{3, 0, 2, 5} << int(HomeActivity::State::Map)
                            << "10 actions in the last year"
                            << "2-day streak";
}

void TodaySectionsTest::activityStates()
{
    QFETCH(int, kind);
    QFETCH(QList<qint64>, values);
    QFETCH(int, state);
    QFETCH(QString, note);
    QFETCH(QString, streak);

    FakeDesktop desktop;
    auto source = std::make_shared<ScriptedSource>();
    if (kind == 0)
        source->fail("summary", APIError(500, std::nullopt, QStringLiteral("Down")));
    else
        source->answer("summary", kind == 1 ? history(values) : CampaignsSummary{});
    Account account(source);
    // The section is built before the load, so the checks also prove that it follows the store.
    // Nothing settles in between, so it must be up to date when load() returns.
    HomeActivity activity(*account.store);
    account.load(desktop.clock);

    QCOMPARE(int(activity.state()), state);
    QCOMPARE(activity.head()->note(), note);
    // A missing streak is compared as empty text, which lets the rows use "" for no label.
    QCOMPARE(activity.streakText().value_or(QString()), streak);
    // The section is never shown, so isVisible() would be false for every child. isHidden()
    // reports whether the child itself was hidden.
    QCOMPARE(activity.findChild<QWidget *>("activity.legend")->isHidden(), streak.isEmpty());
    QCOMPARE(activity.findChild<QWidget *>("activity.placeholder")->isHidden(),
             state != int(HomeActivity::State::Placeholder));
    QCOMPARE(activity.findChild<QWidget *>("activity.empty")->isHidden(),
             state != int(HomeActivity::State::Empty));
    QCOMPARE(activity.heatmap()->isHidden(), state != int(HomeActivity::State::Map));
    if (state == int(HomeActivity::State::Map))
        QCOMPARE(activity.heatmap()->values(), values);
}

void TodaySectionsTest::sampleYear()
{
    // The sample account on Wednesday 5 March 2025: its last 24 days are all active (the 25th
    // back, a Sunday, is idle).
    FakeDesktop desktop;
    const auto account = Account::sample();
    HomeActivity activity(*account->store);
    account->load(desktop.clock);

    QCOMPARE(activity.state(), HomeActivity::State::Map);
    // 364 days are 52 full weeks.
    QCOMPARE(activity.heatmap()->values().size(), 364);
    // The newest day adds the sample's 18 requests and 22 messages, the same numbers
    // limitsFollowTheStatus() finds as used.
    QCOMPARE(activity.heatmap()->values().constLast(), qint64(18 + 22));
    QCOMPARE(activity.streakText(), std::optional<QString>(QStringLiteral("24-day streak")));
    QCOMPARE(activity.head()->note(), QStringLiteral("3,214 actions in the last year"));
}

void TodaySectionsTest::totalUsesTheLocalesGrouping()
{
    QCOMPARE(HomeActivity::totalNote(1234), QStringLiteral("1,234 actions in the last year"));
    QCOMPARE(HomeActivity::totalNote(0), QStringLiteral("0 actions in the last year"));
    // The same call must now group with a dot, which shows that the locale is read on each call.
    // The words stay English, and cleanup() restores the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(HomeActivity::totalNote(1234), QStringLiteral("1.234 actions in the last year"));
}

// One section is checked on both sides of the load: zeros while there is no status, then the
// sample's usage and caps on the same bars.
void TodaySectionsTest::limitsFollowTheStatus()
{
    FakeDesktop desktop;
    const auto account = Account::sample();
    HomeLimits limits(*account->store);
    QCOMPARE(limits.invites()->used(), qint64(0));
    QCOMPARE(limits.invites()->cap(), qint64(0));
    QCOMPARE(limits.messages()->cap(), qint64(0));

    account->load(desktop.clock);
    QCOMPARE(limits.invites()->label(), QStringLiteral("Connection requests"));
    QCOMPARE(limits.invites()->used(), qint64(18));
    QCOMPARE(limits.invites()->cap(), qint64(25));
    QCOMPARE(limits.messages()->label(), QStringLiteral("Messages"));
    QCOMPARE(limits.messages()->used(), qint64(22));
    QCOMPARE(limits.messages()->cap(), qint64(60));
}

void TodaySectionsTest::daysText_data()
{
    // Days are numbered from 0 for Sunday to 6 for Saturday.
    QTest::addColumn<QList<qint64>>("days");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("5 4 3 2 1") << QList<qint64>{5, 4, 3, 2, 1} << english << "Monday to Friday";
    QTest::newRow("every day, any order")
        << QList<qint64>{3, 6, 0, 1, 5, 2, 4} << english << "Every day";
    // The names come out in day order rather than list order, so Sunday precedes Saturday here.
    QTest::newRow("6 0") << QList<qint64>{6, 0} << english << "Sun, Sat";
    QTest::newRow("1 2 3") << QList<qint64>{1, 2, 3} << english << "Mon, Tue, Wed";
    // Numbers past 6 wrap around the week: 8 is 7 + 1, which is Monday.
    QTest::newRow("8 wraps to Monday") << QList<qint64>{8} << english << "Mon";
    // Duplicates are kept, not merged.
    QTest::newRow("twice listed") << QList<qint64>{2, 2} << english << "Tue, Tue";
    QTest::newRow("empty") << QList<qint64>{} << english << "";
    // The expected names are the first three letters of Montag and Mittwoch.
    QTest::newRow("German names") << QList<qint64>{1, 3}
                                  << QLocale(QLocale::German, QLocale::Germany) << "Mon, Mit";
}

void TodaySectionsTest::daysText()
{
    QFETCH(QList<qint64>, days);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    // days() takes no locale and reads the default one, so this must come before the call.
    QLocale::setDefault(locale);
    QCOMPARE(SendingWindow::days(days), expected);
}

void TodaySectionsTest::hourCells_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qreal>("now");
    QTest::addColumn<QString>("expected");

    // A cell has begun once its hour is below now: 9 and 10 are below 10.5, while 11 to 16 are
    // still ahead. The end hour 17 lies outside the window.
    QTest::newRow("9 to 17 at 10:30")
        << qint64(9) << qint64(17) << 10.5 << ".........##oooooo.......";
    // On the full hour, cell 11 has not begun yet; the next row shows it begun one minute later.
    QTest::newRow("9 to 17 at 11:00")
        << qint64(9) << qint64(17) << 11.0 << ".........##oooooo.......";
    QTest::newRow("9 to 17 at 11:01")
        << qint64(9) << qint64(17) << 11.0 + 1.0 / 60 << ".........###ooooo.......";
    QTest::newRow("before the window")
        << qint64(9) << qint64(17) << 3.0 << ".........oooooooo.......";
    QTest::newRow("after the window")
        << qint64(9) << qint64(17) << 22.0 << ".........########.......";
    // A window that ends before it starts is not wrapped past midnight; it has no cells at all.
    QTest::newRow("end not after start")
        << qint64(17) << qint64(9) << 12.0 << "........................";
    QTest::newRow("empty window") << qint64(9) << qint64(9) << 12.0 << "........................";
    // An end of 24 takes in the last cell, hour 23. At exactly 0.0 even the first cell is still
    // ahead.
    QTest::newRow("whole day at midnight")
        << qint64(0) << qint64(24) << 0.0 << "oooooooooooooooooooooooo";
}

void TodaySectionsTest::hourCells()
{
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(qreal, now);
    QFETCH(QString, expected);
    QCOMPARE(cells(start, end, now), expected);
}

void TodaySectionsTest::stripColours()
{
    // The strip drawn at 10:30 with the window 9 to 17, over the page ground.
    FakeDesktop desktop;
    // This is a local time and the schedule below names no zone, so the strip reads 10.5 whatever
    // zone the machine uses.
    desktop.clock.setNow(QDateTime(QDate(2025, 3, 5), QTime(10, 30)));
    Account account(std::make_shared<ScriptedSource>());
    account.store->setStatus(schedule(9, 17, {1, 2, 3, 4, 5}, QString()));
    SendingWindow window(*account.store);
    // The checks read real geometry, so the window gets its size and is shown before the strip is
    // measured.
    window.resize(480, window.sizeHint().height());
    window.show();
    settle();
    HourStrip *strip = window.strip();
    QCOMPARE(strip->now(), 10.5);
    // The marker starts 0.75 to the left of the current time's position. On a strip 480 wide, 10.5
    // hours fall at 210 and the left edge at 209.25.
    QCOMPARE(strip->markerRect().left(), strip->width() * 10.5 / 24 - 0.75);
    QCOMPARE(strip->markerRect().height(), 32.0);
    QCOMPARE(strip->cellRect(0).height(), 24.0);

    QImage image(strip->size(), QImage::Format_RGB32);
    image.fill(Theme::bg());
    // Drawing the children without the window background keeps the ground filled in above, so
    // translucent cells blend over a known colour.
    strip->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto centre
        = [&](int hour) { return QColor(image.pixel(strip->cellRect(hour).center().toPoint())); };
    QVERIFY(near(centre(3), Theme::card()));
    // At 10.5, hour 9 has begun and hour 12 is still ahead, so these two lines cover both fills
    // inside the window.
    QVERIFY(near(centre(9), over(Theme::bg(), Theme::withOpacity(Theme::blue(), 0.42))));
    QVERIFY(near(centre(12), over(Theme::bg(), Theme::blueWeak())));
    // The outline of a cell still to come, inside its edge.
    const QRectF ahead = strip->cellRect(12);
    const QColor edge(image.pixel(QPoint(int(ahead.center().x()), int(ahead.top()))));
    QVERIFY(near(
        edge, over(over(Theme::bg(), Theme::blueWeak()), Theme::withOpacity(Theme::blue(), 0.18))));
    // The marker reaches above the cells.
    const QPoint tip(qRound(strip->markerRect().center().x()), 1);
    QVERIFY(QColor(image.pixel(tip)).lightness() > 150);
}

// With no status in the store, the section falls back to 9 to 17 on weekdays in the device's zone,
// and to the resting state.
void TodaySectionsTest::windowWithoutStatus()
{
    FakeDesktop desktop;
    Account account(std::make_shared<ScriptedSource>());
    SendingWindow window(*account.store);
    QCOMPARE(window.hoursRow()->value(), QStringLiteral("09:00 to 17:00"));
    QVERIFY(window.hoursRow()->mono());
    QCOMPARE(window.daysRow()->value(), QStringLiteral("Monday to Friday"));
    QCOMPARE(window.zoneRow()->value(), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    QCOMPARE(window.stateText(), QStringLiteral("Resting"));
    QCOMPARE(window.dotColor(), Theme::text4());
}

void TodaySectionsTest::sendingState_data()
{
    QTest::addColumn<bool>("sending");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("dot");
    QTest::newRow("sending now") << true << "Sending now" << Theme::green();
    QTest::newRow("resting") << false << "Resting" << Theme::text4();
}

void TodaySectionsTest::sendingState()
{
    QFETCH(bool, sending);
    QFETCH(QString, text);
    QFETCH(QColor, dot);
    FakeDesktop desktop;
    Account account(std::make_shared<ScriptedSource>());
    SendingWindow window(*account.store);
    // The status arrives after the section is built, so every row must update. Only the sending
    // flag differs between the two data rows, so the state text and dot follow that flag and not
    // the hours.
    account.store->setStatus(schedule(8, 20, {0, 6}, QStringLiteral("Europe/Paris"), sending));
    QCOMPARE(window.stateText(), text);
    QCOMPARE(window.dotColor(), dot);
    QCOMPARE(window.hoursRow()->value(), QStringLiteral("08:00 to 20:00"));
    QCOMPARE(window.daysRow()->value(), QStringLiteral("Sun, Sat"));
    QCOMPARE(window.zoneRow()->value(), QStringLiteral("Europe/Paris"));
}

void TodaySectionsTest::nowIsTakenInTheSchedulesZone_data()
{
    // The window's hours are the schedule's own; "now" must be read on the same clock face.
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<bool>("deviceZone");
    QTest::addColumn<qreal>("expected"); // when not the device's zone

    // From 01:30 UTC, Tokyo is 9 hours ahead at 10:30, New York 5 behind at 20:30 the evening
    // before, and Kathmandu 5:45 ahead at 7:15, which is 7.25.
    const QDateTime utc(QDate(2025, 3, 5), QTime(1, 30), QTimeZone::utc());
    QTest::newRow("Tokyo") << "Asia/Tokyo" << utc << false << 10.5;
    QTest::newRow("New York") << "America/New_York" << utc << false << 20.5;
    QTest::newRow("Kathmandu, a quarter hour off") << "Asia/Kathmandu" << utc << false << 7.25;
    // Unknown and empty zones fall back to the device's zone. The 0.0 is never compared, because
    // the test replaces it.
    QTest::newRow("unknown zone") << "Nowhere/Atlantis" << utc << true << 0.0;
    QTest::newRow("no zone") << "" << utc << true << 0.0;
}

void TodaySectionsTest::nowIsTakenInTheSchedulesZone()
{
    QFETCH(QString, zone);
    QFETCH(QDateTime, moment);
    QFETCH(bool, deviceZone);
    QFETCH(qreal, expected);
    // The device's zone differs between machines, so the expected hour is worked out at run time.
    if (deviceZone) {
        const QTime local = moment.toLocalTime().time();
        expected = local.hour() + local.minute() / 60.0;
    }
    QCOMPARE(SendingWindow::currentHour(moment, zone), expected);

    FakeDesktop desktop;
    desktop.clock.setNow(moment);
    Account account(std::make_shared<ScriptedSource>());
    account.store->setStatus(schedule(9, 17, {1, 2, 3, 4, 5}, zone));
    SendingWindow window(*account.store);
    // The strip must agree with currentHour() when it takes the same moment from the clock.
    QCOMPARE(window.strip()->now(), expected);
}

void TodaySectionsTest::markerMovesEachMinute()
{
    FakeDesktop desktop;
    desktop.clock.setNow(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    Account account(std::make_shared<ScriptedSource>());
    {
        // The inner block destroys the section before the last check, while the account and clock
        // live on.
        SendingWindow window(*account.store);
        QCOMPARE(window.strip()->now(), 10.0);
        // Starting from a full minute, 59 seconds must not move the marker; the next second makes
        // it 10:01.
        desktop.clock.advance(std::chrono::seconds(59));
        settle();
        QCOMPARE(window.strip()->now(), 10.0);
        desktop.clock.advance(std::chrono::seconds(1));
        settle();
        // QCOMPARE compares floating-point values with a small tolerance, so a fraction such as
        // 1/60 is fine here.
        QCOMPARE(window.strip()->now(), 10.0 + 1.0 / 60);
        desktop.clock.advance(std::chrono::minutes(50));
        settle();
        // One jump of 50 minutes lands on 10:51.
        QCOMPARE(window.strip()->now(), 10.0 + 51.0 / 60);
        // After the jump a single sleeper is waiting, so timers do not pile up.
        QCOMPARE(desktop.clock.sleepers(), 1);
    }
    // The minute timeline ends with its section.
    settle();
    QCOMPARE(desktop.clock.sleepers(), 0);
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it.
QTEST_MAIN(TodaySectionsTest)
#include "tst_todaysections.moc"
