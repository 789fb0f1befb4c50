#pragma once

#include <QPlainTextEdit>

// The multi-line message field of the inbox composer and of the support panel: plain text on
// no ground of its own, as tall as its text between a least and a most number of lines (it
// scrolls beyond), and one key that submits instead of typing.
class ReplyField : public QPlainTextEdit
{
    Q_OBJECT
public:
    enum class Submit {
        // Ctrl+Return submits; a plain Return is the field's own line break.
        ctrlReturn,
        // Return (with Ctrl or without) submits; Shift+Return and Alt+Return break the line.
        plainReturn,
    };

    ReplyField(Submit submit, int minLines, int maxLines, qreal textSize,
               QWidget *parent = nullptr);

    [[nodiscard]] QString text() const { return toPlainText(); }
    // Replaces the text unless it already reads so (the caret stays put then), caret at the end.
    void setText(const QString &text);
    [[nodiscard]] bool hasFocusNow() const { return m_focused; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void submitted();
    // Every edit, typed or set.
    void textEdited(const QString &text);
    void focusChanged(bool focused);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    [[nodiscard]] bool submits(const QKeyEvent *event) const;
    [[nodiscard]] bool breaksLine(const QKeyEvent *event) const;
    [[nodiscard]] int heightFor(int lines) const;
    void fitHeight();

    Submit m_submit;
    int m_minLines;
    int m_maxLines;
    bool m_focused = false;
};
