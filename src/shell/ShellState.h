#pragma once

#include "AppSection.h"

#include <QObject>
#include <QString>

#include <optional>

// What the shell shows: the main screen and the campaign open on the campaigns screen. The
// shell owns it; the sidebar and the campaigns screen change it through its setters.
class ShellState : public QObject
{
    Q_OBJECT
public:
    explicit ShellState(AppSection section = AppSection::today, QObject *parent = nullptr);

    [[nodiscard]] AppSection section() const { return m_section; }
    void setSection(AppSection section);
    // None shows the campaign list.
    [[nodiscard]] const std::optional<QString> &openCampaign() const { return m_openCampaign; }
    void setOpenCampaign(std::optional<QString> campaignID);

    // The sidebar's way there: going to the campaigns also closes an open campaign.
    void go(AppSection section);

Q_SIGNALS:
    void sectionChanged(AppSection section);
    void openCampaignChanged();

private:
    AppSection m_section;
    std::optional<QString> m_openCampaign;
};
