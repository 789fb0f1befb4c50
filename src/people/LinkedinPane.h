#pragma once

#include "PeopleChoice.h"

#include <QWidget>

class DarkField;
class GhostButton;
class PeoplePicker;
class QCheckBox;
class QSlider;
class QVBoxLayout;
class TextView;

// The pane of the four LinkedIn sources: the address (none for connections), for a post which
// engagements count, how many people to fetch, and a preview of who the source holds.
class LinkedinPane : public QWidget
{
    Q_OBJECT
public:
    explicit LinkedinPane(PeoplePicker &picker, QWidget *parent = nullptr);

    // The texts of a kind: its title, its line, the address placeholder and the warning for an
    // address of another kind.
    struct Texts
    {
        QString title;
        QString detail;
        QString placeholder;
        QString warning;
    };
    [[nodiscard]] static Texts texts(LinkedinImport::Kind kind);
    // "About 1,240 people found", or "8+ people found" without a total.
    [[nodiscard]] static QString foundText(const SourcePreview &preview);
    [[nodiscard]] static QString shownText(const SourcePreview &preview);

    // What the answer area shows: "preview", "error", "warning" or "" for nothing.
    [[nodiscard]] QString answerState() const { return m_answerState; }
    [[nodiscard]] DarkField *urlField() const { return m_url; }
    [[nodiscard]] QSlider *slider() const { return m_slider; }
    [[nodiscard]] GhostButton *previewButton() const { return m_preview; }
    [[nodiscard]] QCheckBox *reactionsBox() const { return m_reactions; }
    [[nodiscard]] QCheckBox *commentsBox() const { return m_comments; }

private:
    void refreshControls();
    void refreshAnswer(bool answerChanged);

    PeoplePicker &m_picker;
    DarkField *m_url = nullptr;
    QCheckBox *m_reactions = nullptr;
    QCheckBox *m_comments = nullptr;
    QSlider *m_slider;
    TextView *m_limit;
    GhostButton *m_preview;
    QVBoxLayout *m_answerBox;
    QString m_answerState;
};
