/*
 * Finds the command named by the first argument and runs it with the rest. Commands add themselves
 * to a shared registry through ProbeCommand objects built before main starts, so main knows none
 * by name. Without a known command it prints every usage line and returns 2.
 */
#include "Probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>

#include <cstdio>
#include <exception>

namespace {

struct Entry
{
    QByteArray usage;
    ProbeFunction run;
};

QMap<QByteArray, Entry> &registry()
{
    // Created on first use, because the command objects in other files may be constructed before
    // this file's own statics.
    static QMap<QByteArray, Entry> commands;
    return commands;
}

} // namespace

ProbeCommand::ProbeCommand(const char *name, const char *usage, ProbeFunction run)
{
    registry().insert(name, Entry{usage, std::move(run)});
}

QByteArray ProbeContext::readInput()
{
    // Standard input can be read just once, so the bytes are kept for later calls; a failed open
    // leaves them empty and is not retried.
    if (!inputRead) {
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly))
            input = in.readAll();
        inputRead = true;
    }
    return input;
}

void probeOut(const QByteArray &line)
{
    // Written by length, so a zero byte inside the line does not cut it short.
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

void probeErr(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fputc('\n', stderr);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || !registry().contains(args.first().toUtf8())) {
        probeErr("usage: velto-probe COMMAND ...");
        for (const auto &entry : std::as_const(registry()))
            probeErr("  velto-probe " + entry.usage);
        return 2;
    }
    ProbeContext context;
    const QByteArray name = args.takeFirst().toUtf8();
    context.args = args;
    // Whatever goes wrong, the command ends with a word on it and a failing exit.
    try {
        return registry().value(name).run(context);
    } catch (const std::exception &error) {
        probeErr("velto-probe " + name + ": " + QByteArray(error.what()));
    } catch (...) {
        probeErr("velto-probe " + name + ": the command failed");
    }
    return 1;
}
