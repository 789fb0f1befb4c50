/*
 * Tests the pulsing rings in three ways: as plain values from CARings (time offset, scale and
 * opacity at a given second), as pixels compared with QPainter's own circles, and as a live widget
 * that starts, stops, repaints and lets clicks through. ListeningRings supplies the usual spec and
 * the widget, while CARings does the timing and drawing. Two shared objects steer the widgets:
 * Motion decides between still and pulsing rings, and Clock supplies the time. A test sets what it
 * needs of these before it makes its widgets, and cleanup() resets both.
 */
#include "Clock.h"
#include "ListeningRings.h"
#include "Motion.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

namespace {

// The default tolerance suits expected values rounded to three decimals: 0.55 * 2 / 3 is 0.36667,
// which is 0.00033 away from the 0.367 in the table.
bool near(qreal a, qreal b, qreal tolerance = 1e-3)
{
    return qAbs(a - b) < tolerance;
}

CARings::Spec pulseSpec(int count, double duration)
{
    return ListeningRings::specFor(Qt::white, count, duration);
}

// The size is in logical units and the pixels are multiplied by the ratio: 200 by 200 at ratio 2
// gives 400 by 400 pixels. Setting the ratio on the image lets a painter go on working in logical
// units.
QImage clear(const QSize &size, qreal ratio = 1)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// One ring as the painter strokes it: the circle and its pen scaled about the centre.
QImage paintedRing(const QSize &size, qreal ratio, const CARings::Spec &spec, const QRectF &circle,
                   const CARings::Ring &ring)
{
    QImage image = clear(size, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(spec.color, spec.lineWidth));
    painter.setOpacity(ring.opacity);
    // The translation has to come before the scale, otherwise the centre's own coordinates would
    // be scaled too and the ring would drift. The ellipse is then drawn around the origin, and the
    // pen shrinks along with it.
    painter.translate(circle.center());
    painter.scale(ring.scale, ring.scale);
    painter.drawEllipse(circle.translated(-circle.center()));
    return image;
}

// A plain widget that notes the parts of it that get repainted.
class Ground : public QWidget
{
public:
    // Grows with each paint event until a test empties it, so repaints spread over several events
    // add up to one region.
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted += event->region();
        QPainter(this).fillRect(event->rect(), QColor(10, 60, 160));
    }
};

} // namespace

class TestBrandRings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also when a check has failed
    // and returned early. Both settings are shared by the whole process, so a leftover override
    // would change the next test, and a leftover clock pointer would refer to a local object that
    // is gone.
    void cleanup()
    {
        Motion::shared().setOverride(std::nullopt);
        Clock::setShared(nullptr);
    }

    // Under reduce motion every ring is full size at the same place, fading by its index.
    void stillRingsFade_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<qreal>>("opacities");
        // Ring i has the opacity 0.55 * (1 - i / count). For three rings that is 0.55, 0.367 and
        // 0.183, so the last ring is still visible.
        QTest::newRow("three") << 3 << QList<qreal>{0.55, 0.367, 0.183};
        QTest::newRow("four") << 4 << QList<qreal>{0.55, 0.4125, 0.275, 0.1375};
        QTest::newRow("one") << 1 << QList<qreal>{0.55};
        QTest::newRow("none") << 0 << QList<qreal>{};
    }
    void stillRingsFade()
    {
        QFETCH(int, count);
        QFETCH(QList<qreal>, opacities);
        // Set before the widget exists, so the rings start out still and no pulse has to be
        // stopped first.
        Motion::shared().setOverride(true);
        ListeningRings rings(Qt::white, count, 3.2);
        rings.resize(120, 120);
        rings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rings));
        QVERIFY(rings.isStill());
        QVERIFY(!rings.isAnimating());
        const QList<CARings::Ring> drawn = rings.rings();
        // A mismatch in size returns here, which keeps opacities[i] in range below. With a count
        // of 0 the loop has nothing to do.
        QCOMPARE(drawn.size(), opacities.size());
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            QCOMPARE(drawn[i].scale, 1.0);
            QVERIFY2(near(drawn[i].opacity, opacities[i]),
                     qPrintable(QString::number(drawn[i].opacity)));
        }
    }

    // Ring i runs i / count of a pulse ahead of ring 0.
    void ringsSpreadOverOnePulse_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QList<double>>("offsets");
        QTest::newRow("four over 2 s") << 4 << 2.0 << QList<double>{0, 0.5, 1, 1.5};
        // The step is duration / count, here 3.2 / 4 = 0.8 seconds, so ring 3 is 2.4 seconds
        // ahead.
        QTest::newRow("sign-in: four over 3.2 s") << 4 << 3.2 << QList<double>{0, 0.8, 1.6, 2.4};
        QTest::newRow("three over 3 s") << 3 << 3.0 << QList<double>{0, 1, 2};
    }
    void ringsSpreadOverOnePulse()
    {
        QFETCH(int, count);
        QFETCH(double, duration);
        QFETCH(QList<double>, offsets);
        const CARings::Spec spec = pulseSpec(count, duration);
        for (int i = 0; i < count; ++i) {
            QVERIFY(near(CARings::timeOffset(spec, i), offsets[i], 1e-9));
            // Ring i at the start looks like ring 0 that much later.
            const CARings::Ring ahead = CARings::ringAt(spec, i, 0);
            // Comparing ring i at time 0 with ring 0 at the offset ties ringAt() to timeOffset():
            // if one of them changed the sign or the step of the spread, scale and opacity would
            // no longer match.
            const CARings::Ring later = CARings::ringAt(spec, 0, offsets[i]);
            QVERIFY(near(ahead.scale, later.scale) && near(ahead.opacity, later.opacity));
        }
    }

    // A pulse grows a ring from 18% to full size while it fades from 55% to nothing, easing out.
    void pulseGrowsAndFades_data()
    {
        QTest::addColumn<bool>("fillsBounds");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("start") << true << 0.0 << 0.18 << 0.55;
        // Just short of the 2 second pulse, because at exactly 2.0 the time wraps and the ring is
        // back at its starting values, as the next row shows.
        QTest::newRow("end of the pulse") << true << 1.9999 << 1.0 << 0.0;
        QTest::newRow("starts again") << true << 2.0 << 0.18 << 0.55;
        // 2000 seconds are 1000 whole pulses, so the ring must be at its start again without an
        // error building up.
        QTest::newRow("many pulses later") << true << 2000.0 << 0.18 << 0.55;
        QTest::newRow("grows to `to` unless it fills") << false << 1.9999 << 0.7 << 0.0;
    }
    void pulseGrowsAndFades()
    {
        QFETCH(bool, fillsBounds);
        QFETCH(double, seconds);
        QFETCH(qreal, scale);
        QFETCH(qreal, opacity);
        CARings::Spec spec = pulseSpec(4, 2);
        spec.fillsBounds = fillsBounds;
        // Set for the rows that fill the bounds as well. They still expect to end at a scale of
        // 1.0, which shows that fillsBounds overrides this field.
        spec.to = 0.7;
        const CARings::Ring ring = CARings::ringAt(spec, 0, seconds);
        QVERIFY2(near(ring.scale, scale) && near(ring.opacity, opacity),
                 qPrintable(QStringLiteral("%1 %2").arg(ring.scale).arg(ring.opacity)));
    }

    void pulseEasesOut()
    {
        const CARings::Spec spec = pulseSpec(1, 2);
        const CARings::Ring half = CARings::ringAt(spec, 0, 1);
        // Halfway through the pulse a steady growth would have reached 0.18 + 0.41 = 0.59. Easing
        // out is fast at first, so the scale must already be past 0.69, yet still below full size.
        const qreal linear = 0.18 + 0.82 * 0.5;
        QVERIFY(half.scale > linear + 0.1 && half.scale < 1);
        // Turns the scale back into eased progress and expects the opacity to follow the same
        // curve. A scale of 0.8, for example, means a progress of 0.62 / 0.82, about 0.756, and so
        // an opacity of about 0.134.
        QVERIFY(near(half.opacity, 0.55 * (1 - (half.scale - 0.18) / 0.82)));
    }

    void pulsesOnlyWhenItShould_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("animating");
        QTest::newRow("hidden") << false << false << 4 << false;
        QTest::newRow("shown") << true << false << 4 << true;
        QTest::newRow("shown under reduce motion") << true << true << 4 << false;
        // With a count of 0 there is nothing to move, so the widget must not animate even while
        // shown with motion allowed.
        QTest::newRow("no rings") << true << false << 0 << false;
    }
    void pulsesOnlyWhenItShould()
    {
        QFETCH(bool, shown);
        QFETCH(bool, reduced);
        QFETCH(int, count);
        QFETCH(bool, animating);
        Motion::shared().setOverride(reduced);
        ListeningRings rings(Qt::white, count, 3.2);
        rings.resize(100, 100);
        if (shown) {
            rings.show();
            QVERIFY(QTest::qWaitForWindowExposed(&rings));
        }
        QCOMPARE(rings.isAnimating(), animating);
        // Hiding has to stop the pulse at once, as no events are processed before the next check.
        rings.hide();
        QVERIFY(!rings.isAnimating());
    }

    void motionSettingRebuildsAtOnce()
    {
        Motion::shared().setOverride(false);
        ListeningRings rings(Qt::white, 3, 2);
        rings.resize(100, 100);
        rings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rings));
        QVERIFY(rings.isAnimating());
        // No event loop runs between the change and the checks, so the widget has to respond
        // within setOverride() itself. A queued or delayed update would fail here.
        Motion::shared().setOverride(true);
        QVERIFY(rings.isStill());
        QVERIFY(!rings.isAnimating());
        // The last of three still rings has the index 2, which gives 0.55 * (1 - 2 / 3) = 0.55 /
        // 3.
        QVERIFY(near(rings.rings().last().opacity, 0.55 / 3));
        Motion::shared().setOverride(false);
        QVERIFY(!rings.isStill());
        QVERIFY(rings.isAnimating());
    }

    // Colour, count and duration rebuild the rings (restarting the pulse); the other fields
    // do not.
    void whatRebuilds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("rebuilds");
        QTest::newRow("colour") << QStringLiteral("color") << true;
        QTest::newRow("count") << QStringLiteral("count") << true;
        QTest::newRow("duration") << QStringLiteral("duration") << true;
        QTest::newRow("line width") << QStringLiteral("lineWidth") << false;
        QTest::newRow("from") << QStringLiteral("from") << false;
        QTest::newRow("start opacity") << QStringLiteral("startOpacity") << false;
        QTest::newRow("fills bounds") << QStringLiteral("fillsBounds") << false;
        // The empty name matches none of the branches below, so the spec is handed back unchanged
        // and must not cause a rebuild.
        QTest::newRow("nothing") << QString() << false;
    }
    void whatRebuilds()
    {
        QFETCH(QString, field);
        QFETCH(bool, rebuilds);
        CARings rings(pulseSpec(3, 2));
        rings.resize(100, 100);
        // Taken after the constructor and the resize, so builds they may cause are left out and
        // the comparison counts just those made by configure().
        const int before = rings.builds();
        // A copy, so changing a field has no effect on the widget until configure() receives the
        // whole spec.
        CARings::Spec next = rings.spec();
        if (field == u"color")
            next.color = Qt::red;
        else if (field == u"count")
            next.count = 4;
        else if (field == u"duration")
            next.duration = 3;
        else if (field == u"lineWidth")
            next.lineWidth = 3;
        else if (field == u"from")
            next.from = 0.5;
        else if (field == u"startOpacity")
            next.startOpacity = 0.9f;
        else if (field == u"fillsBounds")
            next.fillsBounds = false;
        rings.configure(next);
        QCOMPARE(rings.builds(), before + (rebuilds ? 1 : 0));
        QCOMPARE(rings.spec(), next);
        // The inset follows the line width at once, rebuilt or not.
        QCOMPARE(rings.circleRect().left(), next.lineWidth / 2);
    }

    // The rings fill the largest centred square, with the whole stroke inside it.
    void ringsFitTheShorterSide_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRectF>("circle");
        // The largest centred square is 100 wide and starts at x = 50. An inset of 0.6, half the
        // stroke, moves the circle to 50.6 and leaves 100 - 1.2 = 98.8 for its diameter.
        QTest::newRow("wide") << QSize(200, 100) << QRectF(50.6, 0.6, 98.8, 98.8);
        QTest::newRow("tall") << QSize(100, 300) << QRectF(0.6, 100.6, 98.8, 98.8);
        QTest::newRow("square") << QSize(80, 80) << QRectF(0.6, 0.6, 78.8, 78.8);
    }
    void ringsFitTheShorterSide()
    {
        QFETCH(QSize, size);
        QFETCH(QRectF, circle);
        Motion::shared().setOverride(true);
        ListeningRings rings(Qt::white, 3, 3.2);
        rings.resize(size);
        const QRectF got = rings.circleRect();
        QVERIFY(near(got.left(), circle.left()) && near(got.top(), circle.top())
                && near(got.width(), circle.width()) && near(got.height(), circle.height()));

        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // The empty flags leave out the window background that render() would draw by default, so
        // the alpha read below comes from the rings alone. The widget need not be shown for this.
        rings.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        const int midY = qRound(circle.center().y());
        // The stroke covers x from 50.0 to 51.2 in the wide row, so pixel 50 is fully inked. The
        // strongest ring alone gives 0.55 * 255, about 140, well over the limit of 100.
        QVERIFY(qAlpha(image.pixel(qFloor(circle.left()), midY)) > 100);
        QVERIFY(qAlpha(image.pixel(qFloor(circle.right()), midY)) > 100);
        // Still rings share one full-size circle, so nothing may be drawn in the middle.
        QCOMPARE(qAlpha(image.pixel(qRound(circle.center().x()), midY)), 0);
        // Only the wide row has room to the left of the circle. In the other two rows the circle
        // starts at 0.6, and the pixel two to the left would be outside the image.
        if (circle.left() > 2)
            QCOMPARE(qAlpha(image.pixel(qFloor(circle.left()) - 2, midY)), 0);
    }

    // The rings' own rasteriser puts a ring's ink where the painter's antialiased circle has it,
    // in the amount the stroke's area holds: the painter's thin strokes carry a little less and
    // spread it a little differently pixel by pixel, far less than a shift of one pixel would.
    void ringsLookLikeThePaintersCircles_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("sign-in square, a ring leaving the centre")
            << QSize(520, 520) << 1.0 << 0.18 << 0.55;
        QTest::newRow("sign-in square, half grown") << QSize(520, 520) << 1.0 << 0.6 << 0.3;
        QTest::newRow("sign-in square, full size") << QSize(520, 520) << 1.0 << 1.0 << 0.55;
        QTest::newRow("odd side, centre on a pixel") << QSize(121, 121) << 1.0 << 0.8 << 0.55;
        QTest::newRow("wide view") << QSize(300, 140) << 1.0 << 0.9 << 0.4;
        QTest::newRow("double density") << QSize(200, 200) << 2.0 << 0.7 << 0.55;
    }
    void ringsLookLikeThePaintersCircles()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QFETCH(qreal, scale);
        QFETCH(qreal, opacity);
        Motion::shared().setOverride(true);
        CARings rings(pulseSpec(1, 3.2));
        rings.resize(size);
        const CARings::Ring ring{scale, opacity};
        const QImage painted = paintedRing(size, ratio, rings.spec(), rings.circleRect(), ring);
        QImage drawn = clear(size, ratio);
        CARings::drawRings(drawn, rings.spec(), rings.circleRect(), {ring});

        // Pixel loops and distances below use device pixels, so the logical centre is multiplied
        // by the ratio.
        const QPointF centre = rings.circleRect().center() * ratio;
        struct Ink
        {
            // total sums the alpha values, and distance sums them weighted by how far each pixel
            // lies from the centre. Their quotient is the mean radius of the ink, which reveals a
            // wrong size even when the amount of ink is right.
            double total = 0, distance = 0;
        } paintedInk, drawnInk;
        int worst = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const int a = qAlpha(painted.pixel(x, y)), b = qAlpha(drawn.pixel(x, y));
                worst = qMax(worst, qAbs(a - b));
                // Half a pixel is added because ink belongs to the middle of a pixel. Without it
                // the distances would be measured from the pixels' top left corners.
                const double away = QLineF(centre, QPointF(x + 0.5, y + 0.5)).length();
                paintedInk.total += a;
                paintedInk.distance += a * away;
                drawnInk.total += b;
                drawnInk.distance += b * away;
            }
        }
        const double radius = scale * rings.circleRect().width() / 2 * ratio;
        // The scale enters twice, since it shrinks the radius and the stroke width alike. At ratio
        // 2 and scale 0.7 a stroke of 1.2 is 1.68 device pixels wide. The area is the
        // circumference times this width.
        const double area = 2 * M_PI * radius * scale * rings.spec().lineWidth * ratio;
        const double expected = area * 255 * opacity;
        QVERIFY2(qAbs(drawnInk.total - expected) <= 0.02 * expected,
                 qPrintable(QStringLiteral("ink %1, the stroke's area holds %2")
                                .arg(drawnInk.total)
                                .arg(expected)));
        QVERIFY2(qAbs(drawnInk.total - paintedInk.total) <= 0.15 * paintedInk.total,
                 qPrintable(QStringLiteral("ink %1 against the painter's %2")
                                .arg(drawnInk.total)
                                .arg(paintedInk.total)));
        // The two ink checks above have returned already if either total were 0, so neither
        // division can be by zero. Keep them ahead of this step.
        const double paintedRadius = paintedInk.distance / paintedInk.total;
        const double drawnRadius = drawnInk.distance / drawnInk.total;
        QVERIFY2(qAbs(drawnRadius - radius) < 0.1 && qAbs(drawnRadius - paintedRadius) < 0.15,
                 qPrintable(QStringLiteral("radius %1, circle %2, painter %3")
                                .arg(drawnRadius)
                                .arg(radius)
                                .arg(paintedRadius)));
        // The limit follows the ring's own strength: at an opacity of 0.55 the peak is 140, so no
        // pixel may differ by 70 levels or more.
        const int peak = qRound(255 * opacity);
        QVERIFY2(worst < peak / 2, qPrintable(QStringLiteral("%1 levels apart").arg(worst)));
    }

    // Drawn straight onto the pixels under way, the rings keep to the part being repainted and
    // to where the view sits, and look as when drawn into an image of their own.
    void paintedInPlaceAsInTheirOwnImage()
    {
        // Still rings look the same at both drawings below. Pulsing ones could move on between
        // them and differ for that reason alone.
        Motion::shared().setOverride(true);
        ListeningRings rings(QColor(255, 255, 255, 140), 4, 3.2);
        rings.resize(160, 160);
        QImage own = clear(rings.size());
        CARings::drawRings(own, rings.spec(), rings.circleRect(), rings.rings());

        QImage ground(220, 200, QImage::Format_ARGB32_Premultiplied);
        ground.fill(QColor(10, 60, 160));
        QImage expected = ground;
        {
            QPainter painter(&expected);
            // Copies just the top half of the rings, so below it the expected image keeps the
            // plain ground colour. Rings drawn outside the requested region would show up as a
            // difference there.
            painter.drawImage(QPoint(30, 20), own, QRect(0, 0, 160, 80));
        }
        // Only the top half is asked for, at an offset.
        rings.render(&ground, QPoint(30, 20), QRegion(0, 0, 160, 80), QWidget::RenderFlags());
        // Shifts of 0, 8 and 16 pick out blue, green and red. The channels are turned into int
        // before subtracting, because an unsigned difference would wrap below zero. Two levels are
        // allowed for rounding, as one path blends through an intermediate image and the other
        // goes straight onto the ground.
        int worst = 0;
        for (int y = 0; y < ground.height(); ++y)
            for (int x = 0; x < ground.width(); ++x)
                for (const int shift : {0, 8, 16})
                    worst = qMax(worst,
                                 qAbs(int((ground.pixel(x, y) >> shift) & 0xff)
                                      - int((expected.pixel(x, y) >> shift) & 0xff)));
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("%1 levels apart").arg(worst)));
    }

    // While they pulse the rings repaint the square they cover, not what lies beyond it.
    void repaintsOnlyWhatTheRingsCover()
    {
        // Declared before the widgets so that it is destroyed after them, since they may still ask
        // the shared clock for the time until they are gone.
        FakeClock clock;
        Clock::setShared(&clock);
        Motion::shared().setOverride(false);
        Ground ground;
        ground.resize(300, 300);
        // One slow ring, held by the still clock where it leaves the centre at 18% of full size.
        auto *rings = new ListeningRings(Qt::white, 1, 10, &ground);
        rings->setGeometry(ground.rect());
        ground.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ground));
        // Handles the paint events left over from showing the window. They cover the whole ground,
        // so the record is emptied only after they have run.
        QCoreApplication::processEvents();
        ground.painted = QRegion();
        // Waits in the event loop until the pulse asks for a repaint. The rings let the ground
        // show through, so Qt paints the ground under them again and its paintEvent() notes the
        // region.
        QTRY_VERIFY_WITH_TIMEOUT(!ground.painted.isEmpty(), 5000);
        // The circle is 298.8 wide at full size, so at the start of the pulse it is 0.18 * 298.8,
        // about 53.8, a small part of the 300 unit ground.
        const QRectF bounds = CARings::ringBounds(rings->spec(), rings->circleRect(),
                                                  CARings::ringAt(rings->spec(), 0, 0));
        QVERIFY2(QRegion(bounds.toAlignedRect()).contains(ground.painted.boundingRect()),
                 qPrintable(QStringLiteral("%1 x %2 repainted")
                                .arg(ground.painted.boundingRect().width())
                                .arg(ground.painted.boundingRect().height())));
    }

    // A click on the rings reaches the button behind them.
    void clicksPassThrough()
    {
        QWidget window;
        window.resize(200, 200);
        auto *button = new QPushButton(QStringLiteral("Behind"), &window);
        button->setGeometry(0, 0, 200, 200);
        auto *rings = new ListeningRings(Qt::white, 4, 3.2, &window);
        rings->setGeometry(0, 0, 200, 200);
        // Puts the rings above the button, as they would otherwise prove nothing about clicks
        // passing through.
        rings->raise();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // childAt() skips widgets that are transparent for mouse events, so it finds the button
        // although the rings lie on top.
        QCOMPARE(window.childAt(100, 100), button);
        QSignalSpy clicked(button, &QPushButton::clicked);
        // The click goes to the window's handle, not to the button, so Qt itself has to work out
        // which widget receives it. Clicking the button directly would bypass the rings.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(TestBrandRings)
#include "tst_brand_rings.moc"
