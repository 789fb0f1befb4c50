#include "Probe.h"

#include "LiveSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <memory>

// velto-probe live --base URL --token TOKEN OP [JSON]: one LiveSource operation against any
// backend with a fixed token. The JSON object holds the operation's arguments under their
// parameter names ({"campaignID": "c1", "days": 7}); the result is printed as wire JSON, a
// failure as "error STATUS CODE MESSAGE".

namespace {

struct UsageError
{
    QByteArray text;
};

class Arguments
{
public:
    explicit Arguments(QJsonObject object)
        : m_object(std::move(object))
    { }

    template <typename T> T get(const char *name) const
    {
        const QJsonValue value = m_object.value(QLatin1String(name));
        if (value.isUndefined())
            throw UsageError{QByteArray("missing argument \"") + name + '"'};
        return decode<T>(name, value);
    }

    template <typename T> std::optional<T> optional(const char *name) const
    {
        const QJsonValue value = m_object.value(QLatin1String(name));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return decode<T>(name, value);
    }

private:
    template <typename T> static T decode(const char *name, const QJsonValue &value)
    {
        // The wire reader takes whole texts: write the one value inside an array, then unwrap.
        QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        text = text.mid(1, text.size() - 2);
        try {
            return Wire::decode<T>(text);
        } catch (const DecodeError &e) {
            throw UsageError{QByteArray("argument \"") + name + "\": " + e.describe().toUtf8()};
        }
    }

    QJsonObject m_object;
};

using Operation = std::function<QCoro::Task<QByteArray>(LiveSource &, const Arguments &)>;

template <typename T> QCoro::Task<QByteArray> wire(QCoro::Task<T> task)
{
    co_return Wire::encode(co_await std::move(task));
}

QCoro::Task<QByteArray> nothing(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return QByteArrayLiteral("null");
}

QCoro::Task<QByteArray> address(QCoro::Task<QUrl> task)
{
    const QUrl url = co_await std::move(task);
    co_return Wire::encode(url.toString());
}

const QMap<QByteArray, Operation> &operations()
{
    using A = const Arguments &;
    using L = LiveSource &;
    static const QMap<QByteArray, Operation> table{
        {"inbox", [](L s, A) { return wire(s.inbox()); }},
        {"messages", [](L s, A a) { return wire(s.messages(a.get<QString>("conversationID"))); }},
        {"reply",
         [](L s, A a) {
             return wire(s.reply(a.get<QString>("conversationID"), a.get<QString>("text")));
         }},
        {"markRead",
         [](L s, A a) { return nothing(s.markRead(a.get<QString>("conversationID"))); }},
        {"campaigns", [](L s, A) { return wire(s.campaigns()); }},
        {"setRunning",
         [](L s, A a) {
             return wire(s.setRunning(a.get<QString>("campaignID"), a.get<bool>("running")));
         }},
        {"status", [](L s, A) { return wire(s.status()); }},
        {"summary", [](L s, A a) { return wire(s.summary(a.get<qint64>("days"))); }},
        {"createCampaign",
         [](L s, A a) {
             return wire(s.createCampaign(
                 a.get<QString>("name"),
                 a.optional<QList<CampaignStep>>("steps").value_or(QList<CampaignStep>())));
         }},
        {"updateCampaign",
         [](L s, A a) {
             return wire(s.updateCampaign(a.get<QString>("campaignID"), a.optional<QString>("name"),
                                          a.optional<QList<CampaignStep>>("steps")));
         }},
        {"deleteCampaign",
         [](L s, A a) { return nothing(s.deleteCampaign(a.get<QString>("campaignID"))); }},
        {"publish", [](L s, A a) { return wire(s.publish(a.get<QString>("campaignID"))); }},
        {"discard", [](L s, A a) { return wire(s.discard(a.get<QString>("campaignID"))); }},
        {"stats",
         [](L s, A a) {
             return wire(s.stats(a.get<QString>("campaignID"), a.get<qint64>("days")));
         }},
        {"people",
         [](L s, A a) {
             return wire(s.people(a.get<QString>("campaignID"), a.get<PeopleGroup>("group")));
         }},
        {"stopPerson",
         [](L s, A a) { return nothing(s.stopPerson(a.get<QString>("campaignPersonID"))); }},
        {"leads", [](L s, A) { return wire(s.leads()); }},
        {"addLeads",
         [](L s, A a) {
             return wire(s.addLeads(a.get<QString>("campaignID"), a.get<QStringList>("leadIDs")));
         }},
        {"importPeople",
         [](L s, A a) {
             return wire(s.importPeople(a.get<QString>("campaignID"),
                                        a.get<QList<ImportPerson>>("people"),
                                        a.get<QString>("fileName")));
         }},
        {"previewSource",
         [](L s, A a) { return wire(s.previewSource(a.get<LinkedinImport>("spec"))); }},
        {"importFromLinkedin",
         [](L s, A a) {
             return wire(
                 s.importFromLinkedin(a.get<QString>("campaignID"), a.get<LinkedinImport>("spec")));
         }},
        {"connectLinkedin",
         [](L s, A a) { return address(s.connectLinkedin(a.get<QString>("timezone"))); }},
        {"loginLinkedin",
         [](L s, A a) {
             return wire(s.loginLinkedin(a.get<QString>("username"), a.get<QString>("password"),
                                         a.get<QString>("timezone"),
                                         a.optional<QString>("country")));
         }},
        {"answerLinkedinCheck",
         [](L s, A a) {
             return wire(s.answerLinkedinCheck(a.get<QString>("intent"), a.get<QString>("code")));
         }},
        {"resendLinkedinCheck",
         [](L s, A a) { return nothing(s.resendLinkedinCheck(a.get<QString>("intent"))); }},
        {"otherLinkedinCheck",
         [](L s, A a) { return wire(s.otherLinkedinCheck(a.get<QString>("intent"))); }},
        {"updateSchedule",
         [](L s, A a) { return wire(s.updateSchedule(a.get<ScheduleSettings>("settings"))); }},
        {"supportTickets", [](L s, A) { return wire(s.supportTickets()); }},
        {"supportTicket",
         [](L s, A a) { return wire(s.supportTicket(a.get<QString>("ticketID"))); }},
        {"openSupportTicket",
         [](L s, A a) {
             return wire(s.openSupportTicket(
                 a.get<QString>("subject"), a.get<QString>("body"), a.optional<QString>("page"),
                 a.optional<QMap<QString, QString>>("context").value_or(QMap<QString, QString>())));
         }},
        {"replySupport",
         [](L s, A a) {
             return wire(s.replySupport(a.get<QString>("ticketID"), a.get<QString>("body")));
         }},
    };
    return table;
}

QCoro::Task<QString> fixedToken(QString token)
{
    co_return token;
}

struct Run
{
    bool finished = false;
    int exitCode = 0;
    QEventLoop loop;
};

QCoro::Task<> perform(std::shared_ptr<LiveSource> source, Operation operation, Arguments arguments,
                      std::shared_ptr<Run> run)
{
    try {
        probeOut(co_await operation(*source, arguments));
    } catch (const APIError &e) {
        probeOut("error " + QByteArray::number(e.status) + ' '
                 + (e.code ? e.code->toUtf8() : QByteArray("-")) + ' ' + e.message.toUtf8());
        run->exitCode = 1;
    } catch (const UsageError &e) {
        probeErr("velto-probe live: " + e.text);
        run->exitCode = 2;
    }
    run->finished = true;
    run->loop.quit();
}

int live(ProbeContext &context)
{
    QString base;
    QString token;
    QStringList rest;
    const QStringList &args = context.args;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--base") && i + 1 < args.size())
            base = args[++i];
        else if (args[i] == QLatin1String("--token") && i + 1 < args.size())
            token = args[++i];
        else
            rest.append(args[i]);
    }
    const auto &table = operations();
    if (base.isEmpty() || rest.isEmpty() || rest.size() > 2
        || !table.contains(rest.first().toUtf8())) {
        probeErr("usage: velto-probe live --base URL --token TOKEN OP [JSON]");
        probeErr("  OP: " + QList<QByteArray>(table.keys()).join(' '));
        return 2;
    }
    QJsonObject object;
    if (rest.size() == 2) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(rest[1].toUtf8(), &error);
        if (!document.isObject()) {
            probeErr("velto-probe live: the arguments must be one JSON object");
            return 2;
        }
        object = document.object();
    }

    const QUrl baseURL(base, QUrl::StrictMode);
    auto source = std::make_shared<LiveSource>(baseURL, [token] { return fixedToken(token); });
    auto run = std::make_shared<Run>();
    perform(source, table.value(rest.first().toUtf8()), Arguments(object), run);
    if (!run->finished)
        run->loop.exec();
    // The finished reply and the idle connections go now, while the network thread still runs:
    // left to the end of the process, their parts in that thread may be torn down half way.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LiveSource::network().clearConnectionCache();
    return run->exitCode;
}

const ProbeCommand command("live", "live --base URL --token TOKEN OP [JSON]", live);

} // namespace
