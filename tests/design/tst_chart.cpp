/*
 * Checks the day chart both by asking it for its geometry and state and by reading pixel colours
 * from a rendered picture. The drawing tests give the chart days and series, then sample where
 * dayCentre() and yFor() place a value, so they follow the layout instead of fixed coordinates.
 * Tests that need a pointer or a tip use a shown ChartWindow, while the others render or query a
 * chart that is never shown. Qt Test runs each function ending in _data first and then calls its
 * partner once per row.
 */
#include "ChartTip.h"
#include "DayChart.h"
#include "Motion.h"
#include "Sampling.h"
#include "Theme.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(QList<double>)

namespace {

// Consecutive dates from 1 March 2025. dayLabels() compares its first label with that date, so the
// two must change together.
QList<QDate> days(int count)
{
    QList<QDate> list;
    for (int i = 0; i < count; ++i)
        list.append(QDate(2025, 3, 1).addDays(i));
    return list;
}

// A shown window holding one chart with room around it.
struct ChartWindow
{
    QWidget window;
    // The chart has no parent until addWidget() below hands it to the window, which then deletes
    // it; tests must not delete it themselves.
    DayChart *chart = new DayChart;
    ChartWindow()
    {
        auto *column = new QVBoxLayout(&window);
        // The wide top margin leaves room for the tip, which sits above the plot. The margins also
        // give the pointer somewhere to go that is off the chart.
        column->setContentsMargins(20, 60, 20, 20);
        chart->setFixedHeight(170);
        column->addWidget(chart);
        window.resize(600, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class TestChart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test, and the override is set on the shared object,
    // so it holds for the whole run.
    void initTestCase() { Motion::shared().setOverride(true); }

    // About four marks, at steps of 1, 2 or 5 times a power of ten, reaching the largest value.
    void niceAxis_data()
    {
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("top");
        QTest::newRow("nothing") << 0.0 << 1.0 << 1.0;
        QTest::newRow("one") << 1.0 << 1.0 << 1.0;
        QTest::newRow("small counts stay whole") << 3.0 << 1.0 << 3.0;
        // A step of 2 gives the marks 0, 2, 4, 6 and 8: the top is the first multiple of the step
        // that reaches 7.
        QTest::newRow("7") << 7.0 << 2.0 << 8.0;
        QTest::newRow("37") << 37.0 << 10.0 << 40.0;
        QTest::newRow("40 exactly") << 40.0 << 10.0 << 40.0;
        // Just past 40 the step doubles, giving 0, 20, 40 and 60, where a step of 10 would need
        // six marks to reach 50.
        QTest::newRow("41") << 41.0 << 20.0 << 60.0;
        QTest::newRow("250") << 250.0 << 100.0 << 300.0;
        QTest::newRow("1480") << 1480.0 << 500.0 << 1500.0;
        // Input with no usable maximum falls back to the same axis as 0, so the chart still has a
        // step above zero to divide by.
        QTest::newRow("negative is nothing") << -5.0 << 1.0 << 1.0;
        QTest::newRow("not a number") << qQNaN() << 1.0 << 1.0;
    }
    void niceAxis()
    {
        QFETCH(double, maximum);
        QFETCH(double, step);
        QFETCH(double, top);
        const NiceAxis axis = NiceAxis::forMaximum(maximum);
        QCOMPARE(axis.step, step);
        QCOMPARE(axis.top, top);
        // QCOMPARE on doubles is relative, so against 0.0 it accepts nothing but an exact zero.
        QCOMPARE(axis.ticks.first(), 0.0);
        QCOMPARE(axis.ticks.last(), top);
        // Both ends carry a mark, hence the extra one: 1500 / 500 gives 3 steps and 4 marks.
        QCOMPARE(axis.ticks.size(), qRound(top / step) + 1);
        QVERIFY(axis.ticks.size() <= 7);
    }

    // Bars stack in series order from the baseline, 0.6 of a day wide, in their series colours.
    void stackedBars()
    {
        DayChart chart;
        chart.resize(400, 170);
        chart.setDays(days(4));
        // Day 0 stacks invites from 0 to 4, messages from 4 to 6 and replies from 6 to 8. The axis
        // must therefore fit the sum, 8, and not the largest single value, 4. The samples at 2, 5
        // and 7 fall in the middle of each part.
        chart.setSeries({{QStringLiteral("Invites"), Theme::series2(), {4, 4, 4, 4}},
                         {QStringLiteral("Messages"), Theme::series3(), {2, 0, 2, 2}},
                         {QStringLiteral("Replies"), Theme::blue(), {2, 0, 2, 2}}});
        QCOMPARE(chart.axis().top, 8.0);
        const QImage image = Sampling::render(&chart);
        const int x = int(chart.dayCentre(0));
        COMPARE_COLOR(image.pixelColor(x, int(chart.yFor(2))), Theme::series2());
        COMPARE_COLOR(image.pixelColor(x, int(chart.yFor(5))), Theme::series3());
        COMPARE_COLOR(image.pixelColor(x, int(chart.yFor(7))), Theme::blue());
        // Day 1 has only invites: above them, the ground.
        const int x1 = int(chart.dayCentre(1));
        COMPARE_COLOR(image.pixelColor(x1, int(chart.yFor(5))), Theme::bg());
        // Bar width: 0.6 of the day band, centred.
        const qreal band = chart.plotRect().width() / 4;
        COMPARE_COLOR(
            image.pixelColor(qRound(chart.dayCentre(0) + band * 0.25), int(chart.yFor(1))),
            Theme::series2());
        COMPARE_COLOR(
            image.pixelColor(qRound(chart.dayCentre(0) + band * 0.35), int(chart.yFor(1))),
            Theme::bg());
    }

    // The marks are kept as a picture between paints: new data, a new size or a new bar width
    // must still show at once.
    void keptMarksFollowChanges()
    {
        DayChart chart;
        chart.resize(400, 170);
        chart.setDays(days(4));
        chart.setSeries({{QStringLiteral("Invites"), Theme::series2(), {4, 4, 4, 4}}});
        // Each call asks for the position again and renders again, so it samples the present
        // layout and leaves a kept picture behind for the next change to replace.
        const auto at = [&](int day, double value) {
            return Sampling::render(&chart).pixelColor(int(chart.dayCentre(day)),
                                                       int(chart.yFor(value)));
        };
        COMPARE_COLOR(at(2, 2), Theme::series2());
        // Only day 2 changes, from 4 to 0, so a picture left from before would still show its bar
        // at value 2.
        chart.setSeries({{QStringLiteral("Invites"), Theme::series2(), {4, 4, 0, 4}}});
        COMPARE_COLOR(at(2, 2), Theme::bg());
        chart.resize(200, 170);
        COMPARE_COLOR(at(3, 2), Theme::series2());
        // Rendering here stores a picture with the old bar width, which the change below has to
        // discard.
        const QImage before = Sampling::render(&chart);
        const qreal band = chart.plotRect().width() / 4;
        // The point is 0.4 of a band from the centre: outside a bar of width 0.6, which reaches
        // 0.3, and inside one of 0.95, which reaches 0.475.
        const QPoint edge(qRound(chart.dayCentre(0) + band * 0.4), int(chart.yFor(2)));
        COMPARE_COLOR(before.pixelColor(edge), Theme::bg());
        chart.setBarWidth(0.95);
        COMPARE_COLOR(Sampling::render(&chart).pixelColor(edge), Theme::series2());
    }

    // The grid draws one faint line per axis value.
    void gridLines()
    {
        DayChart chart;
        chart.resize(300, 170);
        chart.setDays(days(3));
        chart.setSeries(
            {{QStringLiteral("Replies"), Theme::blue(), {0, 0, 0}, ChartSeries::Kind::Line}});
        const QImage image = Sampling::render(&chart);
        const QColor grid = Sampling::over(Theme::bg(), Theme::grid());
        // The samples are 3 pixels into the plot, well left of the first day's centre, so the
        // series' own marks at value 0 stay clear of the baseline's grid line.
        for (double tick : chart.axis().ticks)
            COMPARE_COLOR(
                image.pixelColor(int(chart.plotRect().left()) + 3, qRound(chart.yFor(tick))), grid);
    }

    void dayUnderPointer_data()
    {
        QTest::addColumn<double>("fraction"); // across the plot
        QTest::addColumn<int>("day");
        QTest::newRow("first day") << 0.01 << 0;
        // With three days, half the width is 1.5 bands, which falls in day 1.
        QTest::newRow("second day") << 0.5 << 1;
        QTest::newRow("last day") << 0.99 << 2;
        QTest::newRow("left of the plot") << -0.05 << -1;
        // 1.05 of the width would be band 3, one past the last day. The answer must be -1 and not
        // the nearest day.
        QTest::newRow("right of the plot") << 1.05 << -1;
    }
    void dayUnderPointer()
    {
        QFETCH(double, fraction);
        QFETCH(int, day);
        DayChart chart;
        chart.resize(400, 170);
        chart.setDays(days(3));
        const QRectF plot = chart.plotRect();
        QCOMPARE(chart.dayAt(QPointF(plot.left() + plot.width() * fraction, plot.center().y())),
                 day);
    }

    // Hovering a day shows the rule and a tip with the host's text; leaving removes both.
    void hoverShowsRuleAndTip()
    {
        ChartWindow w;
        DayChart *chart = w.chart;
        const QList<double> replies{1, 3, 2, 5, 4};
        chart->setDays(days(5));
        chart->setSeries({{QStringLiteral("Replies"), Theme::blue(), replies}});
        // The day indexes the list directly, so the chart may only ask for days that exist, here 0
        // to 4.
        chart->setTipText([&replies](int day) {
            return DayChart::Tip{QStringLiteral("Day %1").arg(day),
                                 QStringLiteral("%1 replies").arg(replies.at(day))};
        });
        QSignalSpy hovered(chart, &DayChart::hoveredDayChanged);
        const QRectF plot = chart->plotRect();
        QTest::mouseMove(chart, QPoint(int(chart->dayCentre(3)), int(plot.center().y())));
        // Pointer moves arrive through the event loop, so the test polls. The move from -1 to 3
        // must then have been signalled exactly once.
        QTRY_COMPARE(chart->hoveredDay(), 3);
        QCOMPARE(hovered.count(), 1);
        QVERIFY(chart->tip() && chart->tip()->isVisible());
        QCOMPARE(chart->tip()->title(), QStringLiteral("Day 3"));
        QCOMPARE(chart->tip()->value(), QStringLiteral("5 replies"));
        // Above the plot's top, centred on the day.
        const QRect box = chart->tip()->boxRect().toRect().translated(chart->tip()->pos());
        // pos() is relative to the tip's parent, so the box and this point are comparable only
        // while that parent is the window.
        const QPoint dayTop
            = chart->mapTo(&w.window, QPoint(int(chart->dayCentre(3)), int(plot.top())));
        QVERIFY(box.bottom() < dayTop.y());
        QVERIFY(qAbs(box.center().x() - dayTop.x()) <= 2);
        // The rule crosses the plot in the strong line colour, above the bar it passes.
        const QImage image = Sampling::render(chart);
        COMPARE_COLOR(image.pixelColor(qRound(chart->dayCentre(3)), int(plot.top()) + 2),
                      Sampling::over(Theme::bg(), Theme::lineStrong()));

        // This point lies in the layout's margin, inside the window but off the chart, so the
        // chart sees the pointer leave.
        QTest::mouseMove(&w.window, QPoint(5, 5));
        QTRY_COMPARE(chart->hoveredDay(), -1);
        QVERIFY(!chart->tip()->isVisible());
    }

    // Near either edge the tip stays inside the chart's width.
    void tipStaysInsideTheChart_data()
    {
        QTest::addColumn<int>("day");
        // Thirty days share at most 560 pixels, under 19 each, so a tip centred on the first or
        // last day would stick out past the side.
        QTest::newRow("first day") << 0;
        QTest::newRow("last day") << 29;
    }
    void tipStaysInsideTheChart()
    {
        QFETCH(int, day);
        ChartWindow w;
        DayChart *chart = w.chart;
        chart->setDays(days(30));
        chart->setSeries({{QStringLiteral("Invites"), Theme::series2(), QList<double>(30, 3.0)}});
        chart->setTipText([](int) {
            return DayChart::Tip{QStringLiteral("Wednesday, 5 March"),
                                 QStringLiteral("3 invites · 2 messages · 1 replies")};
        });
        // The hovered day is set directly, without a pointer, and the tip must be in place as soon
        // as the call returns.
        chart->setHoveredDay(day);
        const QRect box = chart->tip()->boxRect().toRect().translated(chart->tip()->pos());
        const QRect area(chart->mapTo(&w.window, QPoint()), chart->size());
        QVERIFY(box.left() >= area.left());
        QVERIFY(box.right() <= area.right());
    }

    // With a point series, the dot sits on the hovered value and the tip 8 points above it.
    void pointAndSpacing()
    {
        ChartWindow w;
        DayChart *chart = w.chart;
        const QList<double> values{2, 6, 4};
        chart->setDays(days(3));
        chart->setSeries(
            {{QStringLiteral("Accepted"), Theme::withOpacity(Theme::blue(), 0.07), values,
              ChartSeries::Kind::Area},
             {QStringLiteral("Accepted"), Theme::blue(), values, ChartSeries::Kind::Line}});
        // The number is an index into the series list above: 0 is the area, 1 the line whose
        // colour the dot takes.
        chart->setPointSeries(1);
        chart->setTipSpacing(8);
        chart->setTipText([](int) {
            return DayChart::Tip{QStringLiteral("Mon"), QStringLiteral("6 accepted")};
        });
        chart->setHoveredDay(1);
        const QImage image = Sampling::render(chart);
        COMPARE_COLOR(image.pixelColor(qRound(chart->dayCentre(1)), qRound(chart->yFor(6))),
                      Theme::blue());
        const QRect box = chart->tip()->boxRect().toRect().translated(chart->tip()->pos());
        // A dot with an area of 30 has a radius of sqrt(30 / pi), about 3.1, so this is the row of
        // its upper edge.
        const int pointTop
            = chart->mapTo(&w.window, QPoint(0, qRound(chart->yFor(6) - std::sqrt(30 / M_PI)))).y();
        // bottom() is the last row inside the box, hence the extra 1: a dot top at 80 and a box
        // bottom at 71 leave 8 rows between. One pixel is allowed for rounding.
        QVERIFY(qAbs(pointTop - box.bottom() - 1 - 8) <= 1);
        // Below the line, the area's faint fill.
        const QColor fill = Sampling::over(Theme::bg(), Theme::blue(), 0.07);
        // (Beside the rule, which runs down the hovered day.)
        COMPARE_COLOR(image.pixelColor(qRound(chart->dayCentre(1)) + 6, qRound(chart->yFor(1))),
                      fill);
    }

    // No days: grid only, no crash, nothing to hover.
    void emptyChart()
    {
        ChartWindow w;
        w.chart->setTipText([](int) { return DayChart::Tip{}; });
        QTest::mouseMove(w.chart, QPoint(100, 60));
        QCOMPARE(w.chart->hoveredDay(), -1);
        // A day the chart doesn't have is refused and the state stays at -1.
        w.chart->setHoveredDay(2);
        QCOMPARE(w.chart->hoveredDay(), -1);
        // Either no tip has been made yet or it is hidden; both count as nothing shown.
        QVERIFY(!w.chart->tip() || !w.chart->tip()->isVisible());
    }

    void dayLabels_data()
    {
        QTest::addColumn<int>("stride");
        QTest::addColumn<int>("labels");
        QTest::newRow("every day of a week") << 1 << 7;
        QTest::newRow("every fifth of 30") << 5 << 6;
        // Labels fall on days 0, 14, 28 and so on up to 84, which makes 7.
        QTest::newRow("every 14th of 90") << 14 << 7;
        QTest::newRow("none") << 0 << 0;
    }
    void dayLabels()
    {
        QFETCH(int, stride);
        QFETCH(int, labels);
        // The stride picks the number of days, and stride 0 shares the 90 days of stride 14.
        const int count = stride == 1 ? 7 : stride == 5 ? 30 : 90;
        // Declared before the chart so that it outlives the callback writing to it.
        QStringList drawn;
        DayChart chart;
        chart.resize(900, 170);
        chart.setDays(days(count));
        chart.setLabelStride(stride);
        chart.setDayLabel([&drawn](const QDate &day) {
            drawn.append(day.toString(Qt::ISODate));
            return day.toString(QStringLiteral("d MMM"));
        });
        // The callback records a date each time it is asked for a label, so the count is right
        // only with a single render.
        Sampling::render(&chart);
        QCOMPARE(drawn.size(), labels);
        if (labels)
            QCOMPARE(drawn.first(), QStringLiteral("2025-03-01"));
    }
};

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
