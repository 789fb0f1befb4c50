#pragma once

#include "OrvaneSource.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// The data source of a signed-in user: every operation is one exchange with the Velto REST API
// (large additions a series of them), with a bearer token fetched anew for each request. All
// failures reach the caller as APIError: error answers with the backend's code and text,
// transport failures and unreadable answers with status 0.
//
// Create it with std::make_shared: a call keeps its source alive until it ends. Use it on the
// GUI thread; all sources share the app's one network manager (Network::manager()).
class LiveSource final : public OrvaneSource
{
public:
    using TokenProvider = std::function<QCoro::Task<QString>()>;
    // Sees every request just before it goes out; tests read or shorten its time-out there.
    using RequestHook = std::function<void(QNetworkRequest &)>;

    // A fresh token in place of one the server refused (401).
    using Renewal = std::function<QCoro::Task<QString>(QString refused)>;

    LiveSource(QUrl base, TokenProvider token);

    [[nodiscard]] const QUrl &base() const { return m_base; }
    void setRequestHook(RequestHook hook) { m_hook = std::move(hook); }
    // How a refused token is handled: a 401 asks `renew` for a fresh token and sends the request
    // once more (a 401 means nothing was done); when the fresh token is refused too, `ended` is
    // told that the sign-in is over and the 401 reaches the caller.
    void setSessionHandlers(Renewal renew, std::function<void()> ended)
    {
        m_renew = std::move(renew);
        m_ended = std::move(ended);
    }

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

    // The most lead ids and people sent in one request.
    static constexpr qsizetype leadBatch = 200;
    static constexpr qsizetype importBatch = 1000;

private:
    // One exchange: `path` and `query` already percent-encoded. Gives the body of a 2xx answer;
    // throws APIError for anything else.
    QCoro::Task<QByteArray> request(QString path, QString query, QByteArray method,
                                    std::optional<QByteArray> body, std::chrono::seconds timeout);
    QCoro::Task<AddResult> addInBatches(QString path, qsizetype count, qsizetype batch,
                                        std::function<QByteArray(qsizetype, qsizetype)> encode);

    QUrl m_base;
    TokenProvider m_token;
    RequestHook m_hook;
    Renewal m_renew;
    std::function<void()> m_ended;
};
