#pragma once

#include "OrvaneSource.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>

#include <QCoroTask>

#include <functional>
#include <memory>

// One data-source operation by name, with its arguments as a JSON object keyed by the
// parameter names of OrvaneSource ({"campaignID": "c1", "days": 7}), shared by the commands
// that drive a source (demo, live).

struct ProbeUsageError
{
    QByteArray text;
};

class ProbeArguments
{
public:
    explicit ProbeArguments(QJsonObject object)
        : m_object(std::move(object))
    { }

    template <typename T> T get(const char *name) const
    {
        if (!m_object.contains(QLatin1String(name)))
            throw ProbeUsageError{QByteArray("missing argument \"") + name + '"'};
        return decode<T>(name);
    }

    template <typename T> std::optional<T> optional(const char *name) const
    {
        const QJsonValue value = m_object.value(QLatin1String(name));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return decode<T>(name);
    }

private:
    template <typename T> T decode(const char *name) const;

    QJsonObject m_object;
};

// The result as wire JSON ("null" for nothing, a JSON string for an address).
using ProbeOperation
    = std::function<QCoro::Task<QByteArray>(OrvaneSource &, const ProbeArguments &)>;

const QMap<QByteArray, ProbeOperation> &probeOperations();

// "error STATUS CODE MESSAGE", CODE "-" when absent.
QByteArray probeErrorLine(const APIError &error);

// How one operation ended. A result or an APIError goes to standard output ("error ...", exit
// 1); a wrong argument (exit 2) and any other failure (exit 1) go to standard error.
struct ProbeOutcome
{
    bool done = false;
    int exitCode = 0;
    QByteArray out;
    QByteArray err;
};

// Runs the operation to its end, whatever it throws; `prefix` starts the standard-error lines.
QCoro::Task<> probeRun(QCoro::Task<QByteArray> operation, std::shared_ptr<ProbeOutcome> outcome,
                       QByteArray prefix);
// Prints what the outcome holds and gives its exit code; an operation that never ended is a
// failure too.
int probeFinish(const ProbeOutcome &outcome, const QByteArray &prefix);

// The optional JSON object argument of a command; throws ProbeUsageError.
QJsonObject probeArgumentObject(const QString &text);
