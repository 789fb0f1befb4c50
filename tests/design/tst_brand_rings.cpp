#include "ListeningRings.h"
#include "Motion.h"

#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

bool near(qreal a, qreal b, qreal tolerance = 1e-3)
{
    return qAbs(a - b) < tolerance;
}

CARings::Spec pulseSpec(int count, double duration)
{
    return ListeningRings::specFor(Qt::white, count, duration);
}

} // namespace

class TestBrandRings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::shared().setOverride(std::nullopt); }

    // Under reduce motion every ring is full size at the same place, fading by its index.
    void stillRingsFade_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<qreal>>("opacities");
        QTest::newRow("three") << 3 << QList<qreal>{0.55, 0.367, 0.183};
        QTest::newRow("four") << 4 << QList<qreal>{0.55, 0.4125, 0.275, 0.1375};
        QTest::newRow("one") << 1 << QList<qreal>{0.55};
        QTest::newRow("none") << 0 << QList<qreal>{};
    }
    void stillRingsFade()
    {
        QFETCH(int, count);
        QFETCH(QList<qreal>, opacities);
        Motion::shared().setOverride(true);
        ListeningRings rings(Qt::white, count, 3.2);
        rings.resize(120, 120);
        rings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rings));
        QVERIFY(rings.isStill());
        QVERIFY(!rings.isAnimating());
        const QList<CARings::Ring> drawn = rings.rings();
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
        QTest::newRow("end of the pulse") << true << 1.9999 << 1.0 << 0.0;
        QTest::newRow("starts again") << true << 2.0 << 0.18 << 0.55;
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
        spec.to = 0.7;
        const CARings::Ring ring = CARings::ringAt(spec, 0, seconds);
        QVERIFY2(near(ring.scale, scale) && near(ring.opacity, opacity),
                 qPrintable(QStringLiteral("%1 %2").arg(ring.scale).arg(ring.opacity)));
    }

    void pulseEasesOut()
    {
        const CARings::Spec spec = pulseSpec(1, 2);
        const CARings::Ring half = CARings::ringAt(spec, 0, 1);
        const qreal linear = 0.18 + 0.82 * 0.5;
        QVERIFY(half.scale > linear + 0.1 && half.scale < 1);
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
        Motion::shared().setOverride(true);
        QVERIFY(rings.isStill());
        QVERIFY(!rings.isAnimating());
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
        QTest::newRow("nothing") << QString() << false;
    }
    void whatRebuilds()
    {
        QFETCH(QString, field);
        QFETCH(bool, rebuilds);
        CARings rings(pulseSpec(3, 2));
        rings.resize(100, 100);
        const int before = rings.builds();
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
        rings.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        const int midY = qRound(circle.center().y());
        QVERIFY(qAlpha(image.pixel(qFloor(circle.left()), midY)) > 100);
        QVERIFY(qAlpha(image.pixel(qFloor(circle.right()), midY)) > 100);
        QCOMPARE(qAlpha(image.pixel(qRound(circle.center().x()), midY)), 0);
        if (circle.left() > 2)
            QCOMPARE(qAlpha(image.pixel(qFloor(circle.left()) - 2, midY)), 0);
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
        rings->raise();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.childAt(100, 100), button);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(TestBrandRings)
#include "tst_brand_rings.moc"
