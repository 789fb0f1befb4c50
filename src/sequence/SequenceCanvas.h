#pragma once

#include "CampaignSteps.h"
#include "ColumnPlan.h"
#include "StepEdits.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <vector>

class BranchColumn;
class DotGrid;
class Edge;
class ProblemList;
class QMenu;
class QScrollArea;
class Spring;
class StepNode;
class Trigger;

// The left side of the sequence editor: the flow of steps on the dotted ground, from "Someone
// joins the campaign" to the end node, each step under the connector that carries its wait,
// the "If not accepted" column beside the connection request, and the problem card above it
// all while something is wrong with the sequence as a whole.
//
// It draws the list it is given and keeps its cards by step id, so an edit updates the cards
// in place; every change it makes goes out as a new list.
class SequenceCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit SequenceCanvas(QWidget *parent = nullptr);

    void present(const QList<CampaignStep> &steps, const OptionalSelection &selection,
                 const QList<StepProblem> &problems);

    // Cards and connectors are 300 points wide from a canvas area of 640 points, else 260;
    // the branch column 200, else 180.
    [[nodiscard]] static int nodeWidth(int canvasWidth);
    [[nodiscard]] static int branchWidth(int canvasWidth);

    // The parts, for tests and hosts' screenshots.
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    [[nodiscard]] QWidget *flow() const { return m_flow; }
    [[nodiscard]] DotGrid *dotGrid() const { return m_grid; }
    [[nodiscard]] ProblemList *problemCard() const; // absent while hidden
    [[nodiscard]] Trigger *startNode() const { return m_start; }
    [[nodiscard]] Trigger *endNode() const { return m_end; }
    // The card and the connector above it of the first step with the id.
    [[nodiscard]] StepNode *node(const QString &id) const;
    [[nodiscard]] Edge *edgeAbove(const QString &id) const;
    [[nodiscard]] Edge *lastEdge() const { return m_lastEdge; }
    [[nodiscard]] QList<Edge *> edges() const; // top to bottom, the last one included
    [[nodiscard]] BranchColumn *branchColumn(const QString &requestId) const;
    // The card's context menu, built for the step as it is now.
    [[nodiscard]] QMenu *stepMenu(const QString &id);
    // Where Tab goes on the canvas, in reading order: down the flow, each step's wait and add
    // button above its card, the last add button, then the branch column.
    [[nodiscard]] QList<QWidget *> tabStops() const;

Q_SIGNALS:
    void edited(const QList<CampaignStep> &steps, const OptionalSelection &selection);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Slot
    {
        Edge *edge = nullptr;
        StepNode *node = nullptr;
        BranchColumn *branch = nullptr;
    };

    // A widget's place in this layout, and where it came from while the flow moves.
    struct Move
    {
        QPointer<QWidget> widget;
        QRect from;
        QRect to;
        bool entering = false;
    };

    void sync();
    // The column plan from the parts' sizes, the parts placed by it, and the glide there.
    void relayout();
    [[nodiscard]] ColumnPlan::Input planInput() const;
    [[nodiscard]] std::vector<Move> placements(const ColumnPlan &plan);
    void glide(std::vector<Move> moves);
    void moveTo(double progress);
    void settle();
    [[nodiscard]] Slot makeSlot(const QString &key);
    void select(const OptionalSelection &selection);
    template <typename Edit> void edit(Edit &&change);
    // After a step left by the keyboard, the focus goes to the card now in its place.
    void focusNear(qsizetype index);

    QList<CampaignStep> m_steps;
    OptionalSelection m_selection;
    QList<StepProblem> m_problems;

    DotGrid *m_grid;
    QScrollArea *m_scroll;
    QWidget *m_flow;
    ProblemList *m_problemCard;
    Trigger *m_start;
    Trigger *m_end;
    Edge *m_lastEdge;
    // By step id; a repeated id (never made here) gets "#n" after its first card.
    QHash<QString, Slot> m_slots;
    QStringList m_keys; // in list order
    QMenu *m_menu = nullptr;

    // Steps coming, going and swapping places glide to their new places.
    Spring *m_motion;
    bool m_reordered = false;
    std::vector<Move> m_moves;
    QSet<QWidget *> m_placed; // laid out at least once
};
