/*
 * Works out what a conversation shows from its raw fields: a name that is never empty, a role
 * line, a state label and whether a filter takes it. firstName() builds on name(), and
 * hasReplied() is asked first by both stateLabel() and the waiting filter, so they agree about a
 * reply.
 */
#include "InboxItem.h"

#include "Text.h"

QString InboxItem::name() const
{
    // A name that is empty after the clean-up counts as missing and falls through to the fixed
    // text.
    if (personName) {
        if (QString trimmed = Text::trimSpacesAndTabs(Text::oneLine(*personName));
            !trimmed.isEmpty())
            return trimmed;
    }
    return QStringLiteral("Someone on LinkedIn");
}

QString InboxItem::firstName() const
{
    const QString full = name();
    const QStringList words = full.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "Ada Lovelace" gives "Ada"; a missing name gives "Someone".
    return words.isEmpty() ? full : words.first();
}

std::optional<QString> roleLine(const std::optional<QString> &title,
                                const std::optional<QString> &company)
{
    const bool hasTitle = title && !title->isEmpty();
    const bool hasCompany = company && !company->isEmpty();
    if (hasTitle && hasCompany)
        return Text::isolate(*title) + QStringLiteral(" at ") + Text::isolate(*company);
    if (hasTitle)
        return Text::oneLine(*title);
    if (hasCompany)
        return Text::oneLine(*company);
    return std::nullopt;
}

std::optional<QString> InboxItem::role() const
{
    return roleLine(title, company);
}

bool InboxItem::hasReplied() const
{
    return state == u"replied" || repliedAt.has_value();
}

QString InboxItem::stateLabel() const
{
    // Must come first: an item with a reply time reads "Replied" even if its state is "expired".
    if (hasReplied())
        return QStringLiteral("Replied");
    if (state == u"finished")
        return QStringLiteral("Finished, no reply");
    if (state == u"cancelled" || state == u"failed" || state == u"expired")
        return QStringLiteral("Stopped");
    return QStringLiteral("No reply yet");
}

bool InboxItem::matches(InboxFilter filter) const
{
    switch (filter) {
    case InboxFilter::all:
        return true;
    case InboxFilter::unread:
        return unread > 0;
    case InboxFilter::replied:
        return hasReplied();
    case InboxFilter::waiting:
        // Narrower than the "No reply yet" label, which also covers unknown states; here only
        // these four count.
        return !hasReplied()
            && (state == u"messaged" || state == u"accepted" || state == u"invited"
                || state == u"queued");
    }
    return false;
}

size_t qHash(const InboxItem &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}

size_t qHash(const ChatMessage &value, size_t seed)
{
    return Wire::hashFields(value, seed);
}
