#include "Clock.h"
#include "FrameTicker.h"
#include "Loop.h"

#include <QTest>
#include <QTimer>

#include <memory>

class TestFrameTicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A ticker nobody listens to must not wake the application.
    void runsOnlyWithMembers()
    {
        FrameTicker &ticker = FrameTicker::shared();
        QVERIFY(!ticker.isRunning());
        auto first = std::make_unique<QObject>();
        QObject second;
        ticker.join(first.get(), 3, [] {});
        ticker.join(&second, 12, [] {});
        QVERIFY(ticker.isRunning());
        QCOMPARE(ticker.every(first.get()), 3);
        ticker.join(&second, 4, [] {});
        QCOMPARE(ticker.every(&second), 4);
        // A member that goes away leaves by itself.
        first.reset();
        QVERIFY(ticker.isRunning());
        ticker.leave(&second);
        QVERIFY(!ticker.hasJoined(&second));
        QVERIFY(!ticker.isRunning());
    }

    // A member whose rate divides another's is beaten in the same pass as it, so the two
    // repaint together rather than one after the other.
    void slowerMembersShareTheQuickerOnesBeats()
    {
        FrameTicker &ticker = FrameTicker::shared();
        QObject quick, slow;
        bool quickThisPass = false;
        int slowBeats = 0;
        int alone = 0;
        ticker.join(&quick, 3, [&] {
            quickThisPass = true;
            // Cleared once control is back in the event loop, after this pass.
            QTimer::singleShot(0, &quick, [&] { quickThisPass = false; });
        });
        ticker.join(&slow, 12, [&] {
            ++slowBeats;
            alone += quickThisPass ? 0 : 1;
        });
        QTRY_VERIFY_WITH_TIMEOUT(slowBeats >= 3, 10000);
        QCOMPARE(alone, 0);
        ticker.leave(&quick);
        ticker.leave(&slow);
    }

    // A member may leave, or join another, from inside its own beat.
    void membersChangeDuringABeat()
    {
        FrameTicker &ticker = FrameTicker::shared();
        QObject once, other;
        int onceBeats = 0, otherBeats = 0;
        ticker.join(&once, 1, [&] {
            ++onceBeats;
            ticker.leave(&once);
            ticker.join(&other, 1, [&] { ++otherBeats; });
        });
        QTRY_VERIFY_WITH_TIMEOUT(otherBeats >= 2, 10000);
        QCOMPARE(onceBeats, 1);
        ticker.leave(&other);
        QVERIFY(!ticker.isRunning());
    }

    // A member that stands still until a chosen moment sleeps on the shared clock: one call
    // at that moment and none before; a new moment replaces the old, and the same one keeps it.
    void wakeUpsComeOnceAtTheirMoment()
    {
        FakeClock clock;
        Clock::setShared(&clock);
        FrameTicker &ticker = FrameTicker::shared();
        QObject member;
        int woken = 0;
        const qint64 start = FrameTicker::nowMs();
        ticker.wakeAt(&member, start + 500, [&] { ++woken; });
        QVERIFY(ticker.hasWake(&member));
        // Asked again for the same moment, it keeps the one it has.
        ticker.wakeAt(&member, start + 500, [&] { ++woken; });
        QCOMPARE(clock.sleepers(), 1);
        clock.advance(std::chrono::milliseconds(499));
        QCOMPARE(woken, 0);
        clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(woken, 1);
        QVERIFY(!ticker.hasWake(&member));

        // A later moment replaces an earlier one: only the later comes.
        int first = 0, second = 0;
        ticker.wakeAt(&member, FrameTicker::nowMs() + 100, [&] { ++first; });
        ticker.wakeAt(&member, FrameTicker::nowMs() + 300, [&] { ++second; });
        clock.advance(std::chrono::milliseconds(400));
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
        // The frames never ran for it.
        QVERIFY(!ticker.isRunning());
        Clock::setShared(nullptr);
    }

    // A moment that has come sets nothing; a cancel or a member that goes away ends the wait.
    void wakeUpsThatNeverCome_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("already come") << "past";
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("member gone") << "gone";
    }
    void wakeUpsThatNeverCome()
    {
        QFETCH(QString, how);
        FakeClock clock;
        Clock::setShared(&clock);
        FrameTicker &ticker = FrameTicker::shared();
        auto member = std::make_unique<QObject>();
        int woken = 0;
        const qint64 at = FrameTicker::nowMs() + (how == u"past" ? 0 : 200);
        ticker.wakeAt(member.get(), at, [&] { ++woken; });
        QCOMPARE(ticker.hasWake(member.get()), how != u"past");
        if (how == u"cancel")
            ticker.cancelWake(member.get());
        else if (how == u"gone")
            member.reset();
        clock.advance(std::chrono::milliseconds(500));
        QCOMPARE(woken, 0);
        if (member)
            QVERIFY(!ticker.hasWake(member.get()));
        Clock::setShared(nullptr);
    }

    // A loop's frames follow the beat from the moment it began, and stand still on the last
    // under reduce motion.
    void loopFrames_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("periodMs");
        QTest::addColumn<int>("atMs");
        QTest::addColumn<bool>("reduce");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("nextMs");
        QTest::newRow("frame 0 from the start") << 8 << 800 << 0 << false << 0 << 800;
        QTest::newRow("frame 1 one beat later") << 8 << 800 << 800 << false << 1 << 1600;
        QTest::newRow("frame 7 from 5.6 s") << 8 << 800 << 5600 << false << 7 << 6400;
        QTest::newRow("still frame 7 at 6.399 s") << 8 << 800 << 6399 << false << 7 << 6400;
        QTest::newRow("frame 0 again from 6.4 s") << 8 << 800 << 6400 << false << 0 << 7200;
        QTest::newRow("a clock set back counts as the start")
            << 8 << 800 << -5000 << false << 0 << 800;
        QTest::newRow("reduce motion: the last frame") << 7 << 850 << 1700 << true << 6 << 2550;
        QTest::newRow("one frame") << 1 << 900 << 4000 << false << 0 << 4500;
    }

    void loopFrames()
    {
        QFETCH(int, count);
        QFETCH(int, periodMs);
        QFETCH(int, atMs);
        QFETCH(bool, reduce);
        QFETCH(int, frame);
        QFETCH(int, nextMs);
        const qint64 start = 1'000'000;
        const Loop loop(count, periodMs, start);
        QCOMPARE(loop.frameAt(start + atMs, reduce), frame);
        QCOMPARE(loop.nextFrameAt(start + atMs), start + nextMs);
    }
};

QTEST_GUILESS_MAIN(TestFrameTicker)
#include "tst_frameticker.moc"
