#include "Dates.h"

#include "Clock.h"

#include <QLocale>
#include <QRegularExpression>

namespace Dates {

namespace {

// Day and abbreviated (or full) month in the locale's order, no year.
QString dayMonth(const QDate &date, QLocale::FormatType monthForm)
{
    const QLocale locale;
    const QString pattern = locale.dateFormat(QLocale::LongFormat);
    const qsizetype m = pattern.indexOf(QLatin1Char('M'));
    const qsizetype d = pattern.indexOf(QLatin1Char('d'));
    const QString month = locale.standaloneMonthName(date.month(), monthForm);
    const QString day = QString::number(date.day());
    return (m >= 0 && d >= 0 && m < d) ? month + QLatin1Char(' ') + day
                                       : day + QLatin1Char(' ') + month;
}

QString shortTime(const QTime &time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

QDateTime localNow()
{
    return Clock::shared().now().toLocalTime();
}

// Whole days from `from` to `to`: a day counts only once it is complete.
qint64 wholeDays(const QDateTime &from, const QDateTime &to)
{
    qint64 n = from.date().daysTo(to.date());
    if (n > 0 && to.time() < from.time())
        --n;
    else if (n < 0 && to.time() > from.time())
        ++n;
    return n;
}

} // namespace

std::optional<QDateTime> parse(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression instant(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(Z|[+-]\d{2}:\d{2})$)"));
    static const QRegularExpression day(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})$)"));

    if (const auto m = instant.match(text); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        int ms = 0;
        if (m.hasCaptured(7)) {
            const QString fraction = m.captured(7).left(3).leftJustified(3, QLatin1Char('0'));
            ms = fraction.toInt();
        }
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        const QString zone = m.captured(8);
        int offset = 0;
        if (zone != QLatin1String("Z")) {
            const int hours = zone.mid(1, 2).toInt();
            const int minutes = zone.mid(4, 2).toInt();
            if (hours > 23 || minutes > 59)
                return std::nullopt;
            offset = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
        }
        return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
    }
    if (const auto m = day.match(text); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!date.isValid())
            return std::nullopt;
        return date.startOfDay();
    }
    return std::nullopt;
}

std::optional<QDateTime> parse(const std::optional<QString> &text)
{
    return text ? parse(*text) : std::nullopt;
}

QString shortText(const std::optional<QString> &text)
{
    const auto parsed = parse(text);
    if (!parsed)
        return {};
    const QDateTime moment = parsed->toLocalTime();
    const QDateTime now = localNow();
    const qint64 dayDistance = moment.date().daysTo(now.date());
    if (dayDistance == 0)
        return shortTime(moment.time());
    if (dayDistance == 1)
        return QStringLiteral("Yesterday");
    if (wholeDays(moment, now) <= 6)
        return QLocale().dayName(moment.date().dayOfWeek(), QLocale::ShortFormat);
    return dayMonth(moment.date(), QLocale::ShortFormat);
}

std::optional<QString> longText(const std::optional<QString> &text)
{
    const auto parsed = parse(text);
    if (!parsed)
        return std::nullopt;
    const QDateTime moment = parsed->toLocalTime();
    return dayMonth(moment.date(), QLocale::ShortFormat) + QStringLiteral(", ")
        + shortTime(moment.time());
}

QString ahead(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    const QDateTime now = localNow();
    const qint64 dayDistance = now.date().daysTo(local.date());
    if (dayDistance == 0)
        return shortTime(local.time());
    if (dayDistance == 1)
        return QStringLiteral("tomorrow");
    if (wholeDays(now, local) <= 5)
        return QLocale().dayName(local.date().dayOfWeek(), QLocale::ShortFormat);
    return dayMonth(local.date(), QLocale::ShortFormat);
}

QString dayLabel(const QDateTime &moment)
{
    const QDate date = moment.toLocalTime().date();
    const QDate today = localNow().date();
    if (date == today)
        return QStringLiteral("Today");
    if (date.daysTo(today) == 1)
        return QStringLiteral("Yesterday");
    return QLocale().dayName(date.dayOfWeek(), QLocale::LongFormat) + QStringLiteral(", ")
        + dayMonth(date, QLocale::LongFormat);
}

QString stamp(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QString dayStamp(const QDateTime &moment)
{
    // QDate::toString with a format uses the Gregorian calendar whatever the locale's.
    return moment.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace Dates
