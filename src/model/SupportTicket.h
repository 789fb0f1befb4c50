/*
 * Holds a support conversation and its messages as the backend sends them: a SupportThread decodes
 * as one ticket with its list of messages, and solved() and mine() turn raw strings into yes or
 * no.
 */
#pragma once

#include "Wire.h"

// One support conversation.
struct SupportTicket
{
    QString id;
    QString subject;
    // A plain string rather than a closed enumeration, so an unknown status still decodes and
    // merely counts as not solved.
    QString status; // "open", "resolved", …
    bool unreadByCustomer = false;
    QString createdAt;
    QString lastMessageAt;

    [[nodiscard]] bool solved() const { return status == u"resolved"; }

    friend bool operator==(const SupportTicket &, const SupportTicket &) = default;
};
// All six fields are required: a ticket lacking one fails the read of the whole thread.
VELTO_RECORD(SupportTicket, (id, "id"), (subject, "subject"), (status, "status"),
             (unreadByCustomer, "unread_by_customer"), (createdAt, "created_at"),
             (lastMessageAt, "last_message_at"))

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
VELTO_RECORD(SupportMessage, (id, "id"), (author, "author"), (body, "body"),
             (createdAt, "created_at"))

struct SupportThread
{
    SupportTicket ticket;
    QList<SupportMessage> messages;
};
VELTO_RECORD(SupportThread, (ticket, "ticket"), (messages, "messages"))
