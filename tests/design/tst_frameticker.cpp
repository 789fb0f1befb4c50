#include "FrameTicker.h"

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
};

QTEST_GUILESS_MAIN(TestFrameTicker)
#include "tst_frameticker.moc"
