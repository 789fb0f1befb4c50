/*
 * Runs the probe executable as a child process against a fake backend and checks both sides: the
 * exit code and printed output, and the requests that arrived. Each data row pairs an operation
 * with one canned answer and the expected results, and run plays it with a fresh backend and
 * process. The rows expect exit code 0 for a result, 1 for an error answer and 2 for a call
 * refused before sending.
 */
#include "FakeBackend.h"
#include "Outcome.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

using Answer = FakeBackend::Answer;
// Lets the data table and QFETCH carry an Answer inside a QVariant.
Q_DECLARE_METATYPE(Answer)

// velto-probe live: one operation by hand against a backend, its result or its error on one line.
class ProbeLiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run_data()
    {
        QTest::addColumn<QStringList>("operation"); // OP [JSON]
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output"); // JSON compares by value, anything else exactly
        // An empty but non-null string expects one request without a query.
        QTest::addColumn<QString>("sentQuery"); // null: nothing may reach the backend

        const QByteArray status = R"({"enabled":true,"connected":false,"schedule":{"timezone":"UTC",
            "days":[1],"start_hour":9,"end_hour":17},"sending_now":false,"daily_invites":20,
            "today":{"invites":0,"invite_cap":20,"messages":0,"message_cap":50}})";
        QTest::newRow("a record") << QStringList{"status"} << Answer::json(status) << 0 << status
                                  << "";
        // The query is compared as text, so order and encoding count: group comes first,
        // campaignID is sent as campaign, and the space becomes %20.
        QTest::newRow("arguments by parameter name")
            << QStringList{"people", R"({"campaignID":"c 1","group":"replied"})"}
            << Answer::json(R"({"items":[],"counts":{}})") << 0
            << QByteArray(R"({"items":[],"counts":{}})") << "group=replied&campaign=c%201";
        QTest::newRow("nothing to hand back")
            << QStringList{"deleteCampaign", R"({"campaignID":"c1"})"} << Answer::json("{}") << 0
            << QByteArray("null") << "";
        QTest::newRow("error with a code")
            << QStringList{"campaigns"} << Answer::json(R"({"error":"expired"})", 401) << 1
            << QByteArray("error 401 expired Your session ended. Sign in again.") << "";
        // With no code in the body, a dash keeps its place between status and message.
        QTest::newRow("error without a code")
            << QStringList{"campaigns"} << Answer::text("<html></html>", 500) << 1
            << QByteArray("error 500 - Velto could not be reached. Try again in a moment.") << "";
        QTest::newRow("missing argument") << QStringList{"messages", "{}"} << Answer::json("{}")
                                          << 2 << QByteArray() << QString();
        QTest::newRow("argument of the wrong type")
            << QStringList{"summary", R"({"days":"seven"})"} << Answer::json("{}") << 2
            << QByteArray() << QString();
        QTest::newRow("unknown operation")
            << QStringList{"explode"} << Answer::json("{}") << 2 << QByteArray() << QString();
    }

    void run()
    {
        QFETCH(QStringList, operation);
        QFETCH(Answer, answer);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        QFETCH(QString, sentQuery);

        FakeBackend fake;
        fake.otherwise(answer);
        QProcess probe;
        probe.start(QStringLiteral(VELTO_PROBE),
                    QStringList{"live", "--base", fake.url().toString(), "--token", "tok"}
                        + operation);
        // A blocking waitForFinished would not run this thread's event loop, which a server living
        // in it needs to answer the probe.
        QVERIFY(waitUntil([&] { return probe.state() == QProcess::NotRunning; }, 10000));
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit,
                 probe.readAllStandardError().constData());
        QCOMPARE(probe.exitCode(), exitCode);

        const QByteArray printed = probe.readAllStandardOutput().trimmed();
        // An error line or empty output does not parse and is compared byte for byte. A bare null
        // gives a null document too, hence the separate test. The brackets below make it parse, as
        // [null], because a document's top level must be an array or object.
        if (QJsonDocument::fromJson(output).isNull() && output != "null")
            QCOMPARE(printed, output);
        else
            QCOMPARE(QJsonDocument::fromJson("[" + printed + "]"),
                     QJsonDocument::fromJson("[" + output + "]"));

        if (sentQuery.isNull()) {
            QCOMPARE(fake.requests().size(), 0);
        } else {
            // Exactly one, so a repeated request fails even if its output is right.
            QCOMPARE(fake.requests().size(), 1);
            QCOMPARE(fake.requests().first().header("Authorization"), QByteArray("Bearer tok"));
            QCOMPARE(fake.requests().first().query, sentQuery);
        }
    }
};

QTEST_GUILESS_MAIN(ProbeLiveTest)
#include "tst_probelive.moc"
