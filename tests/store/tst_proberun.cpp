// How every probe command that runs a data-source operation ends: whatever the operation
// throws, the command says so and exits non-zero; a bare line and exit 0 would pass a failed
// run off as a success to a script.
#include "Outcome.h"
#include "ProbeSource.h"

#include <QTest>

#include <new>
#include <stdexcept>

namespace {

// What probeOut and probeErr received, line by line. init empties both, so a row sees only its own
// lines.
QByteArray printed;
QByteArray complained;

// One way to end for each value of how. The co_return makes the whole function a coroutine, so the
// throws below end up in the task and not at the call. The string is taken by value because the
// coroutine frame must own it.
QCoro::Task<QByteArray> ending(QString how)
{
    if (how == u"value")
        co_return QByteArray("{\"added\":1}");
    if (how == u"refused")
        throw APIError(409, QStringLiteral("too_late"), QStringLiteral("Nothing left to stop."));
    if (how == u"misused")
        throw ProbeUsageError{"missing argument \"days\""};
    if (how == u"refused allocation")
        throw std::bad_alloc();
    if (how == u"other standard failure")
        throw std::runtime_error("the disk is full");
    // An int has no what(), so the report for it can give no reason. Any name not matched above
    // also ends here.
    throw 42;
}

} // namespace

// Stands outside the unnamed namespace so that the code under test can link to it. The added line
// end makes a second or missing line show in the comparison.
void probeOut(const QByteArray &line)
{
    printed += line + '\n';
}

void probeErr(const QByteArray &line)
{
    complained += line + '\n';
}

class ProbeRunTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        printed.clear();
        complained.clear();
    }

    void everyEndIsReported_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("value") << "value" << 0 << QByteArray("{\"added\":1}\n") << QByteArray();
        // A refusal by the source is an answer and goes to standard output; the misuse and the
        // other failures below go to standard error.
        QTest::newRow("refused") << "refused" << 1
                                 << QByteArray("error 409 too_late Nothing left to stop.\n")
                                 << QByteArray();
        QTest::newRow("misused") << "misused" << 2 << QByteArray()
                                 << QByteArray("probe: missing argument \"days\"\n");
        QTest::newRow("refused allocation")
            << "refused allocation" << 1 << QByteArray()
            << QByteArray("probe: the operation failed: std::bad_alloc\n");
        QTest::newRow("other standard failure")
            << "other standard failure" << 1 << QByteArray()
            << QByteArray("probe: the operation failed: the disk is full\n");
        QTest::newRow("anything else")
            << "anything else" << 1 << QByteArray() << QByteArray("probe: the operation failed\n");
    }
    void everyEndIsReported()
    {
        QFETCH(QString, how);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        auto outcome = std::make_shared<ProbeOutcome>();
        probeRun(ending(how), outcome, "probe: ");
        // probeFinish is called only once the outcome is done, because an outcome that is not done
        // is reported as unfinished.
        QVERIFY(waitUntil([&] { return outcome->done; }));
        QCOMPARE(probeFinish(*outcome, "probe: "), exitCode);
        QCOMPARE(printed, out);
        QCOMPARE(complained, err);
    }

    void unfinishedOperationFails()
    {
        // A fresh outcome was never completed. It must give 1, not the 0 that a missing error
        // might suggest.
        QCOMPARE(probeFinish(ProbeOutcome{}, "probe: "), 1);
        QVERIFY(printed.isEmpty());
        QCOMPARE(complained, QByteArray("probe: the operation did not finish\n"));
    }
};

QTEST_GUILESS_MAIN(ProbeRunTest)
#include "tst_proberun.moc"
