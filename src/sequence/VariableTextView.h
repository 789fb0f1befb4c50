#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>

// Where the variable buttons of an editor put their tokens: the text view that registered
// itself last, held weakly, so a view that is gone is simply not there.
class TextInserter : public QObject
{
    Q_OBJECT
public:
    explicit TextInserter(QObject *parent = nullptr);

    void setTextView(QPlainTextEdit *view) { m_view = view; }
    [[nodiscard]] QPlainTextEdit *textView() const { return m_view; }

    // Puts `token` in place of the view's selection (at the caret when nothing is selected),
    // as one step of the view's undo, and gives the view the keyboard focus. Does nothing
    // while no view is registered.
    void insert(const QString &token);

private:
    QPointer<QPlainTextEdit> m_view;
};

// The writing surface of a note or message: plain text in the editor's font, the caret in the
// accent, no ground of its own. Typing reports the whole text; text set from outside replaces
// it quietly and keeps the caret where it was, as far as the new text reaches.
class VariableTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit VariableTextView(TextInserter *inserter, QWidget *parent = nullptr);

    // A text equal to the current one changes nothing: no caret move, no new undo history.
    void setText(const QString &text);
    [[nodiscard]] QString text() const { return toPlainText(); }

    // The height the text takes at the current width.
    [[nodiscard]] int contentHeight() const;

Q_SIGNALS:
    // Typing, pasting, undo and insertions, never setText().
    void textEdited(const QString &text);
    void contentHeightChanged();

protected:
    void insertFromMimeData(const QMimeData *source) override;
    // The caret is drawn here: the stock one is the inverse of what lies under it.
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void restartBlink();
    void updateCaret();

    bool m_quiet = false;
    bool m_caretOn = false;
    QRect m_caret; // where it was last drawn, in the viewport
    QBasicTimer m_blink;
};
