/*
 * Edits the selected step in one of three stacked pages: nothing selected, a step of the main
 * sequence, or a follow-up in a request's branch. present() stores the steps, selection and
 * problems and fills the matching page; m_pane records which one, and the accessors at the end
 * answer from it. User changes travel the other way: the controls call edit(), which runs the
 * change through StepEdits::attempt and emits edited(). The pages are refilled only by present(),
 * so the host has to call it again with the new state.
 */
#include "Inspector.h"

#include "KeyboardList.h"

#include "Fonts.h"
#include "Hairline.h"
#include "MoreMenu.h"
#include "PrecisionButtonStyle.h"
#include "ProblemList.h"
#include "StepTextEditor.h"
#include "TemplatePicker.h"
#include "TextView.h"
#include "Theme.h"
#include "ToggleSwitch.h"
#include "WaitField.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kPaddingX = 20;
constexpr int kPaddingY = 18;
constexpr int kSpacing = 18;
constexpr int kHeaderSpacing = 2;
constexpr int kFooterTop = 14;
constexpr int kRemoveTrailing = 50;
constexpr qreal kTitleTracking = -0.15;
constexpr qreal kExplanationSize = 12;
constexpr qreal kProblemSize = 12;

TextView *wrappedText(const QString &text, const QColor &color, QWidget *parent,
                      qreal size = kExplanationSize)
{
    return new TextView(text, TextStyle::block(Fonts::system(size), color), parent);
}

// Kicker over title on the leading side, the more-actions menu on the trailing side.
QWidget *header(TextView **kicker, TextView **title, MoreMenu **menu, QWidget *parent)
{
    auto *head = new QWidget(parent);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(kHeaderSpacing);
    *kicker = new TextView(QString(), {Fonts::system(11.5), Theme::text3()}, head);
    QFont titleFont = Fonts::tracked(15, kTitleTracking, Fonts::Weight::Semibold);
    *title = new TextView(QString(), {titleFont, Theme::text()}, head);
    texts->addWidget(*kicker);
    texts->addWidget(*title);
    // The texts take all spare width, which holds the menu at the trailing edge however short the
    // title is.
    row->addLayout(texts, 1);
    *menu = new MoreMenu(head);
    row->addWidget(*menu, 0, Qt::AlignTop);
    return head;
}

// A rule along the top, 14 points of room, then the row.
class Footer : public QWidget
{
public:
    explicit Footer(QWidget *parent)
        : QWidget(parent)
    {
        // Fixed height, so that spare room in the page goes to the stretching part above and the
        // footer stays at the bottom.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Hairline::paint(painter, QRectF(0, 0, width(), 1));
    }
};

// `templates` may be null, as for a branch, whose follow-ups have no text to fill; the stretch
// then still pushes the remove button to the trailing side.
QWidget *footer(TemplatesMenu *templates, PrecisionButton **remove, QWidget *parent)
{
    auto *foot = new Footer(parent);
    auto *row = new QHBoxLayout(foot);
    row->setContentsMargins(0, kFooterTop, kRemoveTrailing, 0);
    if (templates)
        row->addWidget(templates, 0, Qt::AlignVCenter);
    row->addStretch(1);
    *remove = new PrecisionButton(PrecisionButtonStyle{false, false, true},
                                  QStringLiteral("Remove step"), foot);
    row->addWidget(*remove, 0, Qt::AlignVCenter);
    return foot;
}

} // namespace

Inspector::Inspector(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::bg());
    setPalette(colours);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    m_stack = new QStackedLayout;
    outer->addLayout(m_stack);

    auto *emptyPage = new QWidget(this);
    auto *emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    m_empty = wrappedText(QStringLiteral("Pick a step to edit it."), Theme::text3(), emptyPage, 13);
    emptyColumn->addWidget(m_empty);
    emptyColumn->addStretch(1);
    // Has to be the first page added: present() returns to it by index 0, while the other two are
    // chosen by pointer.
    m_stack->addWidget(emptyPage);

    buildStepPane();
    buildBranchPane();
    m_stack->setCurrentIndex(0);
    // "Remove step" and the menus show where the keyboard is before a key can act on them.
    KeyboardList::markButtons(this, PrecisionButtonStyle::cornerRadius);
    // These need both remove buttons, so they come after the two panes are built.
    KeyboardList::guardUnseen(m_stepRemove);
    KeyboardList::guardUnseen(m_branchRemove);
}

// Builds one page for all step kinds; showStep() later hides the parts that do not apply. The
// handlers are connected once and look up stepIndex() when they run, so they act on the step
// selected at that moment, not on one known at construction.
void Inspector::buildStepPane()
{
    m_stepPane = new QWidget(this);
    auto *column = new QVBoxLayout(m_stepPane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    column->addWidget(header(&m_stepKicker, &m_stepTitle, &m_stepMenu, m_stepPane));
    m_moveUp = m_stepMenu->menu()->addAction(QStringLiteral("Move up"));
    m_moveDown = m_stepMenu->menu()->addAction(QStringLiteral("Move down"));
    m_stepMenu->menu()->addSeparator();
    QAction *remove = m_stepMenu->menu()->addAction(QStringLiteral("Remove step"));
    connect(m_moveUp, &QAction::triggered, this, [this] {
        edit([this](auto &steps, auto &) { StepEdits::moveAt(steps, stepIndex(), -1); });
    });
    connect(m_moveDown, &QAction::triggered, this, [this] {
        edit([this](auto &steps, auto &) { StepEdits::moveAt(steps, stepIndex(), +1); });
    });
    // Shared by the menu entry and the footer button, so both remove in the same way. It passes
    // the selection along as well, since the selected step is the one that goes.
    const auto removeStep = [this] {
        edit([this](auto &steps, auto &selection) {
            StepEdits::removeAt(steps, selection, stepIndex());
        });
    };
    connect(remove, &QAction::triggered, this, removeStep);

    m_stepWait = new WaitField(m_stepPane);
    column->addWidget(m_stepWait);
    connect(m_stepWait, &WaitField::daysEdited, this, [this](qint64 days) {
        edit([&](auto &steps, auto &) { StepEdits::setWait(steps, stepIndex(), days); });
    });

    m_scroll = new QScrollArea(m_stepPane);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    // Both bars are switched off, yet the content still scrolls, for example with the wheel. Being
    // resizable, it follows the viewport's width, so the texts wrap to the pane.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(kSpacing);

    m_typeText = wrappedText(QString(), Theme::text2(), content);
    contentColumn->addWidget(m_typeText);

    m_switchRow = new QWidget(content);
    auto *switchLine = new QHBoxLayout(m_switchRow);
    switchLine->setContentsMargins(0, 0, 0, 0);
    auto *switchLabel
        = new TextView(QStringLiteral("Add a note"),
                       {Fonts::system(12, Fonts::Weight::Medium), Theme::text2()}, m_switchRow);
    m_noteSwitch = new ToggleSwitch(m_switchRow, true);
    m_noteSwitch->setAccessibleName(QStringLiteral("Add a note"));
    switchLine->addWidget(switchLabel);
    switchLine->addStretch(1);
    switchLine->addWidget(m_noteSwitch);
    contentColumn->addWidget(m_switchRow);
    // Listens to clicked rather than toggled: showStep() calls setChecked(), and reacting to that
    // would turn each refresh into an edit.
    connect(m_noteSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        edit([&](auto &steps, auto &) {
            const qsizetype i = stepIndex();
            if (i < 0)
                return;
            // Switching on keeps a note that exists or starts an empty one; switching off removes
            // it. An empty note and no note are different states: showStep() opens the editor for
            // the first and shows the "without a note" text for the second.
            StepEdits::setNote(
                steps, i, on ? std::optional(steps[i].note.value_or(QString())) : std::nullopt);
        });
    });

    m_editor = new StepTextEditor(content);
    contentColumn->addWidget(m_editor);
    connect(m_editor, &StepTextEditor::textEdited, this, [this](const QString &text) {
        edit([&](auto &steps, auto &) {
            // The lambda indexes `steps` itself, so it must stop at -1, which stepIndex() gives
            // when nothing is selected.
            const qsizetype i = stepIndex();
            if (i < 0)
                return;
            // One editor serves two fields: the text of a connection request is its note, that of
            // a message its body. showStep() makes the same choice when it loads the text.
            if (steps[i].type == StepType::invite)
                StepEdits::setNote(steps, i, text);
            else
                StepEdits::setBody(steps, i, text);
        });
    });
    // Remembered here rather than per step, so the preview stays on while moving from one step to
    // the next.
    connect(m_editor, &StepTextEditor::previewingChanged, this,
            [this](bool previewing) { m_previewing = previewing; });

    m_noNote = wrappedText(QStringLiteral("Requests without a note are accepted about as often, "
                                          "and need nothing written."),
                           Theme::text2(), content);
    contentColumn->addWidget(m_noNote);

    m_problemColumn = new QVBoxLayout;
    m_problemColumn->setContentsMargins(0, 0, 0, 0);
    m_problemColumn->setSpacing(kSpacing);
    contentColumn->addLayout(m_problemColumn);
    contentColumn->addStretch(1);
    m_scroll->setWidget(content);
    // QScrollArea::setWidget() turns the background fill on for its widget, so switching it off
    // only works after that call.
    content->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    m_templates = new TemplatesMenu(QStringLiteral("message"), m_stepPane);
    connect(m_templates, &TemplatesMenu::picked, this, [this](const QString &text) {
        edit([&](auto &steps, auto &) { StepEdits::useTemplate(steps, stepIndex(), text); });
    });
    column->addWidget(footer(m_templates, &m_stepRemove, m_stepPane));
    connect(m_stepRemove, &QAbstractButton::clicked, this, removeStep);

    m_stack->addWidget(m_stepPane);
}

// Builds the page for a follow-up. Its handlers need two positions: stepIndex() finds the request
// that owns the branch, since a branch selection carries the request's id, and the selection's
// index tells which follow-up is meant.
void Inspector::buildBranchPane()
{
    m_branchPane = new QWidget(this);
    auto *column = new QVBoxLayout(m_branchPane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    // Not kept as a member because the text never changes; kicker() returns the same literal for
    // this page, so the two must be edited together.
    TextView *kicker = nullptr;
    column->addWidget(header(&kicker, &m_branchTitle, &m_branchMenu, m_branchPane));
    kicker->setText(QStringLiteral("If not accepted"));
    QAction *remove = m_branchMenu->menu()->addAction(QStringLiteral("Remove"));
    const auto removeBranch = [this] {
        // Without a branch selection there is no follow-up index to act on, so the request is
        // dropped before anything is changed.
        if (!m_selection || !m_selection->isBranch())
            return;
        const qsizetype k = m_selection->index;
        edit([&](auto &steps, auto &selection) {
            StepEdits::removeBranch(steps, selection, stepIndex(), k);
        });
    };
    connect(remove, &QAction::triggered, this, removeBranch);

    m_branchWait = new WaitField(m_branchPane);
    column->addWidget(m_branchWait);
    connect(m_branchWait, &WaitField::daysEdited, this, [this](qint64 days) {
        if (!m_selection || !m_selection->isBranch())
            return;
        const qsizetype k = m_selection->index;
        edit([&](auto &steps, auto &) { StepEdits::setBranchWait(steps, stepIndex(), k, days); });
    });

    m_branchText = wrappedText(QString(), Theme::text2(), m_branchPane);
    column->addWidget(m_branchText);
    column->addWidget(wrappedText(QStringLiteral("Velto stops waiting on a request after %1 days, "
                                                 "so follow-ups never go past that.")
                                      .arg(StepRules::maxBranchDays),
                                  Theme::text3(), m_branchPane));
    column->addStretch(1);
    column->addWidget(footer(nullptr, &m_branchRemove, m_branchPane));
    connect(m_branchRemove, &QAbstractButton::clicked, this, removeBranch);

    m_stack->addWidget(m_branchPane);
}

// The pane's background is filled by Qt before this runs, because the constructor turned on
// automatic filling with its own window colour; only the rule is drawn here.
void Inspector::paintEvent(QPaintEvent *)
{
    // The rule along the leading edge takes no room from the pane.
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, 1, height()), Theme::line());
}

// The single route for changes to steps from both pages. `change` is a generic lambda that
// receives the steps and the selection to alter; the callback passes what StepEdits::attempt hands
// it on to the host.
template <typename Edit> void Inspector::edit(Edit &&change)
{
    StepEdits::attempt(
        m_steps, m_selection, change,
        [this](const auto &steps, const auto &selection) { Q_EMIT edited(steps, selection); });
}

qsizetype Inspector::stepIndex() const
{
    // -1 without a selection. For a branch selection this is the row of the request, not of the
    // follow-up.
    return m_selection ? StepEdits::indexOf(m_steps, m_selection->id) : -1;
}

void Inspector::present(const QList<CampaignStep> &steps, const OptionalSelection &selection,
                        const QList<StepProblem> &problems)
{
    m_steps = steps;
    m_selection = selection;
    m_problems = problems;
    // Read after the members are replaced, as stepIndex() works on them. An index of 0 or more
    // also proves that there is a selection, which makes the dereferences below valid.
    const qsizetype i = stepIndex();
    if (i >= 0 && !selection->isBranch()) {
        showStep(i);
        return;
    }
    // A branch selection can outlive its follow-up, for example after a removal, so its existence
    // is checked before showBranch() indexes the branch. What fails both tests ends on the empty
    // page.
    if (i >= 0 && StepEdits::exists(steps, *selection)) {
        showBranch(i, selection->index);
        return;
    }
    m_pane = Pane::empty;
    m_stack->setCurrentIndex(0);
}

// Fills the page for row i, which present() has checked. Controls that do not apply are hidden
// rather than emptied, so they may still hold text from an earlier step.
void Inspector::showStep(qsizetype i)
{
    const CampaignStep &step = m_steps[i];
    const qsizetype n = m_steps.size();
    m_pane = Pane::step;
    m_stack->setCurrentWidget(m_stepPane);

    m_stepKicker->setText(QStringLiteral("Step %1 of %2").arg(i + 1).arg(n));
    m_stepTitle->setText(StepRules::name(m_steps, i));
    // The first step cannot move up nor the last one down; in a sequence of one, both entries are
    // disabled.
    m_moveUp->setEnabled(i > 0);
    m_moveDown->setEnabled(i < n - 1);

    m_stepWait->setRange(0, StepEdits::waitMax);
    m_stepWait->setDays(step.waitDays);
    // The first step is handled on its own because it has no predecessor to look at. In a sequence
    // of visit, invite, message, the message waits "after they accept" and the invite "after the
    // previous step".
    if (i == 0)
        m_stepWait->setSuffix(QStringLiteral("days after they join"));
    else if (m_steps[i - 1].type == StepType::invite)
        m_stepWait->setSuffix(QStringLiteral("days after they accept"));
    else
        m_stepWait->setSuffix(QStringLiteral("days after the previous step"));

    const bool invite = step.type == StepType::invite;
    const bool message = step.type == StepType::message;
    const bool hasNote = invite && step.note.has_value();
    if (step.type == StepType::visit) {
        m_typeText->setText(QStringLiteral("Visits their profile. They get a notification that "
                                           "you looked, which often makes the connection request "
                                           "land better."));
    } else if (step.type == StepType::like) {
        m_typeText->setText(QStringLiteral(
            "Likes their newest post from the last 30 days. Skipped when they have not posted."));
    }
    // Left with its old wording for invites and messages, which is why explanation() checks
    // visibility before it reads the text.
    m_typeText->setVisible(!invite && !message);
    m_switchRow->setVisible(invite);
    m_noteSwitch->setChecked(hasNote);
    m_noNote->setVisible(invite && !hasNote);

    // The editor appears for messages and for requests that have a note, even an empty one.
    // Visits, likes and requests without a note have nothing to write, and the templates menu
    // follows the same rule below.
    const bool editing = hasNote || message;
    m_editor->setVisible(editing);
    if (editing) {
        if (message)
            m_editor->configure(QStringLiteral("Message"), QStringLiteral("message"),
                                StepEdits::messageLimit, step.id);
        else
            m_editor->configure(QStringLiteral("Note"), QStringLiteral("note"),
                                StepRules::maxNoteLength, step.id);
        // A missing body or note is shown as an empty text.
        m_editor->setText((message ? step.body : step.note).value_or(QString()));
        m_editor->setPreviewing(m_previewing);
    }

    QList<StepProblem> own;
    // as_const keeps the range loop from detaching, and so copying, the shared list.
    for (const StepProblem &p : std::as_const(m_problems)) {
        if (p.stepID == step.id)
            own.append(p);
    }
    setProblemLines(own);

    m_templates->setVisible(editing);
    m_templates->setKind(message ? QStringLiteral("message") : QStringLiteral("note"));
}

// `row` is the request's position and `k` the follow-up's within its branch. Both the branch and k
// must exist, as nothing is checked here; present() makes sure of it.
void Inspector::showBranch(qsizetype row, qsizetype k)
{
    const QList<CampaignStep> &branch = *m_steps[row].unaccepted;
    const CampaignStep &b = branch[k];
    m_pane = Pane::branch;
    m_stack->setCurrentWidget(m_branchPane);
    m_branchTitle->setText(StepEdits::branchTitle(b));
    // The first follow-up needs at least one day without an answer, while later ones may wait 0
    // days after the one before. So k = 0 has a range from 1 and k = 1 a range from 0, with the
    // same upper end.
    m_branchWait->setRange(k == 0 ? 1 : 0, StepRules::maxBranchDays);
    m_branchWait->setDays(b.waitDays);
    m_branchWait->setSuffix(k == 0 ? QStringLiteral("days with no answer")
                                   : QStringLiteral("days after the previous follow-up"));
    m_branchText->setText(b.type == StepType::visit
                              ? QStringLiteral("Visits their profile again, a nudge while the "
                                               "request is open.")
                              : QStringLiteral("Likes their newest post while the request is "
                                               "open."));
}

// Rebuilds the lines only when the problems differ, so ordinary refreshes, such as those after
// typing, keep the existing widgets.
void Inspector::setProblemLines(const QList<StepProblem> &problems)
{
    if (problems == m_shownProblems)
        return;
    m_shownProblems = problems;
    // Deleting a widget also takes it out of its layout. The list is cleared straight after, so no
    // dangling pointers stay behind.
    qDeleteAll(m_problemLines);
    m_problemLines.clear();
    for (const StepProblem &problem : problems) {
        // Parented to the scrolled content, the widget that holds m_problemColumn, so the lines
        // scroll together with the editor.
        auto *line = new ProblemLine(problem, kProblemSize, false, m_scroll->widget());
        m_problemColumn->addWidget(line);
        m_problemLines.append(line);
    }
}

QString Inspector::kicker() const
{
    switch (m_pane) {
    case Pane::step:
        return m_stepKicker->text();
    case Pane::branch:
        return QStringLiteral("If not accepted");
    case Pane::empty:
        break;
    }
    return {};
}

QString Inspector::title() const
{
    switch (m_pane) {
    case Pane::step:
        return m_stepTitle->text();
    case Pane::branch:
        return m_branchTitle->text();
    case Pane::empty:
        break;
    }
    return {};
}

QString Inspector::emptyText() const
{
    return m_pane == Pane::empty ? m_empty->text() : QString();
}

// Null on the empty page, so callers must check; moreMenu() and removeButton() follow the same
// rule.
WaitField *Inspector::waitField() const
{
    switch (m_pane) {
    case Pane::step:
        return m_stepWait;
    case Pane::branch:
        return m_branchWait;
    case Pane::empty:
        break;
    }
    return nullptr;
}

bool Inspector::showsTemplates() const
{
    // Visibility is asked relative to the page, so the answer does not depend on the window being
    // on screen.
    return m_pane == Pane::step && m_templates->isVisibleTo(m_stepPane);
}

// Gives the text the page explains itself with: the follow-up's description, the visit or like
// text, or the advice on requests without a note. Messages and requests with a note show neither
// label, so the result is empty for them.
QString Inspector::explanation() const
{
    if (m_pane == Pane::branch)
        return m_branchText->text();
    if (m_pane != Pane::step)
        return {};
    if (m_typeText->isVisibleTo(m_stepPane))
        return m_typeText->text();
    if (m_noNote->isVisibleTo(m_stepPane))
        return m_noNote->text();
    return {};
}

MoreMenu *Inspector::moreMenu() const
{
    switch (m_pane) {
    case Pane::step:
        return m_stepMenu;
    case Pane::branch:
        return m_branchMenu;
    case Pane::empty:
        break;
    }
    return nullptr;
}

// The list includes the separator, which Qt also keeps as an action, so on the step page "Remove
// step" does not directly follow "Move down". It is empty when no page with a menu is up.
QList<QAction *> Inspector::menuActions() const
{
    MoreMenu *menu = moreMenu();
    return menu ? menu->menu()->actions() : QList<QAction *>();
}

PrecisionButton *Inspector::removeButton() const
{
    switch (m_pane) {
    case Pane::step:
        return m_stepRemove;
    case Pane::branch:
        return m_branchRemove;
    case Pane::empty:
        break;
    }
    return nullptr;
}
