/*
 * Holds the current list and selection and keeps the canvas and the inspector showing the same
 * state. Edits from either side arrive in apply(), while the host comes in through setSteps() and
 * setSelection(); all of them store first, then call refresh(), then emit. Listeners therefore
 * find both panes already up to date.
 */
#include "StepBuilder.h"

#include "Inspector.h"
#include "KeyboardList.h"
#include "SequenceCanvas.h"

#include <QHBoxLayout>

namespace {

constexpr int kInspector = 340;
constexpr int kInspectorCompact = 300;

} // namespace

StepBuilder::StepBuilder(bool compact, QWidget *parent)
    : QWidget(parent)
    , m_compact(compact)
    , m_problems(StepRules::problems({}))
    , m_canvas(new SequenceCanvas(this))
    , m_inspector(new Inspector(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_canvas, 1);
    row->addWidget(m_inspector);
    m_inspector->setFixedWidth(inspectorWidth(compact));
    connect(m_canvas, &SequenceCanvas::edited, this, &StepBuilder::apply);
    connect(m_inspector, &Inspector::edited, this, &StepBuilder::apply);
    refresh();
}

int StepBuilder::inspectorWidth(bool compact)
{
    return compact ? kInspectorCompact : kInspector;
}

void StepBuilder::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    m_inspector->setFixedWidth(inspectorWidth(compact));
}

void StepBuilder::setSteps(const QList<CampaignStep> &steps)
{
    if (steps == m_steps)
        return;
    // Compared before the list is replaced. Only a change in the ids or their order can call for a
    // repair of the selection.
    const bool reordered = StepEdits::ids(steps) != StepEdits::ids(m_steps);
    const OptionalSelection before = m_selection;
    m_steps = steps;
    if (reordered)
        StepEdits::repair(m_steps, m_selection);
    refresh();
    // A host's list can still move the selection, so this signal is sent even though
    // stepsChanged() is not.
    if (m_selection != before)
        Q_EMIT selectionChanged(m_selection);
}

void StepBuilder::setSelection(const OptionalSelection &selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    refresh();
    Q_EMIT selectionChanged(m_selection);
}

void StepBuilder::apply(const QList<CampaignStep> &steps, const OptionalSelection &selection)
{
    // A mere selection arrives here too, with an equal list, and then stepsChanged() stays silent.
    const bool changed = steps != m_steps;
    const bool reordered = StepEdits::ids(steps) != StepEdits::ids(m_steps);
    const OptionalSelection before = m_selection;
    m_steps = steps;
    m_selection = selection;
    if (reordered)
        StepEdits::repair(m_steps, m_selection);
    refresh();
    if (changed)
        Q_EMIT stepsChanged(m_steps);
    if (m_selection != before)
        Q_EMIT selectionChanged(m_selection);
}

void StepBuilder::refresh()
{
    m_problems = StepRules::problems(m_steps);
    m_canvas->present(m_steps, m_selection, m_problems);
    m_inspector->present(m_steps, m_selection, m_problems);
    // New cards are made last; Tab still reads the canvas down, then the inspector.
    KeyboardList::chain(m_canvas->tabStops() + KeyboardList::readingOrder(m_inspector));
}

void StepBuilder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The default is chosen on the first show only, and a selection the host made earlier is kept.
    if (m_shown)
        return;
    m_shown = true;
    if (!m_selection)
        setSelection(StepEdits::defaultSelection(m_steps));
}
