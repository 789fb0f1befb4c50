#pragma once

#include "Wire.h"

// One support conversation.
struct SupportTicket
{
    QString id;
    QString subject;
    QString status; // "open", "resolved", …
    bool unreadByCustomer = false;
    QString createdAt;
    QString lastMessageAt;

    [[nodiscard]] bool solved() const { return status == u"resolved"; }

    friend bool operator==(const SupportTicket &, const SupportTicket &) = default;
};
VELTO_RECORD(SupportTicket, id, subject, status, unreadByCustomer, createdAt, lastMessageAt)

// One message of a ticket; "customer" is the user, any other author the support staff.
struct SupportMessage
{
    QString id;
    QString author;
    QString body;
    QString createdAt;

    [[nodiscard]] bool mine() const { return author == u"customer"; }

    friend bool operator==(const SupportMessage &, const SupportMessage &) = default;
};
VELTO_RECORD(SupportMessage, id, author, body, createdAt)

struct SupportThread
{
    SupportTicket ticket;
    QList<SupportMessage> messages;
};
VELTO_RECORD(SupportThread, ticket, messages)
