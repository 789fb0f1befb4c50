#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

// velto-probe: a command-line look at the wire form and the data sources. Each command lives
// in its own file and registers itself with a static ProbeCommand.
struct ProbeContext
{
    QStringList args; // the arguments after the command name
    QByteArray input; // standard input, read on demand
    bool inputRead = false;
    QByteArray readInput(); // reads standard input once
};

using ProbeFunction = std::function<int(ProbeContext &)>;

struct ProbeCommand
{
    ProbeCommand(const char *name, const char *usage, ProbeFunction run);
};

// Writes to standard output / standard error.
void probeOut(const QByteArray &line);
void probeErr(const QByteArray &line);
