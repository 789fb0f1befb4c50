/*
 * Runs one named operation against a real backend and waits for its answer. The command line is
 * split into the two options and the remaining words, the operation is looked up in the shared
 * table, and its task goes through probeRun, which fills a shared outcome. A local event loop
 * keeps network replies moving until that outcome is done, and probeFinish then prints it and
 * gives the exit code.
 */
#include "Probe.h"
#include "ProbeSource.h"

#include "LiveSource.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

// velto-probe live --base URL --token TOKEN OP [JSON]: one LiveSource operation against any
// backend with a fixed token; the result is printed as wire JSON, a failure as
// "error STATUS CODE MESSAGE".

namespace {

QCoro::Task<QString> fixedToken(QString token)
{
    // The token is taken by value, so the coroutine holds its own copy.
    co_return token;
}

int live(ProbeContext &context)
{
    QString base;
    QString token;
    QStringList rest;
    const QStringList &args = context.args;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // An option in last place has no value and falls through to the other words; a repeated
        // option keeps its last value.
        if (args[i] == QLatin1String("--base") && i + 1 < args.size())
            base = args[++i];
        else if (args[i] == QLatin1String("--token") && i + 1 < args.size())
            token = args[++i];
        else
            rest.append(args[i]);
    }
    const auto &table = probeOperations();
    if (base.isEmpty() || rest.isEmpty() || rest.size() > 2
        || !table.contains(rest.first().toUtf8())) {
        probeErr("usage: velto-probe live --base URL --token TOKEN OP [JSON]");
        probeErr("  OP: " + QList<QByteArray>(table.keys()).join(' '));
        return 2;
    }
    QJsonObject object;
    try {
        if (rest.size() == 2)
            object = probeArgumentObject(rest[1]);
    } catch (const ProbeUsageError &e) {
        probeErr("velto-probe live: " + e.text);
        return 2;
    }

    const QUrl baseURL(base, QUrl::StrictMode);
    auto source = std::make_shared<LiveSource>(baseURL, [token] { return fixedToken(token); });
    auto outcome = std::make_shared<ProbeOutcome>();
    const QByteArray prefix = "velto-probe live: ";
    QCoro::Task<QByteArray> operation;
    try {
        operation = table.value(rest.first().toUtf8())(*source, ProbeArguments(object));
    } catch (const ProbeUsageError &e) {
        probeErr(prefix + e.text);
        return 2;
    }
    QEventLoop loop;
    // The lambda captures nothing because it is gone after this statement, while its coroutine may
    // still be suspended; what it needs comes in as parameters.
    [](QCoro::Task<> running, QEventLoop &loop) -> QCoro::Task<> {
        co_await std::move(running);
        loop.quit();
    }(probeRun(std::move(operation), outcome, prefix), loop);
    // An operation that finished without suspending has already called quit, which has no effect
    // on a loop not yet running; exec would then never return.
    if (!outcome->done)
        loop.exec();
    return probeFinish(*outcome, prefix);
}

const ProbeCommand command("live", "live --base URL --token TOKEN OP [JSON]", live);

} // namespace
