#include "Fonts.h"
#include "Notice.h"
#include "Paint.h"
#include "Sampling.h"
#include "TextLayout.h"
#include "TextView.h"
#include "Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using Spans = QList<TextLayout::Span>;
Q_DECLARE_METATYPE(Spans)

namespace {

const QChar kEllipsis(0x2026);
const QString kUrl = QStringLiteral("https://www.linkedin.com/in/robin-ashby-7a1b2c3d4e5f6a7b8c9d");

TextStyle style(int lines, bool variables = false)
{
    TextStyle s = TextStyle::block(Fonts::system(13), Theme::text(), lines);
    s.variables = variables;
    return s;
}

// The columns of `image` with any ink in them (anything brighter than the ground).
QPair<int, int> inkSpan(const QImage &image)
{
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > qGray(Theme::bg().rgb()) + 40) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    return {left, right};
}

} // namespace

class TestTextLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every brace pair is a variable, whatever its name; a brace without its partner is text.
    void spans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Spans>("spans");
        QTest::newRow("one variable") << "Hi {first_name}, thanks" << Spans{{3, 12}};
        QTest::newRow("two") << "{company} and {title}" << Spans{{0, 9}, {14, 7}};
        QTest::newRow("a name the system does not fill") << "{team_size}" << Spans{{0, 11}};
        QTest::newRow("a second brace belongs to its pair") << "{a{b}" << Spans{{0, 5}};
        QTest::newRow("no closing brace") << "Hi {first_name" << Spans{};
        QTest::newRow("only a closing brace") << "Hi first_name}" << Spans{};
        QTest::newRow("closing before opening") << "} then {x}" << Spans{{7, 3}};
        QTest::newRow("a brace with a combining mark is no brace")
            << QStringLiteral("{\u0301x} {y}") << Spans{{5, 3}};
    }
    void spans()
    {
        QFETCH(QString, text);
        QFETCH(Spans, spans);
        QCOMPARE(TextLayout::spans(text), spans);
    }

    // The hard cases of the one layout: what it sets at a width, how many lines, and whether
    // it cut the text. Nothing may run past the width it was given.
    void hardCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines"); // the style's bound
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("shown"); // empty: not checked

        QTest::newRow("a long address in a narrow block breaks inside the word")
            << kUrl << 0 << 90.0 << -1 << false << QString();
        QTest::newRow("a long address in a clipped block ends in an ellipsis")
            << kUrl << 2 << 90.0 << 2 << true << QString();
        QTest::newRow("three lines of words in two: the second ends in an ellipsis")
            << QStringLiteral("word ").repeated(7).trimmed() << 2 << 90.0 << 2 << true << QString();
        QTest::newRow("a long address on one line is cut")
            << kUrl << 1 << 90.0 << 1 << true << QString();
        QTest::newRow("a word that fits is not broken")
            << QStringLiteral("Hello world") << 0 << 300.0 << 1 << false
            << QStringLiteral("Hello world");
        QTest::newRow("a line break in a one-line place is a space")
            << QStringLiteral("Ada\nLovelace") << 1 << 300.0 << 1 << false
            << QStringLiteral("Ada Lovelace");
        QTest::newRow("a carriage return and line feed are one space")
            << QStringLiteral("Ada\r\nLovelace") << 1 << 300.0 << 1 << false
            << QStringLiteral("Ada Lovelace");
        QTest::newRow("a template row keeps its line break as a space")
            << QStringLiteral("{first_name}.\nI noticed") << 2 << 300.0 << 1 << false
            << QStringLiteral("{first_name}. I noticed");
        QTest::newRow("every kind of line break in a clipped place")
            << QStringLiteral("a\u2028b\u2029c\u0085d\ve\ff") << 2 << 300.0 << 1 << false
            << QStringLiteral("a b c d e f");
        QTest::newRow("a block keeps its line breaks")
            << QStringLiteral("First\nSecond") << 0 << 300.0 << 2 << false << QString();
        QTest::newRow("an empty text takes no line")
            << QString() << 0 << 300.0 << 0 << false << QString();
    }
    void hardCases()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(qreal, width);
        QFETCH(int, lineCount);
        QFETCH(bool, cut);
        QFETCH(QString, shown);
        TextLayout layout;
        layout.layout(text, style(lines), width);
        if (lineCount >= 0)
            QCOMPARE(layout.lineCount(), lineCount);
        else
            QVERIFY(layout.lineCount() > 1);
        QCOMPARE(layout.isCut(), cut);
        QCOMPARE(layout.shownText().endsWith(kEllipsis), cut);
        if (!shown.isEmpty())
            QCOMPARE(layout.shownText(), shown);
        QVERIFY2(layout.naturalWidth() <= width + 0.5,
                 qPrintable(QString::number(layout.naturalWidth())));
        if (lines > 0)
            QVERIFY(layout.lineCount() <= lines);
    }

    // A variable cut by the ellipsis stays marked up to the cut, and not the ellipsis itself.
    void variableCutByTheEllipsis()
    {
        const QString text = QStringLiteral("Hi {first_name_of_the_person_we_write_to}, thanks");
        const QFontMetricsF metrics(Fonts::system(13));
        // Room for "Hi {first_name" and the ellipsis, not for the rest of the variable.
        const qreal width = metrics.horizontalAdvance(QStringLiteral("Hi {first_name")) + 12;
        TextLayout layout;
        layout.layout(text, style(1, true), width);
        QVERIFY(layout.isCut());
        const QString shown = layout.shownText();
        QVERIFY(shown.endsWith(kEllipsis));
        const Spans spans = layout.shownSpans();
        QCOMPARE(spans.size(), 1);
        QCOMPARE(spans.first().start, 3);
        QCOMPARE(spans.first().start + spans.first().length, shown.size() - 1);

        // Drawn: the marked part lies on the weak accent ground.
        QImage image(qCeil(width) + 4, 24, QImage::Format_RGB32);
        image.fill(Theme::bg());
        QPainter painter(&image);
        layout.draw(painter, QRectF(0, 0, width, 24));
        painter.end();
        const QColor ground = Sampling::over(Theme::bg(), Theme::blueWeak());
        const int x = qRound(metrics.horizontalAdvance(QStringLiteral("Hi {fi")));
        bool marked = false;
        for (int y = 0; y < image.height() && !marked; ++y)
            marked = Sampling::near(image.pixelColor(x, y), ground, 2);
        QVERIFY(marked);
    }

    // A right-to-left name stands at the column's leading edge like any other, in its own
    // reading order; cut, it keeps its ellipsis at its own end, the left.
    void rightToLeft()
    {
        const QString hebrew = QStringLiteral("שלום עולם ומלואו");
        TextView view(hebrew, {Fonts::system(13), Theme::text()});
        view.resize(300, view.sizeHint().height());
        const auto [left, right] = inkSpan(Sampling::render(&view));
        QVERIFY2(left <= 2, qPrintable(QString::number(left)));
        QVERIFY(right < 200);

        const QFontMetricsF metrics(Fonts::system(13));
        view.resize(qCeil(metrics.horizontalAdvance(hebrew) / 2), view.height());
        QVERIFY(view.isCut());
        QVERIFY(view.shownText().endsWith(kEllipsis));
        // The ellipsis, the end of the line in reading order, is drawn at the left.
        QImage cut = Sampling::render(&view);
        const int ellipsis = qCeil(metrics.horizontalAdvance(kEllipsis));
        const QImage leftmost = cut.copy(0, 0, ellipsis, cut.height());
        const QImage alone = [&] {
            QImage image(ellipsis, cut.height(), QImage::Format_RGB32);
            image.fill(Theme::bg());
            QPainter painter(&image);
            Paint::textLine(painter, image.rect(), Fonts::system(13), Theme::text(), kEllipsis);
            return image;
        }();
        QCOMPARE(leftmost, alone);
    }

    // Figures keep one width per digit, so a count that changes does not make its row jitter.
    void tabularDigits()
    {
        TextStyle figures{Fonts::system(13), Theme::text()};
        figures.tabular = true;
        QCOMPARE(TextLayout::lineWidth(QStringLiteral("1111"), figures),
                 TextLayout::lineWidth(QStringLiteral("8888"), figures));
        TextView narrow(QStringLiteral("111 sent"), figures);
        TextView wide(QStringLiteral("888 sent"), figures);
        QCOMPARE(narrow.sizeHint(), wide.sizeHint());
        TextStyle plain{Fonts::system(13), Theme::text()};
        QVERIFY(TextLayout::lineWidth(QStringLiteral("1111"), plain)
                < TextLayout::lineWidth(QStringLiteral("8888"), plain));
    }

    // A block takes the height its lines need at the width it gets, and no less; it never
    // squeezes a long word wider than that width.
    void blockHeightFollowsItsWidth()
    {
        const QString words = QStringLiteral("word ").repeated(40) + kUrl;
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new TextView(words, style(0));
        layout->addWidget(view);
        layout->addStretch(1);
        column.resize(200, 600);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        QCOMPARE(view->width(), 200);
        QCOMPARE(view->height(), view->heightForWidth(200));
        QVERIFY(view->heightForWidth(100) > view->heightForWidth(200));
        QCOMPARE(view->isCut(), false);
        const int line = qCeil(TextLayout::lineHeight(view->textFont()));
        QVERIFY(view->heightForWidth(200) >= view->lineCount() * line - 1);
        // A long address does not hold the column open: its least width is one character's.
        QVERIFY(view->minimumSizeHint().width() < 20);
    }

    // A clipped block stops at its lines, the last one cut.
    void clippedBlock()
    {
        TextView view(QStringLiteral("word ").repeated(60), style(2));
        view.resize(200, view.heightForWidth(200));
        QCOMPARE(view.lineCount(), 2);
        QVERIFY(view.isCut());
        const int line = qCeil(TextLayout::lineHeight(view.textFont()));
        QVERIFY(view.height() <= 2 * line + 1);
    }

    // Markup from the backend is shown as typed.
    void markupIsText()
    {
        const QString text = QStringLiteral("<b>Ada</b> &amp;");
        TextView line(text, {Fonts::system(13), Theme::text()});
        QCOMPARE(line.sizeHint().width(), qCeil(Paint::textWidth(Fonts::system(13), text)));
        TextView block(text, style(0));
        block.resize(400, block.heightForWidth(400));
        QCOMPARE(block.shownText(), text);
    }

    // The room a caller gives around the text counts in its sizes and where it is drawn.
    void contentsMargins()
    {
        TextView view(QStringLiteral("Hello"), style(0));
        const int bare = view.heightForWidth(200);
        view.setContentsMargins(10, 6, 10, 4);
        QCOMPARE(view.heightForWidth(220), bare + 10);
        view.resize(220, view.heightForWidth(220));
        const auto [left, right] = inkSpan(Sampling::render(&view));
        QVERIFY(left >= 10);
        Q_UNUSED(right);
    }

    // A selectable block gives what the pointer swept, with its line breaks as written.
    void selectionCopiesTheText()
    {
        const QString text = QStringLiteral("First line\nsecond line");
        TextView view(text, style(0));
        view.setSelectable(true);
        view.resize(300, view.heightForWidth(300));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(1, 3));
        QTest::mouseMove(&view, QPoint(view.width() - 1, view.height() - 2));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(view.width() - 1, view.height() - 2));
        QCOMPARE(view.selectedText(), text);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), text);
        // A double click takes the word under the pointer.
        const QFontMetricsF metrics(view.textFont());
        QTest::mouseDClick(&view, Qt::LeftButton, {},
                           QPoint(qRound(metrics.horizontalAdvance(QStringLiteral("Fi"))), 3));
        QCOMPARE(view.selectedText(), QStringLiteral("First"));
        // A text that is not selectable ignores the pointer.
        TextView plain(text, style(0));
        plain.resize(300, plain.heightForWidth(300));
        QTest::mousePress(&plain, Qt::LeftButton, {}, QPoint(1, 3));
        QTest::mouseMove(&plain, QPoint(200, 20));
        QCOMPARE(plain.selectedText(), QString());
    }

    // A notice hides while it says nothing and comes back with a text; its note is quiet.
    void notice()
    {
        QWidget holder;
        auto *layout = new QVBoxLayout(&holder);
        auto *notice = new Notice({.tone = Theme::red()});
        layout->addWidget(notice);
        holder.resize(300, 200);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        QVERIFY(notice->isHidden());
        notice->setText(QStringLiteral("The campaign could not be saved."));
        QVERIFY(notice->isVisible());
        QVERIFY(!notice->isNote());
        QCOMPARE(notice->shownStyle().tone, Theme::red());
        notice->setNote(QStringLiteral("Saved after all."));
        QVERIFY(notice->isNote());
        QCOMPARE(notice->shownStyle().symbol, QStringLiteral("checkmark.circle.fill"));
        notice->setText(QString());
        QVERIFY(notice->isHidden());
    }

    // A long word in a notice breaks inside the notice's width; the symbol keeps its place.
    void noticeWrapsLongWords()
    {
        const Notice::Style look{.tone = Theme::red()};
        const qreal one = Notice::heightFor(QStringLiteral("Short."), look, 200);
        const qreal many = Notice::heightFor(kUrl, look, 200);
        QVERIFY(many > one * 1.5);
        Notice line(kUrl, {.tone = Theme::red(), .lines = 1});
        QCOMPARE(line.heightForWidth(200), -1);
        QCOMPARE(line.toolTip(), kUrl);
    }
};

QTEST_MAIN(TestTextLayout)
#include "tst_textlayout.moc"
