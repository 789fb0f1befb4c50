#include "Clock.h"

#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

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

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
