#pragma once

#include "Campaign.h"

#include <QDate>
#include <QList>

// The days a campaign chart draws. A day whose date cannot be read is left out: drawn at
// "now" it would stack onto today and could never be pointed at.
namespace ChartDays {

struct Readable
{
    QList<QDate> dates;
    QList<CampaignDay> days; // the same days, in the same order
};

[[nodiscard]] Readable readable(const QList<CampaignDay> &days);
// The tip's title: abbreviated weekday, day and abbreviated month ("Tue, Mar 5").
[[nodiscard]] QString tipTitle(const QDate &date);

} // namespace ChartDays
