/*
 * Turns a status string into a label and colour by exact, case-sensitive comparison, with Paused
 * as the fallback.
 */
#include "CampaignStatus.h"

#include "Theme.h"

StatusLabel::Look CampaignStatus::look(const QString &status)
{
    if (status == QLatin1String("active"))
        return {QStringLiteral("Running"), Theme::green()};
    if (status == QLatin1String("draft"))
        return {QStringLiteral("Draft"), Theme::text4()};
    return {QStringLiteral("Paused"), Theme::text4()};
}
