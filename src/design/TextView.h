#pragma once

#include "TextLayout.h"

#include <QWidget>

// A text as a widget, set by a `TextStyle`: one line cut with an ellipsis, a block that takes
// as many lines as it needs at its width, or a block of at most a few lines. Markup in the text
// is shown as written. (`Text` names the model's reading rules; this is the text on screen.)
class TextView : public QWidget
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    TextView(const QString &text, const TextStyle &style, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    void setStyle(const TextStyle &style);
    [[nodiscard]] const TextStyle &style() const { return m_style; }
    void setTextFont(const QFont &font);
    [[nodiscard]] QFont textFont() const { return m_style.font; }
    void setColor(const QColor &color);
    [[nodiscard]] QColor color() const { return m_style.color; }
    void setAlignment(Qt::Alignment alignment);
    [[nodiscard]] Qt::Alignment alignment() const { return m_style.alignment; }
    void setTabular(bool tabular);
    void setLines(int lines);
    [[nodiscard]] int lines() const { return m_style.lines; }

    // A block whose text can be selected with the pointer and copied (messages, errors to
    // quote). One-line texts are not selectable.
    void setSelectable(bool selectable);
    [[nodiscard]] bool isSelectable() const { return m_selectable; }
    [[nodiscard]] QString selectedText() const;
    void selectAll();

    // The lines the text takes at the widget's width, and whether it was cut to fit.
    [[nodiscard]] int lineCount() const;
    [[nodiscard]] bool isCut() const;
    // What the widget shows at its width: the text as cut, its line breaks as drawn.
    [[nodiscard]] QString shownText() const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void changed(bool geometry);
    void applyPolicy();
    // Laid out at the width inside the contents margins.
    const TextLayout &laidOut() const;
    // The size a block takes at `width`, its width the longest line.
    [[nodiscard]] QSize blockSize(qreal width) const;

    void select(qsizetype anchor, qsizetype cursor);
    [[nodiscard]] qsizetype positionAt(QPointF point) const;

    QString m_text;
    TextStyle m_style;
    bool m_selectable = false;
    qsizetype m_anchor = 0;
    qsizetype m_cursor = 0;
    mutable TextLayout m_layout;
    mutable TextLayout m_measure; // for size hints at other widths, sparing the drawn one
};
