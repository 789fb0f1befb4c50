#pragma once

#include "Clock.h"
#include "OrvaneSource.h"
#include "Wire.h"

#include <QHash>

#include <any>
#include <chrono>
#include <functional>

// A data source that answers from a script, for tests of everything above the source.
//
// Every operation is named as in OrvaneSource ("inbox", "setRunning", …). Each has a queue of
// one-off answers, used first, and a standing answer used after them; an operation without
// either answers a default-made value at once. An answer is a value, a function of the call,
// or an APIError, given after a delay slept on Clock::shared() (a FakeClock in tests). Every
// call is recorded with its arguments as text: texts as they are, everything else in its
// compact wire JSON, an absent optional as a null QString. Make it with std::make_shared: a call
// keeps its source alive while it waits.
//
//     source->answer("inbox", page);                        // every later call
//     source->answerOnce("campaigns", list, 3s);            // the next call, 3 s later
//     source->failOnce("status", APIError(500, {}, "Down"));
//     source->respond<QList<ChatMessage>>("reply", [](const auto &call) { … });
//     QCOMPARE(source->count("markRead"), 1);
class ScriptedSource : public OrvaneSource
{
public:
    using Delay = std::chrono::milliseconds;

    struct Call
    {
        QString operation;
        QStringList arguments;
    };

    template <typename T> void answer(const QString &operation, T value, Delay delay = {})
    {
        script(operation).standing = valueAnswer(std::move(value), delay);
    }
    template <typename T> void answerOnce(const QString &operation, T value, Delay delay = {})
    {
        script(operation).once.append(valueAnswer(std::move(value), delay));
    }
    template <typename T>
    void respond(const QString &operation, std::function<T(const Call &)> make, Delay delay = {})
    {
        script(operation).standing = Answer{
            [make](const Call &call) { return std::any(make(call)); }, std::nullopt, delay};
    }
    void fail(const QString &operation, APIError error, Delay delay = {});
    void failOnce(const QString &operation, APIError error, Delay delay = {});
    // The delay of the default answer of an operation that has no script.
    void setDelay(const QString &operation, Delay delay);
    // Drops the script of one operation (or of all), back to default answers.
    void reset(const QString &operation);
    void resetAll();

    [[nodiscard]] const QList<Call> &calls() const { return m_calls; }
    [[nodiscard]] QList<Call> callsOf(const QString &operation) const;
    [[nodiscard]] int count(const QString &operation) const;
    // Calls that have started and not yet answered.
    [[nodiscard]] int pending() const { return m_pending; }
    void clearCalls() { m_calls.clear(); }
    // Off for long runs, where the record would only grow.
    void setRecording(bool on) { m_recording = on; }

    // The operations of OrvaneSource, in their order.
    [[nodiscard]] static const QStringList &operations();

    // Inbox
    QCoro::Task<InboxPage> inbox() override;
    QCoro::Task<QList<ChatMessage>> messages(QString conversationID) override;
    QCoro::Task<QList<ChatMessage>> reply(QString conversationID, QString text) override;
    QCoro::Task<> markRead(QString conversationID) override;
    // Campaigns
    QCoro::Task<QList<Campaign>> campaigns() override;
    QCoro::Task<Campaign> setRunning(QString campaignID, bool running) override;
    QCoro::Task<LinkedinStatus> status() override;
    QCoro::Task<CampaignsSummary> summary(qint64 days) override;
    QCoro::Task<Campaign> createCampaign(QString name, QList<CampaignStep> steps) override;
    QCoro::Task<Campaign> updateCampaign(QString campaignID, std::optional<QString> name,
                                         std::optional<QList<CampaignStep>> steps) override;
    QCoro::Task<> deleteCampaign(QString campaignID) override;
    QCoro::Task<Campaign> publish(QString campaignID) override;
    QCoro::Task<Campaign> discard(QString campaignID) override;
    QCoro::Task<CampaignStats> stats(QString campaignID, qint64 days) override;
    // People and leads
    QCoro::Task<PeoplePage> people(QString campaignID, PeopleGroup group) override;
    QCoro::Task<> stopPerson(QString campaignPersonID) override;
    QCoro::Task<QList<Lead>> leads() override;
    QCoro::Task<AddResult> addLeads(QString campaignID, QStringList leadIDs) override;
    QCoro::Task<AddResult> importPeople(QString campaignID, QList<ImportPerson> people,
                                        QString fileName) override;
    QCoro::Task<SourcePreview> previewSource(LinkedinImport spec) override;
    QCoro::Task<AddResult> importFromLinkedin(QString campaignID, LinkedinImport spec) override;
    // LinkedIn account
    QCoro::Task<QUrl> connectLinkedin(QString timezone) override;
    QCoro::Task<LinkedinLoginStep> loginLinkedin(QString username, QString password,
                                                 QString timezone,
                                                 std::optional<QString> country) override;
    QCoro::Task<LinkedinLoginStep> answerLinkedinCheck(QString intent, QString code) override;
    QCoro::Task<> resendLinkedinCheck(QString intent) override;
    QCoro::Task<LinkedinLoginStep> otherLinkedinCheck(QString intent) override;
    QCoro::Task<LinkedinStatus> updateSchedule(ScheduleSettings settings) override;
    // Support
    QCoro::Task<QList<SupportTicket>> supportTickets() override;
    QCoro::Task<SupportThread> supportTicket(QString ticketID) override;
    QCoro::Task<SupportTicket> openSupportTicket(QString subject, QString body,
                                                 std::optional<QString> page,
                                                 QMap<QString, QString> context) override;
    QCoro::Task<QList<SupportMessage>> replySupport(QString ticketID, QString body) override;

private:
    struct Answer
    {
        std::function<std::any(const Call &)> make;
        std::optional<APIError> error;
        Delay delay{};
    };
    struct Script
    {
        QList<Answer> once;
        std::optional<Answer> standing;
        Delay defaultDelay{};
    };

    template <typename T> static Answer valueAnswer(T value, Delay delay)
    {
        return Answer{[value = std::move(value)](const Call &) { return std::any(value); },
                      std::nullopt, delay};
    }

    Script &script(const QString &operation);
    Answer next(const Call &call);

    template <typename T> QCoro::Task<T> serve(Call call);

    static QString text(const QString &value) { return value; }
    static QString text(const std::optional<QString> &value) { return value.value_or(QString()); }
    template <typename T> static QString text(const T &value)
    {
        return QString::fromUtf8(Wire::encode(value));
    }
    template <typename... A> static Call call(const char *operation, const A &...arguments)
    {
        return Call{QString::fromLatin1(operation), QStringList{text(arguments)...}};
    }

    QHash<QString, Script> m_scripts;
    QList<Call> m_calls;
    int m_pending = 0;
    bool m_recording = true;
};
