#pragma once

#include "InboxItem.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class OrvaneStore;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Updates;

// One of the latest replies in the tray panel: picture, name, campaign, an unread dot and the
// time; the whole row takes the click.
class MenuBarReplyRow : public QAbstractButton
{
    Q_OBJECT
public:
    MenuBarReplyRow(const InboxItem &item, QWidget *parent = nullptr);

    [[nodiscard]] const InboxItem &item() const { return m_item; }
    [[nodiscard]] QFont nameFont() const;
    [[nodiscard]] QString campaignText() const;
    [[nodiscard]] QString timeText() const;
    [[nodiscard]] bool showsDot() const { return m_item.unread >= 1; }
    // Where the unread dot sits, left of the time.
    [[nodiscard]] QRectF dotRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    InboxItem m_item;
    QWidget *m_avatar;
};

// The offer of a newer version in the tray panel; a click starts the user's update check.
class MenuBarUpdateRow : public QAbstractButton
{
    Q_OBJECT
public:
    explicit MenuBarUpdateRow(QWidget *parent = nullptr);

    void setVersion(const QString &version);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The body of the tray panel over one store: the header with the unread state, the latest
// four replies, the update offer while a newer version is known, and Open Velto and Quit.
// `open` gets a conversation's id for a reply, none for Open Velto.
class MenuBarContent : public QWidget
{
    Q_OBJECT
public:
    using Open = std::function<void(std::optional<QString>)>;

    static constexpr int panelWidth = 300;
    static constexpr int latestCount = 4;

    MenuBarContent(OrvaneStore &store, Updates &updates, Open open, QWidget *parent = nullptr);

    // The conversations the panel lists: the first four in inbox order that have a reply.
    [[nodiscard]] static QList<InboxItem> latestReplies(const QList<InboxItem> &inbox);
    // "All read", or the count and " unread".
    [[nodiscard]] static QString unreadText(int unreadCount);

    // The parts tests look at.
    [[nodiscard]] QString headerText() const;
    [[nodiscard]] QList<MenuBarReplyRow *> rows() const;
    [[nodiscard]] bool showsNoReplies() const;
    [[nodiscard]] MenuBarUpdateRow *updateRow() const { return m_updateRow; }
    [[nodiscard]] bool showsUpdate() const;
    [[nodiscard]] QPushButton *openButton() const { return m_openButton; }
    [[nodiscard]] QAbstractButton *quitButton() const { return m_quitButton; }

private:
    void syncHeader();
    void syncReplies();
    void syncUpdate();

    QPointer<OrvaneStore> m_store;
    Updates &m_updates;
    Open m_open;
    QLabel *m_unread;
    QLabel *m_noReplies;
    QWidget *m_replies;
    QVBoxLayout *m_replyColumn;
    QList<InboxItem> m_shown;
    bool m_built = false;
    MenuBarUpdateRow *m_updateRow;
    QPushButton *m_openButton;
    QAbstractButton *m_quitButton;
};

// The panel the tray icon opens: the content over the current store (nothing without one),
// rebuilt when the store is replaced. Opening brings the main window forward, asks the shell
// for the conversation when there is one, and closes the panel. Shown as a plain window rather
// than a popup, it closes when it loses the focus, as a popup would.
class MenuBarPanel : public QWidget
{
    Q_OBJECT
public:
    MenuBarPanel(AppState &app, Updates &updates, QWidget *parent = nullptr);

    [[nodiscard]] MenuBarContent *content() const { return m_content; }
    void open(std::optional<QString> conversationID);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    AppState &m_app;
    Updates &m_updates;
    QVBoxLayout *m_column;
    MenuBarContent *m_content = nullptr;
};
