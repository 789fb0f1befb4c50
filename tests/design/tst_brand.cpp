/*
 * Checks the brand colours, the geometry of the mark and the painted tile. Layout tests read
 * VeltoMarkGeometry directly, path tests turn painter paths into point lists and compare
 * coordinates, and tile tests paint into transparent images and sample pixels. Qt Test runs a slot
 * once per row of the table its _data partner fills; QFETCH finds a column by name, so names and
 * types must agree in both. The class holds no state of its own.
 */
#include "Brand.h"
#include "Theme.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

namespace {

// Takes each path element as a plain point, so move and line elements look alike to the callers. A
// closed subpath may end with an extra point that repeats its start.
QList<QPointF> pointsOf(const QPainterPath &path)
{
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.append(path.elementAt(i));
    return points;
}

// The tolerance is absolute, so a coordinate expected to be 0 gets the same slack as one near 400.
bool near(QPointF a, QPointF b)
{
    return qAbs(a.x() - b.x()) < 1e-9 && qAbs(a.y() - b.y()) < 1e-9;
}

bool near(const QRectF &a, const QRectF &b)
{
    return near(a.topLeft(), b.topLeft()) && near(a.bottomRight(), b.bottomRight());
}

QRectF boundsOf(const QList<QPointF> &points)
{
    return QPolygonF(points).boundingRect();
}

// Starts fully transparent, so an alpha of 0 shows where the tile left no paint. The frame is the
// whole canvas, which may be larger than the tile.
QImage tileImage(const QSize &canvas, qreal size)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    VeltoTile::paint(painter, QRectF(QPointF(), canvas), size);
    return image;
}

} // namespace

class TestBrand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void brandColours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("sky") << Brand::sky() << QColor(1, 101, 237);
        QTest::newRow("sky light") << Brand::skyLight() << QColor(76, 150, 255);
        QTest::newRow("sky deep") << Brand::skyDeep() << QColor(0, 64, 170);
        QTest::newRow("accent is the theme's blue") << Brand::accent() << Theme::blue();
    }
    void brandColours()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, expected);
        QCOMPARE(colour, expected);
    }

    // The intro and the fitting rule rely on this layout of the artwork: top, right, bottom,
    // left bands of the given sizes, each on the side its direction points to.
    void piecesFrameTheCentre_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("points");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("top") << 0 << 4 << QSizeF(228, 61);
        QTest::newRow("right") << 1 << 5 << QSizeF(116, 226);
        QTest::newRow("bottom") << 2 << 4 << QSizeF(228, 60);
        QTest::newRow("left") << 3 << 5 << QSizeF(116, 226);
    }
    void piecesFrameTheCentre()
    {
        QFETCH(int, index);
        QFETCH(int, points);
        QFETCH(QSizeF, size);
        const QList<QPointF> &piece = VeltoMarkGeometry::pieces()[index];
        QCOMPARE(piece.size(), points);
        const QRectF bounds = boundsOf(piece);
        QCOMPARE(bounds.size(), size);
        // Pieces and directions are matched by index. The dot product is large when the piece lies
        // on the side its direction points to, and negative when it lies on the opposite side.
        const QPointF towards = bounds.center() - VeltoMarkGeometry::centre;
        const QPointF direction = VeltoMarkGeometry::directions()[index];
        QVERIFY(QPointF::dotProduct(towards, direction) > 50);
        QVERIFY(!QPolygonF(piece).containsPoint(VeltoMarkGeometry::centre, Qt::WindingFill));
    }

    void artworkSpansTheDesignSpace()
    {
        QList<QPointF> all;
        for (const QList<QPointF> &piece : VeltoMarkGeometry::pieces())
            all.append(piece);
        // x runs from 83 to 432 and y from 82 to 430, so the artwork is 349 by 348 with its centre
        // at (257.5, 256). The path tests below build on these numbers.
        QCOMPARE(boundsOf(all), QRectF(QPointF(83, 82), QPointF(432, 430)));
        QCOMPARE(boundsOf(all).center(), VeltoMarkGeometry::centre);
    }

    // The mark keeps its proportions: its width equals the rectangle's shorter side, centred.
    void markFitsTheShorterSide_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("bounds");
        // Scale for a shorter side of 100: the width of 349 becomes 100 and the height of 348
        // about 99.71. In the 200 by 100 rectangle the left edge is 100 - 50 = 50 and the top 50 -
        // 174 * s, about 0.14.
        const qreal s = 100.0 / 349;
        QTest::newRow("design size: half a unit free above and below")
            << QRectF(0, 0, 349, 349) << QRectF(0, 0.5, 349, 348);
        QTest::newRow("design size, moved")
            << QRectF(100, 50, 349, 349) << QRectF(100, 50.5, 349, 348);
        QTest::newRow("wide: centred across")
            << QRectF(0, 0, 200, 100) << QRectF(50, 50 - 174 * s, 100, 348 * s);
        QTest::newRow("tall: centred down")
            << QRectF(10, 0, 100, 300) << QRectF(10, 150 - 174 * s, 100, 348 * s);
        // 22% of 24 is 5.28, which leaves 24 - 2 * 5.28 = 13.44 for the mark, centred on 12.
        QTest::newRow("the 24-point tile's mark square")
            << QRectF(5.28, 5.28, 13.44, 13.44)
            << QRectF(5.28, 12 - 174 * 13.44 / 349, 13.44, 348 * 13.44 / 349);
    }
    void markFitsTheShorterSide()
    {
        QFETCH(QRectF, rect);
        QFETCH(QRectF, bounds);
        const QRectF drawn = boundsOf(pointsOf(VeltoMark().path(rect)));
        QVERIFY2(near(drawn, bounds),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(drawn.x())
                                .arg(drawn.y())
                                .arg(drawn.width())
                                .arg(drawn.height())));
    }

    // At design size each point is its design point shifted, never rescaled.
    void designSizeOnlyShifts()
    {
        const QRectF rect(40, 60, 349, 349);
        // The rectangle's centre is (214.5, 234.5), so the shift is (-43, -21.5) and the artwork's
        // left edge at 83 lands on 40.
        const QPointF shift = rect.center() - VeltoMarkGeometry::centre;
        for (int index = 0; index < 4; ++index) {
            const QList<QPointF> drawn = pointsOf(VeltoMarkPiece(index).path(rect));
            const QList<QPointF> &design = VeltoMarkGeometry::pieces()[index];
            // Closing a subpath can add a point, so the drawn list may be longer. A failed QVERIFY
            // returns at once, which keeps drawn[i] within range.
            QVERIFY(drawn.size() >= design.size());
            for (qsizetype i = 0; i < design.size(); ++i)
                QVERIFY(near(drawn[i], design[i] + shift));
        }
    }

    void markIsThePiecesInOrder()
    {
        const QRectF rect(3, 7, 120, 80);
        QList<QPointF> pieces;
        for (int index = 0; index < 4; ++index)
            pieces.append(pointsOf(VeltoMarkPiece(index).path(rect)));
        QCOMPARE(pointsOf(VeltoMark().path(rect)), pieces);
        QCOMPARE(VeltoMark().path(rect).fillRule(), Qt::WindingFill);
    }

    void emptyRectCollapsesToItsCentre_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("zero width") << QRectF(10, 20, 0, 50);
        QTest::newRow("zero height") << QRectF(10, 20, 50, 0);
    }
    void emptyRectCollapsesToItsCentre()
    {
        QFETCH(QRectF, rect);
        // A side of 0 gives a scale of 0, so the points meet at the centre, (10, 45) in the zero
        // width row.
        for (const QPointF &p : pointsOf(VeltoMark().path(rect)))
            QVERIFY(near(p, rect.center()));
        QImage blank(80, 80, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        QImage image = blank;
        {
            QPainter painter(&image);
            VeltoMark::fill(painter, rect, Qt::white);
        }
        QCOMPARE(image, blank);
    }

    void unknownPieceIsEmpty()
    {
        QVERIFY(VeltoMarkPiece(4).path(QRectF(0, 0, 100, 100)).isEmpty());
        QVERIFY(VeltoMarkPiece(-1).path(QRectF(0, 0, 100, 100)).isEmpty());
    }

    void tileIsExactlyItsSize_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("sidebar 24") << 24.0 << QSize(24, 24);
        QTest::newRow("sign-in 46") << 46.0 << QSize(46, 46);
        QTest::newRow("zero") << 0.0 << QSize(0, 0);
    }
    void tileIsExactlyItsSize()
    {
        QFETCH(qreal, size);
        QFETCH(QSize, expected);
        // The tile is neither shown nor laid out here, so its size has to come from the
        // constructor.
        VeltoTile tile(size);
        QCOMPARE(tile.size(), expected);
        QCOMPARE(tile.sizeHint(), expected);
    }

    // Rounded blue ground, the white mark inset by 22% on every side, centred in its frame.
    void tileLooksRight_data()
    {
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("fills its frame") << QSize(100, 100) << QPoint(0, 0);
        QTest::newRow("centred in a larger frame") << QSize(140, 120) << QPoint(20, 10);
    }
    void tileLooksRight()
    {
        QFETCH(QSize, canvas);
        QFETCH(QPoint, offset);
        const QImage image = tileImage(canvas, 100);
        const auto at = [&](int x, int y) { return image.pixelColor(offset + QPoint(x, y)); };
        QCOMPARE(at(1, 1).alpha(), 0); // the 24-point corner radius
        QCOMPARE(at(50, 2), Brand::sky());
        QCOMPARE(at(50, 50), Brand::sky()); // the mark is open at its centre
        // With an inset of 22 the mark runs from x = 22 to x = 78. Columns 21 and 78 are the
        // nearest ones outside it, while 24 and 75 lie far enough inside to miss the blended
        // edges.
        QCOMPARE(at(21, 50), Brand::sky()); // just outside the inset
        QCOMPARE(at(24, 50), QColor(Qt::white)); // the left band starts at the inset
        QCOMPARE(at(75, 50), QColor(Qt::white));
        QCOMPARE(at(78, 50), Brand::sky());
        // At offset 0 this column would fall outside the image, so it is read only when the frame
        // is larger than the tile.
        if (offset.x() > 0)
            QCOMPARE(at(-1, 50).alpha(), 0);
    }

    void tileOfSizeZeroDrawsNothing()
    {
        const QImage image = tileImage(QSize(40, 40), 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }
};

QTEST_MAIN(TestBrand)
#include "tst_brand.moc"
