#pragma once

#include "CancelToken.h"
#include "OrvaneSource.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

// The in-app support chat of one store: the user's current ticket and its thread, the composer
// text, a slow background check of the ticket list, a quick check of list and thread while the
// panel is open, the unread-answer flag with its notification, sending, and the e-mail fallback.
// Lives on the main thread; the corner and panel views observe it and write isOpen and draft.
class SupportChat : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen WRITE setOpen NOTIFY isOpenChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(std::optional<SupportTicket> ticket READ ticket NOTIFY ticketChanged)
    Q_PROPERTY(QList<SupportMessage> messages READ messages NOTIFY messagesChanged)
    Q_PROPERTY(bool unread READ unread NOTIFY unreadChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorChanged)
    Q_PROPERTY(std::optional<QString> note READ note NOTIFY noteChanged)
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY unavailableChanged)

public:
    SupportChat(std::shared_ptr<OrvaneSource> source, bool isDemo, QObject *parent = nullptr);
    ~SupportChat() override;

    [[nodiscard]] bool isOpen() const { return m_isOpen; }
    // Opening loads the thread and starts the quick check; closing ends it after one last pass.
    void setOpen(bool open);
    [[nodiscard]] const QString &draft() const { return m_draft; }
    void setDraft(QString draft);
    [[nodiscard]] const std::optional<SupportTicket> &ticket() const { return m_ticket; }
    [[nodiscard]] const QList<SupportMessage> &messages() const { return m_messages; }
    [[nodiscard]] bool unread() const { return m_unread; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool sending() const { return m_sending; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    // A send whose answer was lost but which was found on the ticket: LateAnswer::sent.
    [[nodiscard]] const std::optional<QString> &note() const { return m_note; }
    [[nodiscard]] bool unavailable() const { return m_unavailable; }
    // Where the user is ("onboarding" or a section's raw value), sent with a new ticket.
    [[nodiscard]] const std::optional<QString> &page() const { return m_page; }
    void setPage(std::optional<QString> page) { m_page = std::move(page); }
    [[nodiscard]] bool isDemo() const { return m_isDemo; }
    // The current ticket is marked solved.
    [[nodiscard]] bool solved() const;

    // Starts the background check of the ticket list unless it runs.
    void start();
    // Ends both checks, without another pass.
    void stop();
    // Sends the composer text: a reply to the ticket on screen, or a new ticket. When the answer
    // is lost, the ticket (or the list of tickets) is read again first: the message found
    // there, new since the call, counts as sent. After a send the composer keeps only what was
    // typed after the sent text.
    QCoro::Task<> send();
    // The next send opens a new ticket; the current one leaves the screen.
    void newConversation();
    // Opens the support e-mail link; false when this desktop could not open it (no mail
    // program), so the panel can show the address instead.
    bool emailInstead();

    [[nodiscard]] std::chrono::milliseconds backgroundInterval() const;
    [[nodiscard]] std::chrono::milliseconds openInterval() const;

    // The subject of a new ticket: its first line, shortened at a word to 80 characters.
    [[nodiscard]] static QString subject(const QString &text);
    // The facts about the app and the system that go with a new ticket.
    [[nodiscard]] static QMap<QString, QString> context();
    // The support address of this build and the mail link to it.
    [[nodiscard]] static QString supportEmail();
    [[nodiscard]] static QUrl emailLink();

Q_SIGNALS:
    void isOpenChanged();
    void draftChanged();
    void ticketChanged();
    void messagesChanged();
    void unreadChanged();
    void loadingChanged();
    void sendingChanged();
    void errorChanged();
    void noteChanged();
    void unavailableChanged();

private:
    static QCoro::Task<> backgroundPoll(QPointer<SupportChat> chat, Cancellation cancel);
    static QCoro::Task<> openPoll(QPointer<SupportChat> chat, Cancellation cancel);

    void opened();
    void closed();
    QCoro::Task<> check();
    void noticeAnswers(const QList<SupportTicket> &tickets);
    QCoro::Task<> loadThread(bool showSpinner);
    // Shows a ticket's thread; the id stays with the messages, so a reply goes to the ticket
    // whose thread is on screen.
    void showThread(SupportTicket ticket, QList<SupportMessage> messages);
    void clearDraftIfStill(const QString &sentDraft, const QString &sent);
    // After a lost answer: the ticket of that first message opened since the call, if any.
    QCoro::Task<std::optional<SupportThread>> findOpened(QString text, QDateTime start);

    void setTicket(std::optional<SupportTicket> ticket);
    void setUnread(bool unread);
    void setLoading(bool loading);
    void setSending(bool sending);
    void setError(std::optional<QString> error);
    void setNote(std::optional<QString> note);
    void setUnavailable(bool unavailable);

    const std::shared_ptr<OrvaneSource> m_source;
    const bool m_isDemo;

    bool m_isOpen = false;
    QString m_draft;
    std::optional<SupportTicket> m_ticket;
    QList<SupportMessage> m_messages;
    std::optional<SupportTicket> m_shownTicket;
    bool m_unread = false;
    bool m_loading = false;
    bool m_sending = false;
    std::optional<QString> m_error;
    std::optional<QString> m_note;
    // Every ticket id seen in a list, so a ticket opened by a lost call stands out.
    QSet<QString> m_knownTickets;
    bool m_unavailable = false;
    std::optional<QString> m_page;
    Cancellation m_slow;
    Cancellation m_fast;
    // The quick check being closed: it alone may do the one extra pass after its cancel.
    CancelToken *m_closing = nullptr;
    std::optional<QSet<QString>> m_seenAnswers;
    bool m_startedNew = false;
};
