#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QTextLayout;

// How a text is set: the small style every painted text of the app takes.
struct TextStyle
{
    QFont font;
    QColor color;
    // 1: one line, cut with an ellipsis when it does not fit; 0: as many lines as the text
    // needs; above 1: at most that many, the last one cut with an ellipsis when the text goes
    // on. A clipped text reads as one run: its line breaks show as spaces.
    int lines = 1;
    // Room between lines beyond the font's own.
    qreal lineSpacing = 0;
    // Digits at one fixed width each, so a changing figure does not jitter (one-line texts).
    bool tabular = false;
    // Where the text stands in its box. Left and right are the column's sides, whatever the
    // direction the text is written in.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Every brace pair ("{first_name}") set in the accent on a weak accent ground.
    bool variables = false;

    // A block set from the top left: as many lines as it needs, or at most `lines`.
    [[nodiscard]] static TextStyle block(const QFont &font, const QColor &color, int lines = 0)
    {
        return {.font = font,
                .color = color,
                .lines = lines,
                .alignment = Qt::AlignLeft | Qt::AlignTop};
    }
};

// The one text layout of the app: plain text (markup shows as written) broken into lines at a
// width, words longer than the line broken wherever they must, the last line cut where the
// style bounds the lines, right-to-left runs in their own order, and the brace pairs of notes
// and messages marked so a reader sees at a glance what gets filled in.
class TextLayout
{
public:
    struct Span
    {
        qsizetype start = 0; // UTF-16 offsets into the text
        qsizetype length = 0;
        friend bool operator==(const Span &, const Span &) = default;
    };

    // The variables: from a "{" to the first "}" after it, inclusive. A "{" with no later "}"
    // and a "}" before any "{" stay plain. Braces are compared as whole characters, so a brace
    // carrying a combining mark is not a brace.
    [[nodiscard]] static QList<Span> spans(const QString &text);
    // The width `text` takes on one line, line breaks shown as spaces.
    [[nodiscard]] static qreal lineWidth(const QString &text, const TextStyle &style);
    // The height of one line of `font`.
    [[nodiscard]] static qreal lineHeight(const QFont &font);

    TextLayout();
    ~TextLayout();
    TextLayout(TextLayout &&) noexcept;
    TextLayout &operator=(TextLayout &&) noexcept;

    // Lays `text` out at `width`. Does nothing when nothing changed since the last call.
    void layout(const QString &text, const TextStyle &style, qreal width);
    [[nodiscard]] qreal height() const { return m_height; }
    [[nodiscard]] int lineCount() const { return m_lineCount; }
    // The width of the longest line as set.
    [[nodiscard]] qreal naturalWidth() const { return m_naturalWidth; }
    // The text went on past the last line the style allows and was cut.
    [[nodiscard]] bool isCut() const { return m_cut; }
    // What is drawn: the text with its breaks as the style shows them, cut where it is cut.
    [[nodiscard]] QString shownText() const { return m_shown; }
    [[nodiscard]] QString text() const { return m_text; }
    // The variables as drawn, in `shownText()`: a variable cut by the ellipsis is marked up to
    // the cut.
    [[nodiscard]] QList<Span> shownSpans() const { return m_spans; }

    // Draws with its top-left corner at `origin`, `width` wide as laid out.
    void draw(QPainter &painter, QPointF origin) const;
    // Draws in `box` (laid out at its width), placed by the style's alignment, with `length`
    // characters of `shownText()` from `start` shown selected.
    void draw(QPainter &painter, const QRectF &box, qsizetype start = 0,
              qsizetype length = 0) const;
    // The place in `shownText()` nearest `point`, measured from the top left of `box` as
    // drawn; 0 for a one-line text.
    [[nodiscard]] qsizetype positionAt(const QRectF &box, QPointF point) const;

private:
    void breakLines(const QString &shown, qreal width);
    [[nodiscard]] qreal topIn(const QRectF &box) const;

    QString m_text;
    TextStyle m_style;
    qreal m_width = -1;
    bool m_laidOut = false;

    QString m_shown;
    QList<Span> m_spans;
    qreal m_height = 0;
    int m_lineCount = 0;
    qreal m_naturalWidth = 0;
    bool m_cut = false;
    // Set for the texts the one-line drawing cannot draw: more lines, or marked variables.
    std::unique_ptr<QTextLayout> m_layout;
};
