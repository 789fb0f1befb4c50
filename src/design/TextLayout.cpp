#include "TextLayout.h"

#include "Fonts.h"
#include "Paint.h"
#include "Text.h"
#include "Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtMath>

namespace {

// The grapheme at [from, to) is exactly `c`.
bool isCharacter(const QString &text, qsizetype from, qsizetype to, QChar c)
{
    return to - from == 1 && text.at(from) == c;
}

// The text a layout of unbounded lines breaks: a line feed (and its kin) ends a line, a lone
// carriage return is a space, as a stock label sets it.
QString withLineSeparators(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == u'\r')
            c = u' ';
        else if (Text::isLineBreak(c))
            c = QChar::LineSeparator;
    }
    return out;
}

// Left and right as the reader sees them, whatever the text's own direction.
Qt::Alignment visual(Qt::Alignment alignment)
{
    return QStyle::visualAlignment(Qt::LeftToRight, alignment) | Qt::AlignAbsolute;
}

QList<QTextLayout::FormatRange> formats(const QList<TextLayout::Span> &spans)
{
    QList<QTextLayout::FormatRange> out;
    QTextCharFormat token;
    token.setForeground(Theme::blue());
    token.setBackground(Theme::blueWeak());
    for (const TextLayout::Span &span : spans)
        out.append({int(span.start), int(span.length), token});
    return out;
}

// The spans that fall in the first `kept` characters, shortened to end there.
QList<TextLayout::Span> keptSpans(const QList<TextLayout::Span> &spans, qsizetype kept)
{
    QList<TextLayout::Span> out;
    for (const TextLayout::Span &span : spans) {
        if (span.start >= kept)
            break;
        out.append({span.start, qMin(span.length, kept - span.start)});
    }
    return out;
}

} // namespace

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout &&) noexcept = default;
TextLayout &TextLayout::operator=(TextLayout &&) noexcept = default;

QList<TextLayout::Span> TextLayout::spans(const QString &text)
{
    QList<Span> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype open = -1;
    qsizetype from = 0;
    while (true) {
        const qsizetype to = finder.toNextBoundary();
        if (to < 0)
            break;
        if (open < 0) {
            if (isCharacter(text, from, to, u'{'))
                open = from;
        } else if (isCharacter(text, from, to, u'}')) {
            out.append({open, to - open});
            open = -1;
        }
        from = to;
    }
    return out;
}

qreal TextLayout::lineWidth(const QString &text, const TextStyle &style)
{
    const QString line = Text::oneLine(text);
    return style.tabular ? Fonts::tabularWidth(style.font, line)
                         : Paint::textWidth(style.font, line);
}

qreal TextLayout::lineHeight(const QFont &font)
{
    return Paint::lineHeight(font);
}

void TextLayout::layout(const QString &text, const TextStyle &style, qreal width)
{
    if (m_laidOut && text == m_text && width == m_width && style.font == m_style.font
        && style.lines == m_style.lines && style.lineSpacing == m_style.lineSpacing
        && style.tabular == m_style.tabular && style.alignment == m_style.alignment
        && style.variables == m_style.variables) {
        m_style.color = style.color;
        return;
    }
    m_text = text;
    m_style = style;
    m_width = width;
    m_laidOut = true;
    m_layout.reset();
    m_cut = false;

    if (style.lines == 1 && !style.variables) {
        // One plain line: set the way every painted line of the app is set, so a text reads
        // the same in a widget and in a row another widget paints.
        const QString line = Text::oneLine(text);
        m_shown = line;
        if (Paint::textWidth(style.font, line) > width + 0.5) {
            m_shown = QFontMetricsF(style.font).elidedText(line, Qt::ElideRight, width + 0.5);
            m_cut = true;
        }
        m_spans.clear();
        m_lineCount = text.isEmpty() ? 0 : 1;
        m_naturalWidth = Paint::textWidth(style.font, m_shown);
        m_height = lineHeight(style.font);
        return;
    }
    if (text.isEmpty()) {
        m_shown.clear();
        m_spans.clear();
        m_lineCount = 0;
        m_naturalWidth = 0;
        m_height = 0;
        return;
    }
    const QString shown = style.lines == 0 ? withLineSeparators(text) : Text::oneLine(text);
    const QList<Span> all = style.variables ? spans(shown) : QList<Span>();
    m_shown = shown;
    m_spans = all;
    breakLines(shown, width);
    if (!m_cut)
        return;
    // The last line ends in an ellipsis; what stays of the text keeps its marks.
    // The last line kept, not the one laid out beyond it to learn that the text goes on.
    const qsizetype lastStart = m_layout->lineAt(m_lineCount - 1).textStart();
    const QString cut = shown.left(lastStart)
        + QFontMetricsF(style.font).elidedText(shown.mid(lastStart), Qt::ElideRight, width);
    qsizetype kept = 0;
    while (kept < cut.size() && kept < shown.size() && cut.at(kept) == shown.at(kept))
        ++kept;
    m_shown = cut;
    m_spans = keptSpans(all, kept);
    breakLines(cut, width);
    m_cut = true;
}

void TextLayout::breakLines(const QString &shown, qreal width)
{
    m_layout = std::make_unique<QTextLayout>(shown, m_style.font);
    m_layout->setCacheEnabled(true);
    QTextOption option(visual(m_style.alignment) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    m_layout->setTextOption(option);
    if (!m_spans.isEmpty())
        m_layout->setFormats(formats(m_spans));

    // Lines stand on whole pixels, the font's leading and the style's spacing between them.
    const qreal between = QFontMetricsF(m_style.font).leading() + m_style.lineSpacing;
    const int most = m_style.lines > 0 ? m_style.lines : std::numeric_limits<int>::max();
    qreal y = 0;
    int lines = 0;
    m_cut = false;
    m_naturalWidth = 0;
    m_layout->beginLayout();
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax<qreal>(0, width));
        if (lines == most) {
            // Laid out only to learn that the text goes on; an invalid line ends the layout.
            m_cut = true;
            line.setPosition(QPointF(0, y));
            break;
        }
        if (lines > 0)
            y += between;
        y = qCeil(y);
        line.setPosition(QPointF(0, y));
        // The line's own height, not QTextLine::height(), which is rounded up to a pixel.
        y += line.ascent() + line.descent();
        m_naturalWidth = qMax(m_naturalWidth, line.naturalTextWidth());
        ++lines;
    }
    m_layout->endLayout();
    m_lineCount = lines;
    m_height = y;
}

void TextLayout::draw(QPainter &painter, QPointF origin) const
{
    draw(painter, QRectF(origin, QSizeF(qMax<qreal>(0, m_width), m_height)));
}

qreal TextLayout::topIn(const QRectF &box) const
{
    if (m_style.alignment & Qt::AlignBottom)
        return box.bottom() - m_height;
    if (m_style.alignment & Qt::AlignVCenter)
        return box.top() + (box.height() - m_height) / 2;
    return box.top();
}

qsizetype TextLayout::positionAt(const QRectF &box, QPointF point) const
{
    if (!m_layout || m_layout->lineCount() == 0)
        return 0;
    const QPointF at = point - QPointF(box.left(), topIn(box));
    QTextLine line = m_layout->lineAt(0);
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        line = m_layout->lineAt(i);
        if (at.y() < line.y() + line.height())
            break;
    }
    return line.xToCursor(at.x());
}

void TextLayout::draw(QPainter &painter, const QRectF &box, qsizetype start, qsizetype length) const
{
    if (!m_laidOut || m_shown.isEmpty())
        return;
    if (!m_layout) {
        const qreal full = Fonts::tabularWidth(m_style.font, m_shown);
        if (m_style.tabular && !m_cut && full <= box.width()) {
            qreal x = box.left();
            const Qt::Alignment across = visual(m_style.alignment);
            if (across & Qt::AlignRight)
                x = box.right() - full;
            else if (across & Qt::AlignHCenter)
                x = box.left() + (box.width() - full) / 2;
            painter.save();
            painter.setPen(m_style.color);
            Fonts::drawTabular(
                painter, QPointF(x, Paint::centredBaseline(m_style.font, box.top(), box.height())),
                m_style.font, m_shown);
            painter.restore();
            return;
        }
        // A right-to-left line keeps its own order, its ellipsis at its end.
        int flags = int(visual(m_style.alignment)) | Qt::TextSingleLine;
        if (m_shown.isRightToLeft())
            flags |= Qt::TextForceRightToLeft;
        painter.save();
        painter.setFont(m_style.font);
        painter.setPen(m_style.color);
        painter.drawText(box, flags, m_shown);
        painter.restore();
        return;
    }
    QList<QTextLayout::FormatRange> selection;
    if (length > 0) {
        QTextLayout::FormatRange range;
        range.start = int(start);
        range.length = int(length);
        range.format.setBackground(Theme::withOpacity(m_style.color, 0.3));
        selection.append(range);
    }
    painter.save();
    painter.setPen(m_style.color);
    m_layout->draw(&painter, QPointF(box.left(), topIn(box)), selection);
    painter.restore();
}
