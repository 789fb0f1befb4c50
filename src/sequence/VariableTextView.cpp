/*
 * Inserts tokens into a registered text view and provides that view, a plain-text editor that
 * paints its own caret. Edits leave the view through textEdited(), while setText() raises a flag
 * that holds the signal back. The caret runs on one timer and two pieces of state, whether it is
 * lit and where it was last painted. Focus changes, cursor moves and timer ticks update these and
 * ask for a repaint of the caret's area.
 */
#include "VariableTextView.h"

#include "Fonts.h"
#include "Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kTextSize = 13;
constexpr int kCaretWidth = 1;

} // namespace

// TextInserter

TextInserter::TextInserter(QObject *parent)
    : QObject(parent)
{ }

void TextInserter::insert(const QString &token)
{
    QPlainTextEdit *view = m_view;
    if (!view)
        return;
    view->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = view->textCursor();
    // One edit block: one undo takes the token out and brings a replaced selection back.
    cursor.beginEditBlock();
    cursor.insertText(token);
    cursor.endEditBlock();
    // textCursor() gave a copy, so the view's own caret moves behind the token when the copy is
    // set back.
    view->setTextCursor(cursor);
}

// VariableTextView

VariableTextView::VariableTextView(TextInserter *inserter, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFont(Fonts::system(kTextSize));
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    QPalette colours = Theme::palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Theme::text());
    colours.setColor(QPalette::PlaceholderText, Theme::text3());
    setPalette(colours);
    viewport()->setPalette(colours);
    document()->setDocumentMargin(0);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
    setUndoRedoEnabled(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab leaves the field: a message keeps no tab characters from typing.
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    // Hides the stock caret, since paintEvent() draws one in its place.
    setCursorWidth(0);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &VariableTextView::restartBlink);
    connect(this, &QPlainTextEdit::selectionChanged, this, &VariableTextView::updateCaret);

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_quiet)
            Q_EMIT textEdited(toPlainText());
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &VariableTextView::contentHeightChanged);
    if (inserter)
        inserter->setTextView(this);
}

void VariableTextView::setText(const QString &text)
{
    if (text == toPlainText())
        return;
    // Read before setPlainText(), which puts the cursor at the start. With the caret at 12 and a
    // new text of 5 characters, it ends at 5; a selection collapses to its start.
    const int at = textCursor().selectionStart();
    m_quiet = true;
    setPlainText(text);
    m_quiet = false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min<int>(at, int(text.size())));
    setTextCursor(cursor);
}

int VariableTextView::contentHeight() const
{
    // The plain-text layout measures its document in lines of the one font it holds.
    const qreal lines = document()->documentLayout()->documentSize().height();
    // Three lines at a spacing of 17 pixels give 51; a fraction rounds up so the last line is not
    // cut.
    return int(std::ceil(lines * fontMetrics().lineSpacing()));
}

void VariableTextView::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    // Recorded even when the caret is not drawn, so updateCaret() knows which area to clear later.
    m_caret = cursorRect();
    m_caret.setWidth(kCaretWidth);
    if (m_caretOn && hasFocus() && !textCursor().hasSelection() && !isReadOnly()) {
        QPainter painter(viewport());
        painter.fillRect(m_caret, Theme::blue());
    }
}

void VariableTextView::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    restartBlink();
}

void VariableTextView::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    m_blink.stop();
    m_caretOn = false;
    updateCaret();
}

void VariableTextView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_blink.timerId()) {
        QPlainTextEdit::timerEvent(event);
        return;
    }
    m_caretOn = !m_caretOn;
    updateCaret();
}

void VariableTextView::restartBlink()
{
    // Shown at once after every move or keystroke, then blinking at the desktop's pace.
    m_caretOn = hasFocus();
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers a full cycle, so each phase lasts half of it: 1000 ms gives 500 lit
    // and 500 dark. At zero or below the timer stops and the caret stays lit while focused.
    if (m_caretOn && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    updateCaret();
}

void VariableTextView::updateCaret()
{
    // Two areas are repainted: the old place to erase the caret, the current one to show it.
    viewport()->update(m_caret);
    QRect now = cursorRect();
    now.setWidth(kCaretWidth);
    viewport()->update(now);
}

void VariableTextView::insertFromMimeData(const QMimeData *source)
{
    // Styled text arrives as its plain text.
    if (source && source->hasText()) {
        insertPlainText(source->text());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
