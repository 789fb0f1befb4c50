/*
 * Checks a calendar heat map in two ways: its static calculations for layout, colour steps, hover
 * lookup, month names and day titles are tested with plain values, and a real widget is then shown
 * and pointed at with simulated mouse moves. Values run from the oldest day to today, and a grid
 * index is the column times 7 plus the row, with padding cells counted. The widget takes today
 * from a shared clock, which tests replace with a fixed one, and the texts depend on the default
 * locale; both are global and have to be put back after use.
 */
#include "Clock.h"
#include "Heatmap.h"
#include "Theme.h"

#include <QLocale>
#include <QTest>

namespace {

// 2025-03-02 is a Sunday, 2025-03-03 a Monday, 2025-03-05 a Wednesday.
const QDate sunday(2025, 3, 2);
const QDate monday(2025, 3, 3);
const QDate wednesday(2025, 3, 5);

// A run of n days with the same value, for tests in which the number of days matters more than the
// counts. The last entry stands for today.
QList<qint64> days(qsizetype n, qint64 value = 1)
{
    return QList<qint64>(n, value);
}

using Labels = QList<Heatmap::MonthStart>;

// A heat map on screen on Wednesday 5 March 2025, 10:00.
struct ShownHeatmap
{
    // The heat map is constructed before the clock is shared, but its height is asked for and it
    // is shown only afterwards. Asking earlier would lay the grid out for the real date, which can
    // have another number of columns.
    ShownHeatmap(const QList<qint64> &values, qreal maxCell, int width)
        : clock(QDateTime(wednesday, QTime(10, 0)))
        , heatmap(values, 3, maxCell)
    {
        Clock::setShared(&clock);
        heatmap.resize(width, heatmap.heightForWidth(width));
        heatmap.show();
    }
    // A destructor's body runs before the members are destroyed, so the shared pointer is cleared
    // while the clock it points to still exists.
    ~ShownHeatmap() { Clock::setShared(nullptr); }

    // Declared ahead of the heat map, so it is built first and destroyed last.
    FakeClock clock;
    Heatmap heatmap;
};

} // namespace

class TestHeatmap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Month names and day titles follow the default locale. Fixing it keeps the expected texts
    // independent of the machine's language.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs after each test and each data row, also when a failed check returned early. Tests that
    // share a clock from their own stack rely on it, since the global pointer would otherwise
    // outlive that clock.
    void cleanup() { Clock::setShared(nullptr); }

    // Monday is the top row and Sunday the bottom one, whatever Qt's weekday numbering.
    void weekdayRows_data()
    {
        // Qt numbers Monday 1 through Sunday 7, so the expected rows are one less: Wednesday is 3
        // for Qt and row 2 here, Sunday 7 and row 6.
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("row");
        QTest::newRow("Monday") << monday << 0;
        QTest::newRow("Wednesday") << wednesday << 2;
        QTest::newRow("Saturday") << QDate(2025, 3, 8) << 5;
        QTest::newRow("Sunday") << sunday << 6;
    }
    void weekdayRows()
    {
        QFETCH(QDate, day);
        QFETCH(int, row);
        QCOMPARE(Heatmap::row(day), row);
    }

    // The lead is the row of the first day, and the weeks are lead plus count, divided by 7 and
    // rounded up. For 364 days to a Wednesday the first day is a Thursday, row 3; 3 + 364 = 367
    // cells need 53 columns. To a Sunday the first day is a Monday, so the lead is 0 and 364 fills
    // exactly 52.
    void layoutTable_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("weeks");
        QTest::addColumn<int>("lead");
        QTest::newRow("364 days to a Sunday: 52 columns") << sunday << 364 << 52 << 0;
        QTest::newRow("364 days to a Monday: 53 columns") << monday << 364 << 53 << 1;
        QTest::newRow("364 days to a Wednesday: 53 columns") << wednesday << 364 << 53 << 3;
        QTest::newRow("371 days to a Sunday") << sunday << 371 << 53 << 0;
        QTest::newRow("one day") << wednesday << 1 << 1 << 2;
        QTest::newRow("ten days") << wednesday << 10 << 2 << 0;
    }
    void layoutTable()
    {
        QFETCH(QDate, today);
        QFETCH(int, count);
        QFETCH(int, weeks);
        QFETCH(int, lead);
        QList<qint64> values;
        // Different values for each day reveal a shift or a swap that equal ones would hide. The
        // first is 0, a real count, which must stay distinct from the -1 of padding.
        for (int i = 0; i < count; ++i)
            values.append(i);
        const Heatmap::Layout grid = Heatmap::layout(values, 800, 3, 18, today);
        QCOMPARE(grid.weeks, weeks);
        QCOMPARE(grid.lead, lead);
        // The grid is made of whole columns, so padding fills both ends: with 364 days to a
        // Wednesday, 3 + 364 + 4 = 371 = 53 * 7.
        QCOMPARE(grid.cells.size(), qsizetype(weeks) * 7);
        const int trailing = 6 - Heatmap::row(today);
        QCOMPARE(grid.cells.mid(0, lead), QList<qint64>(lead, -1));
        QCOMPARE(grid.cells.mid(lead, count), values);
        QCOMPARE(grid.cells.mid(lead + count), QList<qint64>(trailing, -1));
        // The first day in its weekday's row; today in its row of the last column.
        QCOMPARE(lead % 7, Heatmap::row(today.addDays(1 - count)));
        // For the same example the index is 3 + 364 - 1 = 366, which gives column 52, the last of
        // 53, and row 2, Wednesday.
        const int todayIndex = lead + count - 1;
        QCOMPARE(todayIndex / 7, weeks - 1);
        QCOMPARE(todayIndex % 7, Heatmap::row(today));
    }

    // The test lays out to a Wednesday, so 364 days take 53 columns with 52 gaps of 3. A width of
    // 686 leaves 686 - 156 = 530, or 10 a column. A width of 100 is less than the gaps alone, so
    // the lower bound of 4 has to catch a negative share, and 2000 would give about 34.8, cut to
    // 18.
    void cellSize_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<qreal>("cell");
        QTest::newRow("not measured yet") << 0.0 << 364 << 4.0;
        QTest::newRow("narrow: never below 4") << 100.0 << 364 << 4.0;
        QTest::newRow("wide: never above the largest") << 2000.0 << 364 << 18.0;
        QTest::newRow("between: shares the width") << 53 * 10 + 52 * 3.0 << 364 << 10.0;
        QTest::newRow("one week: the width less no gaps") << 12.0 << 1 << 12.0;
    }
    void cellSize()
    {
        QFETCH(qreal, width);
        QFETCH(int, count);
        QFETCH(qreal, cell);
        QCOMPARE(Heatmap::layout(days(count), width, 3, 18, wednesday).cell, cell);
    }

    // Every threshold belongs to the step above it.
    void steps_data()
    {
        // Zero has a step to itself, and the quarters of the largest count make up steps 1 to 4.
        // With a largest of 100, 24 is step 1, 25 is step 2, 74 is step 3 and 75 is step 4. One of
        // ten still reaches step 1, so a little activity does not look like none.
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<int>("step");
        QTest::newRow("nothing") << qint64(0) << qint64(100) << 0;
        QTest::newRow("just under a quarter") << qint64(24) << qint64(100) << 1;
        QTest::newRow("exactly a quarter") << qint64(25) << qint64(100) << 2;
        QTest::newRow("half") << qint64(50) << qint64(100) << 3;
        QTest::newRow("just under three quarters") << qint64(74) << qint64(100) << 3;
        QTest::newRow("three quarters") << qint64(75) << qint64(100) << 4;
        QTest::newRow("the largest") << qint64(100) << qint64(100) << 4;
        QTest::newRow("one when the largest is one") << qint64(1) << qint64(1) << 4;
        QTest::newRow("one of ten") << qint64(1) << qint64(10) << 1;
    }
    void steps()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, largest);
        QFETCH(int, step);
        QCOMPARE(Heatmap::step(count, largest), step);
    }

    // A day's step is its share of the largest count. With no days or only zeros the largest is 1
    // rather than 0, so that share stays defined.
    void largestIsAtLeastOne_data()
    {
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<qint64>("largest");
        QTest::newRow("all zero") << QList<qint64>{0, 0, 0} << qint64(1);
        QTest::newRow("empty") << QList<qint64>{} << qint64(1);
        QTest::newRow("mixed") << QList<qint64>{3, 0, 12, 5} << qint64(12);
    }
    void largestIsAtLeastOne()
    {
        QFETCH(QList<qint64>, values);
        QFETCH(qint64, largest);
        QCOMPARE(Heatmap::largest(values), largest);
    }

    // Pins the two ends of the scale, the colour of an empty day and that of the busiest step. The
    // shades between them may change without failing here.
    void stepColoursRunFromCardToBlue()
    {
        QCOMPARE(Heatmap::steps().front(), Theme::card());
        QCOMPARE(Heatmap::steps().back(), Theme::blue());
    }

    // Each square owns the gap to its right and below it; the margin left of and above the grid
    // belongs to the first column and the top row.
    void hoverIndex_data()
    {
        // Points are relative to the corner of the first square, not to the widget, which is why
        // the margin has negative coordinates. The index found includes the padding cells.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("index"); // -1: none
        const qreal pitch = 13; // cell 10 + gap 3
        QTest::newRow("first square") << sunday << QPointF(5, 5) << 0;
        QTest::newRow("left margin") << sunday << QPointF(-1.5, 5) << 0;
        QTest::newRow("top margin") << sunday << QPointF(5, -1.9) << 0;
        QTest::newRow("gap to the right") << sunday << QPointF(12.5, 5) << 0;
        QTest::newRow("gap below") << sunday << QPointF(5, 12.5) << 0;
        // The start of the next pitch already belongs to the next column, while 12.5 is still in
        // the gap owned by the first.
        QTest::newRow("next column") << sunday << QPointF(pitch, 0) << 7;
        QTest::newRow("bottom row") << sunday << QPointF(5, 6 * pitch + 5) << 6;
        QTest::newRow("below the grid") << sunday << QPointF(5, 7 * pitch + 1) << -1;
        // A year to a Sunday has columns 0 to 51, so x = 677 falls into a column 52 that does not
        // exist.
        QTest::newRow("right of the last column") << sunday << QPointF(52 * pitch + 1, 5) << -1;
        // At -14 the point is more than a whole pitch to the left, so it must not be taken for the
        // first column the way -1.5 is.
        QTest::newRow("a whole square left of the grid") << sunday << QPointF(-pitch - 1, 5) << -1;
        // Column 51 and row 6 give 51 * 7 + 6 = 363, the last of 364 days with no lead.
        QTest::newRow("today, last column")
            << sunday << QPointF(51 * pitch + 5, 6 * pitch + 5) << 363;
        // To a Wednesday the lead is 3, so rows 0 to 2 of the first column are padding. The first
        // day sits in row 3 and is found as index 3, not 0.
        QTest::newRow("padding before the first day") << wednesday << QPointF(5, 5) << -1;
        QTest::newRow("the first day") << wednesday << QPointF(5, 3 * pitch + 5) << 3;
        // Today is row 2 of column 52, so row 3 of that column lies after it: a cell of the grid,
        // but without a day.
        QTest::newRow("padding after today")
            << wednesday << QPointF(52 * pitch + 5, 3 * pitch + 5) << -1;
    }
    void hoverIndex()
    {
        QFETCH(QDate, today);
        QFETCH(QPointF, point);
        QFETCH(int, index);
        // The first layout, at width 0, serves only to learn the number of columns. The second
        // gets the width at which cells come out at 10: 52 * 10 + 51 * 3 = 673 to a Sunday, 686 to
        // a Wednesday.
        const int weeks = Heatmap::layout(days(364), 0, 3, 18, today).weeks;
        const Heatmap::Layout grid
            = Heatmap::layout(days(364), weeks * 10 + (weeks - 1) * 3.0, 3, 18, today);
        // The points in the table assume a pitch of 13, so another cell size would make the rows
        // meaningless.
        QCOMPARE(grid.cell, 10.0);
        const std::optional<int> found = grid.index(point);
        QCOMPARE(found.value_or(-1), index);
    }

    // A month is named over the first week whose Monday falls in it; a name that the next one
    // follows within two columns is left out, the last one always stays.
    void monthLabels_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("count");
        QTest::addColumn<Labels>("labels");
        const QDate sundayMarch9(2025, 3, 9);
        // 14 days to 9 March start on Monday 24 February. "Feb" would stand over column 0 and
        // "Mar" over column 1, too close together, so the earlier one goes.
        QTest::newRow("new month in the second column")
            << sundayMarch9 << 14 << Labels{{1, QStringLiteral("Mar")}};
        QTest::newRow("new month in the third column")
            << sundayMarch9 << 21 << Labels{{2, QStringLiteral("Mar")}};
        // With three columns between them both names fit, so this is the smallest distance at
        // which the earlier one is kept.
        QTest::newRow("new month in the fourth column")
            << sundayMarch9 << 28 << Labels{{0, QStringLiteral("Feb")}, {3, QStringLiteral("Mar")}};
        QTest::newRow("one month") << sundayMarch9 << 7 << Labels{{0, QStringLiteral("Mar")}};
        // The two days are 1 and 2 April, but the Monday of their week is 31 March. The name
        // follows that Monday, even though it lies before the first day.
        QTest::newRow("the first column's Monday before the first day")
            << QDate(2025, 4, 2) << 2 << Labels{{0, QStringLiteral("Mar")}};
        // The first column begins on 4 March 2024. The last begins on 24 February 2025, so 1 and 2
        // March do not bring a second "Mar". Distances between names are 4 or 5 columns, and
        // nothing is dropped.
        QTest::newRow("a year to a Sunday")
            << sunday << 364 << Labels{{0, QStringLiteral("Mar")},  {4, QStringLiteral("Apr")},
                                       {9, QStringLiteral("May")},  {13, QStringLiteral("Jun")},
                                       {17, QStringLiteral("Jul")}, {22, QStringLiteral("Aug")},
                                       {26, QStringLiteral("Sep")}, {31, QStringLiteral("Oct")},
                                       {35, QStringLiteral("Nov")}, {39, QStringLiteral("Dec")},
                                       {44, QStringLiteral("Jan")}, {48, QStringLiteral("Feb")}};
    }
    void monthLabels()
    {
        QFETCH(QDate, today);
        QFETCH(int, count);
        QFETCH(Labels, labels);
        const Heatmap::Layout grid = Heatmap::layout(days(count), 800, 3, 18, today);
        const Labels got = Heatmap::monthStarts(grid, count, today);
        // Built solely for the failure message, so a mismatch shows the columns and names that
        // came out.
        QStringList shown;
        for (const Heatmap::MonthStart &m : got)
            shown.append(QStringLiteral("%1 %2").arg(m.column).arg(m.name));
        QVERIFY2(got == labels, qPrintable(shown.join(u", ")));
    }

    // The day in the locale's own order and punctuation, without the year.
    void dayTitle_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("title");
        QTest::newRow("US English")
            << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("Wed, Mar 5");
        QTest::newRow("British English")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << QStringLiteral("Wed, 5 Mar");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << QStringLiteral("Mi., 5. März");
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France)
                                << QStringLiteral("mer. 5 mars");
        // In this locale the year stands at the front, so leaving it out must also work there, not
        // just at the end of the format.
        QTest::newRow("Japanese: the year leads")
            << QLocale(QLocale::Japanese, QLocale::Japan) << QStringLiteral("3月5日水");
    }
    void dayTitle()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, title);
        QLocale::setDefault(locale);
        const QString got = Heatmap::dayTitle(wednesday);
        // The locale is put back before the comparison, because a failing QCOMPARE returns at once
        // and would leave the foreign locale in place for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(got, title);
    }

    // Pointing at a square outlines it and shows its day and count; padding and leaving clear
    // both.
    void hoverShowsTheDay_data()
    {
        // Counting back from Wednesday 5 March, 1 day gives Tuesday 4 March and 9 days give Monday
        // 24 February, which also crosses a month boundary.
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::newRow("today") << 0 << qint64(7) << QStringLiteral("Wed, Mar 5")
                               << QStringLiteral("7 actions");
        QTest::newRow("yesterday, a count of one keeps the plural")
            << 1 << qint64(1) << QStringLiteral("Tue, Mar 4") << QStringLiteral("1 actions");
        QTest::newRow("a quiet day")
            << 9 << qint64(0) << QStringLiteral("Mon, Feb 24") << QStringLiteral("0 actions");
    }
    void hoverShowsTheDay()
    {
        QFETCH(int, daysBack);
        QFETCH(qint64, count);
        QFETCH(QString, title);
        QFETCH(QString, value);
        // The other days hold 3, a count no row expects, so a tip for the wrong square shows "3
        // actions" and fails.
        QList<qint64> values = days(364, 3);
        values[363 - daysBack] = count;
        // 53 columns of 10 with their gaps take 686, so a width of 700 lets the squares reach
        // their largest size of 10.
        ShownHeatmap shown(values, 10, 700);
        Heatmap &heatmap = shown.heatmap;
        QVERIFY(QTest::qWaitForWindowExposed(&heatmap));

        const Heatmap::Layout grid = heatmap.layout();
        // From a position in the values to one in the grid by adding the lead: 9 days back is 3 +
        // 363 - 9 = 357, column 51, row 0, a Monday.
        const int index = grid.lead + 363 - daysBack;
        // origin() is relative to the grid and the mouse position to the widget, so the margin is
        // added along with half a square.
        const QPointF centre = grid.origin(index)
            + QPointF(Heatmap::margin + grid.cell / 2, Heatmap::margin + grid.cell / 2);
        QTest::mouseMove(&heatmap, centre.toPoint());
        QVERIFY(heatmap.hover());
        QCOMPARE(heatmap.hover()->index, index);
        QVERIFY(heatmap.tip());
        QCOMPARE(heatmap.tip()->title, title);
        QCOMPARE(heatmap.tip()->value, value);

        // The cell right after today, index 367: padding in the last column, within the grid but
        // with no day to show.
        const QPointF padding
            = grid.origin(grid.lead + 364) + QPointF(Heatmap::margin + 1, Heatmap::margin + 1);
        QTest::mouseMove(&heatmap, padding.toPoint());
        QVERIFY(!heatmap.hover());
        QVERIFY(!heatmap.tip());

        // Goes back onto the square first, because the move to the padding had already cleared the
        // hover and leaving would otherwise prove nothing.
        QTest::mouseMove(&heatmap, centre.toPoint());
        QVERIFY(heatmap.hover());
        QEvent leave(QEvent::Leave);
        // sendEvent() delivers at once, so the hover can be checked without running the event
        // loop.
        QApplication::sendEvent(&heatmap, &leave);
        QVERIFY(!heatmap.hover());
    }

    // The tip stays 150 points clear of the right edge and never rises above the canvas.
    void tipPlacement_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("atRightLimit");
        QTest::addColumn<bool>("atTop");
        // Column 1 and not 0, because the first three rows of column 0 are padding to a Wednesday
        // and would show no tip.
        QTest::newRow("top") << 1 << 0 << false << true;
        QTest::newRow("bottom left") << 0 << 6 << false << false;
        QTest::newRow("today, at the right") << 52 << 2 << true << false;
    }
    void tipPlacement()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(bool, atRightLimit);
        QFETCH(bool, atTop);
        // At 1200 the squares reach 18 and the pitch is 21. Today's pointer is then at x = 52 * 21
        // + 5 = 1097; 12 further would be 1109, past the limit of 1200 - 150 = 1050. In the top
        // row the pointer is at y = 5, and 44 higher would be negative, so the tip stops at 0.
        ShownHeatmap shown(days(364, 2), 18, 1200);
        Heatmap &heatmap = shown.heatmap;
        QVERIFY(QTest::qWaitForWindowExposed(&heatmap));
        const Heatmap::Layout grid = heatmap.layout();
        const QPoint pointer
            = (grid.origin(column * 7 + row) + QPointF(Heatmap::margin + 3, Heatmap::margin + 3))
                  .toPoint();
        QTest::mouseMove(&heatmap, pointer);
        QVERIFY(heatmap.tip());
        const QPointF at = heatmap.tip()->position;
        QCOMPARE(at.x(), atRightLimit ? heatmap.width() - 150.0 : pointer.x() + 12.0);
        QCOMPARE(at.y(), atTop ? 0.0 : pointer.y() - 44.0);
    }

    // In the first week of a month its label stands over the last column: it must not be cut
    // at the right edge ("Ma" for "Mar").
    void monthLabelsStayInside_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 300;
        QTest::newRow("home page") << 760;
        QTest::newRow("wide") << 1200;
    }

    void monthLabelsStayInside()
    {
        QFETCH(int, width);
        // 364 days to this Monday have a lead of 1 and fill 53 columns, the last of which holds
        // just today. It is also the first column whose Monday is in March, so "Mar" stands at the
        // far right, the tightest place for a label.
        FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0))); // a Monday
        Clock::setShared(&clock);
        Heatmap heatmap(days(364), 3, 18);
        heatmap.setFixedWidth(width);
        heatmap.resize(width, heatmap.heightForWidth(width));
        // The boxes are asked for directly and the widget is not shown, so its size has to be set
        // by hand above.
        const auto labels = heatmap.monthLabels();
        QVERIFY(!labels.isEmpty());
        QCOMPARE(labels.constLast().second, QStringLiteral("Mar"));
        // At a width of 300 the squares are at their minimum of 4 and the last column would start
        // at 52 * 7 = 364, beyond the widget. The label still has to be moved inside.
        for (const auto &[box, name] : labels) {
            QVERIFY2(box.left() >= 0 && box.right() <= width, qPrintable(name));
            // A box squeezed to nothing would pass the bounds check above, so its width is tested
            // as well.
            QVERIFY(box.width() > 0);
        }
    }

    // Tries a width far too large and one far too small, so the squares sit at their limits of 18
    // and 4 and the expected heights come out as 170 and 72.
    void heightFollowsTheSquares()
    {
        // The number of columns, and with it the size of a square, depends on today's weekday, so
        // the clock is fixed here too.
        FakeClock clock(QDateTime(wednesday, QTime(10, 0)));
        Clock::setShared(&clock);
        Heatmap heatmap(days(364), 3, 18);
        // 7 squares, 6 gaps, the 2-point margins, 8 of spacing and the 14-point label row.
        QCOMPARE(heatmap.heightForWidth(5000), 7 * 18 + 6 * 3 + 4 + 8 + 14);
        QCOMPARE(heatmap.heightForWidth(50), 7 * 4 + 6 * 3 + 4 + 8 + 14);
    }
};

QTEST_MAIN(TestHeatmap)
#include "tst_heatmap.moc"
