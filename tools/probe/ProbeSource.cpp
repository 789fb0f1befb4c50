/*
 * Turns an operation name and a JSON object into a call on a data source, and the way that call
 * ends into output and an exit code. A command looks the name up in the table, and the function
 * found there reads its arguments, calls the source and wraps the result as a task of bytes.
 * probeRun awaits that task and records a result or failure in a shared outcome. The command keeps
 * events running until the outcome is done and then passes it to probeFinish, which prints it.
 */
#include "ProbeSource.h"
#include "Probe.h"
#include "WireResult.h"

#include <QJsonArray>
#include <QJsonDocument>

// The body sits here beside the table whose calls instantiate it. Another file that calls get or
// optional cannot see it, so a type not used in this file would fail to link there. For {"days":
// 7} the text becomes [7], which decodes to a list holding one 7, and that element is returned.
template <typename T> T ProbeArguments::decode(const char *name) const
{
    // The wire reader takes whole texts: write the one value inside an array, then unwrap.
    const QByteArray text = QJsonDocument(QJsonArray{m_object.value(QLatin1String(name))})
                                .toJson(QJsonDocument::Compact);
    try {
        return Wire::decode<QList<T>>(text).first();
    } catch (const DecodeError &e) {
        // The argument's name is added because the decoder sees just the bare value; the caller
        // gets a usage error in place of a DecodeError.
        throw ProbeUsageError{QByteArray("argument \"") + name + "\": " + e.describe().toUtf8()};
    }
}

namespace {

using WireResult::address;
using WireResult::nothing;
using WireResult::wire;

} // namespace

const QMap<QByteArray, ProbeOperation> &probeOperations()
{
    using A = const ProbeArguments &;
    using L = OrvaneSource &;
    // These functions are not coroutines: they read their arguments and call the source before a
    // task is returned. A missing or malformed argument is therefore thrown by the call itself,
    // which is why commands guard the call as well as the run. The argument object need not
    // outlive the call. Keys that an operation does not ask for are ignored.
    static const QMap<QByteArray, ProbeOperation> table{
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
             // A missing or null "steps" creates the campaign with an empty list.
             return wire(s.createCampaign(
                 a.get<QString>("name"),
                 a.optional<QList<CampaignStep>>("steps").value_or(QList<CampaignStep>())));
         }},
        {"updateCampaign",
         [](L s, A a) {
             // Here a missing field is passed on as absent, so the source can tell "not given"
             // from an empty list of steps.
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
             // The country is the one argument that may be left out; it then reaches the source as
             // absent.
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
             // The page stays absent when not given, while a missing context becomes an empty map.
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

QByteArray probeErrorLine(const APIError &error)
{
    // The message comes last because it may hold spaces; the fields before it keep their places.
    // Status 404 with no code and the message "Not found" gives "error 404 - Not found".
    return "error " + QByteArray::number(error.status) + ' '
        + (error.code ? error.code->toUtf8() : QByteArrayLiteral("-")) + ' '
        + error.message.toUtf8();
}

QJsonObject probeArgumentObject(const QString &text)
{
    // Text that does not parse gives a null document, so broken JSON and a valid array or number
    // fail the same test.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        throw ProbeUsageError{"the arguments must be one JSON object"};
    return document.object();
}

// The parameters are taken by value so that they live in the coroutine's frame across suspension.
// The outcome is shared because the caller polls it while this is suspended, and either side may
// let go first.
QCoro::Task<> probeRun(QCoro::Task<QByteArray> operation, std::shared_ptr<ProbeOutcome> outcome,
                       QByteArray prefix)
{
    try {
        outcome->out = co_await std::move(operation);
    } catch (const APIError &error) {
        // An answer from the API counts as output, so it goes to standard output without the
        // prefix and is told from a result by exit code 1.
        outcome->out = probeErrorLine(error);
        outcome->exitCode = 1;
    } catch (const ProbeUsageError &error) {
        outcome->err = prefix + error.text;
        outcome->exitCode = 2;
    } catch (const std::exception &error) {
        outcome->err = prefix + "the operation failed: " + QByteArray(error.what());
        outcome->exitCode = 1;
    } catch (...) {
        // Catches what does not derive from std::exception; without it such a throw would skip the
        // line below and leave the caller waiting.
        outcome->err = prefix + "the operation failed";
        outcome->exitCode = 1;
    }
    // Set last, after the texts and the exit code, since callers take it as the sign that the rest
    // can be read.
    outcome->done = true;
}

int probeFinish(const ProbeOutcome &outcome, const QByteArray &prefix)
{
    // Reached when the caller stopped waiting first, as demo does after its last step.
    if (!outcome.done) {
        probeErr(prefix + "the operation did not finish");
        return 1;
    }
    // The error text alone picks the stream: an empty result with no error still prints an empty
    // line on standard output.
    if (outcome.err.isEmpty())
        probeOut(outcome.out);
    else
        probeErr(outcome.err);
    return outcome.exitCode;
}
