#include "Animation.h"
#include "Motion.h"

#include <QAbstractEventDispatcher>
#include <QSignalSpy>
#include <QTest>

class TestMotion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::shared().setOverride(std::nullopt); }

    // The environment wins over the desktop, and a portal with no preference leaves the
    // question to GNOME's switch.
    void resolveOrder_data()
    {
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<int>("portal"); // -1: no answer
        QTest::addColumn<int>("gnome"); // -1: no answer, else enable-animations
        QTest::addColumn<bool>("reduced");

        QTest::newRow("nothing known") << QByteArray() << -1 << -1 << false;
        QTest::newRow("env 1 over animations on") << QByteArray("1") << 0 << 1 << true;
        QTest::newRow("env 0 over portal reduce") << QByteArray("0") << 1 << 0 << false;
        QTest::newRow("env other falls through") << QByteArray("yes") << 1 << -1 << true;
        QTest::newRow("portal reduce") << QByteArray() << 1 << 1 << true;
        QTest::newRow("portal no preference, gnome off") << QByteArray() << 0 << 0 << true;
        QTest::newRow("portal no preference, gnome on") << QByteArray() << 0 << 1 << false;
        QTest::newRow("portal unknown value") << QByteArray() << 7 << 1 << false;
        QTest::newRow("no portal, gnome off") << QByteArray() << -1 << 0 << true;
        QTest::newRow("no portal, gnome on") << QByteArray() << -1 << 1 << false;
    }
    void resolveOrder()
    {
        QFETCH(QByteArray, environment);
        QFETCH(int, portal);
        QFETCH(int, gnome);
        QFETCH(bool, reduced);
        Motion::Inputs in;
        in.environment = environment;
        if (portal >= 0)
            in.portal = uint(portal);
        if (gnome >= 0)
            in.gnomeAnimations = gnome == 1;
        QCOMPARE(Motion::resolve(in), reduced);
    }

    void overrideAnnouncesOnlyChanges()
    {
        Motion &m = Motion::shared();
        const bool before = m.reduced();
        QSignalSpy spy(&m, &Motion::reducedChanged);
        m.setOverride(before);
        QCOMPARE(spy.count(), 0);
        m.setOverride(!before);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m.reduced(), !before);
        m.setOverride(std::nullopt);
        QCOMPARE(m.reduced(), before);
    }

    // With reduce motion on an animation lands on its end value at once and starts no timer.
    void reducedRunLandsAtOnce_data()
    {
        QTest::addColumn<bool>("looping");
        QTest::addColumn<double>("expected");
        QTest::newRow("run") << false << 1.0;
        QTest::newRow("loop stands at its start") << true << 0.25;
    }
    void reducedRunLandsAtOnce()
    {
        QFETCH(bool, looping);
        QFETCH(double, expected);
        Motion::shared().setOverride(true);
        Animation a;
        a.setDuration(300);
        a.setLooping(looping);
        QSignalSpy finished(&a, &Animation::finished);
        a.start(0.25, 1.0);
        QCOMPARE(a.value(), expected);
        QVERIFY(!a.isRunning());
        QCOMPARE(finished.count(), looping ? 0 : 1);
    }

    // A run started again from where the last one left it still lands and says so: its user
    // may have set its picture back by hand meanwhile, and waits for the values to redraw.
    void startAgainAnnouncesItsValues_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::newRow("motion off") << true;
        QTest::newRow("motion on") << false;
    }
    void startAgainAnnouncesItsValues()
    {
        QFETCH(bool, reduce);
        Motion::shared().setOverride(reduce);
        Animation a;
        a.setDuration(40);
        QSignalSpy finished(&a, &Animation::finished);
        a.start(0, 1);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(a.value(), 1.0);
        QSignalSpy values(&a, &Animation::valueChanged);
        a.start(0, 1);
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(!values.isEmpty());
        QCOMPARE(values.constFirst().constFirst().toReal(), reduce ? 1.0 : 0.0);
        QCOMPARE(values.constLast().constFirst().toReal(), 1.0);
        // A run to where it stands, started from there, reports that value too.
        values.clear();
        a.start(1, 1);
        QTRY_COMPARE(finished.count(), 3);
        QVERIFY(!values.isEmpty());
        QCOMPARE(values.constLast().constFirst().toReal(), 1.0);
    }

    void runMovesThenFinishes()
    {
        Motion::shared().setOverride(false);
        Animation a;
        a.setDuration(40);
        QSignalSpy finished(&a, &Animation::finished);
        a.start(0, 10);
        QVERIFY(a.isRunning());
        QVERIFY(finished.wait(2000));
        QCOMPARE(a.value(), 10.0);
        QVERIFY(!a.isRunning());
    }

    // Turning reduce motion on mid-run must not leave a visual stuck half-way.
    void reduceMidRunJumpsToEnd()
    {
        Motion::shared().setOverride(false);
        Animation run;
        run.setDuration(10000);
        Animation loop;
        loop.setDuration(1000);
        loop.setLooping(true);
        run.start(0, 5);
        loop.start(2, 3);
        QVERIFY(run.isRunning() && loop.isRunning());
        Motion::shared().setOverride(true);
        QVERIFY(!run.isRunning() && !loop.isRunning());
        QCOMPARE(run.value(), 5.0);
        QCOMPARE(loop.value(), 2.0);
        // A loop that was wanted turns again once motion is allowed; a stopped one does not.
        Motion::shared().setOverride(false);
        QVERIFY(loop.isRunning());
        loop.stop();
        Motion::shared().setOverride(true);
        Motion::shared().setOverride(false);
        QVERIFY(!loop.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestMotion)
#include "tst_motion.moc"
