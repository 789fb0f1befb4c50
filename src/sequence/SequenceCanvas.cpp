/*
 * Draws a list of steps as cards joined by connectors and turns clicks, menus and inserts into new
 * lists. present() stores the list, sync() matches widgets to it by key, and relayout() measures
 * them, asks ColumnPlan for places and hands the moves to glide(), which either snaps or animates
 * them through the spring. User actions go the other way: edit() emits edited(), and the canvas
 * shows the result when present() is called with it. The code that moves the focus after an edit
 * reads m_keys, so it counts on that call coming back before edit() returns.
 */
#include "SequenceCanvas.h"

#include "BranchColumn.h"
#include "ColumnPlan.h"
#include "DotGrid.h"
#include "Edge.h"
#include "KeyboardFocus.h"
#include "KeyboardList.h"
#include "Motion.h"
#include "ProblemList.h"
#include "Spring.h"
#include "StepNode.h"
#include "Trigger.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kWideFrom = 640;
constexpr int kNodeWide = 300;
constexpr int kNodeNarrow = 260;
constexpr int kBranchWide = 200;
constexpr int kBranchNarrow = 180;
constexpr double kResponse = 0.25;
constexpr double kDamping = 0.85;

// Mixes position and size separately and rounds to whole pixels. t is not clamped, so a value past
// 1 overshoots: x from 100 to 200 at 1.02 gives 202.
QRect between(const QRect &a, const QRect &b, double t)
{
    const auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return {mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()),
            mix(a.height(), b.height())};
}

const QString startText = QStringLiteral("Someone joins the campaign");

// Decides whether the problem card shows at all. Findings tied to a step do not count, since the
// card has no rows for them.
bool anyWide(const QList<StepProblem> &problems)
{
    return std::any_of(problems.cbegin(), problems.cend(),
                       [](const StepProblem &p) { return !p.stepID; });
}

} // namespace

SequenceCanvas::SequenceCanvas(QWidget *parent)
    : QWidget(parent)
    , m_grid(new DotGrid(this))
    , m_scroll(new QScrollArea(this))
    , m_flow(new QWidget)
    , m_problemCard(new ProblemList(m_flow))
    , m_start(new Trigger(QStringLiteral("person.2"), startText, false, m_flow))
    , m_end(new Trigger(QString(), QString(), true, m_flow))
    , m_lastEdge(new Edge(m_flow))
    , m_motion(new Spring(kResponse, kDamping, this))
{
    // Both slots work on m_moves, so glide() must fill it before it starts the spring.
    connect(m_motion, &Spring::valueChanged, this, &SequenceCanvas::moveTo);
    connect(m_motion, &Spring::finished, this, &SequenceCanvas::settle);
    setMinimumWidth(kNodeNarrow + 2 * ColumnPlan::side);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The cards take the focus, never the area round them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The dots stay behind the flow as it scrolls.
    m_scroll->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_flow);
    // Set after setWidget(), which gives the content a ground of its own.
    m_flow->setAutoFillBackground(false);
    m_problemCard->hide();
    m_lastEdge->setLabel(std::nullopt, false);
    connect(m_lastEdge, &Edge::insertRequested, this, [this](StepType type) {
        // Taken before the edit, because m_steps may already hold the new step afterwards. The old
        // size is the index the appended step gets.
        const qsizetype at = m_steps.size();
        edit([&](auto &steps, auto &selection) {
            StepEdits::insert(steps, selection, type, steps.size());
        });
        if (KeyboardFocus::shared().fromKeyboard())
            focusNear(at);
    });
    // Whatever takes the focus on the canvas, by Tab or after an edit, comes into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && m_flow->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, ColumnPlan::side, ColumnPlan::side);
    });
    // Gives the empty canvas its end text, problem card and layout before a host hands in a list.
    present({}, std::nullopt, StepRules::problems({}));
}

int SequenceCanvas::nodeWidth(int canvasWidth)
{
    return canvasWidth < kWideFrom ? kNodeNarrow : kNodeWide;
}

int SequenceCanvas::branchWidth(int canvasWidth)
{
    return canvasWidth < kWideFrom ? kBranchNarrow : kBranchWide;
}

ProblemList *SequenceCanvas::problemCard() const
{
    // Asks about the card's own hidden flag relative to the flow, so the answer is right even
    // before the window is shown.
    return m_problemCard->isVisibleTo(m_flow) ? m_problemCard : nullptr;
}

StepNode *SequenceCanvas::node(const QString &id) const
{
    // An unknown id yields a default Slot, whose pointers are null; edgeAbove() and branchColumn()
    // rely on the same.
    return m_slots.value(id).node;
}

Edge *SequenceCanvas::edgeAbove(const QString &id) const
{
    return m_slots.value(id).edge;
}

BranchColumn *SequenceCanvas::branchColumn(const QString &requestId) const
{
    return m_slots.value(requestId).branch;
}

QList<Edge *> SequenceCanvas::edges() const
{
    QList<Edge *> out;
    for (const QString &key : m_keys)
        out.append(m_slots.value(key).edge);
    out.append(m_lastEdge);
    return out;
}

// The one way out for changes made on the canvas. The callback alters the list and selection it is
// given, and the result leaves through edited(); the widgets are not touched here.
template <typename Edit> void SequenceCanvas::edit(Edit &&change)
{
    StepEdits::attempt(
        m_steps, m_selection, change,
        [this](const auto &steps, const auto &selection) { Q_EMIT edited(steps, selection); });
}

void SequenceCanvas::select(const OptionalSelection &selection)
{
    edit([&](auto &, auto &current) { current = selection; });
}

QMenu *SequenceCanvas::stepMenu(const QString &id)
{
    // One menu exists at a time, so a pointer returned earlier is dead after the next call.
    delete m_menu;
    m_menu = new QMenu(this);
    const qsizetype i = StepEdits::indexOf(m_steps, id);
    QAction *up = m_menu->addAction(QStringLiteral("Move up"));
    QAction *down = m_menu->addAction(QStringLiteral("Move down"));
    m_menu->addSeparator();
    QAction *remove = m_menu->addAction(QStringLiteral("Delete step"));
    // With three steps, the first can only move down and the last only up; an id that is not in
    // the list gets neither.
    up->setEnabled(i > 0);
    down->setEnabled(i >= 0 && i < m_steps.size() - 1);
    connect(up, &QAction::triggered, this,
            [this, id] { edit([&](auto &steps, auto &) { StepEdits::move(steps, id, -1); }); });
    connect(down, &QAction::triggered, this,
            [this, id] { edit([&](auto &steps, auto &) { StepEdits::move(steps, id, +1); }); });
    connect(remove, &QAction::triggered, this, [this, id] {
        // The card whose menu this was leaves its place to the next for the keyboard.
        const StepNode *card = node(id);
        // Asked before the edit, which can delete the card. The window remembers its focus widget
        // even while a menu is open over it.
        const bool held = card && card->window()->focusWidget() == card;
        const qsizetype at = StepEdits::indexOf(m_steps, id);
        edit([&](auto &steps, auto &selection) { StepEdits::remove(steps, selection, id); });
        if (held)
            focusNear(at);
    });
    return m_menu;
}

void SequenceCanvas::focusNear(qsizetype index)
{
    if (index < 0)
        return;
    // With no cards left, the add button of the last connector is the only place on the flow to
    // go, and it may be hidden.
    if (m_keys.isEmpty()) {
        if (m_lastEdge->insertButton()->isVisibleTo(this))
            m_lastEdge->insertButton()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Removing the last of four steps passes index 3 while three keys remain, so the focus falls
    // on index 2, the new last card.
    const QString key = m_keys.at(qMin(index, m_keys.size() - 1));
    if (StepNode *card = m_slots.value(key).node)
        card->setFocus(Qt::OtherFocusReason);
}

QList<QWidget *> SequenceCanvas::tabStops() const
{
    QList<QWidget *> stops = KeyboardList::readingOrder(m_problemCard);
    QList<QWidget *> branches;
    for (const QString &key : m_keys) {
        const Slot &slot = m_slots.value(key);
        stops << slot.edge->waitChip() << slot.edge->insertButton() << slot.node;
        if (slot.branch) {
            // Chips and nodes are read by the same index, so the branch column must keep a chip
            // for each node, in the same order.
            for (qsizetype i = 0; i < slot.branch->nodes().size(); ++i)
                branches << slot.branch->waitChips().at(i) << slot.branch->nodes().at(i);
            if (QAbstractButton *add = slot.branch->addButton())
                branches << add;
        }
    }
    stops << m_lastEdge->insertButton();
    return stops + branches;
}

SequenceCanvas::Slot SequenceCanvas::makeSlot(const QString &key)
{
    // Actions find their step by its id at the time they run, never by a remembered place.
    const QString id = key.section(u'#', 0, 0);
    Slot slot;
    slot.edge = new Edge(m_flow);
    slot.node = new StepNode(m_flow);
    slot.node->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(slot.edge, &Edge::selectRequested, this,
            [this, id] { select(StepSelection::step(id)); });
    connect(slot.edge, &Edge::insertRequested, this, [this, id](StepType type) {
        // Looked up twice: here for the focus, and again inside the edit for the list being
        // changed. The new step takes this step's index and pushes this one down, so focusing that
        // index lands on the new card.
        const qsizetype at = StepEdits::indexOf(m_steps, id);
        edit([&](auto &steps, auto &selection) {
            const qsizetype here = StepEdits::indexOf(steps, id);
            if (here >= 0)
                StepEdits::insert(steps, selection, type, here);
        });
        if (at >= 0 && KeyboardFocus::shared().fromKeyboard())
            focusNear(at);
    });
    connect(slot.node, &StepNode::deleteRequested, this, [this, id] {
        // The id can no longer be found once the step is removed, so its index is kept from
        // before.
        const qsizetype at = StepEdits::indexOf(m_steps, id);
        edit([&](auto &steps, auto &selection) { StepEdits::remove(steps, selection, id); });
        focusNear(at);
    });
    connect(slot.node, &QAbstractButton::clicked, this,
            [this, id] { select(StepSelection::step(id)); });
    connect(slot.node, &QWidget::customContextMenuRequested, this, [this, id](QPoint at) {
        // The point is in the card's own coordinates and the menu opens in screen coordinates,
        // hence the mapping.
        if (StepNode *n = node(id))
            stepMenu(id)->popup(n->mapToGlobal(at));
    });
    // Children added to a parent that is already visible stay hidden until shown.
    slot.edge->show();
    slot.node->show();
    // Cards lie over the connectors that reach into their selection ring. Raised once: a
    // raise repaints the card every time.
    slot.node->raise();
    return slot;
}

void SequenceCanvas::present(const QList<CampaignStep> &steps, const OptionalSelection &selection,
                             const QList<StepProblem> &problems)
{
    // Compared before m_steps is overwritten. Going from an empty list to a filled one does not
    // count, so a first list appears in place. The flag is cleared after the layout so that a
    // later resize does not glide.
    m_reordered = !m_steps.isEmpty() && StepEdits::ids(steps) != StepEdits::ids(m_steps);
    m_steps = steps;
    m_selection = selection;
    m_problems = problems;
    sync();
    relayout();
    m_reordered = false;
}

// Brings the widgets in line with m_steps in three passes: build the keys, delete the slots whose
// key is gone, then create or update one slot per step. Surviving cards keep their widgets, and
// with them their focus and place on screen.
void SequenceCanvas::sync()
{
    // Keys in list order; a repeated id is told apart by its occurrence.
    QStringList keys;
    QHash<QString, int> seen;
    for (const CampaignStep &step : std::as_const(m_steps)) {
        // The ids a, a, b become the keys a, a#1, b.
        const int n = seen[step.id]++;
        keys.append(n == 0 ? step.id : step.id + u'#' + QString::number(n));
    }
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (!keys.contains(it.key())) {
            // Deleted at once, even in mid-glide; the QPointers in m_moves turn null and the
            // animation skips them.
            delete it->edge;
            delete it->node;
            delete it->branch;
            it = m_slots.erase(it);
        } else {
            ++it;
        }
    }
    m_keys = keys;

    QSet<QString> blocking;
    // Only findings that name a step can mark a card; the others belong to the problem card.
    for (const StepProblem &p : std::as_const(m_problems)) {
        if (p.blocking && p.stepID)
            blocking.insert(*p.stepID);
    }
    const bool invite = StepEdits::hasInvite(m_steps);
    const bool canInsert = m_steps.size() < StepRules::maxSteps;
    const int branchW = branchWidth(width());

    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        const CampaignStep &step = m_steps[i];
        // Inserted before the reference below is taken, as an insertion can rehash the table and
        // move its entries.
        if (!m_slots.contains(keys[i]))
            m_slots.insert(keys[i], makeSlot(keys[i]));
        Slot &slot = m_slots[keys[i]];
        slot.edge->setLabel(StepEdits::waitLabel(m_steps, i),
                            i >= 1 && m_steps[i - 1].type == StepType::invite);
        slot.edge->setCanInsert(canInsert);
        slot.edge->setHasInvite(invite);
        slot.node->setStep(step);
        slot.node->setTitle(StepRules::name(m_steps, i));
        slot.node->setSelected(m_selection == StepSelection::step(step.id));
        slot.node->setBlocking(blocking.contains(step.id));

        // The branch column follows the step's type, not the slot's age: it is made when the step
        // is an invite and deleted when the same id comes back as another type.
        if (step.type == StepType::invite) {
            if (!slot.branch) {
                const QString id = step.id;
                slot.branch = new BranchColumn(m_flow);
                slot.branch->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(slot.branch, &BranchColumn::selectRequested, this,
                        [this](const StepSelection &s) { select(s); });
                connect(slot.branch, &BranchColumn::addRequested, this, [this, id](StepType type) {
                    edit([&](auto &steps, auto &selection) {
                        StepEdits::addBranch(steps, selection, id, type);
                    });
                });
                connect(slot.branch, &QWidget::customContextMenuRequested, this,
                        [this, id](QPoint at) {
                            if (BranchColumn *column = branchColumn(id))
                                stepMenu(id)->popup(column->mapToGlobal(at));
                        });
                slot.branch->show();
            }
            slot.branch->setRequest(step, branchW, m_selection);
        } else if (slot.branch) {
            delete slot.branch;
            slot.branch = nullptr;
        }
    }
    m_lastEdge->setCanInsert(canInsert);
    m_lastEdge->setHasInvite(invite);

    m_problemCard->setProblems(m_problems);
    m_problemCard->setVisible(anyWide(m_problems));
    m_end->setText(m_steps.isEmpty() ? QStringLiteral("Add the first step with +")
                                     : QStringLiteral("Stops when they reply"));
}

void SequenceCanvas::resizeEvent(QResizeEvent *)
{
    m_grid->setGeometry(rect());
    m_scroll->setGeometry(rect());
    // The widths follow the canvas area, so the branch columns are told again.
    const int branchW = branchWidth(width());
    for (const QString &key : std::as_const(m_keys)) {
        const Slot &slot = m_slots[key];
        // The width has two values, so this runs only when a resize crosses 640; dragging from 700
        // to 650 leaves the columns alone.
        if (slot.branch && slot.branch->nodeWidth() != branchW)
            slot.branch->setRequest(slot.branch->request(), branchW, m_selection);
    }
    relayout();
}

// The flow takes its full size first, so the scroll area knows its range before the widgets move.
void SequenceCanvas::relayout()
{
    const ColumnPlan plan = ColumnPlan::lay(planInput());
    m_flow->setFixedSize(plan.content);
    glide(placements(plan));
}

ColumnPlan::Input SequenceCanvas::planInput() const
{
    const int canvas = width();
    ColumnPlan::Input input;
    input.nodeWidth = nodeWidth(canvas);
    // The plan treats the branch as one block, so the connector leading to it is added to the card
    // width.
    input.branchWidth = branchWidth(canvas) + BranchColumn::connectorWidth;
    input.canvas = size();
    // The size hint is known even while the bar is hidden.
    input.scrollBarWidth = m_scroll->verticalScrollBar()->sizeHint().width();
    // A hidden card reports no height, and the plan then gives it no place.
    if (m_problemCard->isVisibleTo(m_flow))
        input.problemHeight = m_problemCard->heightForWidth(input.nodeWidth);
    input.start = m_start->sizeHint();
    input.end = m_end->sizeHint();
    for (const QString &key : m_keys) {
        const Slot &slot = m_slots[key];
        ColumnPlan::Step step{slot.node->cardHeight(input.nodeWidth), std::nullopt};
        if (slot.branch)
            step.branchHeight = slot.branch->columnHeight();
        input.steps.append(step);
    }
    return input;
}

// Pairs each widget with its start and target. A widget not in the previous layout starts at its
// target and is marked as entering, so it does not fly in from the corner.
std::vector<SequenceCanvas::Move> SequenceCanvas::placements(const ColumnPlan &plan)
{
    std::vector<Move> moves;
    const auto place = [&](QWidget *w, const QRect &to) {
        const bool known = m_placed.contains(w);
        moves.push_back({w, known ? w->geometry() : to, to, !known});
    };
    if (plan.problem)
        place(m_problemCard, *plan.problem);
    place(m_start, plan.start);
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        const Slot &slot = m_slots[m_keys[i]];
        // The plan's steps match m_keys by index, because planInput() added one per key in that
        // order.
        const ColumnPlan::Placed &placed = plan.steps[i];
        place(slot.edge, placed.edge);
        place(
            slot.node,
            placed.card.adjusted(-StepNode::ring, -StepNode::ring, StepNode::ring, StepNode::ring));
        if (slot.branch && placed.branch)
            place(slot.branch, *placed.branch);
    }
    place(m_lastEdge, plan.lastEdge);
    place(m_end, plan.end);

    // Rebuilt from this layout alone: a problem card that was hidden counts as new when it
    // returns.
    m_placed.clear();
    for (const Move &m : moves)
        m_placed.insert(m.widget);
    return moves;
}

// Three cases: with no reordering and no motion the widgets snap; with no reordering during a
// motion they are sent on to new targets; with reordering they start a fresh glide.
void SequenceCanvas::glide(std::vector<Move> moves)
{
    const bool gliding = m_reordered && isVisible() && !Motion::reduce();
    if (!gliding && !m_motion->isRunning()) {
        m_moves = std::move(moves);
        settle();
        return;
    }
    // A change in mid-flight carries on from where everything is now.
    if (!gliding) {
        for (Move &m : moves) {
            // A widget fading in since the last layout is no longer new to placements(), so the
            // mark is carried over from the old move; without it settle() would leave its opacity
            // effect on.
            m.entering = false;
            for (const Move &old : m_moves) {
                if (old.widget == m.widget)
                    m.entering = old.entering;
            }
        }
    } else {
        // Only steps that are new fade in; the end nodes and connectors move.
        for (Move &m : moves)
            m.entering = m.entering && m.widget != m_lastEdge;
    }
    m_moves = std::move(moves);
    for (const Move &m : m_moves) {
        if (m.entering && !m.widget->graphicsEffect())
            m.widget->setGraphicsEffect(new QGraphicsOpacityEffect(m.widget));
    }
    if (!gliding) {
        // Retarget: from the current places to the new ones over the rest of the motion.
        for (Move &m : m_moves)
            m.from = m.widget->geometry();
    }
    // Progress restarts at 0 because the start places were just taken anew. The direct moveTo(0)
    // makes entering cards transparent before they are first painted.
    m_motion->jumpTo(0);
    m_motion->animateTo(1);
    moveTo(0);
}

void SequenceCanvas::moveTo(double progress)
{
    for (const Move &m : m_moves) {
        if (!m.widget)
            continue;
        m.widget->setGeometry(between(m.from, m.to, progress));
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m.widget->graphicsEffect()))
            effect->setOpacity(std::clamp(progress, 0.0, 1.0));
    }
}

void SequenceCanvas::settle()
{
    for (const Move &m : m_moves) {
        if (!m.widget)
            continue;
        // Sets the exact targets, whatever value the spring stopped at.
        m.widget->setGeometry(m.to);
        // Passing null deletes the effect, so the card is painted directly again.
        if (m.entering)
            m.widget->setGraphicsEffect(nullptr);
    }
}
