// The editor's list edits decide what reaches the sender: a wrong default wait, a branch left
// unnormalised after a move or a selection pointing at a deleted step would each be sent or
// shown as if the user had chosen them.
#include "StepEdits.h"
#include "Steps.h"

#include <QRegularExpression>
#include <QTest>

// Runs the step-list edits on small campaigns and checks the list, labels and selection they leave
// behind. A typical test parses JSON with Steps::read, applies one StepEdits call that changes the
// list and often the selection in place, then compares the outcome with a table row. Waits are
// compared as one string: "0 1 [0 30] 2" is three main-line steps, the second a request whose
// branch steps wait 0 and 30 days. The branch rule behind many rows is that the first wait is at
// least 1 day and the waits together come to at most 21. The metatype declaration lets selections
// be stored as table columns.
Q_DECLARE_METATYPE(OptionalSelection)

class TestStepEdits : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a private slot as a test and first calls the slot of the same name ending in
    // _data, which fills the rows. The two names must stay in step, or the QFETCH calls find no
    // table.
    void insertDefaults_data();
    void insertDefaults();
    void newStepsHaveFreshIDs();
    void moveAndDelete_data();
    void moveAndDelete();
    void selectionAfterDelete_data();
    void selectionAfterDelete();
    void defaultSelection_data();
    void defaultSelection();
    void branchAdd_data();
    void branchAdd();
    void branchRemove_data();
    void branchRemove();
    void waits_data();
    void waits();
    void waitLabels_data();
    void waitLabels();
    void branchLabels_data();
    void branchLabels();
    void textEditsLeaveBranchesAlone();
};

// The default wait depends on the position first, then on the type: 0 at the top, 1 directly below
// a request, otherwise 2 for a message and 1 for the visits and likes tried here.
void TestStepEdits::insertDefaults_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<StepType>("type");
    QTest::addColumn<int>("at");
    QTest::addColumn<qint64>("wait");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("labelBelow"); // of the step pushed down, when there is one

    const QString two = QStringLiteral(R"([{"id": "a", "type": "visit", "wait_days": 0},
                                          {"id": "b", "type": "invite", "wait_days": 1}])");
    QTest::newRow("first step of an empty list")
        << "[]" << StepType::message << 0 << qint64(0) << "Right away" << QString();
    // The old first step keeps its stored 0, but its label changes from "Right away" to "Same day"
    // because it now has a step before it.
    QTest::newRow("at the top: 0, the old first keeps its wait")
        << two << StepType::like << 0 << qint64(0) << "Right away"
        << "Same day";
    QTest::newRow("message in the middle")
        << two << StepType::message << 1 << qint64(2) << "2 days later"
        << "1 day later";
    // Being directly below the request outweighs being a message, so the wait is 1 and not the 2
    // of the row above.
    QTest::newRow("message below the request")
        << two << StepType::message << 2 << qint64(1) << "Accepted · 1 day later" << QString();
    QTest::newRow("visit below the request")
        << two << StepType::visit << 2 << qint64(1) << "Accepted · 1 day later" << QString();
    QTest::newRow("like elsewhere") << two << StepType::like << 1 << qint64(1) << "1 day later"
                                    << "1 day later";
}

void TestStepEdits::insertDefaults()
{
    QFETCH(QString, json);
    QFETCH(StepType, type);
    QFETCH(int, at);
    QFETCH(qint64, wait);
    QFETCH(QString, label);
    QFETCH(QString, labelBelow);

    // The copy taken next is the reference for the steps that must come through untouched, since
    // insert changes the list in place.
    QList<CampaignStep> steps = Steps::read(json.toUtf8());
    const QList<CampaignStep> before = steps;
    OptionalSelection selection;
    StepEdits::insert(steps, selection, type, at);

    QCOMPARE(steps.size(), before.size() + 1);
    const CampaignStep &made = steps[at];
    QCOMPARE(made.type, type);
    QCOMPARE(made.waitDays, wait);
    QCOMPARE(StepEdits::waitLabel(steps, at), label);
    // The selection names the new step by its id, so it is compared with the id generated during
    // the insert.
    QCOMPARE(selection, OptionalSelection(StepSelection::step(made.id)));
    // A request starts with an empty note, a message with an empty body, and nothing else
    // carries either.
    QCOMPARE(made.note, type == StepType::invite ? std::optional(QString()) : std::nullopt);
    QCOMPARE(made.body, type == StepType::message ? std::optional(QString()) : std::nullopt);
    QVERIFY(!made.unaccepted);
    // Old steps before the insertion point keep their index and the others shift by one: with at =
    // 1, old step 0 is still at 0 and old step 1 is found at 2.
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(steps[i < at ? i : i + 1], before[i]);
    // Rows that insert at the end leave this text empty, which also keeps at + 1 from running past
    // the list.
    if (!labelBelow.isEmpty())
        QCOMPARE(StepEdits::waitLabel(steps, at + 1), labelBelow);
}

// Main-line and branch steps get ids of the same form, 12 lowercase hex digits, and the two made
// here must differ.
void TestStepEdits::newStepsHaveFreshIDs()
{
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{12}$"));
    QList<CampaignStep> steps = Steps::read(Steps::campaign);
    OptionalSelection selection;
    StepEdits::insert(steps, selection, StepType::visit, 0);
    StepEdits::addBranch(steps, selection, QStringLiteral("i"), StepType::like);
    // Both references are taken after the last edit, because growing a list can move its elements
    // and leave earlier references dangling.
    const CampaignStep &inserted = steps.first();
    // The request with id "i" is at index 2 here because the visit inserted at the top pushed it
    // down by one. The new follow-up is the last in its branch.
    const CampaignStep &follow = steps[2].unaccepted->last();
    QVERIFY2(shape.match(inserted.id).hasMatch(), qPrintable(inserted.id));
    QVERIFY2(shape.match(follow.id).hasMatch(), qPrintable(follow.id));
    QVERIFY(inserted.id != follow.id);
}

void TestStepEdits::moveAndDelete_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("op"); // "move ID OFFSET" or "delete ID"
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("waits");

    // The branch breaks both limits on purpose, with a first wait of 0 and a total of 30. Whether
    // an edit normalised it therefore shows in the waits.
    const QString overlong = QStringLiteral(R"([
        {"id": "v", "type": "visit", "wait_days": 0},
        {"id": "i", "type": "invite", "wait_days": 1,
         "unaccepted": [{"id": "b1", "type": "visit", "wait_days": 0},
                        {"id": "b2", "type": "like", "wait_days": 30}]},
        {"id": "m", "type": "message", "wait_days": 2, "body": "x"}])");
    // The first branch wait is raised from 0 to 1, which leaves 21 - 1 = 20 for the second, so [0
    // 30] becomes [1 20]. The steps carry their own waits along when they swap.
    QTest::newRow("move down swaps and normalises the branch")
        << overlong << "move v 1" << QStringList{"i", "v", "m"} << "1 [1 20] 0 2";
    QTest::newRow("move up swaps and normalises the branch")
        << overlong << "move m -1" << QStringList{"v", "m", "i"} << "0 2 1 [1 20]";
    // A move that cannot happen must not normalise either, so the branch stays at [0 30] in this
    // row and the next two.
    QTest::newRow("moving the first up changes nothing")
        << overlong << "move v -1" << QStringList{"v", "i", "m"} << "0 1 [0 30] 2";
    QTest::newRow("moving the last down changes nothing")
        << overlong << "move m 1" << QStringList{"v", "i", "m"} << "0 1 [0 30] 2";
    QTest::newRow("moving an unknown id changes nothing")
        << overlong << "move zz 1" << QStringList{"v", "i", "m"} << "0 1 [0 30] 2";
    // The deleted step has nothing to do with the branch, yet the request that remains is still
    // normalised.
    QTest::newRow("delete normalises the branch that stays")
        << overlong << "delete m" << QStringList{"v", "i"} << "0 1 [1 20]";
    QTest::newRow("delete takes the branch with its request")
        << overlong << "delete i" << QStringList{"v", "m"} << "0 2";
    // Ids can repeat in the input. Both steps called "d" go, not just the first match, and "k"
    // keeps its wait of 1 although it is now first.
    QTest::newRow("delete removes every step with the id")
        << R"([{"id": "d", "type": "visit", "wait_days": 0},
              {"id": "k", "type": "like", "wait_days": 1},
              {"id": "d", "type": "message", "wait_days": 2, "body": "x"}])"
        << "delete d" << QStringList{"k"} << "1";
}

void TestStepEdits::moveAndDelete()
{
    QFETCH(QString, json);
    QFETCH(QString, op);
    QFETCH(QStringList, ids);
    QFETCH(QString, waits);

    QList<CampaignStep> steps = Steps::read(json.toUtf8());
    // The third word exists for moves alone, so it is read inside that case.
    const QStringList words = op.split(u' ');
    OptionalSelection selection;
    if (words[0] == u"move")
        StepEdits::move(steps, words[1], words[2].toInt());
    else
        StepEdits::remove(steps, selection, words[1]);
    // These ids are those of the main line; branch steps show up in the waits string instead.
    QCOMPARE(Steps::ids(steps), ids);
    QCOMPARE(Steps::waits(steps), waits);
}

void TestStepEdits::selectionAfterDelete_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<OptionalSelection>("selected");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<OptionalSelection>("after");

    using S = StepSelection;
    const QString list = QString::fromLatin1(Steps::campaign);
    // When the selected step goes, the choice falls back to the first remaining message, not to a
    // neighbour of the deleted step.
    QTest::newRow("deleting the selected step selects the first message")
        << list << OptionalSelection(S::step("v2")) << "v2" << OptionalSelection(S::step("m1"));
    QTest::newRow("deleting the selected message selects the next message")
        << list << OptionalSelection(S::step("m1")) << "m1" << OptionalSelection(S::step("m2"));
    // A branch selection holds the request's id and a position within its branch, so it loses its
    // target when the request is deleted.
    QTest::newRow("a request whose branch step was selected")
        << list << OptionalSelection(S::branch("i", 1)) << "i" << OptionalSelection(S::step("m1"));
    QTest::newRow("another step's deletion keeps the selection")
        << list << OptionalSelection(S::branch("i", 1)) << "v2"
        << OptionalSelection(S::branch("i", 1));
    QTest::newRow("no message left: the first step")
        << R"([{"id": "a", "type": "visit", "wait_days": 0},
              {"id": "b", "type": "like", "wait_days": 1}])"
        << OptionalSelection(S::step("b")) << "b" << OptionalSelection(S::step("a"));
    QTest::newRow("the list became empty: nothing")
        << R"([{"id": "a", "type": "visit", "wait_days": 0}])" << OptionalSelection(S::step("a"))
        << "a" << OptionalSelection();
    // Messages are still there to choose from, but a deletion picks a default just when the
    // selected step itself has gone.
    QTest::newRow("an empty selection stays empty")
        << list << OptionalSelection() << "v" << OptionalSelection();
}

void TestStepEdits::selectionAfterDelete()
{
    QFETCH(QString, json);
    QFETCH(OptionalSelection, selected);
    QFETCH(QString, deleted);
    QFETCH(OptionalSelection, after);

    QList<CampaignStep> steps = Steps::read(json.toUtf8());
    OptionalSelection selection = selected;
    StepEdits::remove(steps, selection, deleted);
    QCOMPARE(selection, after);

    // The inspector's removal by position ends the same way.
    steps = Steps::read(json.toUtf8());
    // The first pass changed both list and selection, so both are restored before the same
    // deletion is repeated by index.
    selection = selected;
    StepEdits::removeAt(steps, selection, StepEdits::indexOf(steps, deleted));
    QCOMPARE(selection, after);
}

void TestStepEdits::defaultSelection_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<OptionalSelection>("expected");
    QTest::newRow("the first message, even after other steps")
        << QString::fromLatin1(Steps::campaign) << OptionalSelection(StepSelection::step("m1"));
    QTest::newRow("no message: the first step")
        << R"([{"id": "a", "type": "invite", "wait_days": 0}])"
        << OptionalSelection(StepSelection::step("a"));
    QTest::newRow("empty: nothing") << "[]" << OptionalSelection();
}

void TestStepEdits::defaultSelection()
{
    QFETCH(QString, json);
    QFETCH(OptionalSelection, expected);
    QCOMPARE(StepEdits::defaultSelection(Steps::read(json.toUtf8())), expected);
}

void TestStepEdits::branchAdd_data()
{
    // The text is spliced into the request's JSON object after its wait, which is why the filled
    // rows start with a comma.
    QTest::addColumn<QString>("branch"); // the request's unaccepted member, or nothing
    QTest::addColumn<StepType>("type");
    QTest::addColumn<QString>("waits");
    QTest::addColumn<QString>("label");

    QTest::newRow("first follow-up: 7 days") << "" << StepType::visit << "0 [7]"
                                             << "After 7 days";
    QTest::newRow("empty branch counts as none")
        << R"(, "unaccepted": [])" << StepType::like << "0 [7]"
        << "After 7 days";
    QTest::newRow("a second one: 3 days")
        << R"(, "unaccepted": [{"id": "b", "type": "visit", "wait_days": 7}])" << StepType::like
        << "0 [7 3]"
        << "3 days later";
    // The waits 20 and 1 already use up the 21 days, so the usual 3 for a further follow-up is cut
    // to 0. The existing waits are not shortened to make room.
    QTest::newRow("waits already at 21: cut to the same day")
        << R"(, "unaccepted": [{"id": "b", "type": "visit", "wait_days": 20},
                               {"id": "c", "type": "like", "wait_days": 1}])"
        << StepType::visit << "0 [20 1 0]"
        << "Same day";
}

void TestStepEdits::branchAdd()
{
    QFETCH(QString, branch);
    QFETCH(StepType, type);
    QFETCH(QString, waits);
    QFETCH(QString, label);

    QList<CampaignStep> steps
        = Steps::read((QStringLiteral(R"([{"id": "i", "type": "invite", "wait_days": 0)") + branch
                       + QStringLiteral("}]"))
                          .toUtf8());
    OptionalSelection selection;
    StepEdits::addBranch(steps, selection, QStringLiteral("i"), type);
    // This comparison comes before the branch is dereferenced: a missing branch would fail here
    // and end the test first.
    QCOMPARE(Steps::waits(steps), waits);
    const QList<CampaignStep> &made = *steps[0].unaccepted;
    QCOMPARE(made.last().type, type);
    QVERIFY(!made.last().note && !made.last().body && !made.last().unaccepted);
    QCOMPARE(StepEdits::branchWaitLabel(made, made.size() - 1), label);
    // Unlike a main-line step, the new branch step is selected by its position under the request,
    // here the last one.
    QCOMPARE(selection, OptionalSelection(StepSelection::branch("i", made.size() - 1)));
}

void TestStepEdits::branchRemove_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("waits");
    QTest::addColumn<QStringList>("left");

    // The step that moves up keeps its 14 days, which already fits a first wait, and is not given
    // the default of 7.
    QTest::newRow("the first: the later one becomes first, at least a day")
        << 0 << "0 [14]" << QStringList{"b2"};
    QTest::newRow("the last") << 1 << "0 [7]" << QStringList{"b1"};
}

void TestStepEdits::branchRemove()
{
    QFETCH(int, k);
    QFETCH(QString, waits);
    QFETCH(QStringList, left);

    QList<CampaignStep> steps = Steps::read(R"([{"id": "i", "type": "invite", "wait_days": 0,
        "unaccepted": [{"id": "b1", "type": "visit", "wait_days": 7},
                       {"id": "b2", "type": "like", "wait_days": 14}]}])");
    OptionalSelection selection = StepSelection::branch("i", k);
    StepEdits::removeBranch(steps, selection, 0, k);
    QCOMPARE(Steps::waits(steps), waits);
    QCOMPARE(Steps::ids(*steps[0].unaccepted), left);
    // Removing a branch step moves the selection to its request, not to the branch step that is
    // left.
    QCOMPARE(selection, OptionalSelection(StepSelection::step("i")));

    // Emptied, the branch is stored as no branch at all.
    StepEdits::removeBranch(steps, selection, 0, 0);
    QVERIFY(!steps[0].unaccepted.has_value());
    QCOMPARE(selection, OptionalSelection(StepSelection::step("i")));
}

void TestStepEdits::waits_data()
{
    QTest::addColumn<int>("k"); // -1: the main-line wait of the request
    QTest::addColumn<qint64>("days");
    QTest::addColumn<QString>("waits");

    // The limit applies to the sum: 7 + 15 = 22 is one day too many, so the edited wait itself
    // drops to 14.
    QTest::newRow("a later branch wait past 21 is cut back") << 1 << qint64(15) << "1 [7 14]";
    // The earlier wait wins. With 8 days first, 21 - 8 = 13 remain, so the untouched second step
    // gives up a day.
    QTest::newRow("raising the first shortens the later ones") << 0 << qint64(8) << "1 [8 13]";
    QTest::newRow("the first wait is at least a day") << 0 << qint64(0) << "1 [1 14]";
    // The 21-day limit concerns the branch alone; a main-line wait of 30 is kept, and this branch
    // already fits with 7 + 14 = 21.
    QTest::newRow("the main-line wait normalises too") << -1 << qint64(30) << "30 [7 14]";
}

void TestStepEdits::waits()
{
    QFETCH(int, k);
    QFETCH(qint64, days);
    QFETCH(QString, waits);

    // The branch starts at exactly 21 days, so one more day anywhere in it has to be taken off
    // again.
    QList<CampaignStep> steps = Steps::read(R"([{"id": "i", "type": "invite", "wait_days": 1,
        "unaccepted": [{"id": "b1", "type": "visit", "wait_days": 7},
                       {"id": "b2", "type": "like", "wait_days": 14}]}])");
    if (k < 0)
        StepEdits::setWait(steps, 0, days);
    else
        StepEdits::setBranchWait(steps, 0, k, days);
    QCOMPARE(Steps::waits(steps), waits);
}

void TestStepEdits::waitLabels_data()
{
    QTest::addColumn<QString>("before"); // the step before, or nothing for the first
    QTest::addColumn<qint64>("wait");
    QTest::addColumn<QString>("label");

    const QString invite = QStringLiteral("invite");
    const QString like = QStringLiteral("like");
    // The wording follows from what comes before the step: nothing, a request or another type. A
    // wait of 0 has its own text in each case, and 1 uses the singular.
    QTest::newRow("first, 0") << QString() << qint64(0) << "Right away";
    QTest::newRow("first, 1") << QString() << qint64(1) << "1 day after they join";
    QTest::newRow("first, 5") << QString() << qint64(5) << "5 days after they join";
    QTest::newRow("after the request, 0") << invite << qint64(0) << "Accepted · right away";
    QTest::newRow("after the request, 1") << invite << qint64(1) << "Accepted · 1 day later";
    QTest::newRow("after the request, 12") << invite << qint64(12) << "Accepted · 12 days later";
    QTest::newRow("other, 0") << like << qint64(0) << "Same day";
    QTest::newRow("other, 1") << like << qint64(1) << "1 day later";
    QTest::newRow("other, 30") << like << qint64(30) << "30 days later";
    // The label shows the stored number as it is, without rounding or capping it.
    QTest::newRow("other, from the backend: 45") << like << qint64(45) << "45 days later";
}

void TestStepEdits::waitLabels()
{
    QFETCH(QString, before);
    QFETCH(qint64, wait);
    QFETCH(QString, label);

    QList<CampaignStep> steps;
    if (!before.isEmpty())
        steps.append({QStringLiteral("p"), *Wire::fromRawValue<StepType>(before), 0, {}, {}, {}});
    // The step under test is last, so its label depends on its own wait and on the optional step
    // before it, whose own wait of 0 plays no part.
    steps.append({QStringLiteral("s"), StepType::message, wait, {}, QString(), {}});
    QCOMPARE(StepEdits::waitLabel(steps, steps.size() - 1), label);
}

void TestStepEdits::branchLabels_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<qint64>("wait");
    QTest::addColumn<QString>("label");

    // The branch says "days" for one day as well.
    QTest::newRow("first, 1") << 0 << qint64(1) << "After 1 days";
    QTest::newRow("first, 7") << 0 << qint64(7) << "After 7 days";
    QTest::newRow("later, 0") << 1 << qint64(0) << "Same day";
    QTest::newRow("later, 1") << 1 << qint64(1) << "1 days later";
    QTest::newRow("later, 3") << 1 << qint64(3) << "3 days later";
}

void TestStepEdits::branchLabels()
{
    QFETCH(int, k);
    QFETCH(qint64, wait);
    QFETCH(QString, label);

    QList<CampaignStep> branch{{QStringLiteral("a"), StepType::visit, 7, {}, {}, {}},
                               {QStringLiteral("b"), StepType::like, 3, {}, {}, {}}};
    // The wait is written straight into the step, bypassing setBranchWait, so the label is tested
    // on the exact number with no normalising in between.
    branch[k].waitDays = wait;
    // A later label counts from the step before it: with waits 7 and 3, the second reads "3 days
    // later" and not 10.
    QCOMPARE(StepEdits::branchWaitLabel(branch, k), label);
}

void TestStepEdits::textEditsLeaveBranchesAlone()
{
    // Only waits, moves and removals normalise; typing must not rewrite a branch the user has
    // not touched.
    QList<CampaignStep> steps = Steps::read(R"([{"id": "i", "type": "invite", "wait_days": 0,
        "note": "", "unaccepted": [{"id": "b", "type": "visit", "wait_days": 0},
                                   {"id": "c", "type": "like", "wait_days": 40}]},
        {"id": "m", "type": "message", "wait_days": 1, "body": ""}])");
    // The note is set, cleared and later filled from a template, so the final check also shows
    // that a cleared note can be filled again.
    StepEdits::setNote(steps, 0, QStringLiteral("Hi"));
    StepEdits::setNote(steps, 0, std::nullopt);
    StepEdits::setBody(steps, 1, QStringLiteral("Hello"));
    // A template replaces the body of a message and, in the next call, the note of a request. The
    // placeholder in braces is stored as written.
    StepEdits::useTemplate(steps, 1, QStringLiteral("Hi {first_name}"));
    StepEdits::useTemplate(steps, 0, QStringLiteral("Note"));
    OptionalSelection selection;
    // Inserting is not among the edits that normalise: the new visit gets its default of 1 at the
    // end, and the branch above keeps 0 and 40.
    StepEdits::insert(steps, selection, StepType::visit, 2);
    QCOMPARE(Steps::waits(steps), QStringLiteral("0 [0 40] 1 1"));
    QCOMPARE(steps[0].note, std::optional(QStringLiteral("Note")));
    QCOMPARE(steps[1].body, std::optional(QStringLiteral("Hi {first_name}")));
}

// The edits work on plain data, so a main function without a GUI application is enough and no
// display is needed.
QTEST_GUILESS_MAIN(TestStepEdits)
#include "tst_stepedits.moc"
