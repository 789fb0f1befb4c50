/*
 * Defines the inbox's records: a conversation, a page of them with counts, and a single message.
 * The macros tie each member to its snake_case key and each filter to its text, so a new member
 * needs an entry there as well as a declaration.
 */
#pragma once

#include "Wire.h"

// "title at company", either alone, or nothing; an empty text counts as missing.
[[nodiscard]] std::optional<QString> roleLine(const std::optional<QString> &title,
                                              const std::optional<QString> &company);

// The inbox's filters.
enum class InboxFilter { all, unread, replied, waiting };
VELTO_ENUM(InboxFilter, (all, "all"), (unread, "unread"), (replied, "replied"),
           (waiting, "waiting"))

// One conversation with one person.
struct InboxItem
{
    QString id;
    std::optional<QString> personName;
    std::optional<QString> title;
    std::optional<QString> company;
    QString profileUrl;
    // Kept as text, not as an enum: an unknown state is held as it came, is labelled "No reply
    // yet" unless a reply time is set, and stays out of the waiting filter.
    QString state;
    std::optional<QString> campaignId;
    std::optional<QString> campaignName;
    qint64 unread = 0;
    QString lastAt;
    std::optional<QString> avatarUrl;
    std::optional<QString> invitedAt;
    std::optional<QString> acceptedAt;
    std::optional<QString> messagedAt;
    // Its presence alone makes hasReplied() true; the text is not examined, so even an empty one
    // counts.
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

    // Compares every member, so a change in any field, such as the unread count, makes two items
    // with the same id unequal.
    friend bool operator==(const InboxItem &, const InboxItem &) = default;
};
VELTO_RECORD(InboxItem, (id, "id"), (personName, "person_name"), (title, "title"),
             (company, "company"), (profileUrl, "profile_url"), (state, "state"),
             (campaignId, "campaign_id"), (campaignName, "campaign_name"), (unread, "unread"),
             (lastAt, "last_at"), (avatarUrl, "avatar_url"), (invitedAt, "invited_at"),
             (acceptedAt, "accepted_at"), (messagedAt, "messaged_at"), (repliedAt, "replied_at"),
             (createdAt, "created_at"), (demoAvatar, "demo_avatar"))
size_t qHash(const InboxItem &value, size_t seed = 0);

// Has no equality operator or hash of its own, unlike the two records around it.
struct InboxPage
{
    QList<InboxItem> items;
    QMap<QString, qint64> counts;
    bool unreadKnown = false;
};
VELTO_RECORD(InboxPage, (items, "items"), (counts, "counts"), (unreadKnown, "unread_known"))

// One LinkedIn message of a conversation.
struct ChatMessage
{
    QString id;
    QString text;
    // Absent when the message has no known time, which is distinct from an empty text.
    std::optional<QString> at;
    bool mine = false;
    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};
VELTO_RECORD(ChatMessage, (id, "id"), (text, "text"), (at, "at"), (mine, "mine"))
size_t qHash(const ChatMessage &value, size_t seed = 0);
