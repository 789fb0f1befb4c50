#include "ChartTip.h"
#include "Fonts.h"
#include "Icons.h"
#include "Motion.h"
#include "PlainLabel.h"
#include "Spinner.h"
#include "Spring.h"
#include "Theme.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>

namespace {

int paintedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

QImage drawSymbol(const QString &name)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Icons::draw(p, QRectF(0, 0, 32, 32), name, 16, Theme::text());
    return image;
}

} // namespace

class TestFoundations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::shared().setOverride(std::nullopt); }

    // A name from the backend that looks like markup is shown as typed, tags and all: a
    // stock label would have read it as rich text and shown a bold "Ada &".
    void labelsShowMarkupAsWritten_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("in a colour") << 0;
        QTest::newRow("in a palette role") << 1;
    }
    void labelsShowMarkupAsWritten()
    {
        QFETCH(int, kind);
        const QString text = QStringLiteral("<b>Ada</b> &amp;");
        const QFont font = Fonts::system(13);
        std::unique_ptr<QLabel> label(kind == 0
                                          ? plainLabel(text, font, Theme::text())
                                          : plainLabel(text, font, QPalette::PlaceholderText));
        QCOMPARE(label->text(), text);
        QCOMPARE(label->font(), font);
        const qreal literal = QFontMetricsF(font).horizontalAdvance(text);
        QVERIFY2(label->sizeHint().width() >= literal - 1,
                 qPrintable(QString::number(label->sizeHint().width())));
    }

    // Design sizes are logical pixels: 13 must come out 13 pixels, not 17.
    void fontSizesArePixels_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        QTest::newRow("13 regular") << 13.0 << int(Fonts::Weight::Regular);
        QTest::newRow("13 medium") << 13.0 << int(Fonts::Weight::Medium);
        QTest::newRow("13 semibold") << 13.0 << int(Fonts::Weight::Semibold);
        QTest::newRow("24 regular") << 24.0 << int(Fonts::Weight::Regular);
        QTest::newRow("10.5 medium") << 10.5 << int(Fonts::Weight::Medium);
    }
    void fontSizesArePixels()
    {
        QFETCH(double, size);
        QFETCH(int, weight);
        const QFont font = Fonts::system(size, Fonts::Weight(weight));
        QCOMPARE(font.family(), QStringLiteral("Inter"));
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Inter"));
        QCOMPARE(int(font.weight()), weight);
        QCOMPARE(QFontInfo(font).pixelSize(), qRound(size));
        QVERIFY(qAbs(font.pointSizeF() * 96.0 / 72.0 - size) < 0.01);
    }

    // Digits keep one width each so a changing figure does not make its box jitter.
    void tabularDigitsShareOneWidth()
    {
        const QFont font = Fonts::system(12.5, Fonts::Weight::Medium);
        QVERIFY(QFontMetricsF(font).horizontalAdvance(QStringLiteral("111"))
                < QFontMetricsF(font).horizontalAdvance(QStringLiteral("888")));
        QCOMPARE(Fonts::tabularWidth(font, QStringLiteral("111 replies")),
                 Fonts::tabularWidth(font, QStringLiteral("808 replies")));
        QCOMPARE(Fonts::tabularWidth(font, QStringLiteral("replies")),
                 QFontMetricsF(font).horizontalAdvance(QStringLiteral("replies")));
    }

    void iconFontIsBuiltIn()
    {
        QVERIFY(QFile::exists(QStringLiteral(":/velto/fonts/MaterialIcons-Regular.ttf")));
        QCOMPARE(Icons::font(13).family(), QStringLiteral("Material Icons"));
    }

    // A table entry that points at a code point the font lacks would draw a box or nothing.
    void everySymbolHasAGlyph()
    {
        const QRawFont raw = QRawFont::fromFont(Icons::font(16));
        QVERIFY(raw.isValid());
        const QStringList names = Icons::names();
        QVERIFY(names.contains(QStringLiteral("ellipsis")));
        for (const QString &name : names) {
            const QString g = Icons::glyph(name);
            // The few the font has nothing like are drawn, and have no glyph.
            if (g.isEmpty() && paintedPixels(drawSymbol(name)) > 0)
                continue;
            QVERIFY2(g.size() == 1 && raw.supportsCharacter(g.at(0)), qPrintable(name));
        }
    }

    // The Safe scene's slow first week is a tortoise, which the font lacks: it was drawn as an
    // hourglass. A tortoise is drawn wider than tall, the hourglass taller than wide.
    void tortoiseIsATortoise()
    {
        const auto inked = [](const QImage &image) {
            QRect box;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 96)
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        const QRect tortoise = inked(drawSymbol(QStringLiteral("tortoise")));
        QVERIFY(Icons::has(QStringLiteral("tortoise")));
        QVERIFY(!tortoise.isEmpty());
        QVERIFY2(
            tortoise.width() > tortoise.height() * 1.3,
            qPrintable(QStringLiteral("%1 x %2").arg(tortoise.width()).arg(tortoise.height())));
        QImage hourglass(32, 32, QImage::Format_ARGB32_Premultiplied);
        hourglass.fill(Qt::transparent);
        QPainter p(&hourglass);
        p.setFont(Icons::font(16));
        p.setPen(Theme::text());
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QString(QChar(0xe88b)));
        p.end();
        QVERIFY(drawSymbol(QStringLiteral("tortoise")) != hourglass);
    }

    // A ".circle.fill" symbol is a solid disc with its sign cut out: drawn as a hollow ring it
    // reads as a different, quieter state. Ink covers most of the disc only when it is filled.
    void filledCirclesAreFilled()
    {
        for (const QString &name : Icons::names()) {
            if (!name.endsWith(u".circle.fill"))
                continue;
            const QImage image = drawSymbol(name);
            QRect inked;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 0)
                        inked |= QRect(x, y, 1, 1);
            QVERIFY2(!inked.isEmpty(), qPrintable(name));
            int solid = 0;
            for (int y = inked.top(); y <= inked.bottom(); ++y)
                for (int x = inked.left(); x <= inked.right(); ++x)
                    solid += qAlpha(image.pixel(x, y)) > 128;
            const double share = double(solid) / (inked.width() * inked.height());
            QVERIFY2(share > 0.45,
                     qPrintable(name + QStringLiteral(": ") + QString::number(share)));
        }
    }

    void unknownSymbolDrawsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("ellipsis") << QStringLiteral("ellipsis") << true;
        QTest::newRow("magnifyingglass") << QStringLiteral("magnifyingglass") << true;
        QTest::newRow("unknown") << QStringLiteral("no.such.symbol") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("ligature name is not a symbol") << QStringLiteral("more_horiz") << false;
    }
    void unknownSymbolDrawsNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, drawn);
        QCOMPARE(Icons::has(name), drawn);
        QCOMPARE(paintedPixels(drawSymbol(name)) > 0, drawn);
        QCOMPARE(Icons::pixmap(name, 13, Theme::text()).isNull(), false);
    }

    // The spinner turns only while shown and while motion is allowed.
    // A spring asked for the target it rests on lands at once and says so, as one asked to
    // move does when it arrives: its user may have moved its picture by hand since.
    void springAtItsTargetStillLands()
    {
        Spring spring(0.2, 1);
        QSignalSpy values(&spring, &Spring::valueChanged);
        QSignalSpy finished(&spring, &Spring::finished);
        spring.animateTo(1);
        QVERIFY(finished.wait(3000));
        QCOMPARE(spring.value(), 1.0);
        values.clear();
        spring.animateTo(1);
        QCOMPARE(finished.count(), 2);
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.constFirst().constFirst().toDouble(), 1.0);
        QVERIFY(!spring.isRunning());
    }

    void spinnerTurnsOnlyWhenItShould_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("turning");
        QTest::newRow("shown, motion allowed") << false << true << true;
        QTest::newRow("shown, reduce motion") << true << true << false;
        QTest::newRow("hidden") << false << false << false;
    }
    void spinnerTurnsOnlyWhenItShould()
    {
        QFETCH(bool, reduced);
        QFETCH(bool, shown);
        QFETCH(bool, turning);
        Motion::shared().setOverride(reduced);
        Spinner spinner(Spinner::Size::Mini);
        QCOMPARE(spinner.sizeHint(), QSize(12, 12));
        if (shown) {
            spinner.show();
            QVERIFY(QTest::qWaitForWindowExposed(&spinner));
        }
        QCOMPARE(spinner.isTurning(), turning);
        if (shown) {
            spinner.hide();
            QVERIFY(!spinner.isTurning());
        }
    }

    void spinnerStopsWhenMotionIsReduced()
    {
        Motion::shared().setOverride(false);
        Spinner spinner;
        spinner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&spinner));
        QTRY_VERIFY(spinner.step() > 0);
        Motion::shared().setOverride(true);
        QVERIFY(!spinner.isTurning());
        QCOMPARE(spinner.step(), 0);
    }

    // A long title widens the tip instead of wrapping; the box holds both lines and padding.
    void chartTipSizesToItsText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::newRow("short") << QStringLiteral("Tue, 5 Mar") << QStringLiteral("12 replies");
        QTest::newRow("long title")
            << QStringLiteral("Wednesday, 12 November, a very long caption line")
            << QStringLiteral("3");
        QTest::newRow("markup stays text") << QStringLiteral("<b>bold</b>") << QStringLiteral("1");
    }
    void chartTipSizesToItsText()
    {
        QFETCH(QString, title);
        QFETCH(QString, value);
        const QSizeF box = ChartTip::boxSize(title, value);
        const QFontMetricsF titleMetrics(Fonts::system(11));
        const QFontMetricsF valueMetrics(Fonts::system(12.5, Fonts::Weight::Medium));
        QVERIFY(box.width() >= titleMetrics.horizontalAdvance(title) + 18);
        QVERIFY(box.width()
                < qMax(titleMetrics.horizontalAdvance(title),
                       Fonts::tabularWidth(Fonts::system(12.5, Fonts::Weight::Medium), value))
                    + 19);
        QCOMPARE(box.height(),
                 qreal(qCeil(7 + titleMetrics.height() + 2 + valueMetrics.height() + 7)));
        ChartTip tip(title, value);
        QCOMPARE(tip.boxRect().size(), box);
        QVERIFY(tip.rect().toRectF().contains(tip.boxRect()));
    }

    void chartTipColours()
    {
        ChartTip tip(QStringLiteral("Mon"), QStringLiteral("1"));
        QImage image(tip.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Theme::bg());
        tip.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRectF box = tip.boxRect();
        // Just inside the border, below the text lines.
        QCOMPARE(image.pixelColor(qRound(box.left()) + 3, qRound(box.bottom()) - 3),
                 Theme::tooltip());
        // The shadow darkens the ground under the box.
        QVERIFY(image.pixelColor(qRound(box.center().x()), qRound(box.bottom()) + 4).red()
                < Theme::bg().red());
    }
};

QTEST_MAIN(TestFoundations)
#include "tst_foundations.moc"
