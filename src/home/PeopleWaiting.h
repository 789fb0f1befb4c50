#pragma once

#include "InboxItem.h"

#include <QAbstractButton>
#include <QWidget>

class Avatar;
class OrvaneStore;
class SectionHead;

// One person who replied: picture, name, role, campaign, an unread dot and the time of the last
// message. A click asks the shell to open the conversation in the inbox.
class WaitingRow : public QAbstractButton
{
    Q_OBJECT
public:
    explicit WaitingRow(const InboxItem &item, QWidget *parent = nullptr);

    void setItem(const InboxItem &item);
    [[nodiscard]] const InboxItem &item() const { return m_item; }
    [[nodiscard]] bool isHovered() const { return m_hover; }

    [[nodiscard]] QString roleText() const;
    [[nodiscard]] QString campaignText() const;
    [[nodiscard]] QString timeText() const;
    // What a reader says after the name: the role, the campaign and when.
    [[nodiscard]] QString spokenDetails() const;
    [[nodiscard]] QFont nameFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setHovered(bool hover);

    InboxItem m_item;
    Avatar *m_avatar;
    bool m_hover = false;
};

// The Home page's latest people who replied (at most five, in inbox order), with the unread
// count and a way into the inbox; a quiet line when nobody has replied yet.
class PeopleWaiting : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxRows = 5;

    explicit PeopleWaiting(OrvaneStore &store, QWidget *parent = nullptr);

    // The conversations whose person replied, in the order given, at most maxRows.
    [[nodiscard]] static QList<InboxItem> waitingItems(const QList<InboxItem> &inbox);
    // "You are caught up", or the number of unread conversations followed by " unread".
    [[nodiscard]] static QString note(int unreadCount);

    [[nodiscard]] SectionHead *head() const { return m_head; }
    [[nodiscard]] QAbstractButton *openInbox() const { return m_openInbox; }
    [[nodiscard]] QList<WaitingRow *> rows() const { return m_rowList; }
    [[nodiscard]] bool showsQuietText() const;

private:
    void refresh();

    OrvaneStore &m_store;
    SectionHead *m_head;
    QAbstractButton *m_openInbox;
    QWidget *m_quiet;
    QWidget *m_rows;
    QList<WaitingRow *> m_rowList;
};
