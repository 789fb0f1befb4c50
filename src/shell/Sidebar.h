#pragma once

#include "LinkedinStatus.h"
#include "SessionModel.h"

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class InitialsDisc;
class OrvaneStore;
class QLabel;
class QLayout;
class QMenu;
class QVBoxLayout;
class ShellState;
class Tag;
class TextView;
class Updates;

// One row of the sidebar: an optional symbol or status dot, the title, and a count when there
// is one. Selected and hovered rows differ by their ground only.
class SidebarRow : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int height = 28;

    SidebarRow(std::optional<QString> symbol, const QString &title, bool small,
               QWidget *parent = nullptr);

    void setTitle(const QString &title);
    [[nodiscard]] QString title() const { return m_title; }
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    // Shown when 1 or more.
    void setCount(qint64 count);
    [[nodiscard]] qint64 count() const { return m_count; }
    void setDot(std::optional<QColor> dot);
    [[nodiscard]] const std::optional<QColor> &dot() const { return m_dot; }
    [[nodiscard]] bool isHovered() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<QString> m_symbol;
    QString m_title;
    bool m_small;
    bool m_selected = false;
    qint64 m_count = 0;
    std::optional<QColor> m_dot;
    bool m_hover = false;
};

// The plus beside the campaigns header.
class SidebarPlus : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SidebarPlus(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hover = false;
};

// The one-line LinkedIn and sending status under the account's name.
class LiveLine : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QColor dot;
        QString text;
    };
    [[nodiscard]] static Look lookFor(const std::optional<LinkedinStatus> &status);

    explicit LiveLine(OrvaneStore &store, QWidget *parent = nullptr);
    [[nodiscard]] const Look &look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    OrvaneStore &m_store;
    Look m_look;
};

// The fixed left column of the shell: brand, the three screens, the campaigns, the account
// menu and the version line.
class Sidebar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fixedWidth = 220;

    Sidebar(OrvaneStore &store, ShellState &shell, SessionModel &session, Updates &updates,
            QWidget *parent = nullptr);

    // The name on the account button and its initials.
    [[nodiscard]] static QString displayName(const std::optional<LinkedinStatus> &status,
                                             const SessionModel::Phase &phase, bool isDemo);
    [[nodiscard]] static QString initials(const QString &name);

    // The parts tests look at.
    [[nodiscard]] SidebarRow *homeRow() const { return m_home; }
    [[nodiscard]] SidebarRow *inboxRow() const { return m_inbox; }
    [[nodiscard]] SidebarRow *campaignsRow() const { return m_campaigns; }
    [[nodiscard]] QList<SidebarRow *> campaignRows() const;
    [[nodiscard]] SidebarPlus *plusButton() const { return m_plus; }
    [[nodiscard]] QAbstractButton *accountButton() const { return m_account; }
    [[nodiscard]] QAbstractButton *settingsButton() const { return m_settings; }
    [[nodiscard]] bool showsNoCampaigns() const;
    [[nodiscard]] bool showsSampleTag() const;
    [[nodiscard]] QString accountName() const;
    [[nodiscard]] QString accountInitials() const;
    // The account menu as it would open now.
    [[nodiscard]] QMenu *accountMenu();

Q_SIGNALS:
    void settingsRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader(OrvaneStore &store);
    QLayout *buildNavigation();
    QLayout *buildCampaignsHeader();
    QWidget *buildCampaignList();
    QWidget *buildFooter(OrvaneStore &store);
    void rebuildCampaigns();
    void syncSelection();
    void syncAccount();
    void openAccountMenu();

    OrvaneStore &m_store;
    ShellState &m_shell;
    QPointer<SessionModel> m_session;
    Updates &m_updates;

    Tag *m_sampleTag;
    SidebarRow *m_home;
    SidebarRow *m_inbox;
    SidebarRow *m_campaigns;
    SidebarPlus *m_plus;
    QVBoxLayout *m_campaignList;
    QLabel *m_noCampaigns;
    QList<QPair<QString, SidebarRow *>> m_campaignRows;
    QAbstractButton *m_account;
    TextView *m_accountName;
    InitialsDisc *m_initials;
    QAbstractButton *m_settings;
    QMenu *m_menu;
};
