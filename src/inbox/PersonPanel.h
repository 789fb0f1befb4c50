#pragma once

#include "Campaign.h"
#include "InboxItem.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class GhostButton;
class KeyValueRow;
class QVBoxLayout;

// The right-hand column of the inbox: who the person is, the facts of the campaign that
// reached them, their journey through it (request, acceptance, first message, reply) with
// dates, and a link to their profile. It only shows what it is given.
class PersonPanel : public QWidget
{
    Q_OBJECT
public:
    struct Stage
    {
        QString label;
        QString at; // as stored, not yet read
        friend bool operator==(const Stage &, const Stage &) = default;
    };

    PersonPanel(InboxItem item, std::optional<Campaign> campaign, QWidget *parent = nullptr);

    void setItem(InboxItem item, std::optional<Campaign> campaign);

    // The stages whose time is set, always in their own order, whatever their dates.
    [[nodiscard]] static QList<Stage> journey(const InboxItem &item);
    // "Running", "Draft", or "Paused" for any other status.
    [[nodiscard]] static QString campaignState(const QString &status);
    // A profile address that may be opened: a web address (http or https) with a host.
    [[nodiscard]] static std::optional<QUrl> profileLink(const QString &profileUrl);

    // What is on screen (tests).
    [[nodiscard]] QList<std::pair<QString, QString>> facts() const;
    [[nodiscard]] QList<Stage> shownJourney() const { return m_shownJourney; }
    [[nodiscard]] GhostButton *profileButton() const { return m_profile; }
    [[nodiscard]] QString nameText() const;
    [[nodiscard]] std::optional<QString> roleText() const;

private:
    void rebuild();

    InboxItem m_item;
    std::optional<Campaign> m_campaign;
    QList<Stage> m_shownJourney;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    GhostButton *m_profile = nullptr;
    QList<KeyValueRow *> m_rows;
};
