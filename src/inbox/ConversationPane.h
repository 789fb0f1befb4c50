#pragma once

#include "InboxItem.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

class Avatar;
class BlueButton;
class FocusFrame;
class GhostButton;
class IconButton;
class OrvaneStore;
class ReplyField;
class TextView;
class ThreadView;

// The open conversation: a header with the person, their LinkedIn link and the person panel's
// switch; the thread; and the reply composer, which sends through the store. The Inbox screen
// makes one per conversation, so a draft belongs to its conversation and goes when another
// one opens. A send outlives the pane: its answer lands on the conversation it was sent to.
class ConversationPane : public QWidget
{
    Q_OBJECT
public:
    ConversationPane(OrvaneStore &store, InboxItem item, QWidget *parent = nullptr);
    ~ConversationPane() override;

    [[nodiscard]] const QString &conversationID() const { return m_item.id; }
    // New facts of the same conversation (its identity, and so the draft, stay).
    void setItem(InboxItem item);

    [[nodiscard]] QString draft() const;
    void setDraft(const QString &draft);
    // Sends the draft as it is now; the store refuses a blank one and a second send.
    void send();

    [[nodiscard]] ThreadView *thread() const { return m_thread; }
    [[nodiscard]] ReplyField *replyField() const { return m_field; }
    [[nodiscard]] BlueButton *sendButton() const { return m_send; }
    [[nodiscard]] GhostButton *linkedinButton() const { return m_linkedin; }
    [[nodiscard]] IconButton *detailsButton() const { return m_details; }
    [[nodiscard]] QString nameText() const;
    [[nodiscard]] QString roleText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<> sendTask(QPointer<ConversationPane> pane, QPointer<OrvaneStore> store,
                                  QString text, QString conversationID);
    static QCoro::Task<> loadTask(QPointer<OrvaneStore> store, QString conversationID);

    QWidget *buildHeader();
    QWidget *buildComposer();
    void refreshHeader();
    void refreshThread();
    void refreshComposer();
    void refreshDetailsButton();

    QPointer<OrvaneStore> m_store;
    InboxItem m_item;
    bool m_loadStarted = false;

    Avatar *m_avatar;
    TextView *m_name;
    TextView *m_role;
    GhostButton *m_linkedin;
    IconButton *m_details;
    ThreadView *m_thread;
    FocusFrame *m_composer;
    ReplyField *m_field;
    BlueButton *m_send;
};
