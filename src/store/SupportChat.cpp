/*
 * Keeps a support conversation in step with a remote ticket source and sends the user's messages
 * to it. A slow loop reads the ticket list through check(); a quick one, alive while the panel is
 * open, reads the list and then the thread through loadThread(). Both write the same members
 * through setters that signal the views, and loadThread() fetches the ticket that check() chose.
 * send() replies or opens a ticket, and reads back from the source when a request's outcome is
 * unknown. Each loop has its own cancellation token, and the coroutines recheck after waiting that
 * the object still exists.
 */
#include "SupportChat.h"

#include "Clock.h"
#include "Dates.h"
#include "Failure.h"
#include "LateAnswer.h"
#include "Notifier.h"
#include "Text.h"
#include "UrlOpener.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>

using namespace std::chrono_literals;

#ifndef VELTO_SUPPORT_EMAIL
#define VELTO_SUPPORT_EMAIL "support@velto.app"
#endif
#ifndef VELTO_BUILD_NUMBER
#define VELTO_BUILD_NUMBER ""
#endif

namespace {

// Counted with Text::characterCount, not QString::size(); the ellipsis added by subject() comes on
// top of it.
constexpr qsizetype subjectLength = 80;

// What is kept of an exception once its catch block has ended. The language forbids co_await
// inside a handler, so recovery requests run after the block and work from this copy.
struct Failed
{
    std::optional<QString> code;
    QString text;

    [[nodiscard]] bool notMigrated() const { return code && *code == u"not_migrated"; }
};

// Failure is handed no exception here, so call this only from within a catch block, as every
// caller does.
Failed caught()
{
    return Failed{Failure::code(), Failure::text()};
}

// The newest ticket by the moment of its last message; when two moments are equal (or
// unreadable) the greater text wins, and among equal texts the first listed.
std::optional<SupportTicket> latest(const QList<SupportTicket> &tickets)
{
    const SupportTicket *best = nullptr;
    std::optional<QDateTime> bestAt;
    for (const auto &ticket : tickets) {
        // A moment that can be read beats one that cannot, whatever the texts say. The comparisons
        // are strict, so a full tie keeps the ticket found earlier.
        const auto at = Dates::parse(ticket.lastMessageAt);
        bool later = false;
        if (!best)
            later = true;
        else if (at && bestAt && *at != *bestAt)
            later = *at > *bestAt;
        else if (at.has_value() != bestAt.has_value())
            later = at.has_value();
        else
            later = ticket.lastMessageAt > best->lastMessageAt;
        if (later) {
            best = &ticket;
            bestAt = at;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

// The last message's time is part of the key, so a further answer on a ticket already noticed
// gives a new key and can notify again.
QString answerKey(const SupportTicket &ticket)
{
    return ticket.id + u'@' + ticket.lastMessageAt;
}

QString versionText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    QStringList parts = text.split(u'.');
    while (parts.size() < 3)
        parts.append(QStringLiteral("0"));
    parts = parts.mid(0, 3);
    for (const auto &part : parts) {
        if (!number.match(part).hasMatch())
            return QStringLiteral("?");
    }
    return QString::number(parts[0].toUInt()) + u'.' + QString::number(parts[1].toUInt()) + u'.'
        + QString::number(parts[2].toUInt());
}

} // namespace

SupportChat::SupportChat(std::shared_ptr<OrvaneSource> source, bool isDemo, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_isDemo(isDemo)
{ }

SupportChat::~SupportChat()
{
    // QPointers to this object are cleared only later, in QObject's destructor, so a loop woken by
    // this stop still finds its chat set. The cancelled token is what makes it leave.
    stop();
}

std::chrono::milliseconds SupportChat::backgroundInterval() const
{
    return m_isDemo ? 20s : 180s;
}

std::chrono::milliseconds SupportChat::openInterval() const
{
    return m_isDemo ? 2s : 15s;
}

bool SupportChat::solved() const
{
    return m_ticket && m_ticket->solved();
}

void SupportChat::start()
{
    // The token doubles as the running flag: stop() empties it, after which a new start() is
    // possible.
    if (m_slow)
        return;
    m_slow = makeCancellation();
    // A QCoro task begins at once and runs on when its Task object is dropped, so nothing here has
    // to hold it.
    backgroundPoll(this, m_slow);
}

void SupportChat::stop()
{
    // With no check marked as closing, a quick loop woken below ends without its extra pass.
    m_closing = nullptr;
    if (auto slow = std::exchange(m_slow, nullptr))
        slow->cancel();
    if (auto fast = std::exchange(m_fast, nullptr))
        fast->cancel();
}

void SupportChat::setOpen(bool open)
{
    if (open == m_isOpen)
        return;
    // Set before the loops are touched, so the last pass made on closing already counts as closed
    // and a new answer found in it can raise a notification.
    m_isOpen = open;
    Q_EMIT isOpenChanged();
    if (open)
        opened();
    else
        closed();
}

// Loads the thread at once, because openPoll() sleeps before its first pass. The spinner shows
// only when there are no messages to look at meanwhile.
void SupportChat::opened()
{
    (void)loadThread(m_messages.isEmpty());
    if (auto fast = std::exchange(m_fast, nullptr))
        fast->cancel();
    m_fast = makeCancellation();
    openPoll(this, m_fast);
}

void SupportChat::closed()
{
    // Empty when stop() has already ended the quick check; closing then makes no last pass.
    auto fast = std::exchange(m_fast, nullptr);
    if (!fast)
        return;
    // Closing brings the list and the thread up to date once more, right away.
    m_closing = fast.get();
    // The mark holds only during this call, so the extra pass goes to a sleeper that resumes
    // inside cancel(). That pass runs once, since the loop condition then finds the token
    // cancelled.
    fast->cancel();
    m_closing = nullptr;
}

QCoro::Task<> SupportChat::backgroundPoll(QPointer<SupportChat> chat, Cancellation cancel)
{
    if (chat)
        co_await chat->check();
    while (!cancel->isCancelled() && chat) {
        co_await Clock::shared().sleep(chat->backgroundInterval(), cancel);
        if (cancel->isCancelled() || !chat)
            co_return;
        // While the panel is open, openPoll() reads the same list more often, so this loop skips
        // its turn but keeps its rhythm.
        if (!chat->m_isOpen)
            co_await chat->check();
    }
}

QCoro::Task<> SupportChat::openPoll(QPointer<SupportChat> chat, Cancellation cancel)
{
    while (!cancel->isCancelled() && chat) {
        co_await Clock::shared().sleep(chat->openInterval(), cancel);
        if (!chat)
            co_return;
        // Only a close ends a sleep with one more pass; a stop (or a reopen) ends it here.
        if (cancel->isCancelled() && chat->m_closing != cancel.get())
            co_return;
        co_await chat->check();
        if (!chat)
            co_return;
        co_await chat->loadThread(false);
    }
}

QCoro::Task<> SupportChat::check()
{
    // The object can be destroyed during any wait, so members are touched only after this pointer
    // is tested. The local copy of the shared source keeps that alive until the request ends. The
    // other requests follow the same pattern.
    QPointer<SupportChat> self(this);
    const auto source = m_source;
    std::optional<QList<SupportTicket>> tickets;
    std::optional<Failed> failure;
    try {
        tickets = co_await source->supportTickets();
    } catch (...) {
        failure = caught();
    }
    if (!self)
        co_return;
    if (!tickets) {
        // Other failures are passed over silently: ticket, unread flag and messages stay as they
        // were until the next check.
        if (failure->notMigrated())
            setUnavailable(true);
        co_return;
    }
    setUnavailable(false);
    for (const auto &ticket : *tickets)
        m_knownTickets.insert(ticket.id);
    // After newConversation() the older tickets are still in the list; without this test the next
    // check would bring one back on screen.
    if (!m_startedNew)
        setTicket(latest(*tickets));
    setUnread(std::any_of(tickets->cbegin(), tickets->cend(),
                          [](const SupportTicket &ticket) { return ticket.unreadByCustomer; }));
    noticeAnswers(*tickets);
}

void SupportChat::noticeAnswers(const QList<SupportTicket> &tickets)
{
    QSet<QString> keys;
    for (const auto &ticket : tickets) {
        if (ticket.unreadByCustomer)
            keys.insert(answerKey(ticket));
    }
    // The first list only fills the seen set, so answers that were unread before the start do not
    // notify. Answers found while the panel is open are also recorded as seen, without a
    // notification.
    if (m_seenAnswers && !m_isOpen) {
        const QSet<QString> fresh = QSet<QString>(keys).subtract(*m_seenAnswers);
        if (!fresh.isEmpty()) {
            // One notification covers the whole list: two fresh answers found together still post
            // once, under the greatest key.
            const QString greatest = *std::max_element(keys.cbegin(), keys.cend());
            Notifier::shared().post(QStringLiteral("support-") + greatest,
                                    QStringLiteral("Velto support answered"),
                                    QStringLiteral("Open Velto to read it."));
        }
    }
    if (!m_seenAnswers)
        m_seenAnswers.emplace();
    m_seenAnswers->unite(keys);
}

QCoro::Task<> SupportChat::loadThread(bool showSpinner)
{
    QPointer<SupportChat> self(this);
    if (!m_ticket) {
        // No ticket is known yet, so the list is asked first. If that gives none, or a new
        // conversation was started, messages left from an earlier thread are removed.
        co_await check();
        if (!self)
            co_return;
        if (!m_ticket) {
            m_shownTicket.reset();
            if (!m_messages.isEmpty()) {
                m_messages.clear();
                Q_EMIT messagesChanged();
            }
            co_return;
        }
    }
    if (showSpinner)
        setLoading(true);
    const auto source = m_source;
    // Copied, because m_ticket can be replaced or emptied while the request is under way.
    const QString ticketID = m_ticket->id;
    std::optional<SupportThread> thread;
    std::optional<Failed> failure;
    try {
        thread = co_await source->supportTicket(ticketID);
    } catch (...) {
        failure = caught();
    }
    if (!self)
        co_return;
    if (thread) {
        setTicket(thread->ticket);
        showThread(thread->ticket, std::move(thread->messages));
        // The thread has now been fetched for the user, so the flag drops here without waiting for
        // the next list.
        setUnread(false);
    } else if (failure->notMigrated()) {
        // Apart from this case, only a load with a spinner reports its failure; a failed poll
        // leaves the screen as it is.
        setUnavailable(true);
    } else if (showSpinner) {
        setError(failure->text);
    }
    setLoading(false);
}

void SupportChat::showThread(SupportTicket ticket, QList<SupportMessage> messages)
{
    // Stored before the comparison, because the ticket can change, for instance to solved, while
    // its messages stay equal.
    m_shownTicket = std::move(ticket);
    // An unchanged thread is left alone, so a poll that finds nothing new repaints nothing.
    if (messages == m_messages)
        return;
    m_messages = std::move(messages);
    Q_EMIT messagesChanged();
}

QCoro::Task<> SupportChat::send()
{
    const QString draft = m_draft;
    const QString text = Text::trimWhiteSpace(draft);
    // The flag is set before the first wait, so a second call during a send returns here and the
    // text goes out once.
    if (text.isEmpty() || m_sending)
        co_return;
    setSending(true);
    setError(std::nullopt);
    setNote(std::nullopt);
    QPointer<SupportChat> self(this);
    const auto source = m_source;
    // Taken before the request goes out, so whatever this call creates at the source can be
    // recognised as made since then.
    const QDateTime start = Clock::shared().now();
    // The thread on screen wins over m_ticket, which a check may have moved to another ticket.
    // With ticket A's messages shown and B now the newest, the reply goes to A.
    const std::optional<SupportTicket> target
        = !m_messages.isEmpty() && m_shownTicket ? m_shownTicket : m_ticket;
    std::optional<Failed> failure;
    bool unknown = false;

    if (target && !target->solved()) {
        // Messages already on screen cannot be the lost one, even with the same text. If another
        // ticket's thread is shown the set stays empty, and author, text and time decide alone.
        QSet<QString> before;
        if (m_shownTicket && m_shownTicket->id == target->id) {
            for (const auto &message : m_messages)
                before.insert(message.id);
        }
        std::optional<QList<SupportMessage>> messages;
        try {
            messages = co_await source->replySupport(target->id, text);
        } catch (...) {
            failure = caught();
            unknown = Failure::outcomeUnknown();
        }
        if (!self)
            co_return;
        bool late = false;
        if (!messages && unknown) {
            // A second try would post the message twice: ours, new since the call, means it went.
            std::optional<SupportThread> thread;
            try {
                // An error in this second read is dropped on purpose: the failure of the send
                // itself is what the user gets to see.
                thread = co_await source->supportTicket(target->id);
            } catch (...) { }
            if (!self)
                co_return;
            if (thread) {
                late = std::any_of(thread->messages.cbegin(), thread->messages.cend(),
                                   [&](const SupportMessage &message) {
                                       return message.mine() && !before.contains(message.id)
                                           && Text::trimWhiteSpace(message.body) == text
                                           && LateAnswer::madeSince(message.createdAt, start);
                                   });
                if (late)
                    messages = std::move(thread->messages);
            }
        }
        if (messages) {
            showThread(*target, std::move(*messages));
            clearDraftIfStill(draft, text);
            if (late)
                setNote(LateAnswer::sent);
            setSending(false);
            co_return;
        }
    } else {
        // Reached when there is no ticket or the target is solved: a message written under a
        // solved ticket opens a new one.
        std::optional<SupportTicket> opened;
        std::optional<SupportThread> openedThread;
        try {
            opened = co_await source->openSupportTicket(subject(text), text, m_page, context());
        } catch (...) {
            failure = caught();
            unknown = Failure::outcomeUnknown();
        }
        if (!self)
            co_return;
        bool late = false;
        if (!opened && unknown) {
            // A second try would open a second ticket: the one with this first message, opened
            // since the call, is this one.
            openedThread = co_await findOpened(text, start);
            if (!self)
                co_return;
            if (openedThread) {
                opened = openedThread->ticket;
                late = true;
            }
        }
        if (opened) {
            setTicket(*opened);
            // The new ticket exists, so check() may again follow the newest one in the list.
            m_startedNew = false;
            m_knownTickets.insert(opened->id);
            std::optional<SupportThread> thread = std::move(openedThread);
            if (!thread) {
                try {
                    thread = co_await source->supportTicket(opened->id);
                } catch (...) { }
                if (!self)
                    co_return;
            }
            if (thread) {
                showThread(*opened, std::move(thread->messages));
            } else {
                // The ticket was opened but its thread could not be read, so the sent text is
                // shown as a local message. Its id is made up here, so the next loaded thread
                // differs and replaces it.
                const SupportMessage local{QUuid::createUuid().toString(QUuid::WithoutBraces),
                                           QStringLiteral("customer"), text,
                                           Dates::stamp(Clock::shared().now())};
                showThread(*opened, {local});
            }
            clearDraftIfStill(draft, text);
            if (late)
                setNote(LateAnswer::sent);
            setSending(false);
            co_return;
        }
    }
    // Only a request that threw gets this far, so failure holds a value. The draft was not
    // touched, and the user can send it again.
    if (failure->notMigrated())
        setUnavailable(true);
    else
        setError(failure->text);
    setSending(false);
}

// Both arguments are taken by value so that they live in the coroutine's frame across the waits.
QCoro::Task<std::optional<SupportThread>> SupportChat::findOpened(QString text, QDateTime start)
{
    QPointer<SupportChat> self(this);
    const auto source = m_source;
    const QString wanted = subject(text);
    // Copied before the list is requested: a check finishing meanwhile would add the very ticket
    // sought to m_knownTickets, and it would then be skipped.
    const QSet<QString> known = m_knownTickets;
    std::optional<QList<SupportTicket>> tickets;
    try {
        tickets = co_await source->supportTickets();
    } catch (...) { }
    if (!self || !tickets)
        co_return std::nullopt;
    for (const auto &ticket : *tickets) {
        // These tests need only the list, so a thread is fetched just for tickets that are new,
        // carry the expected subject and were made since the call.
        if (known.contains(ticket.id) || ticket.subject != wanted
            || !LateAnswer::madeSince(ticket.createdAt, start))
            continue;
        std::optional<SupportThread> thread;
        try {
            thread = co_await source->supportTicket(ticket.id);
        } catch (...) { }
        if (!self)
            co_return std::nullopt;
        // The subject may be shortened, so the full first message has to match as well. A thread
        // that could not be read is passed over and the search goes on.
        if (thread && !thread->messages.isEmpty() && thread->messages.constFirst().mine()
            && Text::trimWhiteSpace(thread->messages.constFirst().body) == text)
            co_return thread;
    }
    co_return std::nullopt;
}

void SupportChat::clearDraftIfStill(const QString &sentDraft, const QString &sent)
{
    // Text typed while the message was on its way stays in the composer, without what went.
    const QString kept = Text::afterSend(m_draft, sentDraft, sent);
    if (kept != m_draft)
        setDraft(kept);
}

void SupportChat::newConversation()
{
    // Set first, so that check() no longer fills in the ticket emptied below. With ticket, shown
    // ticket and messages all gone, send() finds no target and opens a new ticket. The draft
    // stays.
    m_startedNew = true;
    setTicket(std::nullopt);
    m_shownTicket.reset();
    m_messages.clear();
    Q_EMIT messagesChanged();
    setError(std::nullopt);
    setNote(std::nullopt);
}

bool SupportChat::emailInstead()
{
    const QUrl link = emailLink();
    // An invalid link gives false without the opener being asked.
    return link.isValid() && UrlOpener::shared().open(link);
}

// findOpened() compares tickets with this result, so the same text must always give the same
// subject.
QString SupportChat::subject(const QString &text)
{
    static const QRegularExpression lineBreaks(
        QStringLiteral("\\r\\n|[\\n\\v\\f\\r\\x{0085}\\x{2028}\\x{2029}]"));
    const QStringList lines = text.split(lineBreaks, Qt::SkipEmptyParts);
    const QString line = lines.isEmpty() ? text : lines.constFirst();

    if (Text::characterCount(line) <= subjectLength)
        return line;
    QString shortened = Text::firstCharacters(line, subjectLength);
    // Cuts at the last space within the limit: for a line of 100 characters with that space at
    // index 74, 74 characters and the ellipsis remain. Without a space, all 80 are kept before the
    // ellipsis.
    const qsizetype space = shortened.lastIndexOf(u' ');
    if (space >= 0)
        shortened.truncate(space);
    return shortened + QChar(0x2026);
}

QMap<QString, QString> SupportChat::context()
{
    const QString version = QCoreApplication::applicationVersion();
    const QString build = QStringLiteral(VELTO_BUILD_NUMBER);
    return {
        {QStringLiteral("app"), QStringLiteral("mac")},
        {QStringLiteral("version"), version.isEmpty() ? QStringLiteral("?") : version},
        {QStringLiteral("build"), build.isEmpty() ? QStringLiteral("?") : build},
        {QStringLiteral("macos"), versionText(QSysInfo::productVersion())},
    };
}

QString SupportChat::supportEmail()
{
    return QStringLiteral(VELTO_SUPPORT_EMAIL);
}

QUrl SupportChat::emailLink()
{
    // The link is parsed in strict mode, which does not repair a raw space, so the subject is
    // percent-encoded first.
    const QString subject
        = QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("Velto for Linux")));
    return QUrl(QStringLiteral("mailto:") + supportEmail() + QStringLiteral("?subject=") + subject,
                QUrl::StrictMode);
}

// Setters

void SupportChat::setDraft(QString draft)
{
    // This setter and those below signal on every call, even when the value is the same. A caller
    // that wants no needless signal compares first, as clearDraftIfStill() does.
    m_draft = std::move(draft);
    Q_EMIT draftChanged();
}

void SupportChat::setTicket(std::optional<SupportTicket> ticket)
{
    m_ticket = std::move(ticket);
    Q_EMIT ticketChanged();
}

void SupportChat::setUnread(bool unread)
{
    m_unread = unread;
    Q_EMIT unreadChanged();
}

void SupportChat::setLoading(bool loading)
{
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void SupportChat::setSending(bool sending)
{
    m_sending = sending;
    Q_EMIT sendingChanged();
}

void SupportChat::setError(std::optional<QString> error)
{
    // An error stays through later successful polls; the next send or a new conversation removes
    // it.
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void SupportChat::setNote(std::optional<QString> note)
{
    m_note = std::move(note);
    Q_EMIT noteChanged();
}

void SupportChat::setUnavailable(bool unavailable)
{
    // Any request that fails with "not_migrated" can set this, but only a successful check() lifts
    // it.
    m_unavailable = unavailable;
    Q_EMIT unavailableChanged();
}
