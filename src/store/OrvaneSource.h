#pragma once

#include "Campaign.h"
#include "CampaignPerson.h"
#include "InboxItem.h"
#include "LinkedinStatus.h"
#include "PeopleChoice.h"
#include "SupportTicket.h"

#include <QMap>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <memory>

// The one way the app reads or changes account data: the backend (LiveSource) or the sample
// account (DemoSource). One instance serves one session and is shared, through a shared_ptr,
// by the store and its support chat; calls may overlap.
//
// Every operation throws APIError on failure, except markRead, which never fails. Arguments
// are taken by value: a coroutine must own what it reads after its first suspension.
// Implementations keep themselves alive for the length of a call (shared_from_this), so a
// store may drop its source while calls are still under way.
class OrvaneSource : public std::enable_shared_from_this<OrvaneSource>
{
public:
    virtual ~OrvaneSource() = default;

    // Inbox
    virtual QCoro::Task<InboxPage> inbox() = 0;
    virtual QCoro::Task<QList<ChatMessage>> messages(QString conversationID) = 0;
    virtual QCoro::Task<QList<ChatMessage>> reply(QString conversationID, QString text) = 0;
    virtual QCoro::Task<> markRead(QString conversationID) = 0;

    // Campaigns
    virtual QCoro::Task<QList<Campaign>> campaigns() = 0;
    virtual QCoro::Task<Campaign> setRunning(QString campaignID, bool running) = 0;
    virtual QCoro::Task<LinkedinStatus> status() = 0;
    virtual QCoro::Task<CampaignsSummary> summary(qint64 days) = 0;
    virtual QCoro::Task<Campaign> createCampaign(QString name, QList<CampaignStep> steps) = 0;
    virtual QCoro::Task<Campaign> updateCampaign(QString campaignID, std::optional<QString> name,
                                                 std::optional<QList<CampaignStep>> steps)
        = 0;
    virtual QCoro::Task<> deleteCampaign(QString campaignID) = 0;
    virtual QCoro::Task<Campaign> publish(QString campaignID) = 0;
    virtual QCoro::Task<Campaign> discard(QString campaignID) = 0;
    virtual QCoro::Task<CampaignStats> stats(QString campaignID, qint64 days) = 0;

    // People and leads
    virtual QCoro::Task<PeoplePage> people(QString campaignID, PeopleGroup group) = 0;
    virtual QCoro::Task<> stopPerson(QString campaignPersonID) = 0;
    virtual QCoro::Task<QList<Lead>> leads() = 0;
    virtual QCoro::Task<AddResult> addLeads(QString campaignID, QStringList leadIDs) = 0;
    virtual QCoro::Task<AddResult> importPeople(QString campaignID, QList<ImportPerson> people,
                                                QString fileName)
        = 0;
    virtual QCoro::Task<SourcePreview> previewSource(LinkedinImport spec) = 0;
    virtual QCoro::Task<AddResult> importFromLinkedin(QString campaignID, LinkedinImport spec) = 0;

    // LinkedIn account
    virtual QCoro::Task<QUrl> connectLinkedin(QString timezone) = 0;
    virtual QCoro::Task<LinkedinLoginStep> loginLinkedin(QString username, QString password,
                                                         QString timezone,
                                                         std::optional<QString> country)
        = 0;
    virtual QCoro::Task<LinkedinLoginStep> answerLinkedinCheck(QString intent, QString code) = 0;
    virtual QCoro::Task<> resendLinkedinCheck(QString intent) = 0;
    virtual QCoro::Task<LinkedinLoginStep> otherLinkedinCheck(QString intent) = 0;
    virtual QCoro::Task<LinkedinStatus> updateSchedule(ScheduleSettings settings) = 0;

    // Support
    virtual QCoro::Task<QList<SupportTicket>> supportTickets() = 0;
    virtual QCoro::Task<SupportThread> supportTicket(QString ticketID) = 0;
    virtual QCoro::Task<SupportTicket> openSupportTicket(QString subject, QString body,
                                                         std::optional<QString> page,
                                                         QMap<QString, QString> context)
        = 0;
    virtual QCoro::Task<QList<SupportMessage>> replySupport(QString ticketID, QString body) = 0;
};
