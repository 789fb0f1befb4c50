// velto-probe demo OP [JSON] [flags...]: one operation of a fresh sample account.

#include "Probe.h"

#include "Clock.h"
#include "DemoSource.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QStringList knownFlags{"-supportThread", "-onboarding", "-connected", "-notConnected",
                             "-liApprove"};

struct UsageError
{
    QString message;
};

// The operation's parameters, by their names in OrvaneSource, in wire form.
class Parameters
{
public:
    explicit Parameters(QJsonObject object)
        : m_object(std::move(object))
    { }

    template <typename T> T required(const char *name) const
    {
        if (!m_object.contains(QLatin1String(name)))
            throw UsageError{QStringLiteral("missing parameter \"%1\"").arg(QLatin1String(name))};
        return read<T>(name);
    }

    template <typename T> std::optional<T> optional(const char *name) const
    {
        const QJsonValue value = m_object.value(QLatin1String(name));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return read<T>(name);
    }

private:
    template <typename T> T read(const char *name) const
    {
        // A one-element array lets the record decoder read any value, strings and numbers too.
        const QByteArray json = QJsonDocument(QJsonArray{m_object.value(QLatin1String(name))})
                                    .toJson(QJsonDocument::Compact);
        try {
            return Wire::decode<QList<T>>(json).first();
        } catch (const DecodeError &error) {
            throw UsageError{
                QStringLiteral("parameter \"%1\": %2").arg(QLatin1String(name), error.describe())};
        }
    }

    QJsonObject m_object;
};

template <typename T> QCoro::Task<QByteArray> encoded(QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        co_await task;
        co_return QByteArrayLiteral("null");
    } else if constexpr (std::is_same_v<T, QUrl>) {
        const QUrl url = co_await task;
        co_return Wire::encode(url.toString());
    } else {
        co_return Wire::encode(co_await task);
    }
}

using Operation = std::function<QCoro::Task<QByteArray>(OrvaneSource &, const Parameters &)>;

const QMap<QString, Operation> &operations()
{
    using P = const Parameters &;
    using S = OrvaneSource &;
    static const QMap<QString, Operation> table{
        {"inbox", [](S s, P) { return encoded(s.inbox()); }},
        {"messages",
         [](S s, P p) { return encoded(s.messages(p.required<QString>("conversationID"))); }},
        {"reply",
         [](S s, P p) {
             return encoded(
                 s.reply(p.required<QString>("conversationID"), p.required<QString>("text")));
         }},
        {"markRead",
         [](S s, P p) { return encoded(s.markRead(p.required<QString>("conversationID"))); }},
        {"campaigns", [](S s, P) { return encoded(s.campaigns()); }},
        {"setRunning",
         [](S s, P p) {
             return encoded(
                 s.setRunning(p.required<QString>("campaignID"), p.required<bool>("running")));
         }},
        {"status", [](S s, P) { return encoded(s.status()); }},
        {"summary", [](S s, P p) { return encoded(s.summary(p.required<qint64>("days"))); }},
        {"createCampaign",
         [](S s, P p) {
             return encoded(s.createCampaign(p.required<QString>("name"),
                                             p.required<QList<CampaignStep>>("steps")));
         }},
        {"updateCampaign",
         [](S s, P p) {
             return encoded(s.updateCampaign(p.required<QString>("campaignID"),
                                             p.optional<QString>("name"),
                                             p.optional<QList<CampaignStep>>("steps")));
         }},
        {"deleteCampaign",
         [](S s, P p) { return encoded(s.deleteCampaign(p.required<QString>("campaignID"))); }},
        {"publish", [](S s, P p) { return encoded(s.publish(p.required<QString>("campaignID"))); }},
        {"discard", [](S s, P p) { return encoded(s.discard(p.required<QString>("campaignID"))); }},
        {"stats",
         [](S s, P p) {
             return encoded(s.stats(p.required<QString>("campaignID"), p.required<qint64>("days")));
         }},
        {"people",
         [](S s, P p) {
             return encoded(
                 s.people(p.required<QString>("campaignID"), p.required<PeopleGroup>("group")));
         }},
        {"stopPerson",
         [](S s, P p) { return encoded(s.stopPerson(p.required<QString>("campaignPersonID"))); }},
        {"leads", [](S s, P) { return encoded(s.leads()); }},
        {"addLeads",
         [](S s, P p) {
             return encoded(s.addLeads(p.required<QString>("campaignID"),
                                       p.required<QList<QString>>("leadIDs")));
         }},
        {"importPeople",
         [](S s, P p) {
             return encoded(s.importPeople(p.required<QString>("campaignID"),
                                           p.required<QList<ImportPerson>>("people"),
                                           p.required<QString>("fileName")));
         }},
        {"previewSource",
         [](S s, P p) { return encoded(s.previewSource(p.required<LinkedinImport>("spec"))); }},
        {"importFromLinkedin",
         [](S s, P p) {
             return encoded(s.importFromLinkedin(p.required<QString>("campaignID"),
                                                 p.required<LinkedinImport>("spec")));
         }},
        {"connectLinkedin",
         [](S s, P p) { return encoded(s.connectLinkedin(p.required<QString>("timezone"))); }},
        {"loginLinkedin",
         [](S s, P p) {
             return encoded(
                 s.loginLinkedin(p.required<QString>("username"), p.required<QString>("password"),
                                 p.required<QString>("timezone"), p.optional<QString>("country")));
         }},
        {"answerLinkedinCheck",
         [](S s, P p) {
             return encoded(
                 s.answerLinkedinCheck(p.required<QString>("intent"), p.required<QString>("code")));
         }},
        {"resendLinkedinCheck",
         [](S s, P p) { return encoded(s.resendLinkedinCheck(p.required<QString>("intent"))); }},
        {"otherLinkedinCheck",
         [](S s, P p) { return encoded(s.otherLinkedinCheck(p.required<QString>("intent"))); }},
        {"updateSchedule",
         [](S s, P p) {
             return encoded(s.updateSchedule(p.required<ScheduleSettings>("settings")));
         }},
        {"supportTickets", [](S s, P) { return encoded(s.supportTickets()); }},
        {"supportTicket",
         [](S s, P p) { return encoded(s.supportTicket(p.required<QString>("ticketID"))); }},
        {"openSupportTicket",
         [](S s, P p) {
             return encoded(s.openSupportTicket(
                 p.required<QString>("subject"), p.required<QString>("body"),
                 p.optional<QString>("page"),
                 p.optional<QMap<QString, QString>>("context").value_or(QMap<QString, QString>())));
         }},
        {"replySupport",
         [](S s, P p) {
             return encoded(
                 s.replySupport(p.required<QString>("ticketID"), p.required<QString>("body")));
         }},
    };
    return table;
}

struct Outcome
{
    QByteArray line;
    int exitCode = 0;
    bool done = false;
};

QCoro::Task<> report(QCoro::Task<QByteArray> task, std::shared_ptr<Outcome> out)
{
    try {
        out->line = co_await task;
    } catch (const APIError &error) {
        out->line = "error " + QByteArray::number(error.status) + ' '
            + (error.code ? error.code->toUtf8() : QByteArrayLiteral("-")) + ' '
            + error.message.toUtf8();
        out->exitCode = 1;
    }
    out->done = true;
}

int runDemo(ProbeContext &context)
{
    QStringList args = context.args;
    if (args.isEmpty()) {
        probeErr("usage: velto-probe demo OP [JSON] [flags...]");
        return 2;
    }
    const QString name = args.takeFirst();
    const Operation operation = operations().value(name);
    if (!operation) {
        probeErr("unknown operation \"" + name.toUtf8()
                 + "\"; one of: " + operations().keys().join(u' ').toUtf8());
        return 2;
    }
    QJsonObject object;
    if (!args.isEmpty() && !args.first().startsWith(u'-')) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(args.takeFirst().toUtf8(), &error);
        if (!document.isObject()) {
            probeErr("the parameters must be one JSON object");
            return 2;
        }
        object = document.object();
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
    Clock::setShared(&clock);
    auto source = std::make_shared<DemoSource>(args);
    auto outcome = std::make_shared<Outcome>();
    QCoro::Task<> running;
    try {
        running = report(operation(*source, Parameters(object)), outcome);
    } catch (const UsageError &error) {
        probeErr(error.message.toUtf8());
        Clock::setShared(nullptr);
        return 2;
    }
    // Runs on until the operation and anything it left waiting (a late connection) are done.
    for (int step = 0; step < 100'000 && (!outcome->done || clock.sleepers() > 0); ++step) {
        QCoreApplication::processEvents();
        clock.advance(10ms);
    }
    QCoreApplication::processEvents();
    source.reset();
    Clock::setShared(nullptr);
    probeOut(outcome->line);
    return outcome->exitCode;
}

const ProbeCommand demoCommand(
    "demo", "demo OP [JSON] [-supportThread|-onboarding|-connected|-notConnected|-liApprove ...]",
    runDemo);

} // namespace
