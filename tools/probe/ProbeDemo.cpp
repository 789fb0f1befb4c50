// velto-probe demo OP [JSON] [flags...]: one operation of a fresh sample account.

#include "Probe.h"
#include "ProbeSource.h"

#include "Clock.h"
#include "DemoSource.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QStringList knownFlags{"-supportThread", "-onboarding", "-connected", "-notConnected",
                             "-liApprove"};

// A wrong call ends with 2 before any operation starts; otherwise the exit code is the one
// probeFinish reads from the outcome.
int runDemo(ProbeContext &context)
{
    QStringList args = context.args;
    if (args.isEmpty()) {
        probeErr("usage: velto-probe demo OP [JSON] [flags...]");
        return 2;
    }
    const QByteArray name = args.takeFirst().toUtf8();
    // An unknown name gives an empty function, which the test below catches.
    const ProbeOperation operation = probeOperations().value(name);
    if (!operation) {
        probeErr("unknown operation \"" + name
                 + "\"; one of: " + QList<QByteArray>(probeOperations().keys()).join(' '));
        return 2;
    }
    QJsonObject object;
    try {
        // The JSON may be left out: a next argument that starts with "-" is taken as a flag, and
        // the object stays empty.
        if (!args.isEmpty() && !args.first().startsWith(u'-'))
            object = probeArgumentObject(args.takeFirst());
    } catch (const ProbeUsageError &error) {
        probeErr(error.text);
        return 2;
    }
    for (const QString &flag : std::as_const(args)) {
        if (!knownFlags.contains(flag)) {
            probeErr("unknown flag \"" + flag.toUtf8()
                     + "\"; one of: " + knownFlags.join(u' ').toUtf8());
            return 2;
        }
    }

    // Simulated time: the sample account's delays pass at once, and stamps read as now.
    FakeClock clock(QDateTime::currentDateTime());
    // The shared clock points at a local variable, so both returns below set it back to null
    // first.
    Clock::setShared(&clock);
    auto source = std::make_shared<DemoSource>(args);
    auto outcome = std::make_shared<ProbeOutcome>();
    try {
        // The operation reads its arguments before it hands back a task, so a missing one throws
        // here and not inside probeRun.
        probeRun(operation(*source, ProbeArguments(object)), outcome, QByteArray());
    } catch (const ProbeUsageError &error) {
        probeErr(error.text);
        Clock::setShared(nullptr);
        return 2;
    }
    // Runs on until the operation and anything it left waiting (a late connection) are done.
    for (int step = 0; step < 100'000 && (!outcome->done || clock.sleepers() > 0); ++step) {
        QCoreApplication::processEvents();
        clock.advance(10ms);
    }
    // One more pass handles events posted by the last advance.
    QCoreApplication::processEvents();
    // This reference is dropped while the fake clock is still the shared one.
    source.reset();
    Clock::setShared(nullptr);
    return probeFinish(*outcome, QByteArray());
}

const ProbeCommand demoCommand(
    "demo", "demo OP [JSON] [-supportThread|-onboarding|-connected|-notConnected|-liApprove ...]",
    runDemo);

} // namespace
