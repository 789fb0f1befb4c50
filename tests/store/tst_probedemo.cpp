/*
 * Starts the executable named by VELTO_PROBE as a child process, with "demo" as its first
 * argument, and checks its exit code and both output streams. The table rows fall into three
 * groups: results reads one value out of a JSON answer that ends with code 0, plainOutputs checks
 * answers and errors that are not looked up by key, and misuse expects code 2 with nothing on
 * standard output. They share the static helper probe, which returns a Run. The class has no
 * fields, so a row depends only on its own arguments and on the process it starts.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

// `velto-probe demo` is how the sample account is looked at from a shell: these runs guard its
// argument handling and its two output forms.
class tst_ProbeDemo : public QObject
{
    Q_OBJECT

    struct Run
    {
        // Stays -1 when the run did not finish. The tests expect 0, 1 or 2, so a probe that hung
        // or never started fails the row's first comparison.
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    static Run probe(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral(VELTO_PROBE), QStringList{"demo"} + arguments);
        // Also false when the process could not be started. After 30 s without an end, the
        // QProcess destructor kills the child as the function returns.
        if (!process.waitForFinished(30000))
            return {};
        // The values follow the field order of Run. Trimming drops the line end, so the expected
        // values in the tables are written without one.
        return {process.exitCode(), process.readAllStandardOutput().trimmed(),
                process.readAllStandardError().trimmed()};
    }

private Q_SLOTS:
    void results_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("path");
        // A QVariant lets one column hold the numbers, strings and booleans that the rows look
        // for.
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("summary of 7 days")
            << QStringList{"summary", R"({"days":7})"} << "invites" << QVariant(152);
        // The dot leads into a nested object: first "counts", then "requested" inside it.
        QTest::newRow("people of a group")
            << QStringList{"people", R"({"campaignID":"c1","group":"waiting"})"}
            << "counts.requested" << QVariant(5);
        // The answer has to come within the 30 s that probe waits, delays included.
        QTest::newRow("a LinkedIn import waits both delays")
            << QStringList{"importFromLinkedin",
                           R"({"campaignID":"c2","spec":{"kind":"search","url":"x","limit":50,"reactions":true,"comments":true}})"}
            << "added" << QVariant(50);
        // 2147483647 is the largest signed 32-bit value. It must be accepted as a limit and cut
        // down to 500, not refused or overflowed.
        QTest::newRow("an absurd import limit is the picker's largest")
            << QStringList{"importFromLinkedin",
                           R"({"campaignID":"c2","spec":{"kind":"search","url":"x","limit":2147483647,"reactions":true,"comments":true}})"}
            << "added" << QVariant(500);
        // The flag comes after the JSON parameters here. The expected "57" is a string, since the
        // number to approve is returned as text.
        QTest::newRow("approval flag")
            << QStringList{"loginLinkedin", R"({"username":"a","password":"b","timezone":"UTC"})",
                           "-liApprove"}
            << "number" << QVariant("57");
        // Flags may follow the operation directly; the JSON argument can be left out where nothing
        // is required.
        QTest::newRow("onboarding flags")
            << QStringList{"status", "-onboarding", "-connected"} << "connected" << QVariant(true);
        QTest::newRow("no parameters needed")
            << QStringList{"status", "{}"} << "name" << QVariant("You");
    }
    void results()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, path);
        QFETCH(QVariant, expected);
        const Run run = probe(arguments);
        QCOMPARE(run.exitCode, 0);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        // Shows the raw output when it is not JSON, which says more than the parser's error code.
        QVERIFY2(error.error == QJsonParseError::NoError, run.out.constData());
        QJsonValue value = document.object();
        // Each key steps one level down. A key that is absent gives an undefined value, whose
        // toObject() is empty, so a wrong path ends in a failed comparison and not in a crash.
        for (const QString &key : path.split(QLatin1Char('.')))
            value = value.toObject().value(key);
        QCOMPARE(value.toVariant(), expected);
    }

    void plainOutputs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        // A bare null is no object, so results could not look anything up in it.
        QTest::newRow("nothing to return")
            << QStringList{"markRead", R"({"conversationID":"o1"})"} << 0 << QByteArray("null");
        // A string answer keeps its JSON quotes.
        QTest::newRow("a web address")
            << QStringList{"connectLinkedin", R"({"timezone":"UTC"})"} << 0
            << QByteArray("\"https://velto.app/app?linkedin=demo\"");
        QTest::newRow("empty campaign list with onboarding")
            << QStringList{"campaigns", "-onboarding"} << 0 << QByteArray("[]");
        // An operation's own failure is code 1 and goes to standard output as "error", the status,
        // the code and the text.
        QTest::newRow("error with a code")
            << QStringList{"stopPerson", R"({"campaignPersonID":"x"})"} << 1
            << QByteArray("error 409 too_late Nothing left to stop for them.");
        // The dash holds the place of the code, so the text still starts at the fourth word.
        QTest::newRow("error without a code")
            << QStringList{"setRunning", R"({"campaignID":"x","running":true})"} << 1
            << QByteArray("error 404 - That campaign is not there any more.");
        // The empty expected value makes plainOutputs look for one message instead of comparing
        // the whole thread.
        QTest::newRow("seeded support ticket")
            << QStringList{"supportTicket", R"({"ticketID":"t-sample"})", "-supportThread"} << 0
            << QByteArray();
    }
    void plainOutputs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        const Run run = probe(arguments);
        QCOMPARE(run.exitCode, exitCode);
        if (out.isEmpty())
            QVERIFY(run.out.contains(R"("id":"m2")"));
        else
            QCOMPARE(run.out, out);
    }

    void misuse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("complaint");
        QTest::newRow("no operation") << QStringList() << QByteArray("usage");
        QTest::newRow("unknown operation")
            << QStringList{"explode"} << QByteArray("unknown operation");
        QTest::newRow("not an object")
            << QStringList{"summary", "[7]"} << QByteArray("JSON object");
        // A missing parameter and one of the wrong type must both be named in the complaint.
        QTest::newRow("missing parameter")
            << QStringList{"summary", "{}"} << QByteArray("\"days\"");
        QTest::newRow("wrong type")
            << QStringList{"summary", R"({"days":"seven"})"} << QByteArray("\"days\"");
        QTest::newRow("unknown group")
            << QStringList{"people", R"({"campaignID":"c1","group":"lost"})"}
            << QByteArray("\"group\"");
        QTest::newRow("unknown flag")
            << QStringList{"status", "-demo"} << QByteArray("unknown flag");
    }
    void misuse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, complaint);
        const Run run = probe(arguments);
        // Code 2 tells a wrong call apart from an operation that ran and failed, which is 1.
        QCOMPARE(run.exitCode, 2);
        // Complaints belong on standard error only, so a script reading the output never takes one
        // for an answer.
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(complaint), run.err.constData());
    }
};

QTEST_GUILESS_MAIN(tst_ProbeDemo)
#include "tst_probedemo.moc"
