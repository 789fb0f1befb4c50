#pragma once

#include "CampaignSteps.h"
#include "StepEdits.h"

#include <QWidget>

class MoreMenu;
class PrecisionButton;
class ProblemLine;
class QAction;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class StepTextEditor;
class TemplatesMenu;
class TextView;
class ToggleSwitch;
class WaitField;

// The pane beside the canvas where the selected step is edited: its place and name, its wait,
// what it does or the text it sends with the step rules' findings about it, templates, and
// the actions that move or remove it. A step of the not-accepted branch gets a shorter pane.
//
// It keeps the widgets of a pane while the selection stays on the same step, so typing never
// rebuilds what is under the caret; every edit goes out as a new list.
class Inspector : public QWidget
{
    Q_OBJECT
public:
    explicit Inspector(QWidget *parent = nullptr);

    // The list, the selection and the findings the canvas drew this time.
    void present(const QList<CampaignStep> &steps, const OptionalSelection &selection,
                 const QList<StepProblem> &problems);

    enum class Pane { empty, step, branch };
    [[nodiscard]] Pane pane() const { return m_pane; }
    [[nodiscard]] bool isPreviewing() const { return m_previewing; }

    // The parts of the panes, for hosts' tests and for keyboard focus.
    [[nodiscard]] QString kicker() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] WaitField *waitField() const;
    [[nodiscard]] StepTextEditor *textEditor() const { return m_editor; }
    [[nodiscard]] ToggleSwitch *noteSwitch() const { return m_noteSwitch; }
    [[nodiscard]] TemplatesMenu *templatesMenu() const { return m_templates; }
    [[nodiscard]] bool showsTemplates() const;
    [[nodiscard]] QString explanation() const; // what a visit, a like or a request without a
                                               // note does; empty otherwise
    [[nodiscard]] QList<ProblemLine *> problemLines() const { return m_problemLines; }
    [[nodiscard]] MoreMenu *moreMenu() const;
    [[nodiscard]] QList<QAction *> menuActions() const;
    [[nodiscard]] PrecisionButton *removeButton() const;

Q_SIGNALS:
    // An edit: the whole new list and where the selection goes.
    void edited(const QList<CampaignStep> &steps, const OptionalSelection &selection);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildStepPane();
    void buildBranchPane();
    void showStep(qsizetype index);
    void showBranch(qsizetype row, qsizetype k);
    void setProblemLines(const QList<StepProblem> &problems);

    // Runs an edit on a copy of the list and sends it out.
    template <typename Edit> void edit(Edit &&change);
    [[nodiscard]] qsizetype stepIndex() const;

    QList<CampaignStep> m_steps;
    OptionalSelection m_selection;
    QList<StepProblem> m_problems;
    Pane m_pane = Pane::empty;
    bool m_previewing = false;

    QStackedLayout *m_stack;
    TextView *m_empty;

    // The main-line pane.
    QWidget *m_stepPane;
    TextView *m_stepKicker;
    TextView *m_stepTitle;
    MoreMenu *m_stepMenu;
    QAction *m_moveUp;
    QAction *m_moveDown;
    WaitField *m_stepWait;
    QScrollArea *m_scroll;
    TextView *m_typeText;
    QWidget *m_switchRow;
    ToggleSwitch *m_noteSwitch;
    StepTextEditor *m_editor;
    TextView *m_noNote;
    QVBoxLayout *m_problemColumn;
    QList<ProblemLine *> m_problemLines;
    QList<StepProblem> m_shownProblems;
    TemplatesMenu *m_templates;
    PrecisionButton *m_stepRemove;

    // The branch pane.
    QWidget *m_branchPane;
    TextView *m_branchTitle;
    MoreMenu *m_branchMenu;
    WaitField *m_branchWait;
    TextView *m_branchText;
    PrecisionButton *m_branchRemove;
};
