/*
 * Breaks text into lines and paints it, colouring the brace spans through format ranges. layout
 * builds a QTextLayout and counts its lines; if text is left over, it builds a second one from
 * shortened text, and height and draw use that result. draw paints nothing until layout has run
 * once.
 */
#include "VariableText.h"

#include "Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace {

// The grapheme at [from, to) is exactly `c`.
bool isCharacter(const QString &text, qsizetype from, qsizetype to, QChar c)
{
    return to - from == 1 && text.at(from) == c;
}

QList<QTextLayout::FormatRange> formats(const QString &text)
{
    QList<QTextLayout::FormatRange> out;
    QTextCharFormat token;
    token.setForeground(Theme::blue());
    token.setBackground(Theme::blueWeak());
    for (const VariableText::Span &span : VariableText::spans(text))
        out.append({int(span.start), int(span.length), token});
    return out;
}

// Lines of `layout` at `width`, at most `maxLines`; the height they take.
qreal breakLines(QTextLayout &layout, qreal width, int maxLines, int *lastStart, bool *more)
{
    const QFontMetricsF metrics(layout.font());
    qreal y = 0;
    int lines = 0;
    *lastStart = 0;
    *more = false;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line past the limit exists to show that text remains; it adds neither to the height
        // nor to lastStart.
        if (lines == maxLines) {
            *more = true;
            // An invalid line stops the layout here.
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            break;
        }
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        *lastStart = line.textStart();
        // Steps by the font's line spacing, not the line's own height, so lines stay evenly
        // spaced.
        y += metrics.lineSpacing();
        ++lines;
    }
    layout.endLayout();
    return y;
}

} // namespace

QList<VariableText::Span> VariableText::spans(const QString &text)
{
    QList<Span> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype open = -1;
    qsizetype from = 0;
    while (true) {
        const qsizetype to = finder.toNextBoundary();
        if (to < 0)
            break;
        // In "a {b {c} d}" a span opens at 2, the "{" at 5 is ignored because one is already open,
        // and the "}" at 7 closes it: start 2, length 6. The last "}" finds nothing open and stays
        // plain.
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

void VariableText::layout(const QString &text, const QFont &font, qreal width, int maxLines,
                          bool highlight)
{
    // Testing m_layout makes the first call run even if its arguments equal the field defaults.
    if (m_layout && text == m_text && font == m_font && width == m_width && maxLines == m_maxLines
        && highlight == m_highlight)
        return;
    m_text = text;
    m_font = font;
    m_width = width;
    m_maxLines = maxLines;
    m_highlight = highlight;

    m_layout = std::make_unique<QTextLayout>(text, font);
    m_layout->setCacheEnabled(true);
    if (highlight)
        m_layout->setFormats(formats(text));
    int lastStart = 0;
    bool more = false;
    m_height = breakLines(*m_layout, width, maxLines, &lastStart, &more);
    if (!more)
        return;
    // The last line ends in an ellipsis; the spans are found again in what is left.
    const QFontMetricsF metrics(font);
    // Earlier lines keep their text and the remainder is shortened to one line's width. m_text
    // still holds the full text, so a repeated call matches the check above.
    const QString cut
        = text.left(lastStart) + metrics.elidedText(text.mid(lastStart), Qt::ElideRight, width);
    m_layout = std::make_unique<QTextLayout>(cut, font);
    m_layout->setCacheEnabled(true);
    if (highlight)
        m_layout->setFormats(formats(cut));
    m_height = breakLines(*m_layout, width, maxLines, &lastStart, &more);
}

void VariableText::draw(QPainter &painter, QPointF origin, const QColor &color) const
{
    if (!m_layout)
        return;
    painter.save();
    painter.setPen(color);
    m_layout->draw(&painter, origin);
    painter.restore();
}
