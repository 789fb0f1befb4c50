// `velto-probe edit` runs one of the editor's list edits from the command line; scripts and the
// backend's own tests compare against it, so it must edit exactly as the editor does and turn
// away what the editor never offers.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// visit v, request i with a branch of 7 and 14 days, message m.
const QByteArray list = R"([
    {"id": "v", "type": "visit", "wait_days": 0},
    {"id": "i", "type": "invite", "wait_days": 1, "note": "",
     "unaccepted": [{"id": "b1", "type": "visit", "wait_days": 7},
                    {"id": "b2", "type": "like", "wait_days": 14}]},
    {"id": "m", "type": "message", "wait_days": 2, "body": "Hi"}])";

// Builds a compact array of visits with ids s0 to s9. A comma goes before every step but the
// first, so the text stays valid JSON. Ten is the length at which the probe refuses another
// insert.
QByteArray tenSteps()
{
    QByteArray out = "[";
    for (int i = 0; i < 10; ++i)
        out += (i ? "," : "") + QByteArray(R"({"id": "s)") + QByteArray::number(i)
            + R"(", "type": "visit", "wait_days": 1})";
    return out + "]";
}

} // namespace

// Table-driven: edit_data() lists the runs and edit() starts one probe process per row, so no
// state carries from one row to the next.
class TestProbeEdit : public QObject
{
    Q_OBJECT

private slots:
    void edit_data();
    void edit();
};

// A row streams its values in the order of the columns below, so a new column means a new value in
// every row and in refused().
void TestProbeEdit::edit_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    // Two codes appear in this table: 0 for a finished edit and 2 for a refused one.
    QTest::addColumn<int>("exitCode");
    // New ids read as NEW.
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("error");

    // The compact forms of the steps in `list`. Key order and the lack of spaces matter, because
    // the output is compared character by character.
    const QByteArray v = R"({"id":"v","type":"visit","wait_days":0})";
    const QByteArray m = R"({"id":"m","type":"message","wait_days":2,"body":"Hi"})";
    // A null branch leaves the "unaccepted" key out, while an empty but non-null one would write
    // "unaccepted":[]. Pass QByteArray() for a request without a branch.
    const auto request = [](const QByteArray &branch) {
        return R"({"id":"i","type":"invite","wait_days":1,"note":"")"
            + (branch.isNull() ? QByteArray() : ",\"unaccepted\":[" + branch + "]") + "}";
    };
    const QByteArray b1 = R"({"id":"b1","type":"visit","wait_days":7})";
    const QByteArray b2 = R"({"id":"b2","type":"like","wait_days":14})";
    const QByteArray i = request(b1 + "," + b2);

    // Index 2 of [v, i, m] lies between i and m. A new message carries an empty "body" key, which
    // the like in the next row does not have.
    QTest::newRow("insert a message below the request: 1 day")
        << QStringList{"edit", "insert", "message", "2"} << list << 0
        << "[" + v + "," + i + R"(,{"id":"NEW","type":"message","wait_days":1,"body":""},)" + m
            + "]\n"
        << QByteArray();
    // The branch step b keeps its wait of 0 here. The move row below starts from the same kind of
    // branch and raises it to 1.
    QTest::newRow("insert at the top: 0 days, no normalising")
        << QStringList{"edit", "insert", "like", "0"}
        << QByteArray(R"([{"id": "i", "type": "invite", "wait_days": 1,
                          "unaccepted": [{"id": "b", "type": "visit", "wait_days": 0}]}])")
        << 0
        << QByteArray(R"([{"id":"NEW","type":"like","wait_days":0},)"
                      R"({"id":"i","type":"invite","wait_days":1,)"
                      R"("unaccepted":[{"id":"b","type":"visit","wait_days":0}]}])"
                      "\n")
        << QByteArray();
    // Moving v by +1 puts the request first, and b goes from 0 to 1 day. The waits of v and i
    // travel with them unchanged.
    QTest::newRow("move up normalises")
        << QStringList{"edit", "move", "v", "+1"}
        << QByteArray(R"([{"id": "v", "type": "visit", "wait_days": 0},
                          {"id": "i", "type": "invite", "wait_days": 1,
                           "unaccepted": [{"id": "b", "type": "visit", "wait_days": 0}]}])")
        << 0
        << QByteArray(R"([{"id":"i","type":"invite","wait_days":1,)"
                      R"("unaccepted":[{"id":"b","type":"visit","wait_days":1}]},)"
                      R"({"id":"v","type":"visit","wait_days":0}])"
                      "\n")
        << QByteArray();
    // A move off the end of the list is a success with unchanged output, not a refusal. That
    // differs from an offset of 2, which exits with 2.
    QTest::newRow("moving the first up leaves the list")
        << QStringList{"edit", "move", "v", "-1"} << list << 0
        << "[" + v + "," + i + "," + m + "]\n"
        << QByteArray();
    // The branch goes with its request, and m keeps its wait of 2 although its neighbour changed.
    QTest::newRow("delete") << QStringList{"edit", "delete", "i"} << list << 0
                            << "[" + v + "," + m + "]\n"
                            << QByteArray();
    QTest::newRow("branch add: 3 days after the others")
        << QStringList{"edit", "branch-add", "i", "visit"}
        << QByteArray(R"([{"id": "i", "type": "invite", "wait_days": 1, "note": "",
                          "unaccepted": [{"id": "b1", "type": "visit", "wait_days": 7}]}])")
        << 0 << "[" + request(b1 + R"(,{"id":"NEW","type":"visit","wait_days":3})") + "]\n"
        << QByteArray();
    QTest::newRow("branch add to no branch: 7 days")
        << QStringList{"edit", "branch-add", "i", "like"}
        << QByteArray(R"([{"id": "i", "type": "invite", "wait_days": 1, "note": ""}])") << 0
        << "[" + request(R"({"id":"NEW","type":"like","wait_days":7})") + "]\n"
        << QByteArray();
    QTest::newRow("branch remove the first: the next becomes first")
        << QStringList{"edit", "branch-remove", "i", "0"} << list << 0
        << "[" + v + "," + request(b2) + "," + m + "]\n"
        << QByteArray();
    // Removing the last branch step drops the key altogether instead of leaving an empty array,
    // hence the null argument to request().
    QTest::newRow("branch remove the only one: no branch")
        << QStringList{"edit", "branch-remove", "i", "0"}
        << QByteArray(R"([{"id": "i", "type": "invite", "wait_days": 1, "note": "",
                          "unaccepted": [{"id": "b1", "type": "visit", "wait_days": 7}]}])")
        << 0 << "[" + request(QByteArray()) + "]\n"
        << QByteArray();
    // The label operations print one line of plain text instead of the list. Index 2 is m: its own
    // wait is 2, and the step before it is the request, which brings in "Accepted".
    QTest::newRow("label after the request")
        << QStringList{"edit", "label", "2"} << list << 0 << QByteArray("Accepted · 2 days later\n")
        << QByteArray();
    QTest::newRow("label of the first") << QStringList{"edit", "label", "0"} << list << 0
                                        << QByteArray("Right away\n") << QByteArray();
    QTest::newRow("branch label") << QStringList{"edit", "branch-label", "i", "1"} << list << 0
                                  << QByteArray("14 days later\n") << QByteArray();

    // A refusal has one shape: exit code 2, nothing on standard output, and one line on standard
    // error that starts with "edit: ". Passing the message alone keeps the rows below to what
    // differs.
    const auto refused
        = [&](const char *name, QStringList args, QByteArray input, const char *line) {
              QTest::newRow(name) << args << input << 2 << QByteArray()
                                  << QByteArray("edit: ") + line + "\n";
          };
    // The byte is counted from zero: in [{"id": 1}] the 1 stands at offset 8. The path names the
    // same place by structure.
    refused("not steps", {"edit", "delete", "v"}, "[{\"id\": 1}]",
            "the steps do not read: expected a string (byte 8) at $[0].id");
    refused("no OP", {"edit"}, list, "give an OP");
    refused("unknown OP", {"edit", "swap", "v"}, list, "unknown OP \"swap\"");
    refused("too few arguments", {"edit", "move", "v"}, list, "move takes 2 arguments");
    refused("unknown kind", {"edit", "insert", "call", "0"}, list,
            "unknown step kind \"call\" (visit, like, invite or message)");
    // With three steps, 0 to 3 are valid and 3 appends, so 4 is the first index refused.
    refused("index past the end", {"edit", "insert", "like", "4"}, list,
            "INDEX 4 is outside 0 to 3");
    refused("index not a number", {"edit", "insert", "like", "one"}, list,
            "INDEX \"one\" is not a whole number");
    refused("a second request", {"edit", "insert", "invite", "0"}, list,
            "the list already holds a connection request");
    // Index 10 would be a valid place to append to ten steps, so the length limit is what refuses
    // this one.
    refused("an eleventh step", {"edit", "insert", "like", "10"}, tenSteps(),
            "the list already holds 10 steps");
    refused("offset of two", {"edit", "move", "v", "2"}, list, "OFFSET is -1 or +1, not 2");
    refused("unknown id", {"edit", "delete", "zz"}, list, "no step with id \"zz\"");
    refused("branch of a visit", {"edit", "branch-add", "v", "like"}, list,
            "step \"v\" is not the connection request");
    refused("a message in the branch", {"edit", "branch-add", "i", "message"}, list,
            "the branch takes only visit and like");
    // A like is allowed in a branch, so the count of three is the reason here and not the kind.
    refused("a fourth follow-up", {"edit", "branch-add", "i", "like"},
            R"([{"id": "i", "type": "invite", "wait_days": 1, "unaccepted": [
                {"id": "a", "type": "visit", "wait_days": 1},
                {"id": "b", "type": "visit", "wait_days": 1},
                {"id": "c", "type": "visit", "wait_days": 1}]}])",
            "the branch already holds 3 steps");
    refused("branch step past the end", {"edit", "branch-remove", "i", "2"}, list,
            "no branch step 2 (the branch holds 2)");
    // Insert accepts index 3 on this list, but a label needs a step that exists, so the range ends
    // one earlier.
    refused("label past the end", {"edit", "label", "3"}, list,
            "no step at index 3 (the list holds 3 steps)");
}

void TestProbeEdit::edit()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, error);

    QProcess probe;
    probe.start(QStringLiteral(VELTO_PROBE), args);
    QVERIFY(probe.waitForStarted());
    probe.write(input);
    // Closing the channel sends end of input. A probe that reads its input to the end would
    // otherwise wait until waitForFinished() times out.
    probe.closeWriteChannel();
    QVERIFY(probe.waitForFinished());

    // Matches exactly twelve lowercase hex digits as the whole id. The short ids of the inputs,
    // such as "v" or "b1", stay as they are, and a new id of another length would fail the
    // comparison.
    static const QRegularExpression fresh(QStringLiteral(R"("id":"[0-9a-f]{12}")"));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput())
                            .replace(fresh, QStringLiteral("\"id\":\"NEW\""));
    // Checked first because an exit code means nothing after a crash. Standard error comes next,
    // so a run that was refused by surprise shows its message in the failure.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.readAllStandardError(), error);
    QCOMPARE(out, QString::fromUtf8(output));
    QCOMPARE(probe.exitCode(), exitCode);
}

// The test drives another process and needs no windows, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TestProbeEdit)
#include "tst_probeedit.moc"
