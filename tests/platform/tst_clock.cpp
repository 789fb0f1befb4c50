#include "Clock.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// The kernel's boot-time timers this process holds, with the seconds left on each: the clock
// that goes on counting while the computer is asleep (CLOCK_BOOTTIME is clock 7).
QList<qint64> bootTimers()
{
    QList<qint64> left;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
        if (!QFileInfo(fds.filePath(fd)).symLinkTarget().contains(QLatin1String("timerfd")))
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = info.readAll();
        if (!text.contains("clockid: 7\n"))
            continue;
        const qsizetype at = text.indexOf("it_value: (");
        left.append(at < 0 ? -1 : text.mid(at + 11).split(',').value(0).toLongLong());
    }
    return left;
}

// Sleeps `times` times for `each`, counting the wake-ups; ends early when cancelled.
QCoro::Task<> napper(Clock *clock, std::chrono::milliseconds each, int times, Cancellation cancel,
                     int *woken)
{
    for (int i = 0; i < times; ++i) {
        co_await clock->sleep(each, cancel);
        ++*woken;
        if (cancel && cancel->isCancelled())
            co_return;
    }
}

} // namespace

class ClockTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void advanceWakesEachSleepAtItsOwnMoment_data();
    void advanceWakesEachSleepAtItsOwnMoment();
    void cancelWakesAtOnce();
    void cancelledBeforeSleepingReturnsAtOnce();
    void destroyedFakeClockWakesItsSleepers();
    void systemSleepEndsEarlyOnCancel();
    void systemSleepCountsOnTheBootClock();
};

void ClockTest::advanceWakesEachSleepAtItsOwnMoment_data()
{
    QTest::addColumn<int>("advanceSeconds");
    QTest::addColumn<int>("wakeUps");
    QTest::newRow("not yet") << 59 << 0;
    QTest::newRow("exactly one minute") << 60 << 1;
    QTest::newRow("ten minutes in one step") << 600 << 10;
    QTest::newRow("beyond the last sleep") << 6000 << 12;
}

void ClockTest::advanceWakesEachSleepAtItsOwnMoment()
{
    // A loop of one-minute sleeps must wake once per minute however far one advance goes.
    QFETCH(int, advanceSeconds);
    QFETCH(int, wakeUps);
    FakeClock clock;
    const QDateTime start = clock.now();
    int woken = 0;
    napper(&clock, 60s, 12, nullptr, &woken);
    clock.advance(std::chrono::seconds(advanceSeconds));
    QCOMPARE(woken, wakeUps);
    QCOMPARE(clock.now(), start.addSecs(advanceSeconds));
    QCOMPARE(clock.sleepers(), wakeUps < 12 ? 1 : 0);
}

void ClockTest::cancelWakesAtOnce()
{
    FakeClock clock;
    auto cancel = makeCancellation();
    int woken = 0;
    napper(&clock, 60s, 3, cancel, &woken);
    QCOMPARE(clock.sleepers(), 1);
    cancel->cancel();
    QCOMPARE(woken, 1);
    QCOMPARE(clock.sleepers(), 0);
    clock.advance(10min);
    QCOMPARE(woken, 1);
}

void ClockTest::cancelledBeforeSleepingReturnsAtOnce()
{
    FakeClock clock;
    auto cancel = makeCancellation();
    cancel->cancel();
    int woken = 0;
    napper(&clock, 60s, 3, cancel, &woken);
    QCOMPARE(woken, 1);
    QCOMPARE(clock.sleepers(), 0);
}

void ClockTest::destroyedFakeClockWakesItsSleepers()
{
    // A task asleep on a clock that goes away must not stay suspended for ever.
    int woken = 0;
    {
        FakeClock clock;
        Clock::setShared(&clock);
        napper(&clock, 60s, 1, nullptr, &woken);
        QCOMPARE(woken, 0);
    }
    QCOMPARE(woken, 1);
    QVERIFY(dynamic_cast<FakeClock *>(&Clock::shared()) == nullptr);
}

void ClockTest::systemSleepEndsEarlyOnCancel()
{
    auto cancel = makeCancellation();
    int woken = 0;
    napper(&Clock::shared(), 60s, 1, cancel, &woken);
    QTimer::singleShot(20, [cancel] { cancel->cancel(); });
    // A 60 s sleep that ends within the wait of QTRY_COMPARE was cut short.
    QTRY_COMPARE(woken, 1);
}

// The refresh loop and the LinkedIn wait promise a minute of wall time, not a minute of time
// awake: the system clock's sleep is armed on the boot-time clock, and lets it go when it ends.
void ClockTest::systemSleepCountsOnTheBootClock()
{
    Clock system;
    const QList<qint64> before = bootTimers();
    auto cancel = makeCancellation();
    int woken = 0;
    napper(&system, 1h, 1, cancel, &woken);
    const QList<qint64> during = bootTimers();
    QCOMPARE(during.size(), before.size() + 1);
    QVERIFY(std::any_of(during.cbegin(), during.cend(),
                        [](qint64 seconds) { return seconds > 3500 && seconds <= 3600; }));
    cancel->cancel();
    QCOMPARE(woken, 1);
    QTRY_COMPARE(bootTimers().size(), before.size());

    // And a short one wakes by itself.
    napper(&system, 10ms, 1, nullptr, &woken);
    QTRY_COMPARE(woken, 2);
    QTRY_COMPARE(bootTimers().size(), before.size());
}

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
