// The sequence editor as its hosts use it: a list in, every edit out as a new list. Typing
// must never rebuild what is under the caret, a menu must insert where it was opened, and
// the branch and the inspector must agree with the canvas after every edit.
#include "BranchColumn.h"
#include "Edge.h"
#include "Inspector.h"
#include "Motion.h"
#include "PillPicker.h"
#include "Popover.h"
#include "PrecisionButtonStyle.h"
#include "ProblemList.h"
#include "SequenceCanvas.h"
#include "StepBuilder.h"
#include "StepNode.h"
#include "StepTextEditor.h"
#include "StepTypeMenu.h"
#include "Steps.h"
#include "TemplateLibrary.h"
#include "TemplatePicker.h"
#include "Theme.h"
#include "ToggleSwitch.h"
#include "Trigger.h"
#include "VariableTextView.h"
#include "WaitField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// Makes the type storable in a QVariant, which is how QSignalSpy records signal arguments. The
// macro specialises a Qt template, so it must stand at global scope, outside the anonymous
// namespace below.
Q_DECLARE_METATYPE(OptionalSelection)

namespace {

// The campaign screen's editor area: the main window less the sidebar, the page bar and the
// tab strip.
constexpr QSize campaignArea(1180, 798);
// The new-campaign sheet's page area.
constexpr QSize sheetArea(940, 590);

// An editor on screen, fed by a host that owns the list and hands every edit back in.
struct Editor
{
    // Connects the host first, then hands in the list, sizes the builder and shows it, returning
    // only once the window is exposed. A test can therefore click, type and read geometry from its
    // first line.
    explicit Editor(const QList<CampaignStep> &steps, bool compact = false,
                    QSize size = campaignArea)
        : builder(compact)
    {
        // Builder and receiver live in one thread, so the lambda runs inside the emit. By the time
        // a click() or trigger() returns, host and canvas both hold the edit, which is why the
        // tests compare them without waiting. Capturing this is sound because a widget member
        // makes Editor impossible to copy.
        QObject::connect(&builder, &StepBuilder::stepsChanged, &builder,
                         [this](const QList<CampaignStep> &list) {
                             // Handing the list back in must not emit stepsChanged again, or this
                             // lambda would call itself without end. hostReplacesList() checks
                             // that setSteps() stays silent.
                             host = list;
                             builder.setSteps(list);
                         });
        host = steps;
        builder.setSteps(steps);
        builder.resize(size);
        builder.show();
        // A QVERIFY here would only leave the constructor, and the test would carry on with a
        // hidden editor. qFatal ends the run instead.
        if (!QTest::qWaitForWindowExposed(&builder))
            qFatal("the editor did not show");
    }

    SequenceCanvas &canvas() { return *builder.canvas(); }
    Inspector &inspector() { return *builder.inspector(); }
    void select(const StepSelection &selection) { builder.setSelection(selection); }

    StepBuilder builder;
    QList<CampaignStep> host;
};

// Finds a menu entry by its exact text and returns the first match. It never returns null, so
// callers chain isEnabled() or trigger() straight onto the result.
QAction *action(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *a : actions) {
        if (a->text() == text)
            return a;
    }
    // qFatal does not return, so no return statement is needed after the loop. A renamed menu
    // entry ends the whole run here, with the text that was looked for.
    qFatal("no action %s", qPrintable(text));
}

QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Steps s0 to s9, each a visit with a wait of one day. Ten is the count at which no connector
// accepts another step, as noStepPastTen() relies on.
QList<CampaignStep> tenVisits()
{
    QList<CampaignStep> steps;
    for (int i = 0; i < 10; ++i)
        steps.append({QStringLiteral("s%1").arg(i), StepType::visit, 1, {}, {}, {}});
    return steps;
}

// Saves a picture when VELTO_SCREENSHOTS names a folder, for a person to look at.
void keep(QWidget &widget, const QString &name)
{
    // Unset and empty read the same here: nothing is grabbed and no file is written, so an
    // ordinary run leaves the disk alone.
    const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // save() does not create folders, so the path has to exist first. mkpath also succeeds when
    // the folder is already there.
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the one
// it is named after. Each test builds its own Editor, so no list or selection carries over; only
// the shared Motion setting does.
class TestStepBuilder : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test. With reduced motion, cards stand in their final places as
    // soon as an edit returns, so geometry can be compared at once. reorderGlides() switches it
    // off for a while and must put it back.
    void initTestCase() { Motion::shared().setOverride(true); }

    void emptyList();
    void opensOnFirstMessage();
    void hostReplacesList();
    void typingKeepsFocus();
    void insertMenu();
    void noStepPastTen();
    void contextMenu();
    void branchColumn();
    void branchWaits_data();
    void branchWaits();
    void removeBranchStep();
    void inspectorPanes_data();
    void inspectorPanes();
    void noteSwitch();
    void templateReplacesText();
    void previewStaysAcrossSteps();
    void widths_data();
    void widths();
    void reorderGlides();
    void screenshots_data();
    void screenshots();
};

// With no steps there is nothing to select, so selection() is an empty optional and the inspector
// shows its hint in place of a pane.
void TestStepBuilder::emptyList()
{
    Editor e({});
    QVERIFY(!e.builder.selection());
    ProblemList *card = e.canvas().problemCard();
    QVERIFY(card);
    QCOMPARE(card->rowTexts(), QStringList{"Add a connection request or a message."});
    QCOMPARE(e.canvas().endNode()->text(), QStringLiteral("Add the first step with +"));
    // The flow has one connector even without steps, the one leading to the end node. It is the
    // only place to add from, so its button shows without hovering, and with no step below there
    // is no wait to label.
    QCOMPARE(e.canvas().edges().size(), 1);
    QVERIFY(e.canvas().lastEdge()->showsInsertButton());
    QVERIFY(!e.canvas().lastEdge()->label());
    QCOMPARE(e.inspector().pane(), Inspector::Pane::empty);
    QCOMPARE(e.inspector().emptyText(), QStringLiteral("Pick a step to edit it."));
}

// With nothing chosen yet, the selection goes to the first message, even when other steps come
// before it. A list without messages falls back on its first step.
void TestStepBuilder::opensOnFirstMessage()
{
    Editor e(Steps::read(Steps::campaign));
    QCOMPARE(e.builder.selection(), OptionalSelection(StepSelection::step("m1")));
    QVERIFY(e.canvas().node(QStringLiteral("m1"))->isSelected());
    QCOMPARE(e.inspector().kicker(), QStringLiteral("Step 3 of 5"));
    QCOMPARE(e.inspector().title(), QStringLiteral("Message 1"));
    QCOMPARE(e.canvas().endNode()->text(), QStringLiteral("Stops when they reply"));
    // Only findings about single steps: no card above the flow.
    QVERIFY(!e.canvas().problemCard());

    // Neither step is a message, so the second rule applies and "a" is selected.
    Editor visits(Steps::read(R"([{"id": "a", "type": "visit", "wait_days": 0},
                                  {"id": "b", "type": "invite", "wait_days": 1}])"));
    QCOMPARE(visits.builder.selection(), OptionalSelection(StepSelection::step("a")));
}

// Checks what happens when the list changes from outside: setSteps() may move the selection and
// says so, but never reports the host's own list back as an edit.
void TestStepBuilder::hostReplacesList()
{
    Editor e(Steps::read(Steps::campaign));
    QSignalSpy changed(&e.builder, &StepBuilder::stepsChanged);
    QSignalSpy selection(&e.builder, &StepBuilder::selectionChanged);
    // Kept as a pointer to show later that the card was reused; comparing titles would not tell a
    // rebuilt card from the old one.
    StepNode *card = e.canvas().node(QStringLiteral("v"));

    // The same list again is nothing at all.
    e.builder.setSteps(Steps::read(Steps::campaign));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(selection.count(), 0);

    // A list without the selected step falls back on the default; cards of steps that stay
    // are the same cards.
    QList<CampaignStep> fewer = Steps::read(Steps::campaign);
    // Index 2 is m1, the message the editor opened on.
    fewer.removeAt(2);
    e.builder.setSteps(fewer);
    QCOMPARE(changed.count(), 0);
    // m1 is gone, so the default rule runs again and finds m2, now the first message in the list.
    // That is a real change of selection, hence exactly one signal.
    QCOMPARE(e.builder.selection(), OptionalSelection(StepSelection::step("m2")));
    QCOMPARE(selection.count(), 1);
    QCOMPARE(e.canvas().node(QStringLiteral("v")), card);
    QVERIFY(!e.canvas().node(QStringLiteral("m1")));
    // Messages are numbered only when there is more than one. With m1 removed, m2 is no longer
    // "Message 2".
    QCOMPARE(e.inspector().title(), QStringLiteral("The message"));
}

// Each key makes the full round trip through Editor's lambda and back into setSteps(). If that
// return trip wrote the text into the view again, the caret would jump and the undo history would
// be lost.
void TestStepBuilder::typingKeepsFocus()
{
    // Twenty keystrokes in the middle of a message: each one reaches the host, the card and
    // the counter, and the same text view keeps the focus and the caret moves one at a time.
    Editor e(Steps::read(Steps::campaign));
    StepTextEditor *editor = e.inspector().textEditor();
    VariableTextView *view = editor->textView();
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->text(), QStringLiteral("Thanks, {first_name}\nsecond line"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, 4));
    QTRY_COMPARE(QApplication::focusWidget(), view);
    // textCursor() returns a copy, so moving it does nothing until setTextCursor() puts it back.
    // Position 6 is just after "Thanks", before the comma, so the typing lands inside existing
    // text.
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(6);
    view->setTextCursor(cursor);

    StepNode *card = e.canvas().node(QStringLiteral("m1"));
    QSignalSpy changed(&e.builder, &StepBuilder::stepsChanged);
    for (int k = 1; k <= 20; ++k) {
        // The key goes to whichever widget holds the focus, not to view directly. Sent straight to
        // view, it would arrive even after the focus was lost.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QCOMPARE(QApplication::focusWidget(), view);
        QCOMPARE(editor->textView(), view);
        QCOMPARE(e.canvas().node(QStringLiteral("m1")), card);
        QCOMPARE(view->textCursor().position(), 6 + k);
        // One key, one signal: the list coming back must not count as a second edit.
        QCOMPARE(changed.count(), k);
        const QString body = QStringLiteral("Thanks") + repeated(QStringLiteral("x"), k)
            + QStringLiteral(", {first_name}\nsecond line");
        QCOMPARE(e.host[2].body, std::optional(body));
        // The card previews only the first line of the body, while the host keeps both.
        QCOMPARE(card->previewText(), body.section(u'\n', 0, 0));
    }
    // The body starts at 32 characters: 8 for "Thanks, ", 12 for the placeholder as written, 1 for
    // the line break and 11 for "second line". Twenty x's make 52.
    QCOMPARE(editor->counterText(), QStringLiteral("52/8000"));
    // One undo takes the typing back, in the host's list too.
    view->undo();
    // The twenty keys were typed without a break, so the text view merges them into one undo step.
    // The undo has to reach the host like any other edit.
    QCOMPARE(e.host[2].body, std::optional(QStringLiteral("Thanks, {first_name}\nsecond line")));
}

// Inserts through the connector above m1, so the new step must land at index 2, between the
// request and m1, and not at the end.
void TestStepBuilder::insertMenu()
{
    Editor e(Steps::read(Steps::campaign));
    Edge *edge = e.canvas().edgeAbove(QStringLiteral("m1"));
    QVERIFY(edge->label());
    QVERIFY(!edge->showsInsertButton());
    // A labelled connector hides its button until the pointer is over it, so the hover has to come
    // before the click.
    QTest::mouseMove(edge, QPoint(10, 10));
    QTRY_VERIFY(edge->showsInsertButton());
    // QRectF gives the true middle. QRect::center() works on whole pixels and rounds down: a
    // button 20 wide at x 232 would give 241 instead of 242.
    QCOMPARE(QRectF(edge->insertButton()->geometry()).center().x(), edge->width() / 2 + 92);

    QTest::mouseClick(edge->insertButton(), Qt::LeftButton);
    QVERIFY(edge->isAdding());
    auto *menu = qobject_cast<StepTypeMenu *>(edge->menu()->content());
    QVERIFY(menu);
    // The sequence holds its request: that row is greyed and says why.
    QAbstractButton *invite = menu->row(StepType::invite);
    QVERIFY(!invite->isEnabled());
    QCOMPARE(invite->accessibleDescription(), QStringLiteral("Already in this campaign"));
    QVERIFY(menu->row(StepType::message)->isEnabled());

    // The menu closes before the step goes in.
    bool closedFirst = false;
    // edge is the context object, so the connection goes away with it and the lambda cannot run on
    // a deleted connector.
    connect(&e.builder, &StepBuilder::stepsChanged, edge, [&] { closedFirst = !edge->isAdding(); });
    menu->row(StepType::message)->click();
    QVERIFY(closedFirst);
    QCOMPARE(e.host.size(), 6);
    // A reference into the host's list, good only until the next edit replaces that list. Take a
    // copy of the id if more edits are added below.
    const CampaignStep &made = e.host[2];
    QCOMPARE(made.type, StepType::message);
    QCOMPARE(made.waitDays, qint64(1)); // right after the request
    QCOMPARE(e.builder.selection(), OptionalSelection(StepSelection::step(made.id)));
    QCOMPARE(e.canvas().edgeAbove(made.id)->label(),
             std::optional(QStringLiteral("Accepted · 1 day later")));
    // The new step now sits between the request and m1, so m1 follows a message: its label drops
    // the "Accepted" part and keeps its own wait of one day.
    QCOMPARE(e.canvas().edgeAbove(QStringLiteral("m1"))->label(),
             std::optional(QStringLiteral("1 day later")));
    // Numbers follow position, not age: the new message comes first, and the former Message 1
    // moves down one.
    QCOMPARE(e.inspector().title(), QStringLiteral("Message 1"));
}

// The limit is checked on the connectors, which offer no button at ten steps, and again after one
// deletion, since it must lift as soon as there is room.
void TestStepBuilder::noStepPastTen()
{
    Editor e(tenVisits());
    for (Edge *edge : e.canvas().edges()) {
        QVERIFY(!edge->canInsert());
        QVERIFY(!edge->showsInsertButton());
    }
    // Any of the ten would do. One from the middle also makes the connectors around it join up
    // again.
    action(e.canvas().stepMenu(QStringLiteral("s4"))->actions(), QStringLiteral("Delete step"))
        ->trigger();
    QCOMPARE(e.host.size(), 9);
    for (Edge *edge : e.canvas().edges())
        QVERIFY(edge->canInsert());
    QVERIFY(e.canvas().lastEdge()->showsInsertButton());
}

void TestStepBuilder::contextMenu()
{
    Editor e(Steps::read(R"([
        {"id": "v", "type": "visit", "wait_days": 0},
        {"id": "i", "type": "invite", "wait_days": 1,
         "unaccepted": [{"id": "b", "type": "visit", "wait_days": 0}]},
        {"id": "l", "type": "like", "wait_days": 2},
        {"id": "m", "type": "message", "wait_days": 2, "body": "Hi"}])"));
    // Asks the canvas for the menu anew on each call, so the enabled states and actions fit the
    // list as it is now and not as it was before the last edit.
    const auto actions
        = [&](const char *id) { return e.canvas().stepMenu(QString::fromLatin1(id))->actions(); };
    QVERIFY(!action(actions("v"), QStringLiteral("Move up"))->isEnabled());
    QVERIFY(action(actions("v"), QStringLiteral("Move down"))->isEnabled());
    QVERIFY(!action(actions("m"), QStringLiteral("Move down"))->isEnabled());

    // Moved under the request, the message's connector reads "Accepted · ..." and it stays
    // selected; the branch is normalised on the way.
    action(actions("m"), QStringLiteral("Move up"))->trigger();
    QCOMPARE(Steps::ids(e.host), (QStringList{"v", "i", "m", "l"}));
    // The follow-up's wait of 0 became 1 although the move did not touch it: an edit raises a
    // branch wait below the minimum of one day. The main-line waits travel with their steps, so m
    // and l keep their 2 days each.
    QCOMPARE(Steps::waits(e.host), QStringLiteral("0 1 [1] 2 2"));
    QCOMPARE(e.builder.selection(), OptionalSelection(StepSelection::step("m")));
    QCOMPARE(e.canvas().edgeAbove(QStringLiteral("m"))->label(),
             std::optional(QStringLiteral("Accepted · 2 days later")));
    QVERIFY(e.canvas().edgeAbove(QStringLiteral("m"))->isAccepted());

    // Deleting the selected step falls back on the first message, else the first step.
    action(actions("m"), QStringLiteral("Delete step"))->trigger();
    // m was the only message, so the fallback goes on to the first step, v.
    QCOMPARE(e.builder.selection(), OptionalSelection(StepSelection::step("v")));
    QCOMPARE(e.inspector().title(), QStringLiteral("Visit profile"));
}

// Follows one branch from empty to full. The same column pointer is used throughout, so the canvas
// has to keep the column object across edits of its request.
void TestStepBuilder::branchColumn()
{
    Editor e(Steps::read(R"([{"id": "i", "type": "invite", "wait_days": 0, "note": ""},
                             {"id": "m", "type": "message", "wait_days": 1, "body": "Hi"}])"));
    BranchColumn *column = e.canvas().branchColumn(QStringLiteral("i"));
    QVERIFY(column);
    QCOMPARE(column->nodes().size(), 0);
    QCOMPARE(column->addButton()->text(), QStringLiteral("Follow up"));
    QCOMPARE(BranchColumn::footerText(), QStringLiteral("Stops waiting after 21 days"));
    // The column stands beside the request's card.
    const QRect card = e.canvas().node(QStringLiteral("i"))->geometry();
    // A card's geometry includes a margin of StepNode::ring around the drawn card. Adding it to
    // the top lines the column up with the visible edge, not with the widget's.
    QCOMPARE(column->geometry().top(), card.top() + StepNode::ring);
    // QRect::right() is the last pixel inside, so + 1 gives the edge itself. Taking off the ring
    // again puts the column against the drawn card.
    QCOMPARE(column->geometry().left(), card.right() + 1 - StepNode::ring);

    action(column->addMenu()->actions(), QStringLiteral("Visit again"))->trigger();
    // The bracketed figures are the branch waits of the request before them. The first follow-up
    // starts at 7 days, and the message keeps its 1.
    QCOMPARE(Steps::waits(e.host), QStringLiteral("0 [7] 1"));
    QCOMPARE(e.builder.selection(), OptionalSelection(StepSelection::branch("i", 0)));
    QCOMPARE(column->nodes().size(), 1);
    QVERIFY(column->nodes().first()->isSelected());
    QCOMPARE(column->nodes().first()->title(), QStringLiteral("Visit again"));
    QCOMPARE(column->waitChips().first()->text(), QStringLiteral("After 7 days"));
    QCOMPARE(e.inspector().pane(), Inspector::Pane::branch);
    QCOMPARE(e.inspector().kicker(), QStringLiteral("If not accepted"));
    QCOMPARE(e.inspector().waitField()->minimum(), qint64(1));
    QCOMPARE(e.inspector().waitField()->suffix(), QStringLiteral("days with no answer"));

    QCOMPARE(column->addButton()->text(), QStringLiteral("Add"));
    action(column->addMenu()->actions(), QStringLiteral("Like their latest post"))->trigger();
    QCOMPARE(Steps::waits(e.host), QStringLiteral("0 [7 3] 1"));
    // Only the first follow-up counts from the request; each later one counts from the follow-up
    // before it, so its chip and the inspector's suffix are worded differently.
    QCOMPARE(column->waitChips().last()->text(), QStringLiteral("3 days later"));
    QCOMPARE(e.inspector().title(), QStringLiteral("Like a post"));
    QCOMPARE(e.inspector().waitField()->suffix(),
             QStringLiteral("days after the previous follow-up"));
    action(column->addMenu()->actions(), QStringLiteral("Visit again"))->trigger();
    // Three follow-ups fill the branch, and the button is then gone altogether, so addButton()
    // returns null. Check it before use when the branch may be full.
    QVERIFY(!column->addButton());
    // A branch longer than the main line below it still scrolls into view.
    QVERIFY(column->geometry().bottom() < e.canvas().flow()->height());
    // Three follow-ups reach further down than the two-step main line with its end node. The
    // flow's height therefore has to take in the column as well as the last card.
    QVERIFY(column->geometry().bottom() > e.canvas().endNode()->geometry().bottom());

    // A click on a main-line card takes the selection off the branch.
    QTest::mouseClick(e.canvas().node(QStringLiteral("m")), Qt::LeftButton);
    QCOMPARE(e.builder.selection(), OptionalSelection(StepSelection::step("m")));
    for (const StepNode *node : column->nodes())
        QVERIFY(!node->isSelected());
    // And a click on a branch wait label selects that follow-up.
    QTest::mouseClick(column->waitChips()[1], Qt::LeftButton);
    QCOMPARE(e.builder.selection(), OptionalSelection(StepSelection::branch("i", 1)));
}

// k is the follow-up whose wait is changed, step the button pressed, waits the host's list
// afterwards and shown what the field then reads. Each row starts from 7 and 14, which together
// are exactly the 21 days a request waits.
void TestStepBuilder::branchWaits_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("waits");
    QTest::addColumn<qint64>("shown");

    // 15 would make 22 days in all, and no follow-up comes after this one to give way, so the
    // press changes nothing.
    QTest::newRow("past 21 the later wait stays") << 1 << +1 << "0 [7 14]" << qint64(14);
    // 8 and 14 would be 22, so the later wait gives up a day: 8 + 13 = 21.
    QTest::newRow("the first up shortens the later") << 0 << +1 << "0 [8 13]" << qint64(8);
    // A step down always fits under 21, here 7 + 13 = 20, so the earlier wait is left alone.
    QTest::newRow("down on the later") << 1 << -1 << "0 [7 13]" << qint64(13);
}

void TestStepBuilder::branchWaits()
{
    QFETCH(int, k);
    QFETCH(int, step);
    QFETCH(QString, waits);
    QFETCH(qint64, shown);

    Editor e(Steps::read(R"([{"id": "i", "type": "invite", "wait_days": 0,
        "unaccepted": [{"id": "b1", "type": "visit", "wait_days": 7},
                       {"id": "b2", "type": "like", "wait_days": 14}]}])"));
    e.select(StepSelection::branch(QStringLiteral("i"), k));
    // The field is found after the selection is made, because the pane shown, and so the wait it
    // edits, depends on that selection.
    WaitField *field = e.inspector().waitField();
    (step > 0 ? field->incrementButton() : field->decrementButton())->click();
    QCOMPARE(Steps::waits(e.host), waits);
    QCOMPARE(field->days(), shown);
}

// Removes the two follow-ups one after the other, by the button and then by the menu, which must
// have the same effect. The selection goes to the request each time, not to the follow-up that
// moves up.
void TestStepBuilder::removeBranchStep()
{
    Editor e(Steps::read(R"([{"id": "i", "type": "invite", "wait_days": 0,
        "unaccepted": [{"id": "b1", "type": "visit", "wait_days": 7},
                       {"id": "b2", "type": "like", "wait_days": 3}]}])"));
    e.select(StepSelection::branch(QStringLiteral("i"), 0));
    e.inspector().removeButton()->click();
    QCOMPARE(Steps::ids(*e.host[0].unaccepted), QStringList{"b2"});
    QCOMPARE(e.builder.selection(), OptionalSelection(StepSelection::step("i")));
    QCOMPARE(e.inspector().pane(), Inspector::Pane::step);

    e.select(StepSelection::branch(QStringLiteral("i"), 0));
    action(e.inspector().menuActions(), QStringLiteral("Remove"))->trigger();
    // Taking out the last follow-up clears the optional instead of leaving an empty list, so a
    // request without a branch has only one form in the host's data.
    QVERIFY(!e.host[0].unaccepted.has_value());
    QCOMPARE(e.builder.selection(), OptionalSelection(StepSelection::step("i")));
    QCOMPARE(e.canvas().branchColumn(QStringLiteral("i"))->nodes().size(), 0);

    // A branch selection past the end shows the empty text.
    e.select(StepSelection::branch(QStringLiteral("i"), 0));
    // The selection is kept as given and not corrected; it is the inspector that copes with an
    // index that has no follow-up behind it.
    QCOMPARE(e.inspector().pane(), Inspector::Pane::empty);
}

// One row for each kind of place in the flow: first, request, straight after the request, last. up
// and down say whether the step can move that way, and problems lists the lines expected under
// that step alone.
void TestStepBuilder::inspectorPanes_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("kicker");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("templates");
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("first step") << "v"
                                << "Step 1 of 5"
                                << "days after they join" << false << true << false
                                << QStringList{};
    QTest::newRow("request with its note") << "i"
                                           << "Step 2 of 5"
                                           << "days after the previous step" << true << true << true
                                           << QStringList{"The note is over 300 characters."};
    // The only row whose wait counts from the acceptance, because the step before it is the
    // request.
    QTest::newRow("message after the request")
        << "m1"
        << "Step 3 of 5"
        << "days after they accept" << true << true << true
        << QStringList{"Message 1 uses {team}, which Velto does not fill in."};
    QTest::newRow("last step") << "m2"
                               << "Step 5 of 5"
                               << "days after the previous step" << true << false << true
                               << QStringList{"Message 2 is empty. Write the message, or delete "
                                              "the step."};
}

// Three faults are put into one list and each row selects a single step, so the lines shown also
// prove that the inspector leaves out the findings of other steps.
void TestStepBuilder::inspectorPanes()
{
    QFETCH(QString, id);
    QFETCH(QString, kicker);
    QFETCH(QString, suffix);
    QFETCH(bool, up);
    QFETCH(bool, down);
    QFETCH(bool, templates);
    QFETCH(QStringList, problems);

    QList<CampaignStep> steps = Steps::read(Steps::campaign);
    // One character over the limit of 300, the shortest note that must be reported.
    steps[1].note = repeated(QStringLiteral("n"), 301);
    steps[2].body = QStringLiteral("Hi {team}");
    steps[4].body = QString();
    Editor e(steps);
    e.select(StepSelection::step(id));
    QCOMPARE(e.inspector().kicker(), kicker);
    QCOMPARE(e.inspector().waitField()->suffix(), suffix);
    QCOMPARE(e.inspector().waitField()->maximum(), qint64(30));
    QCOMPARE(action(e.inspector().menuActions(), QStringLiteral("Move up"))->isEnabled(), up);
    QCOMPARE(action(e.inspector().menuActions(), QStringLiteral("Move down"))->isEnabled(), down);
    QCOMPARE(e.inspector().showsTemplates(), templates);
    QStringList shown;
    for (const ProblemLine *line : e.inspector().problemLines())
        shown << line->text();
    // Compares whole lists, so an extra line fails as surely as an absent one. The first step
    // expects none at all.
    QCOMPARE(shown, problems);
    // A blocking finding marks the card, whatever else the card shows.
    QCOMPARE(e.canvas().node(id)->isBlocking(), !problems.isEmpty());
}

// The note has three states: no value when the switch is off, an empty string when it is on with
// nothing typed, and text. Code that treats the first two alike would turn the switch off under
// the user.
void TestStepBuilder::noteSwitch()
{
    Editor e(Steps::read(R"([{"id": "i", "type": "invite", "wait_days": 0}])"));
    ToggleSwitch *toggle = e.inspector().noteSwitch();
    QVERIFY(!toggle->isChecked());
    QCOMPARE(e.inspector().explanation(),
             QStringLiteral("Requests without a note are accepted about as often, and need "
                            "nothing written."));
    QVERIFY(!e.inspector().showsTemplates());
    QCOMPARE(e.canvas().node(QStringLiteral("i"))->noteCounter(), QStringLiteral("No note"));

    toggle->click();
    // A value is present though the text is empty. It is this value, not the text, that keeps the
    // switch on and the text editor open.
    QCOMPARE(e.host[0].note, std::optional(QString()));
    QVERIFY(e.inspector().showsTemplates());
    QCOMPARE(e.inspector().templatesMenu()->kind(), QStringLiteral("note"));
    VariableTextView *view = e.inspector().textEditor()->textView();
    QVERIFY(view->isVisible());
    QCOMPARE(view->placeholderText(), QStringLiteral("Hi {first_name}, …"));
    QTest::keyClicks(view, QStringLiteral("Hello"));
    QCOMPARE(e.host[0].note, std::optional(QStringLiteral("Hello")));
    QCOMPARE(e.canvas().node(QStringLiteral("i"))->noteCounter(), QStringLiteral("Note · 5/300"));

    // Off discards the note; on again starts empty.
    toggle->click();
    QVERIFY(!e.host[0].note);
    toggle->click();
    QCOMPARE(e.host[0].note, std::optional(QString()));
    // The same view is used again, so the old "Hello" has to be cleared from it as well as from
    // the host's list.
    QCOMPARE(view->text(), QString());
}

// A picked template takes the place of the whole body; nothing of the old text is kept or merged.
void TestStepBuilder::templateReplacesText()
{
    Editor e(Steps::read(Steps::campaign));
    TemplatesMenu *menu = e.inspector().templatesMenu();
    QCOMPARE(menu->kind(), QStringLiteral("message"));
    QTest::mouseClick(menu->button(), Qt::LeftButton);
    TemplatePicker *picker = menu->picker();
    QVERIFY(picker);
    QVERIFY(picker->searchField());
    const auto shown = picker->shown();
    QCOMPARE(shown.size(), 2);
    QVERIFY(!shown[0].rows.isEmpty());
    // A copy, so the text can still be compared after the pick has closed the picker.
    const TemplateLibrary::Message chosen = shown[0].rows.first();

    // Emitted by hand in place of a click on a row, so this covers what follows a pick, not the
    // rows themselves.
    Q_EMIT picker->picked(chosen.text);
    QCOMPARE(e.host[2].body, std::optional(chosen.text));
    QCOMPARE(e.inspector().textEditor()->textView()->text(), chosen.text);
    // The picker may take a few turns of the event loop to go away, hence the waiting check.
    QTRY_VERIFY(!menu->picker());
    // The branch was left as it was: a pick is no wait edit.
    QCOMPARE(Steps::waits(e.host), QStringLiteral("0 1 [7 14] 1 3 0"));
}

void TestStepBuilder::previewStaysAcrossSteps()
{
    // Preview is the inspector's, not the step's: it stays on from one message to the next.
    Editor e(Steps::read(Steps::campaign));
    StepTextEditor *editor = e.inspector().textEditor();
    editor->modePicker()->setSelection(true);
    // Stands in for the user's pick on the mode control, whose signal is what the editor listens
    // to. setSelection() alone sets the control's state.
    Q_EMIT editor->modePicker()->selectionChanged(true);
    QVERIFY(editor->isPreviewing());
    // Preview fills the placeholder with a sample name. This is display only: the host's list
    // still holds {first_name}, as the last check of this test confirms.
    QCOMPARE(editor->previewShown(), QStringLiteral("Thanks, Iris\nsecond line"));
    e.select(StepSelection::step(QStringLiteral("m2")));
    QVERIFY(editor->isPreviewing());
    QCOMPARE(editor->previewShown(), QStringLiteral("Hello again"));
    QCOMPARE(e.host, Steps::read(Steps::campaign));
}

// The layout changes at a canvas width of 640. The first two rows stand one pixel either side of
// it, and the third shows that compact mode alters the inspector but not this limit.
void TestStepBuilder::widths_data()
{
    QTest::addColumn<int>("canvas");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("branch");
    QTest::newRow("639") << 639 << false << 260 << 180;
    QTest::newRow("640") << 640 << false << 300 << 200;
    QTest::newRow("640, compact") << 640 << true << 300 << 200;
}

void TestStepBuilder::widths()
{
    QFETCH(int, canvas);
    QFETCH(bool, compact);
    QFETCH(int, node);
    QFETCH(int, branch);

    // The inspector has a fixed width and the canvas takes the rest, so the window is sized
    // backwards from the canvas wanted: 640 + 340 = 980, or 640 + 300 = 940 in compact mode.
    Editor e(Steps::read(Steps::campaign), compact,
             QSize(canvas + StepBuilder::inspectorWidth(compact), 700));
    QCOMPARE(e.canvas().width(), canvas);
    QCOMPARE(e.inspector().width(), compact ? 300 : 340);
    QCOMPARE(e.canvas().node(QStringLiteral("v"))->cardRect().width(), node);
    QCOMPARE(e.canvas().edgeAbove(QStringLiteral("v"))->width(), node);
    QCOMPARE(e.canvas().branchColumn(QStringLiteral("i"))->nodeWidth(), branch);
}

void TestStepBuilder::reorderGlides()
{
    // Swapped cards glide and end exactly in their places; a new card fades in; with reduced
    // motion everything is in place at once.
    Editor e(Steps::read(Steps::campaign));
    StepNode *first = e.canvas().node(QStringLiteral("v"));
    StepNode *second = e.canvas().node(QStringLiteral("i"));
    const QRect top = first->geometry();
    // Turns real animation on for the steps that watch a movement. The setting is shared by the
    // whole program.
    Motion::shared().setOverride(false);
    action(e.canvas().stepMenu(QStringLiteral("v"))->actions(), QStringLiteral("Move down"))
        ->trigger();
    QCOMPARE(first->geometry(), top); // it has not moved yet
    QTRY_COMPARE(second->geometry().top(), top.top());
    // A moved card must end without a graphics effect; an effect left on it would go on being
    // applied at each repaint.
    QTRY_VERIFY(!first->graphicsEffect());

    e.canvas().lastEdge()->openMenu();
    qobject_cast<StepTypeMenu *>(e.canvas().lastEdge()->menu()->content())
        ->row(StepType::like)
        ->click();
    StepNode *made = e.canvas().node(e.host.last().id);
    // The fade is done by a graphics effect on the new card. Its presence shows the fade has
    // begun, and its removal that the card is fully drawn.
    QVERIFY(made->graphicsEffect());
    QTRY_VERIFY(!made->graphicsEffect());
    // The id, not the card, because the list is about to change order: this is the step just above
    // the new one, and it must come last after the move.
    const QString below = e.host[e.host.size() - 2].id;

    // Back to reduced motion, both for the check that follows, which reads geometry without
    // waiting, and for the tests that run after this one.
    Motion::shared().setOverride(true);
    action(e.canvas().stepMenu(e.host.last().id)->actions(), QStringLiteral("Move up"))->trigger();
    QCOMPARE(e.host[e.host.size() - 1].id, below);
    QVERIFY(made->geometry().bottom() < e.canvas().node(below)->geometry().top());
}

// selected is a step id, or a request's id, a slash and the index of a follow-up counted from 0.
void TestStepBuilder::screenshots_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QSize>("size");

    // The playbook comes from the shared library and is turned back into JSON, so it goes through
    // the same reader as the hand-written list. The ids in the rows below must exist in it.
    const auto *commenters = TemplateLibrary::shared().playbook(QStringLiteral("pb-commenters"));
    QVERIFY(commenters);
    const QString branch = Steps::write(commenters->steps);
    // Two requests and an empty message: a card above the flow, red cards, red lines.
    const QString blocking = QStringLiteral(R"([
        {"id": "v", "type": "visit", "wait_days": 0},
        {"id": "i", "type": "invite", "wait_days": 1, "note": "Hi {first_name}, good to meet you.",
         "unaccepted": [{"id": "b", "type": "visit", "wait_days": 5}]},
        {"id": "m", "type": "message", "wait_days": 1, "body": ""},
        {"id": "j", "type": "invite", "wait_days": 3}])");
    QTest::newRow("branch") << branch << "pbc-invite" << false << campaignArea;
    QTest::newRow("branch, follow-up") << branch << "pbc-invite/1" << false << campaignArea;
    QTest::newRow("blocking") << blocking << "m" << false << campaignArea;
    QTest::newRow("blocking, sheet") << blocking << "i" << true << sheetArea;
    QTest::newRow("branch, window") << branch << "pbc-first" << false << QSize(1400, 880);
}

// Besides saving pictures it checks the layout in each row, and those checks run even when no
// folder is named. Only saving depends on the variable.
void TestStepBuilder::screenshots()
{
    QFETCH(QString, json);
    QFETCH(QString, selected);
    QFETCH(bool, compact);
    QFETCH(QSize, size);

    Editor e(Steps::read(json.toUtf8()), compact, size);
    // "pbc-invite/1" splits in two and selects the second follow-up of that request; "m" stays
    // whole and selects a main-line step.
    const QStringList at = selected.split(u'/');
    e.select(at.size() > 1 ? StepSelection::branch(at[0], at[1].toInt())
                           : StepSelection::step(at[0]));
    QCOMPARE(e.builder.size(), size);
    // Nothing of the flow is cut off at the left or top.
    for (const QString &id : Steps::ids(e.host)) {
        const QRect card = e.canvas().node(id)->geometry();
        QVERIFY(card.left() >= 0 && card.top() >= 0);
    }
    const bool blocked = ProblemList::anyBlocking(e.builder.problems());
    if (blocked && e.canvas().problemCard()) {
        // The card's border turns red while anything blocks.
        const QImage shot = e.canvas().problemCard()->grab().toImage();
        const QColor border = shot.pixelColor(shot.width() / 2, 0);
        QVERIFY2(border.red() > border.green() + 20, qPrintable(border.name()));
    }
    // Layouts that wait on posted requests settle before the picture.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    if (StepTextEditor *editor = e.inspector().textEditor(); editor->isVisible()) {
        // The count stays in the editor, under the chips when they leave it no room.
        const QRect inside = editor->rect();
        // findChildren goes down through all levels, and a nested widget's position is relative to
        // its own parent. mapTo() brings each one into the editor's coordinates before the
        // comparison.
        for (QWidget *part : editor->findChildren<QWidget *>()) {
            if (part->isVisible())
                QVERIFY(inside.contains(QRect(part->mapTo(editor, QPoint()), part->size())));
        }
    }
    QString name = QStringLiteral("editor-") + QString::fromLatin1(QTest::currentDataTag());
    // replace() and remove() change name itself, so the popover pictures below get the clean name
    // too: "editor-branch, follow-up" becomes "editor-branch-follow-up".
    keep(e.builder, name.replace(u' ', u'-').remove(u','));
    if (compact)
        return;
    // The two popovers, over the first screenshot of each list.
    Edge *edge = e.canvas().lastEdge();
    edge->openMenu();
    QVERIFY(edge->menu());
    keep(*edge->menu(), name + QStringLiteral("-kinds"));
    edge->menu()->close();
    if (e.inspector().showsTemplates()) {
        e.inspector().templatesMenu()->toggle();
        QVERIFY(e.inspector().templatesMenu()->picker());
        // Takes the window around the picker, so the picture includes the popover's frame and not
        // just its content.
        keep(*e.inspector().templatesMenu()->picker()->window(),
             name + QStringLiteral("-templates"));
        e.inspector().templatesMenu()->toggle();
    }
}

// Supplies main() with a QApplication, which widgets need. The .moc line after it is required
// because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestStepBuilder)
#include "tst_stepbuilder.moc"
