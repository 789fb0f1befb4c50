/*
 * Checks an animated sky gradient from its arithmetic up to the running widget. The first tests
 * call SkyMesh's static functions directly: a moment and a speed give a phase, the phase gives
 * nine mesh points, and the points give a painted frame. The later ones build a SkyMesh widget and
 * compare its phase, its pixels and its tick rate with those same functions. They steer it through
 * the process-wide Clock and Motion objects, so these must be set before the widget is built and
 * are put back in cleanup().
 */
#include "Brand.h"
#include "Clock.h"
#include "FrameTicker.h"
#include "Motion.h"
#include "SkyMesh.h"

#include <QImage>
#include <QTest>
#include <QTimeZone>
#include <QtMath>

namespace {

// Phase 0 falls on this moment. It is fixed in UTC so that the expected phases don't shift with
// the time zone of the machine.
const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

QImage frame(const QSize &size, double phase, bool dim)
{
    // A new QImage holds undefined pixels. Clearing it to transparent means a pixel the mesh
    // misses keeps alpha 0, which the opacity check in frameIsSmoothAndWhole() catches, and the
    // dim frame's alpha comes from the drawing alone.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    SkyMesh::drawFrame(image, phase, dim);
    return image;
}

// Within a few levels: the pixel centre sits half a pixel off the node, plus the dither.
bool close(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

QString describe(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

} // namespace

class TestBrandSky : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each data row, also when a check failed and left the test early.
    // The fake clock is a local of the test body, so its address must not stay in the shared slot
    // for the next row.
    void cleanup()
    {
        Motion::shared().setOverride(std::nullopt);
        Clock::setShared(nullptr);
    }

    // The still sky, under reduce motion, is the mesh at phase 0.
    void startFramePoints_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QPointF>("point");
        QTest::newRow("top left") << 0 << QPointF(0, 0);
        QTest::newRow("top middle") << 1 << QPointF(0.5, 0);
        QTest::newRow("top right") << 2 << QPointF(1, 0);
        QTest::newRow("left middle") << 3 << QPointF(0, 0.6);
        QTest::newRow("centre") << 4 << QPointF(0.62, 0.5);
        QTest::newRow("right middle") << 5 << QPointF(1, 0.4);
        QTest::newRow("bottom left") << 6 << QPointF(0, 1);
        QTest::newRow("bottom middle") << 7 << QPointF(0.5, 1);
        QTest::newRow("bottom right") << 8 << QPointF(1, 1);
    }
    void startFramePoints()
    {
        QFETCH(int, index);
        QFETCH(QPointF, point);
        // The nine points run row by row: 0 to 2 along the top, 3 to 5 across the middle, 6 to 8
        // along the bottom. In the middle row the nodes sit off the even grid, such as the centre
        // at 0.62 and not 0.5.
        const QPointF p = SkyMesh::points(0)[index];
        QVERIFY2(qAbs(p.x() - point.x()) < 1e-6 && qAbs(p.y() - point.y()) < 1e-6,
                 qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
    }

    void phaseFollowsTheClock_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("phase");
        QTest::newRow("the reference date") << reference << 0.3 << 0.0;
        // The phase is the seconds since the reference times the speed: 10 × 0.3 = 3.0. Earlier
        // moments count negative, so the next row expects -10 × 0.14 = -1.4.
        QTest::newRow("ten seconds later") << reference.addSecs(10) << 0.3 << 3.0;
        QTest::newRow("before the reference") << reference.addSecs(-10) << 0.14 << -1.4;
        QTest::newRow("speed 0") << reference.addDays(9000) << 0.0 << 0.0;
        // The wall clock reads nine hours later here, but the instant is the same, so the phase
        // must be too.
        QTest::newRow("another time zone, same moment")
            << reference.addSecs(10).toTimeZone(QTimeZone(9 * 3600)) << 0.3 << 3.0;
    }
    void phaseFollowsTheClock()
    {
        QFETCH(QDateTime, moment);
        QFETCH(double, speed);
        QFETCH(double, phase);
        QVERIFY(qAbs(SkyMesh::phaseAt(moment, speed) - phase) < 1e-9);
    }

    // The top and bottom points swing with sin t, the side points with cos 0.8t.
    void driftRepeats_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("periodSeconds");
        // One turn of sin t takes 2π of phase, which at speed 0.3 is 20.9 seconds. The side points
        // turn at 0.8 of that rate, and 0.8 × 0.3 = 0.24 gives 26.2 seconds.
        QTest::newRow("top middle, 20.9 s") << 1 << 2 * M_PI / 0.3;
        QTest::newRow("bottom middle, 20.9 s") << 7 << 2 * M_PI / 0.3;
        QTest::newRow("left middle, 26.2 s") << 3 << 2 * M_PI / 0.24;
        QTest::newRow("right middle, 26.2 s") << 5 << 2 * M_PI / 0.24;
    }
    void driftRepeats()
    {
        QFETCH(int, index);
        QFETCH(double, periodSeconds);
        // Some 8000 days in, the phase is about 207 million, so the test also shows that the drift
        // keeps its precision far from the reference.
        const QDateTime start = reference.addDays(8000).addMSecs(1234);
        const auto at = [&](double seconds) {
            // Moments hold whole milliseconds, so the period is rounded. Half a millisecond at
            // speed 0.3 is 0.00015 of phase, which is why the points are compared within a
            // tolerance and not exactly.
            return SkyMesh::points(
                SkyMesh::phaseAt(start.addMSecs(qRound64(seconds * 1000)), 0.3))[index];
        };
        const QPointF first = at(0), again = at(periodSeconds), half = at(periodSeconds / 3);
        QVERIFY(QLineF(first, again).length() < 1e-4);
        // This sample lies a third of a period on. Without it, a mesh that never moves would pass
        // the check above.
        QVERIFY(QLineF(first, half).length() > 1e-2);
    }

    // Corners and the centre node show their colours where the mesh puts them.
    void startFrameColours_data()
    {
        QTest::addColumn<bool>("dim");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("top left") << false << QPointF(0, 0) << Brand::skyLight();
        QTest::newRow("top right") << false << QPointF(1, 0) << QColor::fromRgbF(0.55f, 0.78f, 1);
        QTest::newRow("bottom left") << false << QPointF(0, 1) << Brand::skyDeep();
        QTest::newRow("bottom right") << false << QPointF(1, 1) << Brand::skyLight();
        QTest::newRow("centre node at 0.62, 0.5")
            << false << QPointF(0.62, 0.5) << QColor::fromRgbF(0.42f, 0.70f, 1);
        QTest::newRow("dim top left") << true << QPointF(0, 0) << Brand::skyDeep();
        QColor translucent = Brand::skyLight();
        translucent.setAlphaF(0.9f);
        QTest::newRow("dim centre lets a little through")
            << true << QPointF(0.62, 0.5) << translucent;
    }
    void startFrameColours()
    {
        QFETCH(bool, dim);
        QFETCH(QPointF, at);
        QFETCH(QColor, colour);
        const QSize size(1400, 880);
        const QImage image = frame(size, 0, dim);
        // Position 1 would land on column 1400, one past the last, so it is clamped to 1399. The
        // centre node needs no clamp: 0.62 × 1400 = 868 and 0.5 × 880 = 440.
        const QPoint pixel(qMin(qRound(at.x() * size.width()), size.width() - 1),
                           qMin(qRound(at.y() * size.height()), size.height() - 1));
        // pixelColor() undoes the premultiplied alpha, so the translucent dim row can be compared
        // with a plain colour.
        const QColor got = image.pixelColor(pixel);
        QVERIFY2(close(got, colour), qPrintable(describe(got) + " != " + describe(colour)));
    }

    // No holes, bands or seams: the normal sky is opaque everywhere and neighbouring pixels
    // differ by no more than the gradient and the dither.
    void frameIsSmoothAndWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("phase");
        QTest::newRow("window at the start") << QSize(1400, 880) << 0.0;
        QTest::newRow("window, drifted") << QSize(1400, 880) << 2.3;
        QTest::newRow("small tile of sky") << QSize(46, 30) << 4.0;
        QTest::newRow("one pixel") << QSize(1, 1) << 1.0;
    }
    void frameIsSmoothAndWhole()
    {
        QFETCH(QSize, size);
        QFETCH(double, phase);
        const QImage image = frame(size, phase, false);
        // The smaller the image, the steeper the gradient from pixel to pixel. A 46 × 30 tile gets
        // 510 / 30 = 17, while for 1400 × 880 the division gives 0 and the floor of 2 applies. One
        // more level is allowed on top of this below.
        const int step = qMax(2, 2 * 255 / qMax(1, qMin(size.width(), size.height())));
        for (int y = 0; y < size.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                // Checked before the first column is skipped, so that every pixel is covered, even
                // in the one-pixel image. With alpha at 255 the premultiplied channels equal the
                // plain ones and can be compared directly.
                QCOMPARE(qAlpha(line[x]), 255);
                if (x == 0)
                    continue;
                const int jump = qMax(qAbs(qRed(line[x]) - qRed(line[x - 1])),
                                      qMax(qAbs(qGreen(line[x]) - qGreen(line[x - 1])),
                                           qAbs(qBlue(line[x]) - qBlue(line[x - 1]))));
                QVERIFY2(jump <= step + 1,
                         qPrintable(QStringLiteral("%1 at %2, %3").arg(jump).arg(x).arg(y)));
            }
        }
    }

    // Plain 8-bit steps would show as bands several pixels wide across the slow gradients;
    // the dither mixes neighbouring levels, so the colour changes from pixel to pixel.
    void ditherBreaksUpBands()
    {
        const QImage image = frame(QSize(1400, 880), 0, false);
        for (int y : {100, 440, 800}) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            int changes = 0;
            for (int x = 1; x < image.width(); ++x)
                changes += line[x] != line[x - 1];
            // At 1400 pixels wide, a row needs at least 467 changes. Bands several pixels wide
            // would give far fewer.
            QVERIFY2(changes > image.width() / 3,
                     qPrintable(QStringLiteral("%1 changes in row %2").arg(changes).arg(y)));
        }
    }

    void startFrameIsRepeatable()
    {
        // The dither must come out the same each time, because widgetPaintsTheClocksPhase()
        // compares a grabbed widget with a fresh frame pixel by pixel.
        QCOMPARE(frame(QSize(300, 200), 0, false), frame(QSize(300, 200), 0, false));
        QVERIFY(frame(QSize(300, 200), 0, false) != frame(QSize(300, 200), 1, false));
    }

    // Under reduce motion the sky paints phase 0 whatever the clock says; otherwise the
    // clock's phase, moving on with the ticks.
    void widgetPaintsTheClocksPhase_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("reduce motion") << true;
        QTest::newRow("motion allowed") << false;
    }
    void widgetPaintsTheClocksPhase()
    {
        QFETCH(bool, reduced);
        // Declared before the sky, so the sky is destroyed first and the clock outlives it.
        FakeClock clock(reference.addDays(8000));
        Clock::setShared(&clock);
        Motion::shared().setOverride(reduced);
        SkyMesh sky(0.3, false);
        sky.resize(200, 120);
        const double expected = reduced ? 0.0 : SkyMesh::phaseAt(clock.now(), 0.3);
        QCOMPARE(sky.phase(), expected);
        // Images in different formats don't compare equal, so the grab is converted to the format
        // frame() uses.
        QCOMPARE(sky.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 frame(QSize(200, 120), expected, false));

        sky.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sky));
        // Three seconds at speed 0.3 move the clock's phase by 0.9, so a sky that wrongly followed
        // the clock would show it.
        clock.advance(std::chrono::seconds(3));
        if (reduced) {
            // Waits three of the shortest frame intervals, long enough for a stray tick to change
            // the phase before it is checked.
            QTest::qWait(3 * SkyMesh::minimumIntervalMs);
            QCOMPARE(sky.phase(), 0.0);
        } else {
            QTRY_COMPARE(sky.phase(), SkyMesh::phaseAt(clock.now(), 0.3));
        }
    }

    // Repaints between ticks (a widget on top, an expose) must not render new frames, or the
    // sky would redraw far more often than 15 times a second.
    void repaintsBetweenTicksKeepTheFrame()
    {
        FakeClock clock(reference.addDays(8000));
        Clock::setShared(&clock);
        Motion::shared().setOverride(false);
        SkyMesh sky(0.3, false);
        sky.resize(160, 100);
        const double shown = sky.phase();
        const QImage first = sky.grab().toImage();
        // The clock's phase moves by 0.04 × 0.3 = 0.012, but the sky is not shown and gets no
        // tick. The second grab must therefore reuse the first picture and leave phase() where it
        // was.
        clock.advance(std::chrono::milliseconds(40));
        QCOMPARE(sky.grab().toImage(), first);
        QCOMPARE(sky.phase(), shown);
    }

    // A sky runs its timer only while shown and while motion is allowed.
    void ticksOnlyWhenItShould_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("ticking");
        QTest::newRow("hidden") << false << false << 0.14 << false;
        QTest::newRow("shown") << true << false << 0.14 << true;
        QTest::newRow("shown under reduce motion") << true << true << 0.14 << false;
        QTest::newRow("speed 0 keeps ticking") << true << false << 0.0 << true;
    }
    void ticksOnlyWhenItShould()
    {
        QFETCH(bool, shown);
        QFETCH(bool, reduced);
        QFETCH(double, speed);
        QFETCH(bool, ticking);
        Motion::shared().setOverride(reduced);
        SkyMesh sky(speed, false);
        sky.resize(100, 60);
        if (shown) {
            sky.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sky));
        }
        QCOMPARE(sky.isAnimating(), ticking);
        sky.hide();
        // Read straight after hide(), with no event loop in between, so the ticking has to stop
        // within the call.
        QVERIFY(!sky.isAnimating());
    }

    // A frame each time the drift has moved far enough to show, on the ticker's 60 beats a
    // second: the sign-in's slow sky needs five frames a second, no sky more than fifteen, a still
    // one only one.
    void framesAsOftenAsTheDriftShows_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("beatsPerFrame");
        // Beats per frame are 60 divided by the frame rate: 60 / 5 = 12. Doubling the speed brings
        // it to 8, four beats is the fastest, and a negative speed counts by its size.
        QTest::newRow("sign-in, 0.14: 5 a second") << 0.14 << 12;
        QTest::newRow("twice as fast: 7.5 a second") << 0.28 << 8;
        QTest::newRow("0.56: 15 a second") << 0.56 << 4;
        QTest::newRow("fast, still 15 a second") << 3.0 << 4;
        QTest::newRow("drifting backwards") << -0.14 << 12;
        QTest::newRow("speed 0: once a second") << 0.0 << 60;
    }
    void framesAsOftenAsTheDriftShows()
    {
        QFETCH(double, speed);
        QFETCH(int, beatsPerFrame);
        Motion::shared().setOverride(false);
        SkyMesh sky(speed, false);
        sky.resize(100, 60);
        sky.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sky));
        QCOMPARE(FrameTicker::shared().every(&sky), beatsPerFrame);
        // A new speed is a new rate.
        sky.setSpeed(0.14);
        // The rate must change at once, without hiding and showing the sky again.
        QCOMPARE(FrameTicker::shared().every(&sky), 12);
    }

    void followsTheMotionSetting()
    {
        Motion::shared().setOverride(false);
        SkyMesh sky;
        sky.resize(100, 60);
        sky.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sky));
        QVERIFY(sky.isAnimating());
        Motion::shared().setOverride(true);
        // The override has to reach a sky that is already on screen, with no event loop pass in
        // between. It stops the ticks and drops the phase to 0, and lifting it starts the ticks
        // again.
        QVERIFY(!sky.isAnimating());
        QCOMPARE(sky.phase(), 0.0);
        Motion::shared().setOverride(false);
        QVERIFY(sky.isAnimating());
    }
};

// Supplies main() with the application object widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestBrandSky)
#include "tst_brand_sky.moc"
