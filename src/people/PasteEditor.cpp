#include "PasteEditor.h"

#include "TextMemory.h"

#include <QMimeData>
#include <QTimer>

PasteEditor::PasteEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    TextMemory::keep(this);
}

void PasteEditor::insertFromMimeData(const QMimeData *source)
{
    // Plain text goes straight into the document, without the copy of it that a fragment makes.
    if (source->hasText() && !isReadOnly())
        insertInPieces(source->text());
    else
        QPlainTextEdit::insertFromMimeData(source);
}

void PasteEditor::insertInPieces(const QString &text)
{
    if (text.isEmpty())
        return;
    if (filling()) {
        m_rest = m_rest.sliced(m_next) + text; // after what is still to come
        m_next = 0;
        return;
    }
    m_at = textCursor();
    start(text, true);
}

void PasteEditor::fill(const QString &text)
{
    // Filling before the old text goes, so that its going is not taken for an edit.
    m_rest = text;
    m_next = 0;
    document()->setUndoRedoEnabled(false);
    clear();
    m_at = textCursor();
    start(text, false);
}

void PasteEditor::start(const QString &text, bool undoable)
{
    m_rest = text;
    m_next = 0;
    m_undoable = undoable;
    m_first = true;
    if (text.isEmpty()) {
        if (!undoable)
            document()->setUndoRedoEnabled(true);
        return;
    }
    insertNext();
}

void PasteEditor::insertNext()
{
    if (!filling())
        return;
    // Cut after a line break, so that no piece ends inside a line (or a CR LF pair).
    qsizetype end = m_rest.size();
    if (end - m_next > piece) {
        end = m_rest.lastIndexOf(u'\n', m_next + piece - 1) + 1;
        if (end <= m_next) {
            end = m_next + piece;
            if (m_rest[end - 1].isHighSurrogate())
                --end;
        }
    }
    if (m_first)
        m_at.beginEditBlock();
    else
        m_at.joinPreviousEditBlock();
    m_at.insertText(QStringView(m_rest).sliced(m_next, end - m_next).toString());
    m_at.endEditBlock();
    m_first = false;
    m_next = end;
    setTextCursor(m_at);

    if (filling()) {
        QTimer::singleShot(0, this, [this] { insertNext(); });
        return;
    }
    m_rest.clear();
    m_next = 0;
    if (!m_undoable)
        document()->setUndoRedoEnabled(true);
    ensureCursorVisible();
    if (whenIn)
        whenIn();
}

void PasteEditor::finishNow()
{
    if (!filling())
        return;
    m_at.joinPreviousEditBlock();
    m_at.insertText(QStringView(m_rest).sliced(m_next).toString());
    m_at.endEditBlock();
    m_rest.clear();
    m_next = 0;
    if (!m_undoable)
        document()->setUndoRedoEnabled(true);
}
