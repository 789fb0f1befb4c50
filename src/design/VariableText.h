#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;

// A note or message drawn with every brace pair ("{first_name}", and "{team_size}" alike) set
// in the accent on a weak accent ground, so a reader sees at a glance what gets filled in.
class VariableText
{
public:
    struct Span
    {
        qsizetype start = 0; // UTF-16 offsets into the text
        qsizetype length = 0;
        friend bool operator==(const Span &, const Span &) = default;
    };

    // The highlighted spans: from a "{" to the first "}" after it, inclusive. A "{" with no
    // later "}" and a "}" before any "{" stay plain. Braces are compared as whole characters,
    // so a brace carrying a combining mark is not a brace.
    [[nodiscard]] static QList<Span> spans(const QString &text);

    VariableText() = default;
    VariableText(VariableText &&) = default;
    VariableText &operator=(VariableText &&) = default;

    // Lays the text out at `width`, in at most `maxLines` lines; the last one is cut with an
    // ellipsis when the text goes on. Does nothing when nothing changed since the last call.
    // Without `highlight` the spans are drawn like the rest.
    void layout(const QString &text, const QFont &font, qreal width, int maxLines,
                bool highlight = true);
    [[nodiscard]] qreal height() const { return m_height; }
    [[nodiscard]] QString text() const { return m_text; }
    // Draws with its top-left corner at `origin`; `color` is the colour outside the spans.
    void draw(QPainter &painter, QPointF origin, const QColor &color) const;

private:
    QString m_text;
    QFont m_font;
    qreal m_width = -1;
    int m_maxLines = 0;
    bool m_highlight = true;
    qreal m_height = 0;
    std::unique_ptr<QTextLayout> m_layout;
};
