/*
 * Each setter stores and signals only a value that differs, so listeners that set each other come
 * to rest.
 */
#include "ShellState.h"

ShellState::ShellState(AppSection section, QObject *parent)
    : QObject(parent)
    , m_section(section)
{ }

void ShellState::setSection(AppSection section)
{
    if (section == m_section)
        return;
    m_section = section;
    Q_EMIT sectionChanged(section);
}

void ShellState::setOpenCampaign(std::optional<QString> campaignID)
{
    if (campaignID == m_openCampaign)
        return;
    m_openCampaign = std::move(campaignID);
    Q_EMIT openCampaignChanged();
}

void ShellState::go(AppSection section)
{
    // sectionChanged goes out before the campaign closes, so its listeners can still see the old
    // one.
    setSection(section);
    if (section == AppSection::campaigns)
        setOpenCampaign(std::nullopt);
}
