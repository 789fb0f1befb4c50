#pragma once

#include "CampaignSteps.h"
#include "StepEdits.h"

#include <QWidget>

class Inspector;
class SequenceCanvas;

// The sequence editor: a campaign's steps as a flow of cards on a dotted canvas, with the
// waits on the connectors and the "If not accepted" branch beside the connection request, and
// an inspector on the right for the selected step. It owns no data and never saves: the host
// hands in a list and gets every edit back as a whole new list.
//
// Host API:
//  - setSteps() hands in the host's list (the campaign's draft, the new campaign's steps).
//    Nothing is emitted for it; a list equal to the one shown changes nothing, so a host may
//    hand back every list it receives.
//  - stepsChanged() carries the whole list after each edit: an insert, a move or a delete on
//    the canvas, a follow-up added in the branch column, and every wait, text, note switch,
//    template or removal in the inspector; typing sends one per keystroke. Edits that
//    normalise the branch's waits send the list already normalised.
//  - compact gives the narrower inspector of the new-campaign sheet (300 points, else 340).
//  - The editor judges the list only through StepRules::problems(): the whole-sequence
//    findings stand in a card above the flow, blocking ones mark their cards, and the
//    inspector lists the selected step's own. Nothing is refused for breaking the rules,
//    except that no step is offered past ten and no second connection request.
//  - Its only state is the selection: empty at first, the first message (else the first
//    step) once it is shown, following its step by id and falling back to that default when
//    its step goes. A host that shows the editor again with a new one starts afresh.
class StepBuilder : public QWidget
{
    Q_OBJECT
public:
    using Selection = StepSelection;

    explicit StepBuilder(bool compact = false, QWidget *parent = nullptr);

    void setSteps(const QList<CampaignStep> &steps);
    [[nodiscard]] const QList<CampaignStep> &steps() const { return m_steps; }

    void setCompact(bool compact);
    [[nodiscard]] bool isCompact() const { return m_compact; }
    [[nodiscard]] static int inspectorWidth(bool compact);

    [[nodiscard]] const OptionalSelection &selection() const { return m_selection; }
    // For hosts that open the editor on a given step; a selection of nothing that exists
    // shows the inspector's empty text until the list changes.
    void setSelection(const OptionalSelection &selection);

    // StepRules::problems() of the current list.
    [[nodiscard]] const QList<StepProblem> &problems() const { return m_problems; }

    [[nodiscard]] SequenceCanvas *canvas() const { return m_canvas; }
    [[nodiscard]] Inspector *inspector() const { return m_inspector; }

Q_SIGNALS:
    void stepsChanged(const QList<CampaignStep> &steps);
    void selectionChanged(const OptionalSelection &selection);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void apply(const QList<CampaignStep> &steps, const OptionalSelection &selection);
    void refresh();

    bool m_compact;
    bool m_shown = false;
    QList<CampaignStep> m_steps;
    OptionalSelection m_selection;
    QList<StepProblem> m_problems;
    SequenceCanvas *m_canvas;
    Inspector *m_inspector;
};
