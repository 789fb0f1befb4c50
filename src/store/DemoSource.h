#pragma once

#include "OrvaneSource.h"
#include "TemplateLibrary.h"

#include <QDateTime>
#include <QObject>

#include <chrono>

// The built-in sample account: a whole account held in memory that answers every data
// operation the way the backend would, with short simulated delays, so the app can be tried
// without signing in. It lives on the GUI thread; the event loop runs one operation at a time,
// and an operation waiting out its delay lets others run. Every state change happens after an
// operation's last wait, in one step.
//
// Always owned by a std::shared_ptr (std::make_shared): each call keeps the object alive
// across its waits through shared_from_this().
class DemoSource : public QObject, public OrvaneSource
{
    Q_OBJECT
public:
    // The launch arguments that shape a sample account, read from the process arguments.
    struct Flags
    {
        bool supportThread = false; // "-supportThread": one answered support ticket
        bool onboarding = false; // "-onboarding": no campaigns, LinkedIn disconnected
        bool connected = false; // "-connected": with "-onboarding", LinkedIn connected
        bool notConnected = false; // "-notConnected": LinkedIn disconnected, whatever else
        bool liApprove = false; // "-liApprove": sign-in asks for an approval in the app

        // Exact, case-sensitive members of the list (QCoreApplication::arguments()).
        [[nodiscard]] static Flags fromArguments(const QStringList &arguments);
        [[nodiscard]] bool startsConnected() const;
    };

    // One row of the sample people table; its picture is the resource "Demo/" + avatarKey.
    struct SamplePerson
    {
        QString name;
        QString title;
        QString company;
        QString avatarKey;
        [[nodiscard]] QString avatar() const { return QStringLiteral("Demo/") + avatarKey; }
    };
    // Twelve people; rows 0 to 6 carry seven distinct pictures, rows 7 to 11 reuse some.
    [[nodiscard]] static const QList<SamplePerson> &samplePeople();

    // The sample campaigns take their steps from `library` (playbooks "pb-commenters",
    // "pb-hiring" and "pb-event"); a missing playbook leaves that campaign without steps.
    DemoSource();
    explicit DemoSource(Flags flags, const TemplateLibrary &library = TemplateLibrary::shared());
    explicit DemoSource(const QStringList &arguments,
                        const TemplateLibrary &library = TemplateLibrary::shared());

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

protected:
    // A uniform whole number from lowest to highest inclusive; tests replace it.
    virtual int draw(int lowest, int highest);

private:
    struct Entry
    {
        QString profileUrl;
        std::optional<QString> name;
        std::optional<QString> company;
        std::optional<QString> title;
        std::optional<QString> picture;
    };

    QCoro::Task<> pause();
    static QCoro::Task<> wait(std::chrono::milliseconds duration);
    static QCoro::Task<> connectLater(std::weak_ptr<OrvaneSource> source);

    [[nodiscard]] qsizetype index(const QString &campaignID) const;
    static void checkSteps(const QList<CampaignStep> &steps);
    AddResult enrol(const QString &campaignID, const QList<Entry> &entries);
    [[nodiscard]] QList<PreviewPerson> sample(int count, int offset) const;
    [[nodiscard]] LinkedinStatus currentStatus() const;
    void settleAnswers();

    QList<InboxItem> m_items;
    QMap<QString, QList<ChatMessage>> m_threads;
    QList<Campaign> m_campaignList;
    QMap<QString, QList<CampaignPerson>> m_peopleByCampaign;
    QList<Lead> m_leadList;
    QList<SupportTicket> m_tickets;
    QMap<QString, QList<SupportMessage>> m_ticketMessages;
    QMap<QString, QDateTime> m_answerDue;
    bool m_connected = true;
    ScheduleSettings m_schedule;
    bool m_liApprove = false;
};
