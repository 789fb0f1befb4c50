// The editor's small views each say one thing a user relies on before launching: which words
// get filled in, how long a note is, what blocks the launch, which template a search finds. A
// wrong count or a missed highlight is a message sent wrong.
#include "DarkField.h"
#include "DotGrid.h"
#include "Icons.h"
#include "Motion.h"
#include "ProblemList.h"
#include "StepChain.h"
#include "StepNode.h"
#include "StepTextEditor.h"
#include "Steps.h"
#include "TemplateLibrary.h"
#include "TemplatePicker.h"
#include "Theme.h"
#include "VariableTextView.h"
#include "WaitField.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

// QTest keeps the cells of a data table as meta-typed values, and this makes the list of problems
// one of them.
Q_DECLARE_METATYPE(QList<StepProblem>)

namespace {

// Appends the whole piece each time, so an emoji or accent made of several code points is repeated
// intact. Zero times gives an empty string.
QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// No step id: the finding is about the campaign as a whole. ProblemList gives these a row of their
// own.
StepProblem wide(const char *message, bool blocking)
{
    return {std::nullopt, QString::fromUtf8(message), blocking};
}

// A finding tied to one step. ProblemList shows no row for it, but a blocking one still counts in
// the closing line.
StepProblem onStep(const char *id, const char *message, bool blocking)
{
    return {QString::fromLatin1(id), QString::fromUtf8(message), blocking};
}

// Two notes, three first messages and two follow-ups, in library order.
const char *library = R"({
    "situations": [{"id": "event", "label": "After an event", "detail": ""}],
    "library": [
        {"id": "n1", "kind": "note", "situation": "event", "name": "Same session",
         "text": "Hi {first_name}, we were at the same session."},
        {"id": "f1", "kind": "first", "situation": "event", "name": "Share the takeaways",
         "text": "Good to connect. I wrote down three points."},
        {"id": "n2", "kind": "note", "situation": "nowhere", "name": "Short and simple",
         "text": "Hi {first_name}, let's connect."},
        {"id": "f2", "kind": "first", "situation": "event", "name": "Catch up",
         "text": "It's been a while since the conference."},
        {"id": "u1", "kind": "followup", "situation": "event", "name": "Gentle nudge",
         "text": "Just bringing this back to the top of your inbox."},
        {"id": "f3", "kind": "first", "situation": "event", "name": "One honest question",
         "text": "How does {company} handle it today?"},
        {"id": "u2", "kind": "followup", "situation": "event", "name": "Close the loop",
         "text": "Shall I close this for now?"}
    ],
    "playbooks": []
})";

// Flattens the sections to "title:id,id", so one comparison covers the titles, their order and the
// rows. A section without rows reads "Follow-ups:" and still takes its place in the list.
QStringList rowIDs(const QList<TemplatePicker::Section> &sections)
{
    QStringList out;
    for (const auto &section : sections) {
        QStringList ids;
        for (const auto &m : section.rows)
            ids << m.id;
        out << section.title + u':' + ids.join(u',');
    }
    return out;
}

} // namespace

// Most tests come in pairs, where the _data slot fills the table and the slot of the same name
// runs once per row. They read the views through accessors for text and colour, and use real
// windows, keys and clicks where focus or layout matters.
class TestSequenceViews : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this once before the first test. The override sits in a shared object, so it
    // holds for every view made after it.
    void initTestCase() { Motion::shared().setOverride(true); }

    void dotGrid_data();
    void dotGrid();
    void stepCard_data();
    void stepCard();
    void stepChain();
    void problemList_data();
    void problemList();
    void templateFilter_data();
    void templateFilter();
    void templatePick();
    void waitField_data();
    void waitField();
    void noteCounter_data();
    void noteCounter();
    void preview_data();
    void preview();
    void variableInsertion_data();
    void variableInsertion();
    void insertionWithoutView();
    void textFromOutside_data();
    void textFromOutside();
    void narrowFooter();
    void caretInAccent();
};

// Dots start at 8 and repeat every 16, and one counts when its centre lies below the size: at 24
// the dot at 24 is out, at 25 it is in. The list runs along a row before going down, so the order
// of the points is part of the result.
void TestSequenceViews::dotGrid_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QList<QPointF>>("dots");
    QTest::newRow("24 x 24 holds one") << QSizeF(24, 24) << QList<QPointF>{{8, 8}};
    QTest::newRow("25 x 25 holds four")
        << QSizeF(25, 25) << QList<QPointF>{{8, 8}, {24, 8}, {8, 24}, {24, 24}};
    QTest::newRow("8 x 8 holds none") << QSizeF(8, 8) << QList<QPointF>{};
    QTest::newRow("40 x 9: a row of two") << QSizeF(40, 9) << QList<QPointF>{{8, 8}, {24, 8}};
}

void TestSequenceViews::dotGrid()
{
    QFETCH(QSizeF, size);
    QFETCH(QList<QPointF>, dots);
    QCOMPARE(DotGrid::dots(size), dots);

    // What is drawn agrees: a dot is lighter than the ground, the space between is ground.
    DotGrid grid;
    grid.resize(size.toSize());
    // render() draws into this image without showing a window. The image has the grid's size, so
    // dot positions serve directly as pixel positions.
    QImage image(grid.size(), QImage::Format_RGB32);
    grid.render(&image);
    // Asks only that the dot is brighter than the ground, so its exact shade can change without
    // breaking the test.
    for (const QPointF &dot : dots)
        QVERIFY(qGray(image.pixel(dot.toPoint())) > qGray(Theme::bg().rgb()));
    // The point (16, 16) lies midway between the dots at 8 and 24. The guard skips sizes that have
    // no such pixel, such as 40 x 9.
    if (size.width() > 16 && size.height() > 16)
        QCOMPARE(QColor(image.pixel(16, 16)), Theme::bg());
}

void TestSequenceViews::stepCard_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QColor>("color");

    // Three tones: faint for the fixed sentences and for cards without a preview, the text colour
    // for what the user wrote, and a softened red for a message still to be written.
    const QColor faint = Theme::text3();
    const QColor text = Theme::text2();
    const QColor empty = Theme::withOpacity(Theme::red(), 0.85);
    // A missing note and an empty one are different states: without the key the card says "No
    // note", with "" it counts from 0.
    QTest::newRow("request without a note: no preview line")
        << R"({"id": "a", "type": "invite", "wait_days": 0})"
        << "No note"
        << "" << faint;
    QTest::newRow("request with an empty note counts 0")
        << R"({"id": "a", "type": "invite", "wait_days": 0, "note": ""})"
        << "Note · 0/300"
        << "" << faint;
    QTest::newRow("a note past the limit reads as it is")
        << QStringLiteral(R"({"id": "a", "type": "invite", "wait_days": 0, "note": "%1"})")
               .arg(repeated(QStringLiteral("x"), 301))
        << "Note · 301/300" << repeated(QStringLiteral("x"), 301) << text;
    // In the raw string the \n is a JSON escape, which decoding turns into a real line break. The
    // preview stops there and leaves {first_name} unfilled.
    QTest::newRow("a message shows its first line")
        << R"({"id": "a", "type": "message", "wait_days": 0, "body": "Hi {first_name}\nthanks"})"
        << ""
        << "Hi {first_name}" << text;
    // The body is not trimmed before the check for emptiness, so three spaces are shown as three
    // spaces in the normal text colour.
    QTest::newRow("a message of spaces is not empty")
        << R"({"id": "a", "type": "message", "wait_days": 0, "body": "   "})"
        << ""
        << "   " << text;
    QTest::newRow("an empty message asks to be written")
        << R"({"id": "a", "type": "message", "wait_days": 0, "body": ""})"
        << ""
        << "Empty. Write the message." << empty;
    QTest::newRow("a visit says what it does") << R"({"id": "a", "type": "visit", "wait_days": 0})"
                                               << ""
                                               << "They see you looked at their profile." << faint;
    QTest::newRow("a like says what it does")
        << R"({"id": "a", "type": "like", "wait_days": 0})"
        << ""
        << "Likes their newest post from the last 30 days." << faint;
}

void TestSequenceViews::stepCard()
{
    QFETCH(QString, json);
    QFETCH(QString, counter);
    QFETCH(QString, preview);
    QFETCH(QColor, color);

    StepNode node;
    node.setStep(Wire::decode<CampaignStep>(json.toUtf8()));
    QCOMPARE(node.noteCounter(), counter);
    QCOMPARE(node.previewText(), preview);
    QCOMPARE(node.previewColor(), color);
    // The preview takes room only when the card shows one.
    const int header = StepNode().cardHeight(300); // a visit's card, one preview line
    // Heights are compared at the same width of 300. With a preview the test is "at least", since
    // a long text such as the 301-character note may need more room than one line.
    if (preview.isEmpty())
        QVERIFY(node.cardHeight(300) < header);
    else
        QVERIFY(node.cardHeight(300) >= header);

    // Borders, by the first rule that holds: selected, blocking, hover.
    QCOMPARE(node.borderColor(), Theme::lineStrong());
    // The flags add up: blocking is still set when selected is switched on, so the last comparison
    // shows that selection wins over blocking.
    node.setBlocking(true);
    QCOMPARE(node.borderColor(), Theme::withOpacity(Theme::red(), 0.6));
    node.setSelected(true);
    QCOMPARE(node.borderColor(), Theme::blue());
}

void TestSequenceViews::stepChain()
{
    // A playbook from the shared library, looked up by id. The pointer is checked first because
    // the next lines read its steps.
    const auto *playbook = TemplateLibrary::shared().playbook(QStringLiteral("pb-commenters"));
    QVERIFY(playbook);
    StepChain chain(playbook->steps);
    // The expected symbols come from the playbook's own steps, so editing its content does not
    // break the comparison. The fixed "eye" below pins one real name, as both sides could
    // otherwise be wrong in the same way.
    QStringList expected;
    for (const CampaignStep &s : playbook->steps)
        expected << Icons::forStep(s.type);
    // Top-level steps only: the request's branch is not drawn.
    QCOMPARE(chain.symbols(), expected);
    QCOMPARE(chain.symbols().first(), QStringLiteral("eye"));

    // The smallest cases for the width: a single step takes 20, the symbol alone, and a chain
    // without steps takes nothing.
    StepChain one(Steps::read(R"([{"id": "a", "type": "invite", "wait_days": 0}])"));
    QCOMPARE(one.symbols(), QStringList{"person.badge.plus"});
    QCOMPARE(one.sizeHint().width(), 20); // no connector
    QCOMPARE(StepChain().sizeHint().width(), 0);
}

void TestSequenceViews::problemList_data()
{
    QTest::addColumn<QList<StepProblem>>("problems");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<bool>("red");

    QTest::newRow("only notices: no closing line")
        << QList<StepProblem>{wide("Just so you know.", false)} << QStringList{"Just so you know."}
        << "" << false;
    QTest::newRow("one blocking") << QList<StepProblem>{wide(
        "Add a connection request or a message.", true)}
                                  << QStringList{"Add a connection request or a message."}
                                  << "1 thing to fix before this can launch." << true;
    // Three findings, one row, a count of two: the two about m get no row, and the one that does
    // not block is left out of the count.
    QTest::newRow("a step's blocking finding counts but has no row")
        << QList<StepProblem>{wide("One connection request per campaign.", true),
                              onStep("m", "The message is empty.", true),
                              onStep("m", "Only your connections.", false)}
        << QStringList{"One connection request per campaign."}
        << "2 things to fix before this can launch." << true;
    // The user still has to learn that the launch is blocked, so the closing line appears even
    // when there is no row above it.
    QTest::newRow("only a step's finding: the closing line alone")
        << QList<StepProblem>{onStep("n", "The note is over 300 characters.", true)}
        << QStringList{} << "1 thing to fix before this can launch." << true;
    QTest::newRow("three") << QList<StepProblem>{wide("a", true), wide("b", true), wide("c", true)}
                           << QStringList{"a", "b", "c"}
                           << "3 things to fix before this can launch." << true;
    QTest::newRow("nothing") << QList<StepProblem>{} << QStringList{} << "" << false;
}

void TestSequenceViews::problemList()
{
    QFETCH(QList<StepProblem>, problems);
    QFETCH(QStringList, rows);
    QFETCH(QString, closing);
    QFETCH(bool, red);

    ProblemList list(problems);
    QCOMPARE(list.rowTexts(), rows);
    // The closing line and the red flag are static and computed from the findings, not from the
    // rows. That is how findings without a row still reach them.
    QCOMPARE(ProblemList::closingLine(problems), closing);
    QCOMPARE(ProblemList::anyBlocking(problems), red);
    // Colour and symbol must agree on every row, so that a blocking problem is told apart by shape
    // as well as by colour. With no rows the loop checks nothing, and rowTexts() has already
    // confirmed that.
    for (const ProblemLine *line : list.findChildren<ProblemLine *>()) {
        QCOMPARE(line->color(), line->problem().blocking ? Theme::red() : Theme::orange());
        QCOMPARE(line->symbol(),
                 line->problem().blocking ? QStringLiteral("exclamationmark.circle")
                                          : QStringLiteral("info.circle"));
    }
}

void TestSequenceViews::templateFilter_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");

    // n2 names a situation that the library does not list, and it is still shown: sections go by
    // kind, not by situation.
    QTest::newRow("notes, all, in library order") << "note"
                                                  << "" << QStringList{"Request notes:n1,n2"};
    // In the library u1 stands between f2 and f3. Grouping pulls the follow-ups out, and each
    // group keeps the library's order.
    QTest::newRow("messages: first messages, then follow-ups")
        << "message"
        << "" << QStringList{"First messages:f1,f2,f3", "Follow-ups:u1,u2"};
    QTest::newRow("any other kind counts as a message")
        << "first"
        << "" << QStringList{"First messages:f1,f2,f3", "Follow-ups:u1,u2"};
    QTest::newRow("by name") << "message"
                             << "catch" << QStringList{"First messages:f2", "Follow-ups:"};
    QTest::newRow("capitals match the same")
        << "message"
        << "CATCH" << QStringList{"First messages:f2", "Follow-ups:"};
    // "inbox" occurs in the text of u1 but not in its name, so this row fails if the search looks
    // at names alone.
    QTest::newRow("a body-only match")
        << "message"
        << "inbox" << QStringList{"First messages:", "Follow-ups:u1"};
    // The search runs over the raw template with its braces, not over a filled-in preview.
    QTest::newRow("a variable in the text")
        << "message"
        << "{company}" << QStringList{"First messages:f3", "Follow-ups:"};
    QTest::newRow("a leading space is kept")
        << "message"
        << " nudge" << QStringList{"First messages:", "Follow-ups:u1"};
    // The name of u1 ends in "nudge", so a trimmed query would find it. It would also be found if
    // name and text were joined by a space before searching.
    QTest::newRow("a space that matches nothing")
        << "message"
        << "nudge " << QStringList{"First messages:", "Follow-ups:"};
    QTest::newRow("nothing found: the titles stay") << "note"
                                                    << "zzz" << QStringList{"Request notes:"};
    // "conference" does occur in the text of f2. The kind decides first which templates can be
    // found at all.
    QTest::newRow("no message template among the notes")
        << "note"
        << "conference" << QStringList{"Request notes:"};
}

void TestSequenceViews::templateFilter()
{
    QFETCH(QString, kind);
    QFETCH(QString, query);
    QFETCH(QStringList, rows);

    const TemplateLibrary lib = TemplateLibrary::load(library);
    QCOMPARE(rowIDs(TemplatePicker::sections(lib, kind, query)), rows);
    // An unreadable library lists the titles and nothing else.
    const TemplateLibrary none = TemplateLibrary::load("not json");
    // Loading text that is not JSON must still give a library that can be searched, whatever the
    // kind and query of the row.
    for (const auto &section : TemplatePicker::sections(none, kind, query))
        QVERIFY(section.rows.isEmpty());
}

void TestSequenceViews::templatePick()
{
    // Typing in the search narrows the list at once, and a click hands back the whole text.
    const TemplateLibrary lib = TemplateLibrary::load(library);
    TemplatePicker picker(QStringLiteral("message"));
    // The library is passed by pointer. It is declared before the picker and is therefore
    // destroyed after it.
    picker.setLibrary(&lib);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // "Honest" finds "One honest question" despite the capital. The rows are compared right after
    // the last key without waiting, so a delayed filter would fail here.
    QTest::keyClicks(picker.searchField()->lineEdit(), QStringLiteral("Honest"));
    QCOMPARE(rowIDs(picker.shown()), (QStringList{"First messages:f3", "Follow-ups:"}));

    QSignalSpy picked(&picker, &TemplatePicker::picked);
    // Asked for after the search, because filtering changes which rows are shown and where they
    // lie.
    const QRect row = picker.rowRect(QStringLiteral("f3"));
    QVERIFY(!row.isEmpty());
    // A test click goes to exactly the widget it is given. The child under the point is looked up,
    // and the position is mapped into its coordinates, so the click lands where a user's would.
    QWidget *target = picker.childAt(row.center());
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&picker, row.center()));
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.first().first().toString(),
             QStringLiteral("How does {company} handle it today?"));
}

void TestSequenceViews::waitField_data()
{
    QTest::addColumn<qint64>("days");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<int>("step");
    // An empty optional means that the click must report nothing at all, which is different from
    // reporting the same value again.
    QTest::addColumn<std::optional<qint64>>("written");

    QTest::newRow("up") << qint64(3) << qint64(0) << qint64(30) << 1 << std::optional<qint64>(4);
    QTest::newRow("down") << qint64(3) << qint64(0) << qint64(30) << -1 << std::optional<qint64>(2);
    QTest::newRow("at the top") << qint64(30) << qint64(0) << qint64(30) << 1
                                << std::optional<qint64>();
    QTest::newRow("at the bottom")
        << qint64(0) << qint64(0) << qint64(30) << -1 << std::optional<qint64>();
    // Here the range starts at 1, so the click down would give 0 and is dropped. A field that
    // assumed a lower end of 0 would let it through.
    QTest::newRow("the first follow-up stays at a day")
        << qint64(1) << qint64(1) << qint64(21) << -1 << std::optional<qint64>();
    // 45 is first brought to 30 and then lowered, giving 29. Stepping before clamping would give
    // 44 and then 30.
    QTest::newRow("a stored 45 is taken as the top first")
        << qint64(45) << qint64(0) << qint64(30) << -1 << std::optional<qint64>(29);
    // 45 becomes 30, and one more is held at 30. That differs from the stored 45, so it is
    // reported, whereas a stored 30 reports nothing.
    QTest::newRow("and never goes up past it")
        << qint64(45) << qint64(0) << qint64(30) << 1 << std::optional<qint64>(30);
}

void TestSequenceViews::waitField()
{
    QFETCH(qint64, days);
    QFETCH(qint64, minimum);
    QFETCH(qint64, maximum);
    QFETCH(int, step);
    QFETCH(std::optional<qint64>, written);

    WaitField field;
    field.setRange(minimum, maximum);
    // A value outside the range is kept as given: the rows with 45 must still read 45 after the
    // click.
    field.setDays(days);
    // Attached after the range and days are set, so what it counts comes from the click.
    QSignalSpy edited(&field, &WaitField::daysEdited);
    (step > 0 ? field.incrementButton() : field.decrementButton())->click();
    QCOMPARE(edited.count(), written ? 1 : 0);
    if (written)
        QCOMPARE(edited.first().first().toLongLong(), *written);
    // The field shows what its host stored, not what it wrote.
    QCOMPARE(field.days(), days);
}

void TestSequenceViews::noteCounter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<bool>("red");

    // The counter goes by what a reader sees as one character. A wave with a skin tone is two code
    // points and four UTF-16 units, so 300 of them would measure 1200 with QString::size().
    const QString skinTone = QStringLiteral("\U0001F44B\U0001F3FD");
    const QString accent = QStringLiteral("e\u0301");
    // Four emoji held together by three joiners: seven code points and eleven UTF-16 units that
    // count as one. With the "!" the counter reads 2.
    const QString family
        = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    QTest::newRow("empty") << ""
                           << "0/300" << false;
    QTest::newRow("exactly the limit is not red")
        << repeated(QStringLiteral("x"), 300) << "300/300" << false;
    QTest::newRow("one over is red") << repeated(QStringLiteral("x"), 301) << "301/300" << true;
    QTest::newRow("an emoji with a skin tone is one")
        << repeated(skinTone, 300) << "300/300" << false;
    // 301 pairs of a letter and its accent are 602 UTF-16 units. The expected 301 shows that the
    // pairs are counted and that the limit works on the same count.
    QTest::newRow("a combining accent is one") << repeated(accent, 301) << "301/300" << true;
    QTest::newRow("a family is one") << family + u'!' << "2/300" << false;
}

void TestSequenceViews::noteCounter()
{
    QFETCH(QString, text);
    QFETCH(QString, counter);
    QFETCH(bool, red);

    StepTextEditor editor;
    // The limit of 300 is set here and appears as the second number of the counter. Text beyond it
    // turns the counter red and stays in full.
    editor.configure(QStringLiteral("Note"), QStringLiteral("note"), 300, QStringLiteral("n"));
    editor.setText(text);
    QCOMPARE(editor.counterText(), counter);
    QCOMPARE(editor.counterColor(), red ? Theme::red() : Theme::text3());
    // Nothing is cut at the limit.
    QCOMPARE(editor.textView()->text(), text);
}

void TestSequenceViews::preview_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two variables") << "Hi {first_name} at {company}."
                                   << "Hi Iris at Tidewell.";
    QTest::newRow("all four") << "{first_name} {last_name}, {title}"
                              << "Iris Calloway, Procurement Manager";
    QTest::newRow("twice") << "{first_name}, {first_name}!"
                           << "Iris, Iris!";
    // Variables match by exact spelling. A differently capitalised one stays visible as typed, so
    // the preview shows that it would not be filled in.
    QTest::newRow("other capitals stay") << "{First_Name} {COMPANY}"
                                         << "{First_Name} {COMPANY}";
    QTest::newRow("an unknown variable stays") << "{team_size}"
                                               << "{team_size}";
    // The result is a single space, not an empty string, and the caption-side accessor
    // previewShown() must return the same.
    QTest::newRow("empty is one blank line") << ""
                                             << " ";
}

void TestSequenceViews::preview()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(StepTextEditor::previewText(text), shown);

    // Previewing changes nothing of the text and holds the chips still.
    StepTextEditor editor;
    editor.configure(QStringLiteral("Message"), QStringLiteral("message"), 8000,
                     QStringLiteral("m"));
    editor.setText(text);
    editor.setPreviewing(true);
    QCOMPARE(editor.previewShown(), shown);
    QCOMPARE(editor.text(), text);
    // A chip inserts into the text, which is not what the user sees while previewing, so the chips
    // are disabled until the preview ends.
    for (const VariableButton *chip : editor.variableButtons())
        QVERIFY(!chip->isEnabled());
    // The editor is not shown in this test, so isVisible() would be false for its children.
    // isHidden() tells whether the caption itself was hidden.
    QVERIFY(!editor.previewCaption()->isHidden());
    QCOMPARE(editor.previewCaption()->text(),
             QStringLiteral("Previewing as Iris Calloway, Procurement Manager at Tidewell"));
    editor.setPreviewing(false);
    QCOMPARE(editor.textView()->text(), text);
    QVERIFY(editor.variableButtons().first()->isEnabled());
}

void TestSequenceViews::variableInsertion_data()
{
    // Offsets into "Hi there, how are you", which is 21 characters long: "there" runs from 3 to 8,
    // and 21 is the very end.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // the selection; equal for a caret
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("after");

    // The token goes in exactly at the caret with no space added, hence "{company}there".
    QTest::newRow("at the caret") << 3 << 3 << "company"
                                  << "Hi {company}there, how are you";
    QTest::newRow("in place of a selected word") << 3 << 8 << "first_name"
                                                 << "Hi {first_name}, how are you";
    QTest::newRow("at the end") << 21 << 21 << "title"
                                << "Hi there, how are you{title}";
}

void TestSequenceViews::variableInsertion()
{
    // One click, one undo step: the token goes where the caret is and one undo brings back
    // exactly what was there, a replaced word included.
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, key);
    QFETCH(QString, after);

    const QString before = QStringLiteral("Hi there, how are you");
    StepTextEditor editor;
    editor.configure(QStringLiteral("Message"), QStringLiteral("message"), 8000,
                     QStringLiteral("m"));
    editor.setText(before);
    editor.resize(300, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    VariableTextView *view = editor.textView();
    QTextCursor cursor = view->textCursor();
    // The first call moves position and anchor together, the second moves the position alone.
    // Equal values therefore leave a plain caret. textCursor() returns a copy, so the view changes
    // only once the cursor is set back.
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    // Typing first: the insertion must not merge into the typing's undo step.
    if (from == to && from == 3) {
        // Typing and deleting an x leaves the text as it was but puts steps into the undo history
        // right at the caret, where a careless insertion could merge with them.
        QTest::keyClicks(view, QStringLiteral("x"));
        QTest::keyClick(view, Qt::Key_Backspace);
    }

    // Created after the typing, so its count covers the insertion alone. Replacing a selected word
    // must also report once, not once for the removal and once for the token.
    QSignalSpy edited(&editor, &StepTextEditor::textEdited);
    VariableButton *chip = nullptr;
    for (VariableButton *b : editor.variableButtons())
        chip = b->key() == key ? b : chip;
    QVERIFY(chip);
    QTest::mouseClick(chip, Qt::LeftButton);
    QCOMPARE(view->text(), after);
    QCOMPARE(editor.text(), after);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.last().first().toString(), after);
    // The click on the chip must leave the focus in the text, so that the user can go on typing
    // behind the token.
    QCOMPARE(QApplication::focusWidget(), view);

    // A single undo has to bring back the starting text in the view, and the editor's own text
    // must follow it.
    view->undo();
    QCOMPARE(view->text(), before);
    QCOMPARE(editor.text(), before);
}

void TestSequenceViews::insertionWithoutView()
{
    TextInserter inserter;
    // With no view attached, inserting must be a harmless no-op.
    inserter.insert(QStringLiteral("{company}"));
    QVERIFY(!inserter.textView());
    {
        // A view registers itself with the inserter on construction. The inner scope destroys it
        // again, and the inserter must then have let go of it, or the last insert would reach a
        // dead object.
        VariableTextView view(&inserter);
        QCOMPARE(inserter.textView(), &view);
    }
    // Released: a click does nothing and raises nothing.
    QVERIFY(!inserter.textView());
    inserter.insert(QStringLiteral("{company}"));
}

void TestSequenceViews::textFromOutside_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("after");
    // The old text is longer than 20 characters and "Short" has 5, so the caret is pulled back to
    // 5, the last valid position.
    QTest::newRow("caret past the new end goes to the end") << 20 << "Short" << 5;
    // The selection runs from 4 to 6 with the cursor's position at 6, and 4 is expected
    // afterwards: the caret returns to where the selection began.
    QTest::newRow("caret within stays") << 4 << "A much longer template text" << 4;
}

void TestSequenceViews::textFromOutside()
{
    QFETCH(int, caret);
    QFETCH(QString, replacement);
    QFETCH(int, after);

    StepTextEditor editor;
    editor.configure(QStringLiteral("Message"), QStringLiteral("message"), 8000,
                     QStringLiteral("m"));
    editor.setText(QStringLiteral("Hello there, friend of mine"));
    VariableTextView *view = editor.textView();
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(caret);
    cursor.setPosition(caret + 2, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    // In place before the replacement, so a report caused by setText() would be counted.
    QSignalSpy edited(&editor, &StepTextEditor::textEdited);

    editor.setText(replacement);
    QCOMPARE(view->text(), replacement);
    QCOMPARE(view->textCursor().position(), after);
    QVERIFY(!view->textCursor().hasSelection());
    // Text from outside is not reported back as typing.
    QCOMPARE(edited.count(), 0);
    // The same text again leaves the caret and the history alone.
    view->insertPlainText(QStringLiteral("!"));
    const int at = view->textCursor().position();
    // Replacing the document with setPlainText() would clear the undo history and move the caret,
    // so identical text has to be recognised and left alone. The editor sees the view's text with
    // the "!" already in it.
    editor.setText(view->text());
    QCOMPARE(view->textCursor().position(), at);
    QVERIFY(view->document()->isUndoAvailable());
}

void TestSequenceViews::narrowFooter()
{
    // Too narrow for the chips and the count side by side, the count goes under the chips.
    StepTextEditor editor;
    editor.configure(QStringLiteral("Message"), QStringLiteral("message"), 8000,
                     QStringLiteral("m"));
    // 400 times five characters makes 2000, so the counter has a long number to fit beside the
    // chips.
    editor.setText(repeated(QStringLiteral("word "), 400));
    editor.resize(420, 400);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(!editor.counterWrapped());
    editor.resize(250, 400);
    // The layout may follow the resize only after events have run, so the check is repeated for a
    // while instead of being made once.
    QTRY_VERIFY(editor.counterWrapped());
}

void TestSequenceViews::caretInAccent()
{
    // The caret is the accent while the text keeps the text colour. Without blinking it is
    // drawn whenever the view has the focus, however long the test takes.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    // The flash time belongs to the whole application, and a failed check returns early. The guard
    // restores it on every way out, so other tests keep the normal caret.
    const auto restore = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
    // A view can stand alone: without an inserter it takes text and focus as usual.
    VariableTextView view(nullptr);
    view.setText(QStringLiteral("Hi"));
    view.resize(200, 60);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    // The window system grants focus asynchronously, and without it no caret is drawn, so the test
    // waits before taking the picture.
    QTRY_VERIFY(view.hasFocus());
    view.moveCursor(QTextCursor::End);
    // cursorRect() is given in the viewport's coordinates, so the picture is taken of the viewport
    // and not of the whole view with its frame.
    const QRect caret = view.cursorRect();
    const QImage shot = view.viewport()->grab().toImage();
    bool blue = false;
    // Searches the caret's rectangle and one column to its right. One pixel of exactly the accent
    // colour is enough, so the width of the caret does not matter.
    for (int y = caret.top(); y <= caret.bottom(); ++y) {
        for (int x = caret.left(); x <= caret.right() + 1; ++x)
            blue = blue || shot.pixelColor(x, y) == Theme::blue();
    }
    QVERIFY(blue);
}

// Widgets, focus and fonts need a full QApplication, which this macro creates before running the
// slots.
QTEST_MAIN(TestSequenceViews)
#include "StepSymbols.h"
#include "tst_sequenceviews.moc"
