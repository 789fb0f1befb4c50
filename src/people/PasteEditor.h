#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

#include <functional>

// The editor of the pasted links. A long text goes in a piece at a time, one piece per turn of
// the event loop, so that a megabyte of links never holds the window; the pieces of one paste
// make one undo step, and whoever listens hears of the text once, when all of it is in.
class PasteEditor : public QPlainTextEdit
{
public:
    // About a millisecond of the document's work.
    static constexpr qsizetype piece = 32 * 1024;

    explicit PasteEditor(QWidget *parent = nullptr);

    // Called once the text of a paste or a fill is all in.
    std::function<void()> whenIn;
    // Part of a paste or a fill is still to come.
    [[nodiscard]] bool filling() const { return m_next < m_rest.size(); }
    // Part of a paste is still to come: text that is nowhere else yet.
    [[nodiscard]] bool pasting() const { return filling() && m_undoable; }
    // Puts the text where the cursor is, over its selection, as a paste does.
    void insertInPieces(const QString &text);
    // Replaces the whole text, with nothing to undo.
    void fill(const QString &text);
    // The rest of a paste or fill at once, without a word to `whenIn`.
    void finishNow();

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    void start(const QString &text, bool undoable);
    void insertNext();

    QTextCursor m_at;
    QString m_rest;
    qsizetype m_next = 0;
    bool m_undoable = true;
    bool m_first = true;
};
