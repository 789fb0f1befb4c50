/*
 * Pairs each readable campaign day with its local calendar date and words the title of a chart's
 * tip.
 */
#include "ChartDays.h"

#include "Dates.h"
#include "DayChart.h"

#include <QLocale>

namespace ChartDays {

Readable readable(const QList<CampaignDay> &days)
{
    Readable out;
    for (const CampaignDay &day : days) {
        const auto moment = Dates::parse(day.date);
        if (!moment)
            continue;
        // Both lists grow in the same step, so an index means the same day in each.
        out.dates.append(moment->toLocalTime().date());
        out.days.append(day);
    }
    return out;
}

QString tipTitle(const QDate &date)
{
    return QLocale().toString(date, QStringLiteral("ddd")) + QStringLiteral(", ")
        + DayChart::defaultDayLabel(date);
}

} // namespace ChartDays
