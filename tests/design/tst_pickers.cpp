/*
 * Checks the segmented picker, the tab strip and the dark text field in three ways: by their
 * geometry, by driving them with mouse and keys, and by sampling pixels of rendered images. Many
 * tests are data driven: a slot ending in _data fills a table, and Qt Test runs the slot of the
 * same name once per row, with QFETCH reading the row. Expected widths are worked out afresh from
 * the fonts and text measures, so they follow whatever font the machine has. Motion is overridden
 * once before the first test and stays so for the whole run.
 */
#include "DarkField.h"
#include "Fonts.h"
#include "Icons.h"
#include "Motion.h"
#include "Paint.h"
#include "PillPicker.h"
#include "Sampling.h"
#include "TabStrip.h"
#include "Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using Option = ChoiceRow::Option;

namespace {

// The three options cover the three cases of a count: a number, zero and none. Tests refer to them
// by index 0, 1 and 2, so the order matters.
QList<Option> groups()
{
    return {{QStringLiteral("waiting"), QStringLiteral("Waiting"), 12},
            {QStringLiteral("requested"), QStringLiteral("Requested"), 0},
            {QStringLiteral("messaged"), QStringLiteral("Messaged"), std::nullopt}};
}

// Counts selected segments by their fill in the rendered image rather than by asking the picker,
// so a highlight that disagrees with selectedIndex() shows up.
int selectedSegments(const PillPicker &picker)
{
    const QImage image = Sampling::render(const_cast<PillPicker *>(&picker));
    int count = 0;
    for (int i = 0; i < picker.options().size(); ++i) {
        const QRectF box = picker.optionRect(i);
        // Samples three pixels in from the left edge at mid-height, ahead of the label. For the
        // first segment, a box at (2, 2) that is 22 high, that is the pixel (5, 13).
        count += Sampling::near(image.pixelColor(int(box.left()) + 3, int(box.center().y())),
                                Theme::bg4());
    }
    return count;
}

} // namespace

class TestPickers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The tests render straight after a change; an animation still running would give in-between
    // colours.
    void initTestCase() { Motion::shared().setOverride(true); }

    // A binding that holds a value none of the options has shows no segment as selected.
    void pillSelection_data()
    {
        QTest::addColumn<QVariant>("selection");
        // An index of -1 means that no option matches.
        QTest::addColumn<int>("index");
        QTest::newRow("first") << QVariant(QStringLiteral("waiting")) << 0;
        QTest::newRow("last") << QVariant(QStringLiteral("messaged")) << 2;
        QTest::newRow("unknown value") << QVariant(QStringLiteral("stopped")) << -1;
        QTest::newRow("no value") << QVariant() << -1;
    }
    void pillSelection()
    {
        QFETCH(QVariant, selection);
        QFETCH(int, index);
        PillPicker picker(groups(), selection);
        // The picker is never shown here, so nothing else gives it the size its segments are laid
        // out for.
        picker.resize(picker.sizeHint());
        QCOMPARE(picker.selectedIndex(), index);
        // The state and the picture are checked apart: a picker could report -1 and still paint a
        // highlight.
        QCOMPARE(selectedSegments(picker), index < 0 ? 0 : 1);
    }

    // Segment sizes: 22 high inside a 2-point inset; a count adds 6 points and its digits; a
    // count of 0 shows, a missing one does not.
    void pillMetrics()
    {
        PillPicker picker(groups(), QStringLiteral("waiting"));
        QCOMPARE(picker.sizeHint().height(), 26);
        const QFont label = Fonts::system(12.5, Fonts::Weight::Medium);
        const QFont count = Fonts::system(11.5);
        // Adds up the width of one segment. With a label 50.3 wide and digits 13.1 wide it gives
        // 50.3 + 16 + 6 + 13.1 = 85.4, rounded up to 86. The test on n asks whether a count
        // exists, not whether it is above zero, so 0 still adds its digit.
        auto expected = [&](const QString &text, std::optional<qint64> n) {
            qreal w = Paint::textWidth(label, text) + 16;
            if (n)
                w += 6 + Fonts::tabularWidth(count, QString::number(*n));
            // Rounded once, after the sum; rounding each part up could make the result a point or
            // more too wide.
            return qreal(qCeil(w));
        };
        QCOMPARE(picker.optionRect(0), QRectF(2, 2, expected(QStringLiteral("Waiting"), 12), 22));
        QCOMPARE(picker.optionRect(1).width(), expected(QStringLiteral("Requested"), 0));
        QCOMPARE(picker.optionRect(2).width(), expected(QStringLiteral("Messaged"), std::nullopt));
        // QRectF::right() is left plus width, unlike QRect::right(), so the difference is exactly
        // the gap of 2.
        QCOMPARE(picker.optionRect(1).left(), picker.optionRect(0).right() + 2);
        QCOMPARE(picker.sizeHint().width(), qCeil(picker.optionRect(2).right() + 2));
    }

    // Clicking writes the value, also when it is already selected, and changes nothing visible.
    void clickingReports_data()
    {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QVariant>("reported");
        QTest::newRow("another segment") << 1 << QVariant(QStringLiteral("requested"));
        QTest::newRow("the selected segment") << 0 << QVariant(QStringLiteral("waiting"));
    }
    void clickingReports()
    {
        QFETCH(int, clicked);
        QFETCH(QVariant, reported);
        PillPicker picker(groups(), QStringLiteral("waiting"));
        picker.resize(picker.sizeHint());
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // Taken before the click, as the picture to compare with when the value does not change.
        const QImage before = Sampling::render(&picker);
        QSignalSpy spy(&picker, &ChoiceRow::selectionChanged);
        QTest::mouseClick(&picker, Qt::LeftButton, {},
                          picker.optionRect(clicked).center().toPoint());
        QCOMPARE(spy.count(), 1);
        // The first argument of the first signal is the new value.
        QCOMPARE(spy.first().first(), reported);
        QCOMPARE(picker.selection(), reported);
        // In the other row the highlight moves, so an equal picture can be asked for only when the
        // selected segment is clicked.
        if (clicked == 0)
            QCOMPARE(Sampling::render(&picker), before);
        // The inset and the gaps belong to no segment.
        QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(1, 1));
        // The point (1, 1) lies inside the 2-point inset, before the first segment begins, so the
        // count stays at 1.
        QCOMPARE(spy.count(), 1);
        // The caller's own writes report nothing.
        picker.setSelection(QStringLiteral("messaged"));
        QCOMPARE(spy.count(), 1);
    }

    void tabMetrics_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("height");
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<qreal>("size");
        QTest::newRow("regular") << false << 38 << 20.0 << 13.0;
        QTest::newRow("compact") << true << 30 << 14.0 << 12.5;
    }
    void tabMetrics()
    {
        QFETCH(bool, compact);
        QFETCH(int, height);
        QFETCH(qreal, spacing);
        QFETCH(qreal, size);
        // The values are integers here, and the 1 after the list is the value to select, which is
        // also the index of "Unread". The three tabs again have a count, a zero and no count.
        TabStrip tabs({{0, QStringLiteral("All"), 7},
                       {1, QStringLiteral("Unread"), 0},
                       {2, QStringLiteral("Replied")}},
                      1, compact);
        QCOMPARE(tabs.sizeHint().height(), height);
        QCOMPARE(tabs.optionRect(1).left() - tabs.optionRect(0).right(), spacing);
        const QFont font = Fonts::system(size, Fonts::Weight::Medium);
        // A tab is as wide as its text, rounded up; unlike a picker segment it has no padding of
        // its own.
        QCOMPARE(tabs.optionRect(2).width(),
                 qreal(qCeil(Paint::textWidth(font, QStringLiteral("Replied")))));
        // A count of 0 is shown.
        QCOMPARE(tabs.optionRect(1).width(),
                 qreal(qCeil(Paint::textWidth(font, QStringLiteral("Unread")) + 6
                             + Fonts::tabularWidth(font, QStringLiteral("0")))));
        // The underline runs under the selected tab only, on its bottom edge.
        tabs.resize(400, height);
        const QImage image = Sampling::render(&tabs);
        // The last pixel row: 37 for the regular strip, 29 for the compact one.
        const int y = height - 1;
        COMPARE_COLOR(image.pixelColor(int(tabs.optionRect(1).center().x()), y), Theme::text());
        COMPARE_COLOR(image.pixelColor(int(tabs.optionRect(0).center().x()), y), Theme::bg());
        // Two rows further up the ground shows again, so the underline can be at most two pixels
        // thick.
        COMPARE_COLOR(image.pixelColor(int(tabs.optionRect(1).center().x()), y - 2), Theme::bg());
    }

    void tabClick()
    {
        TabStrip tabs({{QStringLiteral("steps"), QStringLiteral("Steps")},
                       {QStringLiteral("people"), QStringLiteral("People"), 3}},
                      QStringLiteral("steps"), false);
        // Wider than both tabs need, which leaves free space at the right for the second click.
        tabs.resize(300, 38);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QSignalSpy spy(&tabs, &ChoiceRow::selectionChanged);
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.optionRect(1).center().toPoint());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(tabs.selection(), QVariant(QStringLiteral("people")));
        // The empty space after the tabs is not a tab.
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(290, 19));
        QCOMPARE(spy.count(), 1);
    }

    // What a reader hears: a picker's segments are radio buttons unless its owner reads them
    // as page tabs; an unnamed row is named by its options.
    void readerRoles_data()
    {
        QTest::addColumn<bool>("tabs");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("heard");
        QTest::newRow("radio buttons") << false << QString() << "Waiting / Requested / Messaged";
        QTest::newRow("page tabs, named") << true << "Group"
                                          << "Group";
    }
    void readerRoles()
    {
        QFETCH(bool, tabs);
        QFETCH(QString, name);
        QFETCH(QString, heard);
        // A widget cannot be copied or moved. This compiles because both branches are temporaries
        // of the same type, so the chosen one is built directly in picker.
        PillPicker picker
            = tabs ? PillPicker(QAccessible::PageTabList, QAccessible::PageTab) : PillPicker();
        picker.setOptions(groups());
        picker.setSelection(QStringLiteral("requested"));
        picker.setAccessibleName(name);
        // The interface belongs to Qt's accessibility cache and must not be deleted here.
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(&picker);
        QCOMPARE(row->role(), tabs ? QAccessible::PageTabList : QAccessible::Grouping);
        QCOMPARE(row->text(QAccessible::Name), heard);
        QCOMPARE(row->childCount(), 3);
        QCOMPARE(row->child(1)->role(), tabs ? QAccessible::PageTab : QAccessible::RadioButton);
        QVERIFY(row->child(1)->state().selected);
        QVERIFY(!row->child(0)->state().selected);
        // Both kinds report the selected state, but checked is expected from radio buttons alone.
        QCOMPARE(bool(row->child(1)->state().checked), !tabs);
        // The count is read out as the value of its segment, apart from the name.
        QCOMPARE(row->child(0)->text(QAccessible::Value), QStringLiteral("12"));
    }

    // Without a symbol the text starts 9 points in; with one, after the symbol and 7 points; a
    // form's larger field starts it at its own padding.
    void fieldText_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("padding");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("textLeft");
        QTest::newRow("no symbol") << QString() << 9 << 28 << 9;
        // Padding, symbol and gap added up: if the symbol took 14.6 points, the text would start
        // at 9 + 14 + 7 = 30.
        QTest::newRow("symbol") << QStringLiteral("magnifyingglass") << 9 << 28
                                << 9 + int(Icons::extent(12)) + 7;
        QTest::newRow("larger field") << QString() << 12 << 38 << 12;
    }
    void fieldText()
    {
        QFETCH(QString, symbol);
        QFETCH(int, padding);
        QFETCH(int, height);
        QFETCH(int, textLeft);
        DarkField::Style style = DarkField::Style::standard();
        style.padding = padding;
        style.height = height;
        DarkField field(QStringLiteral("Search"), symbol, style);
        // The height asked for must not beat the one in the style: in the "larger field" row the
        // field has to stay 38 high.
        field.resize(240, 28);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QCOMPARE(field.height(), height);
        field.setText(QStringLiteral("H"));
        // Look for the first column of the letter right of where the symbol ends.
        const QImage image = Sampling::render(&field);
        // Without a symbol the scan skips column 0, where the border is. With one it starts 4
        // pixels before the text, inside the gap of 7 and so past the symbol.
        const int from = symbol.isEmpty() ? 1 : textLeft - 4;
        // Stays at -1 if no bright pixel is found, and the range check below then fails and prints
        // it.
        int ink = -1;
        // The break below leaves only the inner loop; the test on ink ends the outer one at the
        // first column found.
        for (int x = from; x < image.width() && ink < 0; ++x)
            for (int y = height / 2 - 6; y < height / 2 + 6; ++y)
                if (image.pixelColor(x, y).red() > 120) {
                    ink = x;
                    break;
                }
        // The letter's own side bearing is about a point.
        QVERIFY2(ink >= textLeft && ink <= textLeft + 2, qPrintable(QString::number(ink)));
    }

    // The border turns blue while the field has focus, unless the look keeps one border;
    // every keystroke reaches the caller.
    void fieldFocusAndTyping_data()
    {
        QTest::addColumn<bool>("steady");
        QTest::newRow("standard") << false;
        QTest::newRow("steady border") << true;
    }
    void fieldFocusAndTyping()
    {
        QFETCH(bool, steady);
        DarkField::Style style = DarkField::Style::standard();
        // An empty focusedBorder means that focus does not change the border.
        if (steady)
            style.focusedBorder.reset();
        QWidget window;
        // Gives the focus somewhere else to be, both before the field takes it and after it
        // leaves.
        auto *other = new QLineEdit(&window);
        auto *field = new DarkField(QStringLiteral("Search"), QString(), style, &window);
        field->setGeometry(10, 40, 200, 28);
        window.resize(260, 90);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Focus takes effect only in an active window.
        QApplication::setActiveWindow(&window);
        other->setFocus();
        // The border is drawn inside the shape, over the card ground.
        const QColor idle = Sampling::over(Theme::card(), Theme::line());
        const QColor focused = steady ? idle : Sampling::over(Theme::card(), Theme::blueLine());
        COMPARE_COLOR(Sampling::render(field).pixelColor(100, 0), idle);
        field->setFocus();
        // The focus change may arrive through the event loop, so it is polled for before the
        // border is sampled.
        QTRY_VERIFY(field->isFocused());
        COMPARE_COLOR(Sampling::render(field).pixelColor(100, 0), focused);
        // Mid-height and well right of the short placeholder: focus must not tint the inside.
        COMPARE_COLOR(Sampling::render(field).pixelColor(100, 14), Theme::card());

        QSignalSpy typed(field, &DarkField::textChanged);
        // Three keys must give three signals, and the text must come back as typed, not read as
        // markup.
        QTest::keyClicks(field->lineEdit(), QStringLiteral("<b>"));
        QCOMPARE(typed.count(), 3);
        QCOMPARE(field->text(), QStringLiteral("<b>"));

        other->setFocus();
        QTRY_VERIFY(!field->isFocused());
        COMPARE_COLOR(Sampling::render(field).pixelColor(100, 0), idle);
    }

    // Without a placeholder colour in the palette the placeholder would vanish on dark ground.
    void fieldPlaceholderIsVisible()
    {
        DarkField field(QStringLiteral("Search"), QString());
        QCOMPARE(field.lineEdit()->palette().color(QPalette::PlaceholderText), Theme::text3());
        QCOMPARE(field.placeholder(), QStringLiteral("Search"));
    }
};

// The test class is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
