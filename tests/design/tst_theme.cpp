/*
 * Checks the colour entries by value and by identity, then how a translucent entry blends and
 * which entries the palette hands to stock widgets. The data rows carry a pointer to each entry's
 * accessor instead of a colour. A test can then call the accessor itself, compare the addresses it
 * returns, and use the same kind of column for plain colours and for palette roles.
 */
#include "Theme.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using Entry = const QColor &(*)();
// Lets QTest carry the function pointer in a data column and fetch it back by type.
Q_DECLARE_METATYPE(Entry)

class TestTheme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every entry resolves to exactly its byte values in sRGB, with no rounding drift.
    void entries_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QColor>("expected");
        auto rgb = [](int r, int g, int b) { return QColor::fromRgb(r, g, b); };
        auto rgba = [](int r, int g, int b, double a) {
            // Alpha is set as a fraction, which QColor stores in 16 bits: 0.018 is kept as 1180 of
            // 65535. Going through 8 bits it would have to become a whole step of 255, where 0.018
            // is 4.59.
            QColor c = QColor::fromRgb(r, g, b);
            c.setAlphaF(float(a));
            return c;
        };
        QTest::newRow("bg0") << Entry(&Theme::bg0) << rgb(12, 13, 15);
        QTest::newRow("bg") << Entry(&Theme::bg) << rgb(17, 18, 20);
        QTest::newRow("card") << Entry(&Theme::card) << rgb(23, 24, 27);
        QTest::newRow("selected") << Entry(&Theme::selected) << rgb(30, 32, 36);
        QTest::newRow("bg4") << Entry(&Theme::bg4) << rgb(36, 39, 44);
        QTest::newRow("surface") << Entry(&Theme::surface) << rgb(23, 24, 27);
        QTest::newRow("surfaceRaised") << Entry(&Theme::surfaceRaised) << rgb(30, 32, 36);
        QTest::newRow("rowHover") << Entry(&Theme::rowHover) << rgba(255, 255, 255, 0.018);
        QTest::newRow("line") << Entry(&Theme::line) << rgba(255, 255, 255, 0.06);
        QTest::newRow("lineStrong") << Entry(&Theme::lineStrong) << rgba(255, 255, 255, 0.10);
        QTest::newRow("text") << Entry(&Theme::text) << rgb(230, 231, 234);
        QTest::newRow("text2") << Entry(&Theme::text2) << rgb(157, 161, 169);
        QTest::newRow("text3") << Entry(&Theme::text3) << rgb(107, 111, 119);
        QTest::newRow("text4") << Entry(&Theme::text4) << rgb(74, 77, 83);
        QTest::newRow("blue") << Entry(&Theme::blue) << rgb(91, 140, 255);
        QTest::newRow("blueHover") << Entry(&Theme::blueHover) << rgb(107, 151, 255);
        QTest::newRow("bluePressed") << Entry(&Theme::bluePressed) << rgb(75, 121, 232);
        QTest::newRow("blueWeak") << Entry(&Theme::blueWeak) << rgba(91, 140, 255, 0.12);
        QTest::newRow("blueLine") << Entry(&Theme::blueLine) << rgba(91, 140, 255, 0.45);
        QTest::newRow("green") << Entry(&Theme::green) << rgb(76, 183, 130);
        QTest::newRow("orange") << Entry(&Theme::orange) << rgb(217, 165, 74);
        QTest::newRow("red") << Entry(&Theme::red) << rgb(229, 100, 95);
        QTest::newRow("series2") << Entry(&Theme::series2) << rgb(58, 61, 68);
        QTest::newRow("series3") << Entry(&Theme::series3) << rgb(90, 94, 102);
        QTest::newRow("grid") << Entry(&Theme::grid) << rgba(255, 255, 255, 0.05);
        QTest::newRow("tooltip") << Entry(&Theme::tooltip) << rgb(26, 28, 32);
    }
    void entries()
    {
        QFETCH(Entry, entry);
        QFETCH(QColor, expected);
        const QColor c = entry();
        // Comes first because red(), green() and blue() would convert a colour held in another
        // spec, and could still match after rounding.
        QCOMPARE(c.spec(), QColor::Rgb);
        QCOMPARE(c.red(), expected.red());
        QCOMPARE(c.green(), expected.green());
        QCOMPARE(c.blue(), expected.blue());
        // Compared as a fraction, since alpha() has only 256 steps and would not tell 0.018 from
        // 0.019.
        QCOMPARE(c.alphaF(), expected.alphaF());
        // Made once: every read hands out the same object.
        QCOMPARE(&entry(), &entry());
    }

    // surface and surfaceRaised are the card and selected entries themselves, not copies.
    void aliasesAreTheSameEntry()
    {
        // Compares addresses, not colours: a separate entry with equal bytes would pass the table
        // above but fail here.
        QCOMPARE(&Theme::surface(), &Theme::card());
        QCOMPARE(&Theme::surfaceRaised(), &Theme::selected());
    }

    // The translucent entries are white: a line over the page ground reads lighter, not black.
    void lineOverBackgroundIsLight()
    {
        // A format without alpha, so the pixel read back is the blended result and not a
        // translucent colour.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Theme::bg());
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the pixel is read.
        QPainter(&image).fillRect(image.rect(), Theme::line());
        const QColor mixed = image.pixelColor(1, 1);
        QVERIFY(mixed.red() > Theme::bg().red());
        // Worked out for red: 17 + 238 * 0.06 = 31.28, so 31, give or take one for the blend's
        // 8-bit rounding. A black line of the same alpha would give about 16, darker than the
        // ground.
        QVERIFY(qAbs(mixed.red() - qRound(17 + (255 - 17) * 0.06)) <= 1);
    }

    // Stock widgets follow the dark look; without a placeholder colour placeholders vanish.
    void paletteRoles_data()
    {
        // The role travels as an int and is cast back in the test, so only Entry needs a metatype
        // of its own here.
        QTest::addColumn<int>("role");
        QTest::addColumn<Entry>("entry");
        QTest::newRow("window") << int(QPalette::Window) << Entry(&Theme::bg);
        QTest::newRow("window text") << int(QPalette::WindowText) << Entry(&Theme::text);
        QTest::newRow("base") << int(QPalette::Base) << Entry(&Theme::card);
        QTest::newRow("text") << int(QPalette::Text) << Entry(&Theme::text);
        QTest::newRow("placeholder") << int(QPalette::PlaceholderText) << Entry(&Theme::text3);
        QTest::newRow("button") << int(QPalette::Button) << Entry(&Theme::card);
        QTest::newRow("highlight") << int(QPalette::Highlight) << Entry(&Theme::blue);
        QTest::newRow("tooltip") << int(QPalette::ToolTipBase) << Entry(&Theme::tooltip);
    }
    void paletteRoles()
    {
        QFETCH(int, role);
        QFETCH(Entry, entry);
        const auto r = QPalette::ColorRole(role);
        // Both groups are checked because Qt switches to Inactive when the window loses focus, and
        // the colours must not shift then.
        QCOMPARE(Theme::palette().color(QPalette::Active, r), entry());
        QCOMPARE(Theme::palette().color(QPalette::Inactive, r), entry());
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
