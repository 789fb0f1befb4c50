#pragma once

#include "Wire.h"

// "title at company", either alone, or nothing; an empty text counts as missing.
[[nodiscard]] std::optional<QString> roleLine(const std::optional<QString> &title,
                                              const std::optional<QString> &company);

// The inbox's filters.
enum class InboxFilter { all, unread, replied, waiting };
VELTO_ENUM(InboxFilter, all, unread, replied, waiting)

// One conversation with one person.
struct InboxItem
{
    QString id;
    std::optional<QString> personName;
    std::optional<QString> title;
    std::optional<QString> company;
    QString profileUrl;
    QString state;
    std::optional<QString> campaignId;
    std::optional<QString> campaignName;
    qint64 unread = 0;
    QString lastAt;
    std::optional<QString> avatarUrl;
    std::optional<QString> invitedAt;
    std::optional<QString> acceptedAt;
    std::optional<QString> messagedAt;
    std::optional<QString> repliedAt;
    QString createdAt;
    std::optional<QString> demoAvatar;

    [[nodiscard]] QString name() const;
    [[nodiscard]] QString firstName() const;
    [[nodiscard]] std::optional<QString> role() const;
    [[nodiscard]] QString stateLabel() const;
    // The one test of "this person replied": the state says so or a reply time is present.
    [[nodiscard]] bool hasReplied() const;
    [[nodiscard]] bool matches(InboxFilter filter) const;

    friend bool operator==(const InboxItem &, const InboxItem &) = default;
};
VELTO_RECORD(InboxItem, id, personName, title, company, profileUrl, state, campaignId,
             campaignName, unread, lastAt, avatarUrl, invitedAt, acceptedAt, messagedAt, repliedAt,
             createdAt, demoAvatar)
size_t qHash(const InboxItem &value, size_t seed = 0);

struct InboxPage
{
    QList<InboxItem> items;
    QMap<QString, qint64> counts;
    bool unreadKnown = false;
};
VELTO_RECORD(InboxPage, items, counts, unreadKnown)

// One LinkedIn message of a conversation.
struct ChatMessage
{
    QString id;
    QString text;
    std::optional<QString> at;
    bool mine = false;
    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};
VELTO_RECORD(ChatMessage, id, text, at, mine)
size_t qHash(const ChatMessage &value, size_t seed = 0);
