// The step rules decide whether a campaign may launch; a wrong finding, order or count either
// blocks a good sequence or lets a broken one reach the sender.
#include "CampaignSteps.h"

#include <QRegularExpression>
#include <QTest>

#include <concepts>
#include <limits>

// Asked first, before anything else in this file compares steps: the answer must not depend
// on which comparison a translation unit happens to make first.
static_assert(std::equality_comparable<std::optional<QList<CampaignStep>>>);
// A CampaignStep holds an optional list of further steps in unaccepted, so its own equality leans
// on the comparison asked just above; the two assertions keep that order.
static_assert(std::equality_comparable<CampaignStep>);

namespace {

// Rows go through the wire decoder, so a missing body or a JSON escape reaches the rules the way
// decoding delivers it, not as a hand-built step would have it.
QList<CampaignStep> steps(const QByteArray &json)
{
    return Wire::decode<QList<CampaignStep>>(json);
}

// Flattens each problem to step id, blocking flag and message, split by tabs, with "-" for a
// problem that belongs to no step. A blocking problem on step m becomes "m\t1\t..." and a mere
// warning "m\t0\t...". Comparing the lists then checks order, count, severity and wording in one
// go.
QStringList lines(const QList<StepProblem> &problems)
{
    QStringList out;
    for (const StepProblem &p : problems)
        out << p.stepID.value_or(QStringLiteral("-")) + u'\t' + (p.blocking ? u'1' : u'0') + u'\t'
                + p.message;
    return out;
}

// The text lands in body for a message and in note for the other kinds. The initializer is
// positional: wait 0, then three absent optionals, so a change to the member order of CampaignStep
// must be carried over here.
CampaignStep step(QString id, StepType type, std::optional<QString> text = {})
{
    CampaignStep s{std::move(id), type, 0, {}, {}, {}};
    if (type == StepType::message)
        s.body = text;
    else
        s.note = text;
    return s;
}

// Counts copies of the piece, not UTF-16 units: 300 copies of the family emoji make a string of
// 3300 units.
QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Four emoji of two UTF-16 units each plus three joiners: 11 units that readers see as one
// character. The flag below is a pair of regional indicators, 4 units and also one character. Both
// expose a limit that measures QString::size().
const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");

// The wording for a sequence with a single message; with several, the text starts with "Message 2"
// or the like instead. These constants are compared letter for letter, so a reworded rule needs
// the same edit here.
const QString emptyMessage
    = QStringLiteral("The message is empty. Write the message, or delete the step.");
const QString noInvite = QStringLiteral(
    "With no connection request, only people you are already connected to get messages.");
const QString beforeInvite = QStringLiteral(
    "Messages before a connection request only reach people you are already connected to.");
const QString addSomething = QStringLiteral("Add a connection request or a message.");

} // namespace

// Qt Test runs each private slot as a test and, where a slot with the same name plus _data exists,
// calls that first and repeats the test for every row it adds.
class TestSteps : public QObject
{
    Q_OBJECT

private slots:
    void problems_data();
    void problems();
    void problemsInBuiltSequences_data();
    void problemsInBuiltSequences();
    void names_data();
    void names();
    void unknownVariables_data();
    void unknownVariables();
    void clampBranch_data();
    void clampBranch();
    void clampBranchLeavesOtherSteps();
    void characterCount_data();
    void characterCount();
    void reissued();
    void problemIdentity();
};

void TestSteps::problems_data()
{
    // The values streamed into a row must have the type of their column. Qt Test stores a bare
    // literal as a QString, which is why the JSON is wrapped in QByteArray.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("expected");

    // Nothing in the sequence reaches out to a person, so the problem concerns the whole and
    // carries no step id. A lone visit, in the next row, counts as no better than an empty list.
    QTest::newRow("empty sequence") << QByteArray("[]") << QStringList{"-\t1\t" + addSomething};
    QTest::newRow("one visit") << QByteArray(R"([{"id":"v","type":"visit","wait_days":0}])")
                               << QStringList{"-\t1\t" + addSomething};
    QTest::newRow("invite without note")
        << QByteArray(R"([{"id":"i","type":"invite","wait_days":0}])") << QStringList{};
    // One step can earn two findings: the blocking one comes first, the warning about the absent
    // invite second.
    QTest::newRow("blank message, no invite")
        << QByteArray(R"([{"id":"m","type":"message","wait_days":0,"body":"   \n"}])")
        << QStringList{"m\t1\t" + emptyMessage, "m\t0\t" + noInvite};
    // An absent body is treated like a blank one. The leading invite keeps the connection warning
    // out of the expected list.
    QTest::newRow("message without body") << QByteArray(
        R"([{"id":"i","type":"invite","wait_days":0},{"id":"m","type":"message","wait_days":1}])")
                                          << QStringList{"m\t1\t" + emptyMessage};
    // The escapes sit in a raw string, so the JSON parser resolves them, not the compiler.
    // No-break space, ideographic space, line separator and tab all count as white space, which
    // leaves the body blank.
    QTest::newRow("body of other white space") << QByteArray(
        R"([{"id":"i","type":"invite","wait_days":0},{"id":"m","type":"message","wait_days":1,"body":"\u00a0\u3000\u2028\t"}])")
                                               << QStringList{"m\t1\t" + emptyMessage};
    // U+200B is a format character in Unicode, not a space, so this body counts as written
    // although nothing shows on screen.
    QTest::newRow("zero-width space is not white space") << QByteArray(
        R"([{"id":"i","type":"invite","wait_days":0},{"id":"m","type":"message","wait_days":1,"body":"\u200b"}])")
                                                         << QStringList{};
    // The warning is given once for the sequence and attached to the first message; step b gets
    // none.
    QTest::newRow("two messages, no invite: only the first warned") << QByteArray(
        R"([{"id":"a","type":"message","wait_days":0,"body":"Hi"},{"id":"b","type":"message","wait_days":2,"body":"Again"}])")
                                                                    << QStringList{"a\t0\t"
                                                                                   + noInvite};
    // Only a stands ahead of the invite, so b goes unmentioned. The 0 says that such a sequence
    // may still launch.
    QTest::newRow("message before the invite") << QByteArray(
        R"([{"id":"a","type":"message","wait_days":0,"body":"Hi"},{"id":"i","type":"invite","wait_days":1},{"id":"b","type":"message","wait_days":2,"body":"Again"}])")
                                               << QStringList{"a\t0\t" + beforeInvite};
    QTest::newRow("two invites") << QByteArray(
        R"([{"id":"a","type":"invite","wait_days":0},{"id":"b","type":"invite","wait_days":1}])")
                                 << QStringList{"-\t1\tOne connection request per campaign."};
    // {first_name} is known and passed over, {nick} is reported, and {nick2} stays unmentioned
    // until the first one is corrected.
    QTest::newRow("unknown variables: only the first named") << QByteArray(
        R"([{"id":"i","type":"invite","wait_days":0},{"id":"m","type":"message","wait_days":0,"body":"Hi {first_name} {nick} {nick2}"}])")
                                                             << QStringList{
                                                                    "m\t1\tThe message uses "
                                                                    "{nick}, which Velto does not "
                                                                    "fill in."};
    // A pair of braces with nothing between them is a variable with an empty name, not plain text.
    QTest::newRow("empty variable") << QByteArray(
        R"([{"id":"i","type":"invite","wait_days":0},{"id":"m","type":"message","wait_days":0,"body":"Hi {}"}])")
                                    << QStringList{"m\t1\tThe message uses {}, which Velto does "
                                                   "not fill in."};
    // Notes are checked on visits too, not just on invites. The sentence opens with the step's
    // name, here "Visit profile".
    QTest::newRow("variable in a visit's note") << QByteArray(
        R"([{"id":"v","type":"visit","wait_days":0,"note":"{x}"},{"id":"i","type":"invite","wait_days":0}])")
                                                << QStringList{"v\t1\tVisit profile uses {x}, "
                                                               "which Velto does not fill in."};
    // With two messages the finding has to say which one is meant, so the name carries a number: b
    // is the second message although it is the third step.
    QTest::newRow("blank message named in a numbered sequence") << QByteArray(
        R"([{"id":"i","type":"invite","wait_days":0},{"id":"a","type":"message","wait_days":1,"body":"Hi"},{"id":"b","type":"message","wait_days":1,"body":""}])")
                                                                << QStringList{
                                                                       "b\t1\tMessage 2 is empty. "
                                                                       "Write the message, or "
                                                                       "delete the step."};
    // The branch holds an empty message, a second invite and an unknown variable. None of them is
    // reported, and the inner invite does not count towards the limit of one per campaign.
    QTest::newRow("branch steps are not inspected") << QByteArray(
        R"([{"id":"i","type":"invite","wait_days":0,"unaccepted":[{"id":"x","type":"message","wait_days":1,"body":""},{"id":"y","type":"invite","wait_days":1,"note":"{bad}"}]}])")
                                                    << QStringList{};
}

void TestSteps::problems()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, expected);
    QCOMPARE(lines(StepRules::problems(steps(json))), expected);
}

// Sequences too long to write out as JSON rows.
void TestSteps::problemsInBuiltSequences_data()
{
    QTest::addColumn<int>("visits");
    QTest::addColumn<int>("invites");
    // A null string stands for no note at all; problemsInBuiltSequences() turns it into an absent
    // optional.
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("expected");

    const QString over = QStringLiteral("The note is over 300 characters.");
    // 9 visits and 1 invite make exactly 10 steps, the largest number allowed.
    QTest::newRow("ten steps") << 9 << 1 << QString() << QStringList{};
    // Without an invite or a message the missing outreach is reported first, then the length; one
    // problem does not hide the other.
    QTest::newRow("eleven visits")
        << 11 << 0 << QString() << QStringList{"-\t1\t" + addSomething, "-\t1\tAt most 10 steps."};
    QTest::newRow("eleven steps, two invites")
        << 9 << 2 << QString()
        << QStringList{"-\t1\tOne connection request per campaign.", "-\t1\tAt most 10 steps."};
    // The limit is inclusive: 300 characters pass and 301 fail.
    QTest::newRow("note of 300 characters") << 0 << 1 << repeated(u"a"_qs, 300) << QStringList{};
    QTest::newRow("note of 301 characters")
        << 0 << 1 << repeated(u"a"_qs, 301) << QStringList{"invite0\t1\t" + over};
    // 3300 UTF-16 units, yet 300 characters as a reader counts them, so the note passes. A check
    // on string length would reject it.
    QTest::newRow("note of 300 family emoji") << 0 << 1 << repeated(family, 300) << QStringList{};
    QTest::newRow("note of 301 flags")
        << 0 << 1 << repeated(flag, 301) << QStringList{"invite0\t1\t" + over};
    // The placeholder counts as typed: its 6 characters and 300 letters make 306. The letters
    // alone would just fit.
    QTest::newRow("long note with an unknown variable: variable first")
        << 0 << 1 << QStringLiteral("{nick}") + repeated(u"a"_qs, 300)
        << QStringList{"invite0\t1\tConnection request uses {nick}, which Velto does not fill in.",
                       "invite0\t1\t" + over};
}

void TestSteps::problemsInBuiltSequences()
{
    QFETCH(int, visits);
    QFETCH(int, invites);
    QFETCH(QString, note);
    QFETCH(QStringList, expected);

    QList<CampaignStep> list;
    // Invites go in ahead of the visits, and each of them gets the same note. The ids count from
    // 0, hence invite0 in the expected lines.
    for (int i = 0; i < invites; ++i)
        list << step(QStringLiteral("invite%1").arg(i), StepType::invite,
                     note.isNull() ? std::nullopt : std::optional(note));
    for (int i = 0; i < visits; ++i)
        list << step(QStringLiteral("visit%1").arg(i), StepType::visit);
    QCOMPARE(lines(StepRules::problems(list)), expected);
}

void TestSteps::names_data()
{
    QTest::addColumn<QString>("kinds"); // one letter per step: v l i m
    QTest::addColumn<QStringList>("expected");

    // A sole message is called "The message", without a number.
    QTest::newRow("each kind, one message")
        << "vlim"
        << QStringList{"Visit profile", "Like their latest post", "Connection request",
                       "The message"};
    // The number counts messages only: the sixth step is the third message and so becomes "Message
    // 3".
    QTest::newRow("messages counted across other kinds")
        << "mivmvm" << QStringList{"Message 1", "Connection request", "Visit profile",
                                   "Message 2", "Visit profile",      "Message 3"};
}

void TestSteps::names()
{
    QFETCH(QString, kinds);
    QFETCH(QStringList, expected);
    QList<CampaignStep> list;
    // Every letter other than v, l and i makes a message, so a typo in a row would pass as m. The
    // letter doubles as the id, which repeats within "mivmvm"; names are therefore looked up by
    // index, not by id.
    for (const QChar k : kinds) {
        const StepType type = k == u'v' ? StepType::visit
            : k == u'l'                 ? StepType::like
            : k == u'i'                 ? StepType::invite
                                        : StepType::message;
        list << step(QString(k), type, u"x"_qs);
    }
    QStringList names;
    for (qsizetype i = 0; i < list.size(); ++i)
        names << StepRules::name(list, i);
    QCOMPARE(names, expected);
}

void TestSteps::unknownVariables_data()
{
    QTest::addColumn<QString>("text");
    // Names are expected without their braces, in the order in which they stand in the text.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("all four known")
        << "{first_name} {last_name} {company} {title}" << QStringList{};
    QTest::newRow("case matters") << "{First_Name}" << QStringList{"First_Name"};
    QTest::newRow("nothing trimmed") << "{ first_name}" << QStringList{" first_name"};
    // The expected list holds one empty string, which differs from an empty list: the variable was
    // found, and its name is empty.
    QTest::newRow("empty name") << "Hi {}" << QStringList{""};
    // Duplicates are left in, so the result tells occurrences, not distinct names.
    QTest::newRow("repeats kept") << "{a} and {a}" << QStringList{"a", "a"};
    // The match begins at the inner brace: {{title}} yields the known name title and drops out,
    // while {{x}} yields x rather than {x.
    QTest::newRow("doubled braces: inner match") << "{{title}} {{x}}" << QStringList{"x"};
    // Without a closing brace there is no variable, so the text is taken literally.
    QTest::newRow("unclosed brace") << "Hi {first_name" << QStringList{};
    QTest::newRow("line break inside") << "{a\nb}" << QStringList{"a\nb"};
}

void TestSteps::unknownVariables()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(StepRules::unknownVariables(text), expected);
}

void TestSteps::clampBranch_data()
{
    // The first wait of a branch is brought into the range 1 to 21, and a later wait is cut to
    // what is left of 21 days in total.
    QTest::addColumn<QList<qint64>>("waits");
    QTest::addColumn<QList<qint64>>("expected");

    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    QTest::newRow("first wait 0") << QList<qint64>{0} << QList<qint64>{1};
    QTest::newRow("first wait 30") << QList<qint64>{30} << QList<qint64>{21};
    // 5 and 10 use up 15 of the 21 days, so the last wait shrinks from 10 to 6.
    QTest::newRow("cut to what is left") << QList<qint64>{5, 10, 10} << QList<qint64>{5, 10, 6};
    QTest::newRow("full after the first") << QList<qint64>{21, 3} << QList<qint64>{21, 0};
    // The second wait is measured against the corrected first one: 0 becomes 1, which leaves 20 of
    // the 25 days asked for.
    QTest::newRow("first raised, second cut") << QList<qint64>{0, 25} << QList<qint64>{1, 20};
    // 10 and 11 fill the 21 days exactly, so the 4 drops to 0; the steps themselves stay in the
    // branch.
    QTest::newRow("zeros after the limit")
        << QList<qint64>{10, 11, 4, 0} << QList<qint64>{10, 11, 0, 0};
    QTest::newRow("empty branch") << QList<qint64>{} << QList<qint64>{};
    QTest::newRow("huge waits") << QList<qint64>{max, max} << QList<qint64>{21, 0};
    QTest::newRow("negative first wait") << QList<qint64>{-5} << QList<qint64>{1};
    // The three waits add up to 2, within the limit, so nothing is cut. After the second, the days
    // left would be 21 - 3 - min, more than a qint64 can hold, so plain subtraction would
    // overflow. A negative wait after the first is kept as it is.
    QTest::newRow("extreme waits do not overflow")
        << QList<qint64>{3, min, max} << QList<qint64>{3, min, max};
}

void TestSteps::clampBranch()
{
    QFETCH(QList<qint64>, waits);
    QFETCH(QList<qint64>, expected);

    CampaignStep invite = step(u"i"_qs, StepType::invite);
    // Set even when the row has no waits, so that the branch exists and can be dereferenced after
    // the call.
    invite.unaccepted = QList<CampaignStep>{};
    for (qsizetype i = 0; i < waits.size(); ++i) {
        CampaignStep b = step(QString::number(i), StepType::visit);
        b.waitDays = waits[i];
        invite.unaccepted->append(b);
    }
    // The invite stands second, behind a visit, so the rule has to search the list rather than
    // look at its first step only.
    QList<CampaignStep> list{step(u"v"_qs, StepType::visit), invite};
    StepRules::clampBranch(list);

    QList<qint64> got;
    for (const CampaignStep &b : *list[1].unaccepted)
        got << b.waitDays;
    QCOMPARE(got, expected);
}

void TestSteps::clampBranchLeavesOtherSteps()
{
    // Only the branches of top-level invites are corrected.
    CampaignStep deep = step(u"d"_qs, StepType::invite);
    // As the first step of the outer branch, this wait of 40 must come down to 21.
    deep.waitDays = 40;
    // The nested visit waits 0 days. If clamping went down a level, it would be raised to 1 and
    // the comparison below would fail.
    deep.unaccepted = QList<CampaignStep>{step(u"dd"_qs, StepType::visit)};
    CampaignStep invite = step(u"i"_qs, StepType::invite);
    invite.unaccepted = QList<CampaignStep>{deep};
    CampaignStep message = step(u"m"_qs, StepType::message, u"Hi"_qs);
    // Its branch also starts with a wait of 0, which stays because the owner is a message and not
    // an invite.
    message.unaccepted = QList<CampaignStep>{step(u"x"_qs, StepType::visit)};
    CampaignStep noBranch = step(u"n"_qs, StepType::invite);

    const QList<CampaignStep> before{invite, message, noBranch};
    // Writing to this copy detaches it from the implicitly shared list, so before keeps the
    // original values.
    QList<CampaignStep> after = before;
    StepRules::clampBranch(after);

    QCOMPARE(after[0].unaccepted->first().waitDays, 21);
    QCOMPARE(after[0].unaccepted->first().unaccepted, deep.unaccepted);
    QCOMPARE(after[1], before[1]);
    QCOMPARE(after[2], before[2]);
    // An invite without a branch must not be given an empty one.
    QVERIFY(!after[2].unaccepted);
}

void TestSteps::characterCount_data()
{
    QTest::addColumn<QString>("text");
    // QFETCH asks for the exact column type, so the rows wrap their counts in qsizetype instead of
    // passing an int.
    QTest::addColumn<qsizetype>("count");

    QTest::newRow("ascii") << u"abc"_qs << qsizetype(3);
    QTest::newRow("family joined by ZWJ") << family << qsizetype(1);
    QTest::newRow("two flags") << flag + QStringLiteral("\U0001F1EB\U0001F1F7") << qsizetype(2);
    // Regional indicators pair up from the left: the first two form a flag and the third stands
    // alone, which gives 2.
    QTest::newRow("three regional indicators")
        << QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB") << qsizetype(2);
    QTest::newRow("skin tone") << QStringLiteral("\U0001F44D\U0001F3FD") << qsizetype(1);
    // A black flag, five tag characters and a cancel tag: 7 code points in 14 UTF-16 units, shown
    // as a single flag.
    QTest::newRow("tag sequence flag")
        << QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F")
        << qsizetype(1);
    QTest::newRow("combining accent") << QStringLiteral("e\u0301") << qsizetype(1);
    // Unicode keeps CR LF together as one cluster, so a Windows line break costs one character,
    // not two.
    QTest::newRow("CR LF") << QStringLiteral("\r\n") << qsizetype(1);
    QTest::newRow("empty") << QString() << qsizetype(0);
}

void TestSteps::characterCount()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, count);
    QCOMPARE(StepRules::characterCount(text), count);
}

void TestSteps::reissued()
{
    const QRegularExpression hex12(QStringLiteral("^[0-9a-f]{12}$"));
    CampaignStep invite{
        u"orig"_qs,
        StepType::invite,
        3,
        u"Hi"_qs,
        std::nullopt,
        QList<CampaignStep>{step(u"b1"_qs, StepType::visit), step(u"b2"_qs, StepType::like)}};
    // The second branch step gets an empty branch and the first has none, so the copy must keep
    // both states apart.
    invite.unaccepted->last().unaccepted = QList<CampaignStep>{};

    const CampaignStep copy = invite.reissued();
    const QStringList ids{copy.id, copy.unaccepted->at(0).id, copy.unaccepted->at(1).id};
    for (const QString &id : ids)
        QVERIFY2(hex12.match(id).hasMatch(), qPrintable(id));
    // A set drops duplicates, so a size of 3 proves that the parent and both branch steps received
    // different ids.
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), 3);
    QVERIFY(!ids.contains(u"orig"_qs) && !ids.contains(u"b1"_qs));

    // Apart from the ids, nothing changes; an empty branch stays empty, not absent.
    CampaignStep same = copy;
    // With the old ids put back, a single comparison covers all the other fields, including those
    // added to CampaignStep's equality later.
    same.id = invite.id;
    (*same.unaccepted)[0].id = u"b1"_qs;
    (*same.unaccepted)[1].id = u"b2"_qs;
    QCOMPARE(same, invite);
    QVERIFY(copy.unaccepted->at(1).unaccepted && copy.unaccepted->at(1).unaccepted->isEmpty());
    QVERIFY(!copy.unaccepted->at(0).unaccepted);
}

void TestSteps::problemIdentity()
{
    // A problem without a step takes the prefix "all" in place of a step id. The identity is the
    // prefix and the message joined without a separator, so rewording a message changes it.
    const StepProblem whole{std::nullopt, u"One connection request per campaign."_qs, true};
    const StepProblem one{u"abc"_qs, u"The note is over 300 characters."_qs, true};
    QCOMPARE(whole.id(), u"allOne connection request per campaign."_qs);
    QCOMPARE(one.id(), u"abcThe note is over 300 characters."_qs);
}

// Runs on QCoreApplication, so no display is needed. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSteps)
#include "tst_steps.moc"
