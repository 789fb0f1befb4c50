#include "ScriptedSource.h"

#include <QtGlobal>

const QStringList &ScriptedSource::operations()
{
    static const QStringList names{
        QStringLiteral("inbox"),
        QStringLiteral("messages"),
        QStringLiteral("reply"),
        QStringLiteral("markRead"),
        QStringLiteral("campaigns"),
        QStringLiteral("setRunning"),
        QStringLiteral("status"),
        QStringLiteral("summary"),
        QStringLiteral("createCampaign"),
        QStringLiteral("updateCampaign"),
        QStringLiteral("deleteCampaign"),
        QStringLiteral("publish"),
        QStringLiteral("discard"),
        QStringLiteral("stats"),
        QStringLiteral("people"),
        QStringLiteral("stopPerson"),
        QStringLiteral("leads"),
        QStringLiteral("addLeads"),
        QStringLiteral("importPeople"),
        QStringLiteral("connectLinkedin"),
        QStringLiteral("loginLinkedin"),
        QStringLiteral("answerLinkedinCheck"),
        QStringLiteral("resendLinkedinCheck"),
        QStringLiteral("otherLinkedinCheck"),
        QStringLiteral("updateSchedule"),
        QStringLiteral("previewSource"),
        QStringLiteral("importFromLinkedin"),
        QStringLiteral("supportTickets"),
        QStringLiteral("supportTicket"),
        QStringLiteral("openSupportTicket"),
        QStringLiteral("replySupport"),
    };
    return names;
}

ScriptedSource::Script &ScriptedSource::script(const QString &operation)
{
    if (!operations().contains(operation))
        qFatal("ScriptedSource: no operation named %s", qPrintable(operation));
    return m_scripts[operation];
}

void ScriptedSource::fail(const QString &operation, APIError error, Delay delay)
{
    script(operation).standing = Answer{{}, std::move(error), delay};
}

void ScriptedSource::failOnce(const QString &operation, APIError error, Delay delay)
{
    script(operation).once.append(Answer{{}, std::move(error), delay});
}

void ScriptedSource::setDelay(const QString &operation, Delay delay)
{
    script(operation).defaultDelay = delay;
}

void ScriptedSource::reset(const QString &operation)
{
    m_scripts.remove(operation);
}

void ScriptedSource::resetAll()
{
    m_scripts.clear();
}

QList<ScriptedSource::Call> ScriptedSource::callsOf(const QString &operation) const
{
    QList<Call> matching;
    for (const auto &call : m_calls) {
        if (call.operation == operation)
            matching.append(call);
    }
    return matching;
}

int ScriptedSource::count(const QString &operation) const
{
    return int(std::count_if(m_calls.cbegin(), m_calls.cend(),
                             [&](const Call &call) { return call.operation == operation; }));
}

ScriptedSource::Answer ScriptedSource::next(const Call &call)
{
    Script &entry = script(call.operation);
    if (!entry.once.isEmpty())
        return entry.once.takeFirst();
    if (entry.standing)
        return *entry.standing;
    return Answer{{}, std::nullopt, entry.defaultDelay};
}

template <typename T> QCoro::Task<T> ScriptedSource::serve(Call call)
{
    const auto self = shared_from_this();
    if (m_recording)
        m_calls.append(call);
    const Answer answer = next(call);
    ++m_pending;
    if (answer.delay.count() > 0)
        co_await Clock::shared().sleep(answer.delay);
    --m_pending;
    if (answer.error)
        throw *answer.error;
    if constexpr (!std::is_void_v<T>) {
        if (!answer.make)
            co_return T{};
        co_return std::any_cast<T>(answer.make(call));
    }
}

QCoro::Task<InboxPage> ScriptedSource::inbox()
{
    return serve<InboxPage>(call("inbox"));
}

QCoro::Task<QList<ChatMessage>> ScriptedSource::messages(QString conversationID)
{
    return serve<QList<ChatMessage>>(call("messages", conversationID));
}

QCoro::Task<QList<ChatMessage>> ScriptedSource::reply(QString conversationID, QString text)
{
    return serve<QList<ChatMessage>>(call("reply", conversationID, text));
}

QCoro::Task<> ScriptedSource::markRead(QString conversationID)
{
    return serve<void>(call("markRead", conversationID));
}

QCoro::Task<QList<Campaign>> ScriptedSource::campaigns()
{
    return serve<QList<Campaign>>(call("campaigns"));
}

QCoro::Task<Campaign> ScriptedSource::setRunning(QString campaignID, bool running)
{
    return serve<Campaign>(call("setRunning", campaignID, running));
}

QCoro::Task<LinkedinStatus> ScriptedSource::status()
{
    return serve<LinkedinStatus>(call("status"));
}

QCoro::Task<CampaignsSummary> ScriptedSource::summary(qint64 days)
{
    return serve<CampaignsSummary>(call("summary", days));
}

QCoro::Task<Campaign> ScriptedSource::createCampaign(QString name, QList<CampaignStep> steps)
{
    return serve<Campaign>(call("createCampaign", name, steps));
}

QCoro::Task<Campaign> ScriptedSource::updateCampaign(QString campaignID,
                                                     std::optional<QString> name,
                                                     std::optional<QList<CampaignStep>> steps)
{
    return serve<Campaign>(
        call("updateCampaign", campaignID, name, steps ? text(*steps) : QString()));
}

QCoro::Task<> ScriptedSource::deleteCampaign(QString campaignID)
{
    return serve<void>(call("deleteCampaign", campaignID));
}

QCoro::Task<Campaign> ScriptedSource::publish(QString campaignID)
{
    return serve<Campaign>(call("publish", campaignID));
}

QCoro::Task<Campaign> ScriptedSource::discard(QString campaignID)
{
    return serve<Campaign>(call("discard", campaignID));
}

QCoro::Task<CampaignStats> ScriptedSource::stats(QString campaignID, qint64 days)
{
    return serve<CampaignStats>(call("stats", campaignID, days));
}

QCoro::Task<PeoplePage> ScriptedSource::people(QString campaignID, PeopleGroup group)
{
    return serve<PeoplePage>(call("people", campaignID, group));
}

QCoro::Task<> ScriptedSource::stopPerson(QString campaignPersonID)
{
    return serve<void>(call("stopPerson", campaignPersonID));
}

QCoro::Task<QList<Lead>> ScriptedSource::leads()
{
    return serve<QList<Lead>>(call("leads"));
}

QCoro::Task<AddResult> ScriptedSource::addLeads(QString campaignID, QStringList leadIDs)
{
    return serve<AddResult>(call("addLeads", campaignID, QList<QString>(leadIDs)));
}

QCoro::Task<AddResult> ScriptedSource::importPeople(QString campaignID, QList<ImportPerson> people,
                                                    QString fileName)
{
    return serve<AddResult>(call("importPeople", campaignID, people, fileName));
}

QCoro::Task<SourcePreview> ScriptedSource::previewSource(LinkedinImport spec)
{
    return serve<SourcePreview>(call("previewSource", spec));
}

QCoro::Task<AddResult> ScriptedSource::importFromLinkedin(QString campaignID, LinkedinImport spec)
{
    return serve<AddResult>(call("importFromLinkedin", campaignID, spec));
}

QCoro::Task<QUrl> ScriptedSource::connectLinkedin(QString timezone)
{
    return serve<QUrl>(call("connectLinkedin", timezone));
}

QCoro::Task<LinkedinLoginStep> ScriptedSource::loginLinkedin(QString username, QString password,
                                                             QString timezone,
                                                             std::optional<QString> country)
{
    return serve<LinkedinLoginStep>(call("loginLinkedin", username, password, timezone, country));
}

QCoro::Task<LinkedinLoginStep> ScriptedSource::answerLinkedinCheck(QString intent, QString code)
{
    return serve<LinkedinLoginStep>(call("answerLinkedinCheck", intent, code));
}

QCoro::Task<> ScriptedSource::resendLinkedinCheck(QString intent)
{
    return serve<void>(call("resendLinkedinCheck", intent));
}

QCoro::Task<LinkedinLoginStep> ScriptedSource::otherLinkedinCheck(QString intent)
{
    return serve<LinkedinLoginStep>(call("otherLinkedinCheck", intent));
}

QCoro::Task<LinkedinStatus> ScriptedSource::updateSchedule(ScheduleSettings settings)
{
    return serve<LinkedinStatus>(call("updateSchedule", settings));
}

QCoro::Task<QList<SupportTicket>> ScriptedSource::supportTickets()
{
    return serve<QList<SupportTicket>>(call("supportTickets"));
}

QCoro::Task<SupportThread> ScriptedSource::supportTicket(QString ticketID)
{
    return serve<SupportThread>(call("supportTicket", ticketID));
}

QCoro::Task<SupportTicket> ScriptedSource::openSupportTicket(QString subject, QString body,
                                                             std::optional<QString> page,
                                                             QMap<QString, QString> context)
{
    return serve<SupportTicket>(call("openSupportTicket", subject, body, page, context));
}

QCoro::Task<QList<SupportMessage>> ScriptedSource::replySupport(QString ticketID, QString body)
{
    return serve<QList<SupportMessage>>(call("replySupport", ticketID, body));
}
