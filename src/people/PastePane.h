#pragma once

#include "PasteEditor.h"

#include <QWidget>

class GhostButton;
class PeoplePicker;
class QLabel;
class Tag;
class TextView;

// The "Paste profile links" pane: an editor for links in any arrangement, how many profiles it
// holds, a note on lines that gave no one new, and a button that appends the clipboard.
class PastePane : public QWidget
{
    Q_OBJECT
public:
    explicit PastePane(PeoplePicker &picker, QWidget *parent = nullptr);
    ~PastePane() override;

    [[nodiscard]] PasteEditor *editor() const { return m_editor; }
    [[nodiscard]] Tag *countTag() const { return m_count; }
    // The skipped-lines note, empty when hidden.
    [[nodiscard]] QString noteText() const;
    [[nodiscard]] bool placeholderShown() const;
    [[nodiscard]] GhostButton *pasteButton() const { return m_paste; }

private:
    void showText();
    void showPlaceholder();
    void showCount();
    void pasteClipboard();
    // The editor's text to the picker.
    void handOn();

    PeoplePicker &m_picker;
    PasteEditor *m_editor;
    QLabel *m_placeholder;
    Tag *m_count;
    TextView *m_note;
    GhostButton *m_paste;
    bool m_typing = false; // the picker's text is coming from the editor
};
