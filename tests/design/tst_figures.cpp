/*
 * Checks the small display widgets, such as page bar, section head, stat cells, limit bar, tag and
 * key-value row, for size, spacing and colour. Expected sizes are built from the same Paint and
 * Fonts measurements plus fixed paddings, so they follow the font in use. Expected colours are
 * Theme values, blended over the ground where they are translucent, and are compared with pixels
 * of a rendered picture. Tests of layout or pointer behaviour show a window first, while the
 * others size the widget by its hint and render it unshown.
 */
#include "AmbientBackground.h"
#include "Fonts.h"
#include "Hairline.h"
#include "KeyValueRow.h"
#include "LimitBar.h"
#include "Motion.h"
#include "PageBar.h"
#include "Paint.h"
#include "Sampling.h"
#include "SectionHead.h"
#include "StatCell.h"
#include "StatStrip.h"
#include "StatusLabel.h"
#include "Tag.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "Campaign.h"

namespace {

// The line colour as it reads once drawn over the ground. It is worked out before main() runs, so
// the Theme and Sampling calls here must not need an application object.
const QColor lineOnBg = Sampling::over(Theme::bg(), Theme::line());

// Whether any pixel of a column (or row) range has colour `c`.
bool columnHas(const QImage &image, int x, const QColor &c, int tolerance = 2)
{
    // Looks at column x alone, from top to bottom, so x must lie inside the image. One matching
    // pixel is enough.
    for (int y = 0; y < image.height(); ++y)
        if (Sampling::near(image.pixelColor(x, y), c, tolerance))
            return true;
    return false;
}

// The leftmost column holding a pixel clearly brighter than the ground.
int firstInk(const QImage &image, int minimum = 40)
{
    // Columns form the outer loop, so the first hit is the leftmost. Red alone stands for
    // brightness, which needs a ground whose red is no higher than the minimum, or column 0 would
    // match at once.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).red() > minimum)
                return x;
    return -1;
}

} // namespace

class TestFigures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test; the setting lives in the shared object and so covers all
    // the tests below.
    void initTestCase() { Motion::shared().setOverride(true); }

    // A long title is cut on its one line and leaves the controls alone, 12 points clear.
    void pageBarKeepsItsControls_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("short") << QStringLiteral("Campaigns");
        QTest::newRow("long") << QStringLiteral(
            "A campaign name so long that it would run straight into the "
            "controls on the right side of the bar if nothing stopped it");
    }
    void pageBarKeepsItsControls()
    {
        QFETCH(QString, title);
        PageBar bar;
        TextView *line = bar.setTitle(title);
        auto *control = new QWidget;
        control->setFixedSize(120, 28);
        // Adding the control to the trailing layout also gives it to the bar, which deletes it.
        bar.trailing()->addWidget(control);
        // The 60 is deliberately not the bar's height: the bar must hold itself to 44 whatever it
        // is offered.
        bar.resize(480, 60);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.height(), 44);
        QCOMPARE(line->textFont(), PageBar::titleFont());
        const QRect titleBox(line->mapTo(&bar, QPoint()), line->size());
        const QRect controlBox(control->mapTo(&bar, QPoint()), control->size());
        QCOMPARE(titleBox.left(), 24);
        // right() is the last pixel inside, hence the extra 1: in a bar of 480 the control covers
        // 344 to 463.
        QCOMPARE(controlBox.right(), bar.width() - 16 - 1);
        QCOMPARE(controlBox.size(), QSize(120, 28));
        // With the control starting at 344, the title may reach 331 at most, leaving 12 free
        // pixels between them.
        QVERIFY(controlBox.left() - titleBox.right() - 1 >= 12);
        QVERIFY(line->height() < 44);
        // The hairline sits inside the bar's last row of pixels.
        const QImage image = Sampling::render(&bar);
        // Column 5 lies left of the title, which starts at 24, so no text can hide the line or the
        // ground above it.
        COMPARE_COLOR(image.pixelColor(5, 43), lineOnBg);
        COMPARE_COLOR(image.pixelColor(5, 42), Theme::bg());
    }

    void sectionHead_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("accessory");
        QTest::newRow("title only") << QString() << false;
        QTest::newRow("note") << QStringLiteral("Resets at midnight") << false;
        QTest::newRow("note and accessory") << QStringLiteral("Resets at midnight") << true;
    }
    void sectionHead()
    {
        QFETCH(QString, note);
        QFETCH(bool, accessory);
        SectionHead head(QStringLiteral("Daily limits"), note);
        if (accessory) {
            auto *legend = new QWidget;
            legend->setFixedSize(60, 14);
            head.trailing()->addWidget(legend);
        }
        head.resize(500, head.sizeHint().height());
        // The taller of the two fonts sets the height even when there is no note, so heads with
        // and without one line up.
        const qreal line = qMax(Paint::lineHeight(Fonts::system(13, Fonts::Weight::Semibold)),
                                Paint::lineHeight(Fonts::system(12)));
        QCOMPARE(head.sizeHint().height(), qCeil(line) + 14);
        const QImage image = Sampling::render(&head);
        // The note (text3) starts 12 points after the title; without one nothing follows.
        const qreal titleWidth = Paint::textWidth(Fonts::system(13, Fonts::Weight::Semibold),
                                                  QStringLiteral("Daily limits"));
        bool inkAfterTitle = false;
        // Starting 4 pixels past the title skips its soft edge and still comes before the note at
        // 12. The tolerance is wide because thin smoothed strokes may never reach the full text
        // colour.
        for (int x = qCeil(titleWidth) + 4; x < 400; ++x)
            inkAfterTitle |= columnHas(image, x, Theme::text3(), 40);
        QCOMPARE(inkAfterTitle, !note.isEmpty());
    }

    // In a stack a hairline takes exactly one point; in a row it spans the row.
    void hairlines()
    {
        QWidget stack;
        auto *column = new QVBoxLayout(&stack);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *above = new QWidget;
        above->setFixedHeight(10);
        auto *rule = new Hairline;
        column->addWidget(above);
        column->addWidget(rule);
        column->addStretch(1);
        stack.resize(300, 50);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        // The rule must start right under the 10 pixel widget and be 1 high, with the stretch
        // taking the remaining 39.
        QCOMPARE(rule->geometry(), QRect(0, 10, 300, 1));
        const QImage image = Sampling::render(&stack);
        COMPARE_COLOR(image.pixelColor(150, 10), lineOnBg);
        COMPARE_COLOR(image.pixelColor(150, 11), Theme::bg());

        QWidget row;
        auto *line = new QHBoxLayout(&row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *v = new VHairline;
        line->addWidget(v);
        line->addStretch(1);
        row.resize(100, 40);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // The width stays at 1 while the height follows the row's 40.
        QCOMPARE(v->size(), QSize(1, 40));
    }

    void ambientBackground()
    {
        AmbientBackground ground;
        ground.resize(40, 30);
        QImage image(ground.size(), QImage::Format_RGB32);
        // Red is a colour the ground never has, so a pixel the widget failed to paint would show
        // up.
        image.fill(Qt::red);
        ground.render(&image);
        COMPARE_COLOR(image.pixelColor(20, 15), Theme::bg());
        COMPARE_COLOR(image.pixelColor(0, 0), Theme::bg());
    }

    // The figure is blue when accented, or when the cell has an action and the pointer is over
    // it; a cell without an action never reacts to the pointer.
    void statCellFigureColour_data()
    {
        QTest::addColumn<bool>("accent");
        QTest::addColumn<bool>("action");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("plain") << false << false << false << Theme::text();
        // Without an action the figure keeps its plain colour, so that it doesn't look clickable.
        QTest::newRow("plain under pointer") << false << false << true << Theme::text();
        QTest::newRow("accent") << true << false << false << Theme::blue();
        // Accent and hover both ask for blue, and together they must change nothing.
        QTest::newRow("accent under pointer") << true << true << true << Theme::blue();
        QTest::newRow("action") << false << true << false << Theme::text();
        QTest::newRow("action under pointer") << false << true << true << Theme::blue();
    }
    void statCellFigureColour()
    {
        QFETCH(bool, accent);
        QFETCH(bool, action);
        QFETCH(bool, hover);
        QFETCH(QColor, expected);
        QWidget host;
        auto *row = new QHBoxLayout(&host);
        // The margin leaves a strip of the host around the cell, which the pointer needs at the
        // end to move off it.
        row->setContentsMargins(30, 30, 30, 30);
        auto *cell = new StatCell(QStringLiteral("Replies"), QStringLiteral("47"), QString(),
                                  accent, true);
        int runs = 0;
        if (action)
            cell->setAction([&runs] { ++runs; });
        row->addWidget(cell);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The rows without hover depend on the pointer not being over the cell from the start.
        QVERIFY(!cell->isHovered());
        if (hover)
            QTest::mouseMove(cell, cell->rect().center());
        // Pointer moves arrive through the event loop, so the state is polled. Both conditions are
        // needed: a pointer over a cell without an action must not count.
        QTRY_COMPARE(cell->isHovered(), hover && action);
        QCOMPARE(cell->valueColor(), expected);
        QTest::mouseClick(cell, Qt::LeftButton);
        // One click runs the action exactly once, whether or not the cell was hovered before.
        QCOMPARE(runs, action ? 1 : 0);
        // Off the cell again: a window shown under a resting pointer gets no clean leave.
        QTest::mouseMove(&host, QPoint(1, 1));
    }

    // The first cell of a strip has neither divider nor leading padding; the others have both.
    void statStripCells()
    {
        StatStrip strip;
        // The last argument is false here and true for the second cell, the reverse of what
        // first() must report below, so the order of addCell() has to decide.
        auto *first
            = new StatCell(QStringLiteral("Sent"), QStringLiteral("12"), QString(), false, false);
        auto *second = new StatCell(QStringLiteral("Accepted"), QStringLiteral("3"),
                                    QStringLiteral("+2"), false, true);
        strip.addCell(first);
        strip.addCell(second);
        strip.resize(400, strip.sizeHint().height());
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QVERIFY(first->first());
        QVERIFY(!second->first());
        // The note on the second cell must not make it wider: the strip shares its width equally.
        QCOMPARE(first->width(), second->width());
        // Both cells keep one height, with or without a note.
        QCOMPARE(first->sizeHint().height(), second->sizeHint().height());
        const QImage image = Sampling::render(&strip);
        // The divider is drawn in the cell's own first column, so the cell's x is where to look
        // for it.
        const int divider = second->x();
        COMPARE_COLOR(image.pixelColor(divider, strip.height() / 2), lineOnBg);
        COMPARE_COLOR(image.pixelColor(0, strip.height() / 2), Theme::bg());
        // Hairlines over the top and bottom edges.
        COMPARE_COLOR(image.pixelColor(100, 0), lineOnBg);
        COMPARE_COLOR(image.pixelColor(100, strip.height() - 1), lineOnBg);
        // Text starts at the edge in the first cell and 18 points in for the others.
        QImage left = image.copy(0, 2, divider, strip.height() - 4);
        // Both copies drop two rows at the top and bottom, so the strip's hairlines don't count as
        // ink. This one also starts one pixel late to leave out the divider.
        QImage right = image.copy(divider + 1, 2, image.width() - divider - 1, strip.height() - 4);
        QVERIFY(firstInk(left) <= 1);
        // The 1 puts back the divider column cut off above: ink at 17 in the copy is 18 from the
        // cell's edge. Two pixels are allowed for the blank space beside a glyph.
        QVERIFY(qAbs(firstInk(right) + 1 - 18) <= 2);
    }

    void limitBarFill_data()
    {
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<double>("ratio");
        QTest::newRow("12 of 20") << qint64(12) << qint64(20) << 0.6;
        QTest::newRow("none used") << qint64(0) << qint64(20) << 0.0;
        QTest::newRow("over the cap fills the track") << qint64(25) << qint64(20) << 1.0;
        // A cap of 0 must be caught before the division and gives an empty bar, not a full one.
        QTest::newRow("cap 0 is empty") << qint64(5) << qint64(0) << 0.0;
        QTest::newRow("negative cap is empty") << qint64(5) << qint64(-3) << 0.0;
        QTest::newRow("negative used is empty") << qint64(-5) << qint64(10) << 0.0;
    }
    void limitBarFill()
    {
        QFETCH(qint64, used);
        QFETCH(qint64, cap);
        QFETCH(double, ratio);
        QCOMPARE(LimitBar::fillRatio(used, cap), ratio);
        LimitBar bar(QStringLiteral("Connection requests"), used, cap);
        bar.resize(200, bar.sizeHint().height());
        const QImage image = Sampling::render(&bar);
        // The text line, a gap of 6, then 2 more to land halfway down the bar, which is 4 high.
        const int barY = qCeil(Paint::lineHeight(Fonts::system(13))) + 6 + 2;
        // At 0.6 the fill ends at 120, so the samples fall at 117 for the fill and 123 for the
        // track. Keeping 3 pixels to either side avoids blended pixels at the boundary.
        const int filledTo = int(200 * ratio);
        if (filledTo > 4)
            COMPARE_COLOR(image.pixelColor(filledTo - 3, barY), Theme::blue());
        // A full bar has no track left to sample and an empty one no fill, so each check is
        // skipped near its end of the range.
        if (filledTo < 196)
            COMPARE_COLOR(image.pixelColor(qMax(filledTo + 3, 3), barY), Theme::selected());
        QCOMPARE(bar.sizeHint().height(), qCeil(Paint::lineHeight(Fonts::system(13)) + 6 + 4 + 14));
    }

    // A bar on a half pixel is blurred across two rows: every row of the bar must be the
    // bar's colour, at 1x and at 2x, and the rows around it the ground's.
    void limitBarIsSharp_data()
    {
        QTest::addColumn<qreal>("ratio");
        // Both scales are needed: a top at 22.5 would land on a whole pixel at 2x, 45, but between
        // two at 1x.
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void limitBarIsSharp()
    {
        QFETCH(qreal, ratio);
        // Using 20 of 20 fills the whole track, so the column sampled in the middle is blue from
        // top to bottom.
        LimitBar bar(QStringLiteral("Messages"), 20, 20);
        bar.resize(200, bar.sizeHint().height());
        const QRectF track = bar.trackRect();
        // The track's top must already be a whole number in device pixels; if rounding changes it,
        // the edge is blurred.
        QCOMPARE(std::round(track.top() * ratio), track.top() * ratio);
        QImage image(bar.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Theme::bg());
        // Empty render flags leave out the window background, so the ground filled in above is
        // what surrounds the bar.
        bar.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        // pixelColor() counts device pixels while the track is in points, so each coordinate is
        // scaled first.
        const int top = int(std::round(track.top() * ratio));
        const int bottom = int(std::round(track.bottom() * ratio));
        const int x = int(100 * ratio);
        // bottom is the first row past the bar, so the loop stops before it and the check after
        // the loop expects ground there.
        for (int y = top; y < bottom; ++y)
            COMPARE_COLOR(image.pixelColor(x, y), Theme::blue());
        COMPARE_COLOR(image.pixelColor(x, top - 1), Theme::bg());
        COMPARE_COLOR(image.pixelColor(x, bottom), Theme::bg());
    }

    // The label shows the word and tone it is given; what a campaign's status reads as is the
    // campaign screens' to say.
    void statusLabel_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QColor>("tone");
        QTest::newRow("green") << QStringLiteral("Running") << Theme::green();
        QTest::newRow("faint") << QStringLiteral("Draft") << Theme::text4();
    }
    void statusLabel()
    {
        QFETCH(QString, word);
        QFETCH(QColor, tone);
        StatusLabel label({word, tone});
        QCOMPARE(label.look().label, word);
        QCOMPARE(label.accessibleName(), word);
        label.resize(label.sizeHint());
        const QImage image = Sampling::render(&label);
        // Three pixels in at half height, the tone must show at full strength and not as the soft
        // edge of a letter.
        COMPARE_COLOR(image.pixelColor(3, image.height() / 2), tone);
        // A new look changes the width with the word.
        const int before = label.sizeHint().width();
        // The size hint has to be worked out again from the new word; one kept from the old word
        // would cut the text.
        label.setLook({word + QStringLiteral(" longer"), tone});
        QVERIFY(label.sizeHint().width() > before);
    }

    // A filled tag has no border, an outlined one no fill.
    void tagLooks_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QColor>("edge");
        QTest::addColumn<QColor>("inside");
        QTest::newRow("outlined") << false << Sampling::over(Theme::bg(), Theme::lineStrong())
                                  << Theme::bg();
        // Edge and inside expect the same 12% blend, which is how the test sees that a filled tag
        // has no separate border.
        QTest::newRow("filled") << true << Sampling::over(Theme::bg(), Theme::green(), 0.12)
                                << Sampling::over(Theme::bg(), Theme::green(), 0.12);
    }
    void tagLooks()
    {
        QFETCH(bool, filled);
        QFETCH(QColor, edge);
        QFETCH(QColor, inside);
        Tag tag(QStringLiteral("42 people"), Theme::green(), filled);
        tag.resize(tag.sizeHint());
        QCOMPARE(tag.sizeHint().height(),
                 qCeil(Paint::lineHeight(Fonts::system(11.5, Fonts::Weight::Medium)) + 4));
        const QImage image = Sampling::render(&tag);
        // The middle of the top row lies on the edge and away from the corners.
        COMPARE_COLOR(image.pixelColor(image.width() / 2, 0), edge);
        // Two pixels in is past the outline but still in the padding before the text.
        COMPARE_COLOR(image.pixelColor(2, image.height() / 2), inside);
    }

    // The row's height and rule; digits of a mono value keep one width.
    void keyValueRow()
    {
        KeyValueRow row(QStringLiteral("Company"), QStringLiteral("111"), Theme::green(), true);
        KeyValueRow wide(QStringLiteral("Company"), QStringLiteral("888"), Theme::green(), true);
        // The digits 1 and 8 differ in width in many fonts; equal hints show that each digit gets
        // the same room.
        QCOMPARE(row.sizeHint(), wide.sizeHint());
        QCOMPARE(row.sizeHint().height(),
                 qCeil(12 + Paint::lineHeight(Fonts::system(13, Fonts::Weight::Medium))));
        row.resize(300, row.sizeHint().height());
        const QImage image = Sampling::render(&row);
        COMPARE_COLOR(image.pixelColor(150, 0), lineOnBg);
        bool green = false;
        // The value is set against the right end, so its ink must appear in the last 50 of 300
        // pixels.
        for (int x = 250; x < 300; ++x)
            green |= columnHas(image, x, Theme::green(), 30);
        QVERIFY(green);
    }

    // The key, a short label, is drawn whole at every width a panel gives it; a long value is
    // the one that gives way, shortened to end at the row's edge, with the gap kept between.
    void keyValueRowValueGivesWay_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("valueWhole");
        QTest::newRow("both fit") << "Campaign"
                                  << "Founders" << 200 << true;
        // The same width of 200 as the row above, so only the longer value makes the difference.
        QTest::newRow("the narrow person panel") << "Campaign"
                                                 << "Competitor commenters Q1" << 200 << false;
        QTest::newRow("a value wider than the row")
            << "Status"
            << "Competitor commenters and their friends" << 120 << false;
    }
    void keyValueRowValueGivesWay()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, width);
        QFETCH(bool, valueWhole);
        KeyValueRow row(key, value, Theme::green(), false);
        row.resize(width, row.sizeHint().height());
        const QImage image = Sampling::render(&row);
        // Grey ink is the key's, green ink the value's; the rule on the top row is neither.
        int keyEnd = -1;
        int valueStart = -1;
        int valueEnd = -1;
        for (int x = 0; x < image.width(); ++x) {
            // Starting at row 2 keeps the rule on the top row, which is grey like the key, out of
            // the count.
            for (int y = 2; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                // Clearly more green than red means the value. Otherwise a pixel brighter than the
                // ground with nearly equal red and green belongs to the key, and faint edge pixels
                // that fit neither are ignored.
                if (c.green() - c.red() > 40) {
                    // Columns are visited from left to right, so the start is set once and both
                    // ends are simply overwritten until the last hit.
                    valueStart = valueStart < 0 ? x : valueStart;
                    valueEnd = x;
                } else if (c.red() - Theme::bg().red() > 40 && qAbs(c.green() - c.red()) < 12) {
                    keyEnd = x;
                }
            }
        }
        const qreal keyWidth = Paint::textWidth(Fonts::system(13), key);
        // A letter's ink may stop a little short of its measured width, hence 3 pixels below and
        // only 1 above. A shortened key would end much earlier.
        QVERIFY2(keyEnd >= keyWidth - 3 && keyEnd <= keyWidth + 1,
                 qPrintable(QStringLiteral("key ink ends at %1 of %2").arg(keyEnd).arg(keyWidth)));
        // With no green ink at all the start is still -1, so a value that vanished fails here too.
        QVERIFY(valueStart >= keyWidth + 12);
        QVERIFY(valueEnd < width);
        // Whole or shortened, the value must end within the last 3 columns: 197 to 199 in a row of
        // 200.
        QVERIFY(valueEnd >= width - 3);
        const qreal valueWidth = Paint::textWidth(Fonts::system(13, Fonts::Weight::Medium), value);
        // The inked span reaches the full text width only when nothing was cut, so the comparison
        // must come out true for whole values and false for shortened ones.
        QCOMPARE(valueEnd - valueStart >= valueWidth - 3, valueWhole);
    }

    // Text from outside is drawn as written: markup is not interpreted.
    void outsideTextIsPlain_data()
    {
        QTest::addColumn<QString>("text");
        // As written this is 23 characters, but read as markup only the 9 of "Bold & co" would
        // remain, so the width tells the two apart.
        QTest::newRow("tags") << QStringLiteral("<b>Bold</b> & <i>co</i>");
        QTest::newRow("entity") << QStringLiteral("Tom &amp; Jerry");
    }
    void outsideTextIsPlain()
    {
        QFETCH(QString, text);
        const QFont font = Fonts::system(13);
        TextView line(text, {font, Theme::text()});
        // Widths are compared with the raw string's own, so dropped tags or a decoded entity would
        // make the widget too narrow.
        QCOMPARE(line.sizeHint().width(), qCeil(Paint::textWidth(font, text)));
        Tag tag(text, Theme::text2(), false);
        QCOMPARE(tag.sizeHint().width(),
                 qCeil(Paint::textWidth(Fonts::system(11.5, Fonts::Weight::Medium), text) + 12));
        KeyValueRow row(text, text, Theme::text(), false);
        // Key and value are measured each in its own weight, with the gap of 12 between them.
        QCOMPARE(row.sizeHint().width(),
                 qCeil(Paint::textWidth(Fonts::system(13), text) + 12
                       + Paint::textWidth(Fonts::system(13, Fonts::Weight::Medium), text)));
    }
};

QTEST_MAIN(TestFigures)
#include "tst_figures.moc"
