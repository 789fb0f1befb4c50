#include "Dates.h"

#include "Clock.h"

#include <QLocale>

#include <functional>

namespace Dates {

namespace {

// Exactly `count` ASCII digits at `pos` (locale digits and signs are not timestamps).
bool readDigits(QStringView text, qsizetype pos, int count, int &out)
{
    if (pos + count > text.size())
        return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    out = value;
    return true;
}

// "yyyy-MM-dd" at the start of `text`, Gregorian.
std::optional<QDate> readDay(QStringView text)
{
    int year = 0, month = 0, day = 0;
    if (text.size() < 10 || !readDigits(text, 0, 4, year) || text[4] != u'-'
        || !readDigits(text, 5, 2, month) || text[7] != u'-' || !readDigits(text, 8, 2, day))
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The internet date-time form: "2025-03-05T14:07:09" then, when `withFraction`, "." and one
// or more digits, then "Z" or an offset "+01:00". Nothing may follow.
std::optional<QDateTime> readInstant(QStringView text, bool withFraction)
{
    const auto date = readDay(text);
    int hour = 0, minute = 0, second = 0;
    if (!date || text.size() < 20 || text[10] != u'T' || !readDigits(text, 11, 2, hour)
        || text[13] != u':' || !readDigits(text, 14, 2, minute) || text[16] != u':'
        || !readDigits(text, 17, 2, second))
        return std::nullopt;
    qsizetype pos = 19;
    int ms = 0;
    if (withFraction) {
        if (text[pos] != u'.')
            return std::nullopt;
        ++pos;
        const qsizetype start = pos;
        int digit = 0;
        while (pos < text.size() && readDigits(text, pos, 1, digit)) {
            // Milliseconds are all a moment holds; further digits are dropped.
            if (pos - start < 3)
                ms = ms * 10 + digit;
            ++pos;
        }
        if (pos == start)
            return std::nullopt;
        for (qsizetype n = pos - start; n < 3; ++n)
            ms *= 10;
    }
    int offset = 0;
    if (pos < text.size() && text[pos] == u'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        int hours = 0, minutes = 0;
        if (!readDigits(text, pos + 1, 2, hours) || pos + 3 >= text.size() || text[pos + 3] != u':'
            || !readDigits(text, pos + 4, 2, minutes) || hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 3600 + minutes * 60) * (text[pos] == u'-' ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(*date, time, Qt::OffsetFromUTC, offset).toUTC();
}

// A locale's date or time format cut down to some of its fields: `keep` gives a field's new
// spelling (it gets the field as written, "MMMM" or "AP"), or nothing to drop it. The text between
// two kept fields stays, and so does a suffix such as 日 or 일 right after the last one; text
// around dropped fields goes.
QString reduceFormat(const QString &format, const std::function<QString(QStringView field)> &keep)
{
    static const QString fieldLetters = QStringLiteral("dMyhHmszaApPt");
    QString out;
    QString literal;
    bool keptAny = false;
    bool afterKept = false;
    const auto keepSuffix = [&] {
        if (!afterKept)
            return;
        for (const QChar c : std::as_const(literal)) {
            if (c.category() == QChar::Letter_Other) {
                out += literal.trimmed();
                break;
            }
        }
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < format.size()) {
                if (format[j] == u'\'') {
                    if (j + 1 < format.size() && format[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            literal += format.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (!fieldLetters.contains(c)) {
            literal += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < format.size() && format[j] == c)
            ++j;
        if ((c == u'a' || c == u'A') && j < format.size()
            && (format[j] == u'p' || format[j] == u'P'))
            ++j;
        const QString spelling = keep(QStringView(format).mid(i, j - i));
        if (spelling.isEmpty()) {
            keepSuffix();
            afterKept = false;
        } else {
            if (keptAny && afterKept)
                out += literal;
            out += spelling;
            keptAny = true;
            afterKept = true;
        }
        literal.clear();
        i = j;
    }
    keepSuffix();
    return out;
}

// Day of the month and the month name, in the locale's order, without weekday or year.
QString dayMonthFormat(QLocale::FormatType monthForm)
{
    return reduceFormat(QLocale().dateFormat(QLocale::LongFormat),
                        [&](QStringView field) -> QString {
                            if (field[0] == u'd' && field.size() <= 2)
                                return QStringLiteral("d");
                            // A locale that writes the month as a number (3月) keeps it.
                            if (field[0] == u'M' && field.size() <= 2)
                                return QStringLiteral("M");
                            if (field[0] == u'M')
                                return monthForm == QLocale::LongFormat ? QStringLiteral("MMMM")
                                                                        : QStringLiteral("MMM");
                            return {};
                        });
}

QString dayMonth(const QDate &date, QLocale::FormatType monthForm)
{
    return QLocale().toString(date, dayMonthFormat(monthForm));
}

// The locale's short time: hours and minutes, with the day period where the locale has one.
QString shortTime(const QTime &time)
{
    const QString format = reduceFormat(
        QLocale().timeFormat(QLocale::ShortFormat), [](QStringView field) -> QString {
            if (field[0] == u's' || field[0] == u'z' || field[0] == u't')
                return {};
            return field.toString();
        });
    return QLocale().toString(time, format);
}

QString shortWeekday(const QDate &date)
{
    return QLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat);
}

QDateTime localNow()
{
    return Clock::shared().now().toLocalTime();
}

// Whole days from `from` to `to`: a day counts only once it is complete (negative backwards).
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
    if (auto moment = readInstant(text, true))
        return moment;
    if (auto moment = readInstant(text, false))
        return moment;
    if (text.size() == 10) {
        if (const auto date = readDay(text))
            return date->startOfDay();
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
        return shortWeekday(moment.date());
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
        return shortWeekday(local.date());
    return dayMonth(local.date(), QLocale::ShortFormat);
}

QString timeOfDay(const QDateTime &moment)
{
    return shortTime(moment.toLocalTime().time());
}

QString dayLabel(const QDateTime &moment)
{
    const QDate date = moment.toLocalTime().date();
    const QDate today = localNow().date();
    if (date == today)
        return QStringLiteral("Today");
    if (date.daysTo(today) == 1)
        return QStringLiteral("Yesterday");
    return fullDay(date);
}

QString fullDay(const QDate &date)
{
    const QString format
        = reduceFormat(QLocale().dateFormat(QLocale::LongFormat), [](QStringView field) -> QString {
              if (field[0] == u'd')
                  return field.size() >= 3 ? QStringLiteral("dddd") : QStringLiteral("d");
              if (field[0] == u'M')
                  return field.size() <= 2 ? QStringLiteral("M") : QStringLiteral("MMMM");
              return {};
          });
    return QLocale().toString(date, format);
}

namespace {

// The digits of `value`, `width` of them with leading zeros, written at `out`; returns the end.
QChar *digits(QChar *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// Years of four digits: the form every stamp has; others go through QDateTime's own format.
bool plainYear(const QDate &date)
{
    return date.year() >= 1 && date.year() <= 9999;
}

} // namespace

QString stamp(const QDateTime &moment)
{
    // Written digit by digit (stamps are made by the hundred as data loads); the same text as
    // the format string, which reads in the C locale and the Gregorian calendar.
    const QDateTime utc = moment.toUTC();
    const QDate date = utc.date();
    if (!utc.isValid() || !plainYear(date))
        return utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
    const QTime time = utc.time();
    QString text(24, Qt::Uninitialized);
    QChar *out = text.data();
    out = digits(out, date.year(), 4);
    *out++ = u'-';
    out = digits(out, date.month(), 2);
    *out++ = u'-';
    out = digits(out, date.day(), 2);
    *out++ = u'T';
    out = digits(out, time.hour(), 2);
    *out++ = u':';
    out = digits(out, time.minute(), 2);
    *out++ = u':';
    out = digits(out, time.second(), 2);
    *out++ = u'.';
    out = digits(out, time.msec(), 3);
    *out = u'Z';
    return text;
}

QString dayStamp(const QDateTime &moment)
{
    // The date's own Gregorian fields, never a locale's calendar or digits.
    const QDate date = moment.toLocalTime().date();
    if (!plainYear(date)) {
        return QStringLiteral("%1-%2-%3")
            .arg(date.year(), 4, 10, QLatin1Char('0'))
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.day(), 2, 10, QLatin1Char('0'));
    }
    QString text(10, Qt::Uninitialized);
    QChar *out = text.data();
    out = digits(out, date.year(), 4);
    *out++ = u'-';
    out = digits(out, date.month(), 2);
    *out++ = u'-';
    digits(out, date.day(), 2);
    return text;
}

} // namespace Dates
