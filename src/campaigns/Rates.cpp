/*
 * Scales a ratio by 100 before rounding in percent(), which the others call: rate(45, 60) gives
 * 75.
 */
#include "Rates.h"

#include <cmath>

namespace Rates {

qint64 percent(double ratio)
{
    return qint64(std::round(ratio * 100.0));
}

QString percentText(double ratio)
{
    return QString::number(percent(ratio)) + u'%';
}

std::optional<qint64> rate(qint64 count, qint64 of)
{
    if (of < 1)
        return std::nullopt;
    return percent(double(count) / double(of));
}

} // namespace Rates
