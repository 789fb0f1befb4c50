#include "ColumnPlan.h"

#include <QTest>

// The canvas's column worked out from sizes: where each part goes, how wide and tall the
// scrolled content is, and where it sits in the canvas area.
namespace {

// Sizes as the canvas measures them: a start node 200 x 30, an end node 160 x 24, cards of
// 300 x the given height, branch columns 236 wide (200 and the 36 of the dashed connector).
ColumnPlan::Input input(QSize canvas, QList<ColumnPlan::Step> steps,
                        std::optional<int> problem = std::nullopt)
{
    ColumnPlan::Input in;
    in.nodeWidth = 300;
    in.branchWidth = 236;
    in.canvas = canvas;
    in.scrollBarWidth = 12;
    in.problemHeight = problem;
    in.start = QSize(200, 30);
    in.end = QSize(160, 24);
    in.steps = std::move(steps);
    return in;
}

} // namespace

Q_DECLARE_METATYPE(ColumnPlan::Input)

class ColumnPlanTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lay_data();
    void lay();
};

void ColumnPlanTest::lay_data()
{
    QTest::addColumn<ColumnPlan::Input>("in");
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QList<QRect>>("cards");
    QTest::addColumn<QList<QRect>>("branches"); // one per step; a null rect for none
    QTest::addColumn<QRect>("lastEdge");
    QTest::addColumn<QRect>("end");
    QTest::addColumn<QRect>("problem"); // null: no problem card

    // Top to bottom: 24, the start node 30, 44 of connector, each card, 44, the end node 24,
    // 64 below. A column narrower than the area is centred in it.
    QTest::newRow("empty, centred in a wide area")
        << input({1000, 800}, {}) << QSize(1000, 186) << QRect(400, 24, 200, 30) << QList<QRect>{}
        << QList<QRect>{} << QRect(350, 54, 300, 44) << QRect(420, 98, 160, 24) << QRect();
    QTest::newRow("two steps") << input({1000, 800}, {{60, {}}, {80, {}}}) << QSize(1000, 414)
                               << QRect(400, 24, 200, 30)
                               << QList<QRect>{{350, 98, 300, 60}, {350, 202, 300, 80}}
                               << QList<QRect>{{}, {}} << QRect(350, 282, 300, 44)
                               << QRect(420, 326, 160, 24) << QRect();
    // The problem card heads the column, 16 above the start node.
    QTest::newRow("a problem card")
        << input({1000, 800}, {}, 50) << QSize(1000, 252) << QRect(400, 90, 200, 30)
        << QList<QRect>{} << QList<QRect>{} << QRect(350, 120, 300, 44) << QRect(420, 164, 160, 24)
        << QRect(350, 24, 300, 50);
    // The branch column stands beside its request and widens the column, which keeps its
    // centre; a branch reaching below the end node makes the content taller.
    QTest::newRow("a request with a long branch")
        << input({1000, 800}, {{60, 400}, {80, {}}}) << QSize(1000, 562) << QRect(282, 24, 200, 30)
        << QList<QRect>{{232, 98, 300, 60}, {232, 202, 300, 80}}
        << QList<QRect>{{532, 98, 236, 400}, {}} << QRect(232, 282, 300, 44)
        << QRect(302, 326, 160, 24) << QRect();
    // Narrower than the column: as wide as the column, from its side margin, scrolling across.
    QTest::newRow("a narrow area")
        << input({500, 800}, {{60, 100}}) << QSize(584, 290) << QRect(74, 24, 200, 30)
        << QList<QRect>{{24, 98, 300, 60}} << QList<QRect>{{324, 98, 236, 100}}
        << QRect(24, 158, 300, 44) << QRect(94, 202, 160, 24) << QRect();
    // Taller than the area: the vertical scroll bar takes its width from the room across.
    QTest::newRow("a short area") << input({1000, 300}, {{60, {}}, {80, {}}}) << QSize(988, 414)
                                  << QRect(394, 24, 200, 30)
                                  << QList<QRect>{{344, 98, 300, 60}, {344, 202, 300, 80}}
                                  << QList<QRect>{{}, {}} << QRect(344, 282, 300, 44)
                                  << QRect(414, 326, 160, 24) << QRect();
}

void ColumnPlanTest::lay()
{
    QFETCH(ColumnPlan::Input, in);
    QFETCH(QSize, content);
    QFETCH(QRect, start);
    QFETCH(QList<QRect>, cards);
    QFETCH(QList<QRect>, branches);
    QFETCH(QRect, lastEdge);
    QFETCH(QRect, end);
    QFETCH(QRect, problem);

    const ColumnPlan plan = ColumnPlan::lay(in);
    QCOMPARE(plan.content, content);
    QCOMPARE(plan.start, start);
    QCOMPARE(plan.problem.value_or(QRect()), problem);
    QCOMPARE(plan.steps.size(), cards.size());
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const ColumnPlan::Placed &placed = plan.steps[i];
        QCOMPARE(placed.card, cards[i]);
        // Each card's connector lies right above it, as wide as the card.
        QCOMPARE(placed.edge,
                 QRect(cards[i].left(), cards[i].top() - ColumnPlan::edgeHeight, cards[i].width(),
                       ColumnPlan::edgeHeight));
        QCOMPARE(placed.branch.value_or(QRect()), branches[i]);
    }
    QCOMPARE(plan.lastEdge, lastEdge);
    QCOMPARE(plan.end, end);
}

QTEST_APPLESS_MAIN(ColumnPlanTest)
#include "tst_columnplan.moc"
