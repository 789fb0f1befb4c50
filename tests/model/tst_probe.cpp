// velto-probe over small answers: what a response becomes once read and written again, which
// responses fail as a whole and where, and the step rules from the command line.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Reads a whole file from the directory that the build passes in VELTO_FIXTURES. An empty name
// gives empty bytes, which is how a row says that it expects no output.
QByteArray fixture(const QString &name)
{
    if (name.isEmpty())
        return {};
    QFile file(QDir(QStringLiteral(VELTO_FIXTURES)).filePath(name));
    // Stops the whole run, because empty bytes from an unopened file would look like a valid
    // fixture.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

} // namespace

// Each row runs the velto-probe program once with its arguments, feeds it one fixture on standard
// input, and compares both output streams and the exit code byte for byte.
class TestProbe : public QObject
{
    Q_OBJECT

private slots:
    void probe_data();
    void probe();
};

void TestProbe::probe_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("error");

    // `output` names the fixture that holds the expected standard output.
    const auto row = [](const char *name, QStringList args, QString input, int exitCode,
                        QString output, QByteArray error = {}) {
        // The expected output is read while the table is being built, but the input is kept as a
        // file name and read in probe().
        QTest::newRow(name) << args << input << exitCode << fixture(output) << error;
    };

    row("inbox page: field order, nulls and unknown keys dropped, empty kept",
        {"decode", "InboxPage"}, "inbox-page.json", 0, "inbox-page.out");
    // A refused answer exits with 1, writes nothing to standard output and names the place as a
    // path from the root $. A wrong value also gives its byte offset, which a missing member does
    // not.
    row("inbox page: integer given as a string", {"decode", "InboxPage"},
        "inbox-page-unread-string.json", 1, {},
        "decode error: expected an integer (byte 65) at $.items[0].unread\n");
    row("inbox page without unread_known", {"decode", "InboxPage"},
        "inbox-page-no-unread-known.json", 1, {},
        "decode error: missing member \"unread_known\" at $\n");
    row("campaign list: absent steps, empty draft, unknown status", {"decode", "Campaign[]"},
        "campaigns.json", 0, "campaigns.out");
    // Indexes in the path count from 0, so this is the second step of the second campaign. One bad
    // step refuses the list as a whole; no partial list is written.
    row("campaign list: one bad step fails the list", {"decode", "Campaign[]"},
        "campaigns-bad-step.json", 1, {},
        "decode error: unknown value \"call\" at $[1].steps[1].type\n");
    row("campaign list: counts short of one member", {"decode", "Campaign[]"},
        "campaigns-short-counts.json", 1, {},
        "decode error: missing member \"messaged\" at $[1].counts\n");
    // The same file decodes as Campaign[] above. Asked for a single record, the decoder stops at
    // byte 0, where the array begins.
    row("one campaign is not a list", {"decode", "Campaign"}, "campaigns.json", 1, {},
        "decode error: expected an object (byte 0) at $\n");
    row("linkedin status: null and absent optionals", {"decode", "LinkedinStatus"},
        "linkedin-status.json", 0, "linkedin-status.out");
    row("linkedin status: schedule without days", {"decode", "LinkedinStatus"},
        "linkedin-status-no-days.json", 1, {},
        "decode error: missing member \"days\" at $.schedule\n");
    row("ticket list: one ticket without its flag", {"decode", "SupportTicket[]"},
        "support-tickets.json", 1, {},
        "decode error: missing member \"unread_by_customer\" at $[1]\n");
    // Input and expected output are one file, so decoding and writing must give back the same
    // bytes.
    row("support thread with no messages", {"decode", "SupportThread"}, "support-thread.json", 0,
        "support-thread.json");
    row("source preview: present 0, null optionals", {"decode", "SourcePreview"},
        "source-preview.json", 0, "source-preview.out");
    row("leads page: capped null", {"decode", "LeadsPage"}, "leads-page.json", 0, "leads-page.out");
    row("people page without counts", {"decode", "PeoplePage"}, "people-page-no-counts.json", 1, {},
        "decode error: missing member \"counts\" at $\n");
    row("schedule settings: exactly five members", {"decode", "ScheduleSettings"},
        "schedule-settings.json", 0, "schedule-settings.out");
    row("login step: checkpoint without step", {"decode", "LinkedinLoginStep"}, "login-step.json",
        0, "login-step.out");
    row("nested record by its dotted name", {"decode", "Campaign.Counts"}, "counts.json", 0,
        "counts.json");
    // Feeds the whole status object to a record nested inside it. The decoder starts at the root,
    // so the missing member is reported at $ and not at a path below it.
    row("nested record missing a member", {"decode", "LinkedinStatus.Today"},
        "linkedin-status.json", 1, {}, "decode error: missing member \"invites\" at $\n");
    row("template library with a call step", {"decode", "TemplateLibrary"},
        "templates-bad-step.json", 1, {},
        "decode error: unknown value \"call\" at $.playbooks[0].steps[0].type\n");
    row("step type", {"decode", "StepType"}, "step-type.json", 0, "step-type.json");
    row("not JSON", {"decode", "InboxPage"}, "not-json.json", 1, {},
        "decode error: unexpected end of data (byte 35) at $.counts\n");
    // An unknown type name is a wrong command and not wrong data, hence exit code 2 where a failed
    // decode gives 1.
    row("unknown type", {"decode", "Inbox"}, "step-type.json", 2, {},
        "decode: unknown type \"Inbox\" (`decode types` lists them)\n");

    row("problems in order", {"problems"}, "steps-problems.json", 0, "steps-problems.out");
    // A list of campaigns is no list of steps: its first object lacks "type", so decoding fails
    // before there are any problems to list.
    row("problems of a bad list", {"problems"}, "campaigns.json", 1, {},
        "decode error: missing member \"type\" at $[0]\n");
    row("clamp: only top-level invite branches", {"clamp"}, "steps-branches.json", 0,
        "steps-branches.out");

    const QString list = QStringLiteral("steps-problems.json");
    // Added without the row helper, which would take the expected text for the name of a fixture.
    QTest::newRow("name of a message")
        << QStringList{"name", "3"} << list << 0 << QByteArray("Message 2\n") << QByteArray();
    // With five steps the valid indexes are 0 to 4, so 5 is the first one past the end. The
    // message quotes the argument as typed, which lets the same text serve for "-1" and "two".
    row("name past the end", {"name", "5"}, list, 1, {},
        "name: no step at index \"5\" (the list holds 5 steps)\n");
    row("name of a negative index", {"name", "-1"}, list, 1, {},
        "name: no step at index \"-1\" (the list holds 5 steps)\n");
    row("name of a word", {"name", "two"}, list, 1, {},
        "name: no step at index \"two\" (the list holds 5 steps)\n");
}

void TestProbe::probe()
{
    QFETCH(QStringList, args);
    QFETCH(QString, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, error);

    QProcess probe;
    probe.start(QStringLiteral(VELTO_PROBE), args);
    QVERIFY(probe.waitForStarted());
    probe.write(fixture(input));
    // Sends end of file. A program that reads its input to the end would otherwise keep waiting,
    // until waitForFinished gave up after its default 30 seconds.
    probe.closeWriteChannel();
    QVERIFY(probe.waitForFinished());

    // Comes first because an exit code means nothing after a crash.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    // A failed QCOMPARE ends the test, so checking the error stream before output and exit code
    // puts the program's own message in the report.
    QCOMPARE(probe.readAllStandardError(), error);
    QCOMPARE(probe.readAllStandardOutput(), output);
    QCOMPARE(probe.exitCode(), exitCode);
}

QTEST_GUILESS_MAIN(TestProbe)
#include "tst_probe.moc"
