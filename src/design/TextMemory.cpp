#include "TextMemory.h"

#include "Memory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>

#include <algorithm>

namespace {

// Above this many characters of history, the heap is handed back once the history goes.
constexpr qsizetype largeHistory = 64 * 1024;

// Follows one field: hidden with its sheet or panel (not when the window is only minimised),
// it forgets its history once the edit under way has put its step there.
class FieldWatch : public QObject
{
public:
    explicit FieldWatch(QWidget *field)
        : QObject(field)
        , m_watched(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && event->type() == QEvent::Hide && !event->spontaneous()) {
            m_hidden = true;
            forgetLater();
        } else if (watched == m_watched && event->type() == QEvent::Show) {
            m_hidden = false;
        }
        return QObject::eventFilter(watched, event);
    }

    void forgetLater()
    {
        if (m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_queued = false;
                forget();
            },
            Qt::QueuedConnection);
    }

    // Only while what asked for it still holds: text may have come in since.
    virtual void forget() = 0;

    [[nodiscard]] bool hidden() const { return m_hidden; }

private:
    QWidget *m_watched;
    bool m_queued = false;
    bool m_hidden = false;
};

// Watches one multi-line field.
class PlainWatch : public FieldWatch
{
public:
    PlainWatch(QPlainTextEdit *field, std::optional<int> limit)
        : FieldWatch(field)
        , m_field(field)
        , m_limit(limit)
    {
        follow(field->document());
        // A field that is given a new document (setDocument) is followed to it.
        connect(field, &QPlainTextEdit::textChanged, this, [this] {
            if (m_field->document() != m_document)
                follow(m_field->document());
        });
    }

    // With the field (its sheet closed): the heap is handed back once all of it is gone.
    ~PlainWatch() override
    {
        if (m_held > largeHistory)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { Memory::giveBack(); }, Qt::QueuedConnection);
    }

private:
    void follow(QTextDocument *document)
    {
        if (m_document)
            m_document->disconnect(this);
        m_document = document;
        m_pending = 0;
        m_held = 0;
        if (!document)
            return;
        connect(document, &QTextDocument::contentsChange, this,
                [this](int, int removed, int added) { m_pending += removed + added; });
        connect(document, &QTextDocument::undoCommandAdded, this, [this] {
            m_held += m_pending;
            m_pending = 0;
            if (m_limit && m_held > *m_limit)
                forgetLater();
        });
        connect(document, &QTextDocument::contentsChanged, this, [this] {
            if (m_document && m_document->isEmpty())
                forgetLater();
        });
    }

    void forget() override
    {
        if (!m_document)
            return;
        // Emptied by undoing a paste, the field keeps the redo that brings it back.
        const bool emptied = m_document->isEmpty() && !m_document->isRedoAvailable();
        const bool due = emptied || hidden() || (m_limit && m_held > *m_limit);
        if (!due || (!m_document->isUndoAvailable() && !m_document->isRedoAvailable()))
            return;
        m_pending = 0;
        const bool large = m_held > largeHistory;
        m_held = 0;
        // Turning the history off empties it and also lets the document drop the text that
        // only the history still used; clearing the stacks alone keeps that text.
        m_document->setUndoRedoEnabled(false);
        m_document->setUndoRedoEnabled(true);
        if (large)
            Memory::giveBack();
    }

    QPlainTextEdit *m_field;
    std::optional<int> m_limit;
    QPointer<QTextDocument> m_document;
    qsizetype m_pending = 0;
    qsizetype m_held = 0;
};

// Watches one single-line field: its history holds a step for every character typed, pasted or
// deleted, and only setting its text anew empties it.
class LineWatch : public FieldWatch
{
public:
    explicit LineWatch(QLineEdit *field)
        : FieldWatch(field)
        , m_field(field)
    {
        connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
            m_held = std::max(m_held, text.size());
            if (text.isEmpty())
                forgetLater();
        });
    }

private:
    void forget() override
    {
        const bool emptied = m_field->text().isEmpty() && !m_field->isRedoAvailable();
        const bool due = emptied || hidden();
        if (!due || (!m_field->isUndoAvailable() && !m_field->isRedoAvailable()))
            return;
        const bool large = m_held > largeHistory;
        m_held = 0;
        // Setting the text is what empties the history; the text and the caret stay as they are.
        const int caret = m_field->cursorPosition();
        const QSignalBlocker quiet(m_field);
        m_field->setText(m_field->text());
        m_field->setCursorPosition(caret);
        if (large)
            Memory::giveBack();
    }

    QLineEdit *m_field;
    qsizetype m_held = 0;
};

} // namespace

void TextMemory::keep(QPlainTextEdit *field, std::optional<int> limit)
{
    new PlainWatch(field, limit);
}

void TextMemory::keep(QLineEdit *field)
{
    new LineWatch(field);
}
