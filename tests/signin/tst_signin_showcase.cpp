/*
 * Checks the spring arithmetic on its own, then the sign-in showcase as a shown widget: where the
 * cards sit, how their entrance runs, and what stands still under reduce motion. The widget tests
 * build a 430-wide showcase, show it, wait until it is exposed and then read its state.
 * Motion::shared() outlives a single test, so an override set in one must be taken back in
 * cleanup(). The entrance starts with setAppeared(true) and has to end before paint counts mean
 * anything.
 */
#include "Avatar.h"
#include "ListeningRings.h"
#include "Motion.h"
#include "SignInShowcase.h"
#include "SkyMesh.h"
#include "Spring.h"
#include "Theme.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

class TestSignInShowcase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void springMotion_data();
    void springMotion();
    void springKeepsItsSpeedWhenRetargeted();
    void cardsStayMidway_data();
    void cardsStayMidway();
    void reduceMotionStillsOnlyTheBackdrop_data();
    void reduceMotionStillsOnlyTheBackdrop();
    void frontIsCopiedWhileTheBackdropMoves();
};

namespace {

// Counts the paint events an object receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Returning false lets the event go on to the watched widget, so counting does not change the
    // painting it measures.
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

void TestSignInShowcase::initTestCase()
{
    // Test mode moves the standard paths to separate folders, so a run leaves the user's own
    // settings and caches alone.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setPalette(Theme::palette());
}

// Qt Test calls this after each data row too, so an override forced by one row cannot reach the
// next.
void TestSignInShowcase::cleanup()
{
    Motion::shared().setOverride(std::nullopt);
}

void TestSignInShowcase::springMotion_data()
{
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("damping");
    QTest::addColumn<bool>("overshoots");
    QTest::newRow("form 0.5 / 0.85") << 0.5 << 0.85 << true;
    QTest::newRow("card 0.8 / 0.7") << 0.8 << 0.7 << true;
    QTest::newRow("critically damped") << 0.5 << 1.0 << false;
    QTest::newRow("overdamped") << 0.5 << 1.6 << false;
}

// A spring starts where it is, comes to rest at its target by its settling time, and
// overshoots only when damped below 1.
void TestSignInShowcase::springMotion()
{
    QFETCH(double, response);
    QFETCH(double, damping);
    QFETCH(bool, overshoots);
    const double from = 24;
    const double to = -6;
    QCOMPARE(Spring::position(response, damping, from, to, 0, 0), from);
    const double settle = Spring::settlingTime(response, damping);
    QVERIFY(settle > 0 && settle < 10);
    double furthest = from;
    // Samples up to twice the settling time, so the second half tests the state of rest. The
    // tolerance is a thousandth of the way: from 24 to -6 is 30, so x must be within 0.03 of -6.
    for (double t = 0; t <= 2 * settle; t += settle / 400) {
        const double x = Spring::position(response, damping, from, to, 0, t);
        furthest = std::min(furthest, x);
        if (t >= settle)
            QVERIFY2(std::abs(x - to) <= 1e-3 * std::abs(from - to),
                     qPrintable(QString::number(t)));
    }
    // The value travels downwards, so overshooting means that the minimum drops below -6.001.
    QCOMPARE(furthest < to - 1e-3, overshoots);
}

// A new target in mid-flight must not make the value jump or stop dead.
void TestSignInShowcase::springKeepsItsSpeedWhenRetargeted()
{
    for (const double velocity : {-40.0, 0.0, 15.0}) {
        const double h = 1e-5;
        const double start = Spring::position(0.5, 0.85, 1, 0, velocity, 0);
        // A forward difference over a very short step stands in for the starting speed; its error
        // shrinks with h, hence the 0.01 allowance.
        const double slope = (Spring::position(0.5, 0.85, 1, 0, velocity, h) - start) / h;
        QCOMPARE(start, 1.0);
        QVERIFY2(std::abs(slope - velocity) < 0.01, qPrintable(QString::number(slope)));
    }
}

void TestSignInShowcase::cardsStayMidway_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("smallest window") << 600;
    QTest::newRow("default window") << 880;
    QTest::newRow("tall window") << 1300;
}

void TestSignInShowcase::cardsStayMidway()
{
    QFETCH(int, height);
    SignInShowcase showcase;
    showcase.resize(430, height);
    showcase.show();
    QVERIFY(QTest::qWaitForWindowExposed(&showcase));
    const int above = showcase.cardGeometry(0).top() - showcase.brandBottom();
    // QRect::bottom() is the last row inside the card, hence the extra 1: a bottom of 499 and a
    // headline at 520 leave 20 free rows.
    const int below = showcase.headlineTop() - showcase.cardGeometry(2).bottom() - 1;
    QVERIFY2(above > 0 && qAbs(above - below) <= 1,
             qPrintable(QStringLiteral("%1 above, %2 below").arg(above).arg(below)));
    QCOMPARE(showcase.cardGeometry(1).left() - showcase.cardGeometry(0).left(), 34);
    QCOMPARE(showcase.cardGeometry(2).left() - showcase.cardGeometry(0).left(), 12);
}

void TestSignInShowcase::reduceMotionStillsOnlyTheBackdrop_data()
{
    QTest::addColumn<bool>("reduced");
    QTest::newRow("motion allowed") << false;
    QTest::newRow("reduce motion") << true;
}

// Reduce motion stills the sky and the rings; the cards' one-shot entrance runs all the same.
void TestSignInShowcase::reduceMotionStillsOnlyTheBackdrop()
{
    QFETCH(bool, reduced);
    Motion::shared().setOverride(reduced);
    SignInShowcase showcase;
    showcase.resize(430, 880);
    showcase.show();
    QVERIFY(QTest::qWaitForWindowExposed(&showcase));
    QCOMPARE(showcase.sky()->isAnimating(), !reduced);
    QCOMPARE(showcase.rings()->isStill(), reduced);
    QCOMPARE(showcase.sky()->speed(), SignInShowcase::skySpeed);
    QVERIFY(!showcase.sky()->dim());

    for (int i = 0; i < 3; ++i)
        QCOMPARE(showcase.entrance(i), 0.0);
    // Being exposed does not start the entrance: the cards wait at 0.0 until this call.
    showcase.setAppeared(true);
    QVERIFY(showcase.entranceRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!showcase.entranceRunning(), 5000);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(showcase.entrance(i), 1.0);
}

// Once the cards are in place, the sky and the rings moving behind them must not draw the cards
// again: their pictures, glass and texts come from the front's image.
void TestSignInShowcase::frontIsCopiedWhileTheBackdropMoves()
{
    Motion::shared().setOverride(false);
    SignInShowcase showcase;
    showcase.resize(430, 880);
    showcase.show();
    QVERIFY(QTest::qWaitForWindowExposed(&showcase));
    showcase.setAppeared(true);
    QTRY_VERIFY_WITH_TIMEOUT(!showcase.entranceRunning(), 5000);
    // Delivers paints still queued from the entrance's last frame before the counting begins.
    QCoreApplication::processEvents();

    PaintCounter pictures, rings;
    const QList<Avatar *> avatars = showcase.findChildren<Avatar *>();
    QCOMPARE(avatars.size(), 3);
    for (Avatar *avatar : avatars)
        avatar->installEventFilter(&pictures);
    showcase.rings()->installEventFilter(&rings);
    // Three paints of the rings prove that the backdrop moved; without them, zero picture paints
    // would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(rings.paints >= 3, 5000);
    QCOMPARE(pictures.paints, 0);
}

QTEST_MAIN(TestSignInShowcase)
#include "tst_signin_showcase.moc"
