/*
 * Builds fonts from sizes given in logical pixels, and measures or paints text whose digits sit in
 * equal cells. tracked() starts from system(), which takes its family from family().
 * tabularWidth() and drawTabular() split text with the same walk() and take the same cell from
 * widestDigit(), so the measured width is the distance the drawing advances. The family and the
 * digit widths are kept in statics, the widths without a lock.
 */
#include "Fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QScreen>

namespace {

constexpr qreal typographicPointsPerInch = 72.0;
constexpr qreal fallbackDpi = 96.0;

qreal logicalDpi()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return fallbackDpi;
}

// Measured once per font: every figure of a page asks for it, often several times a frame.
qreal widestDigit(const QFont &font, const QFontMetricsF &metrics)
{
    static QHash<QFont, qreal> known;
    if (const auto found = known.constFind(font); found != known.cend())
        return *found;
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = qMax(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    // Emptied whole rather than entry by entry, which bounds the cache when many sizes pass
    // through it.
    if (known.size() > 256)
        known.clear();
    known.insert(font, widest);
    return widest;
}

// Walks `text` as runs of other characters and single digits.
template <typename Run, typename Digit> void walk(const QString &text, Run run, Digit digit)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        // Two digits in a row leave no run between them: "12:05" gives 1, 2, the run ":", 0, 5.
        if (i > start)
            run(text.mid(start, i - start));
        digit(c);
        start = i + 1;
    }
    if (start < text.size())
        run(text.mid(start));
}

} // namespace

QString Fonts::family()
{
    static const QString name = [] {
        const QString inter = QStringLiteral("Inter");
        if (QFontDatabase::families().contains(inter))
            return inter;
        return QGuiApplication::font().family();
    }();
    return name;
}

QFont Fonts::system(qreal size, Weight weight)
{
    QFont font(family());
    // At 96 dpi a size of 12 becomes 12 * 72 / 96 = 9 points, which Qt renders 12 pixels high
    // again.
    font.setPointSizeF(size * typographicPointsPerInch / logicalDpi());
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont Fonts::tracked(qreal size, qreal tracking, Weight weight)
{
    QFont font = system(size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

qreal Fonts::tabularWidth(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    const qreal cell = widestDigit(font, metrics);
    qreal width = 0;
    walk(
        text, [&](const QString &run) { width += metrics.horizontalAdvance(run); },
        [&](QChar) { width += cell; });
    return width;
}

void Fonts::drawTabular(QPainter &painter, QPointF baseline, const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    const qreal cell = widestDigit(font, metrics);
    painter.save();
    painter.setFont(font);
    qreal x = baseline.x();
    walk(
        text,
        [&](const QString &run) {
            painter.drawText(QPointF(x, baseline.y()), run);
            x += metrics.horizontalAdvance(run);
        },
        [&](QChar digit) {
            const qreal advance = metrics.horizontalAdvance(digit);
            // A digit 6 wide in a cell of 8 starts 1 in from the cell's left edge; x still moves
            // on by the full 8.
            painter.drawText(QPointF(x + (cell - advance) / 2, baseline.y()), QString(digit));
            x += cell;
        });
    painter.restore();
}
