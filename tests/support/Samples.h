#pragma once

#include "Campaign.h"
#include "InboxItem.h"
#include "LinkedinStatus.h"
#include "SupportTicket.h"

// Small records for tests: only what a test sets differs from a plain, valid record.
namespace Samples {

inline InboxItem conversation(const QString &id, qint64 unread = 0,
                              std::optional<QString> campaignName = QStringLiteral("Founders"),
                              std::optional<QString> personName = QStringLiteral("Ana Ruiz"))
{
    InboxItem item;
    item.id = id;
    item.personName = std::move(personName);
    item.profileUrl = QStringLiteral("https://www.linkedin.com/in/demo-") + id;
    item.state = unread > 0 ? QStringLiteral("replied") : QStringLiteral("messaged");
    item.campaignId = QStringLiteral("c1");
    item.campaignName = std::move(campaignName);
    item.unread = unread;
    item.lastAt = QStringLiteral("2025-03-01T09:00:00Z");
    item.createdAt = QStringLiteral("2025-02-01T09:00:00Z");
    return item;
}

inline InboxPage page(QList<InboxItem> items)
{
    return InboxPage{std::move(items), {}, true};
}

inline Campaign campaign(const QString &id, const QString &name = QStringLiteral("Founders"),
                         const QString &status = QStringLiteral("draft"))
{
    Campaign campaign;
    campaign.id = id;
    campaign.name = name;
    campaign.status = status;
    campaign.createdAt = QStringLiteral("2025-02-01T09:00:00Z");
    campaign.updatedAt = campaign.createdAt;
    return campaign;
}

inline CampaignStep step(const QString &id, StepType type)
{
    CampaignStep value;
    value.id = id;
    value.type = type;
    return value;
}

// A valid sequence, a connection request then a message, told apart by the message's text.
inline QList<CampaignStep> sequence(const QString &text)
{
    CampaignStep message = step(QStringLiteral("s2"), StepType::message);
    message.waitDays = 2;
    message.body = text;
    return {step(QStringLiteral("s1"), StepType::invite), message};
}

// The message text of such a sequence.
inline QString messageText(const QList<CampaignStep> &steps)
{
    return steps.size() > 1 ? steps[1].body.value_or(QString()) : QString();
}

inline LinkedinStatus linkedin(std::optional<QString> status = QStringLiteral("ok"),
                               bool connected = true)
{
    LinkedinStatus value;
    value.enabled = true;
    value.connected = connected;
    value.status = std::move(status);
    return value;
}

inline CampaignsSummary totals(qint64 invites)
{
    CampaignsSummary summary;
    summary.invites = invites;
    return summary;
}

inline SupportTicket ticket(const QString &id, const QString &lastMessageAt,
                            bool unreadByCustomer = false,
                            const QString &status = QStringLiteral("open"))
{
    return SupportTicket{id,
                         QStringLiteral("Question"),
                         status,
                         unreadByCustomer,
                         QStringLiteral("2025-03-01T09:00:00Z"),
                         lastMessageAt};
}

inline SupportMessage message(const QString &id, const QString &body,
                              const QString &author = QStringLiteral("customer"))
{
    return SupportMessage{id, author, body, QStringLiteral("2025-03-01T09:00:00Z")};
}

} // namespace Samples
