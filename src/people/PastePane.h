#pragma once

#include <QWidget>

class GhostButton;
class PeoplePicker;
class QLabel;
class QPlainTextEdit;
class Tag;
class TextView;

// The "Paste profile links" pane: an editor for links in any arrangement, how many profiles it
// holds, a note on lines that gave no one new, and a button that appends the clipboard.
class PastePane : public QWidget
{
    Q_OBJECT
public:
    explicit PastePane(PeoplePicker &picker, QWidget *parent = nullptr);

    [[nodiscard]] QPlainTextEdit *editor() const { return m_editor; }
    [[nodiscard]] Tag *countTag() const { return m_count; }
    // The skipped-lines note, empty when hidden.
    [[nodiscard]] QString noteText() const;
    [[nodiscard]] bool placeholderShown() const;
    [[nodiscard]] GhostButton *pasteButton() const { return m_paste; }

private:
    void refresh();

    PeoplePicker &m_picker;
    QPlainTextEdit *m_editor;
    QLabel *m_placeholder;
    Tag *m_count;
    TextView *m_note;
    GhostButton *m_paste;
};
