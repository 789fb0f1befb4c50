#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class Animation;
class QPainter;

// A symbol before a text, both in one tone: the errors, warnings and notes of screens, sheets,
// panes and panels. The symbol stands centred on the first line, however many lines the text
// takes. Hidden while it holds no text.
class Notice : public QWidget
{
    Q_OBJECT
public:
    struct Style
    {
        QString symbol = QStringLiteral("exclamationmark.circle");
        // The colour of the symbol and the text.
        QColor tone;
        // Of the text and of the symbol.
        qreal size = 12.5;
        // As a text style counts them: 1, one line cut with an ellipsis; 0, as many as needed.
        int lines = 0;
        // Fades in when it appears.
        bool fade = false;
        // Set centred in its width, lines and all, rather than from the leading edge.
        bool centred = false;
        // The band under a screen's bar: room around the line and a rule along its bottom.
        QMargins padding;
        bool ruled = false;
    };
    // The one-line error under a screen's bar: across the screen's full width, a rule along
    // its bottom edge.
    [[nodiscard]] static Style underBar();

    static constexpr qreal symbolGap = 6;
    static constexpr int fadeMs = 180;

    explicit Notice(const Style &style, QWidget *parent = nullptr);
    Notice(const QString &text, const Style &style, QWidget *parent = nullptr);

    // Says `text` in the style's symbol and tone; an empty text hides the notice.
    void setText(const QString &text);
    // Says `text` quietly, not as a failure: a check mark in the secondary colour, for what
    // went through after all.
    void setNote(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] bool isNote() const { return m_note; }
    [[nodiscard]] const Style &style() const { return m_style; }
    // The look the notice is drawn in now: the style's, or the note's.
    [[nodiscard]] Style shownStyle() const;
    [[nodiscard]] bool isFading() const;

    // For views that paint their notices among other content: the height a notice takes at
    // `width`, and the notice drawn in `box`.
    [[nodiscard]] static qreal heightFor(const QString &text, const Style &style, qreal width);
    static void paint(QPainter &painter, const QRectF &box, const QString &text,
                      const Style &style);

    [[nodiscard]] bool hasHeightForWidth() const override { return m_style.lines != 1; }
    [[nodiscard]] int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void say(const QString &text, bool note);

    QString m_text;
    Style m_style;
    bool m_note = false;
    QPointer<Animation> m_fade;
};
