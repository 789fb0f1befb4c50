// Dates: one parser for the three timestamp forms and the display texts of moments. A loose
// parser turns junk into dates; an off-by-one day rule shows "Yesterday" for last week; a day
// key written in the locale's calendar or digits shifts a whole chart by centuries.
#include "Clock.h"
#include "Dates.h"

#include <QLocale>
#include <QTest>

#include <ctime>

namespace {

// Builds a local-time moment in 2025. The result depends on the zone in force, so rows built from
// it rely on initTestCase having set TZ first; QTest runs the _data functions after it.
QDateTime local(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

} // namespace

// QTest pairs each slot with the _data slot of the same name and runs it once per row. The tests
// share three process-wide settings: the time zone, the default locale and the shared clock. The
// zone is set once for the whole run, the other two before every row.
class TestDates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void parseInstant_data();
    void parseInstant();
    void parseDay();
    void shortText_data();
    void shortText();
    void ahead_data();
    void ahead();
    void dayLabel_data();
    void dayLabel();
    void longText();
    void localeOrder_data();
    void localeOrder();
    void stamp();
    void dayStampIsLocalAndGregorian_data();
    void dayStampIsLocalAndGregorian();

private:
    // Wednesday 5 March 2025, 10:00 local time.
    FakeClock m_clock{local(3, 5, 10)};
};

void TestDates::initTestCase()
{
    // West of UTC and without summer time, so that a late evening is already tomorrow in UTC
    // and day distances stay whole.
    qputenv("TZ", "America/Bogota");
    // Makes the C library read the new TZ. Without it, local times could still follow the zone the
    // process started with, and the expected hours and days below would not hold.
    tzset();
    // The functions under test take no "now" argument; they read the shared clock, so the fixed
    // time has to be installed before the first test.
    Clock::setShared(&m_clock);
}

// QTest calls this before each row as well as each plain test, so a locale or time set by one row
// does not reach the next.
void TestDates::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // shortText moves the clock, in one row to 02:00, and ahead and dayLabel count from 10:00
    // without setting it themselves.
    m_clock.setNow(local(3, 5, 10));
}

void TestDates::cleanupTestCase()
{
    // The clock is a member of this object, so the shared pointer must be dropped before the
    // object goes.
    Clock::setShared(nullptr);
    QLocale::setDefault(QLocale::system());
}

void TestDates::parseInstant_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("utc"); // empty: no moment

    QTest::newRow("plain") << "2025-03-05T14:07:09Z"
                           << "2025-03-05T14:07:09.000Z";
    QTest::newRow("fraction and offset") << "2025-03-05T15:07:09.000+01:00"
                                         << "2025-03-05T14:07:09.000Z";
    QTest::newRow("negative offset") << "2025-03-05T09:07:09-05:00"
                                     << "2025-03-05T14:07:09.000Z";
    // A fraction is a decimal part, not a count of milliseconds: .1 is a tenth of a second and
    // gives 100 ms, not 1 ms.
    QTest::newRow("one fractional digit") << "2025-03-05T14:07:09.1Z"
                                          << "2025-03-05T14:07:09.100Z";
    QTest::newRow("six fractional digits") << "2025-03-05T14:07:09.123456Z"
                                           << "2025-03-05T14:07:09.123Z";
    // A null text stands for an absent value and is passed as nullopt; the next row passes a text
    // that is present but empty. Both give no moment.
    QTest::newRow("absent") << QString() << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("a word") << "soon"
                            << "";
    QTest::newRow("no zone") << "2025-03-05T14:07:09"
                             << "";
    QTest::newRow("space for T") << "2025-03-05 14:07:09Z"
                                 << "";
    QTest::newRow("lower-case z") << "2025-03-05T14:07:09z"
                                  << "";
    QTest::newRow("dot without digits") << "2025-03-05T14:07:09.Z"
                                        << "";
    QTest::newRow("offset without colon") << "2025-03-05T14:07:09+0100"
                                          << "";
    QTest::newRow("offset out of range") << "2025-03-05T14:07:09+24:00"
                                         << "";
    QTest::newRow("no seconds") << "2025-03-05T14:07Z"
                                << "";
    // ISO 8601 knows 24:00 as the end of a day, but here it is refused and not turned into
    // midnight of 6 March.
    QTest::newRow("hour 24") << "2025-03-05T24:00:00Z"
                             << "";
    QTest::newRow("second 60") << "2025-03-05T14:07:60Z"
                               << "";
    // The form is right and the day does not exist. It must be refused, not rolled over into
    // March.
    QTest::newRow("30 February") << "2025-02-30T10:00:00Z"
                                 << "";
    // A regular expression ending in $ also matches before a final line break, so this row holds
    // the parser to the true end of the text.
    QTest::newRow("trailing line break") << "2025-03-05T14:07:09Z\n"
                                         << "";
    QTest::newRow("leading space") << " 2025-03-05T14:07:09Z"
                                   << "";
    QTest::newRow("short month") << "2025-3-05T14:07:09Z"
                                 << "";
    // These are the digits of 2025-03-05 in another script. Unicode-aware digit tests such as
    // QChar::isDigit accept them; the parser must take ASCII digits alone.
    QTest::newRow("Arabic-Indic digits")
        << "\u0662\u0660\u0662\u0665-\u0660\u0663-\u0660\u0665T14:07:09Z"
        << "";
}

void TestDates::parseInstant()
{
    QFETCH(QString, text);
    QFETCH(QString, utc);
    const auto moment = Dates::parse(text.isNull() ? std::nullopt : std::optional(text));
    // The moment is compared through its stamp, which brings every offset to UTC with three
    // fractional digits. No moment becomes a null QString, which compares equal to the empty text
    // in the table.
    QCOMPARE(moment ? Dates::stamp(*moment) : QString(), utc);
}

// A bare day means midnight in local time, not in UTC.
void TestDates::parseDay()
{
    const auto day = Dates::parse(u"2025-03-05"_qs);
    QVERIFY(day);
    QCOMPARE(*day, QDate(2025, 3, 5).startOfDay());
    // Read as UTC midnight, the day would show here as 19:00 on 4 March, five hours west.
    QCOMPARE(day->toLocalTime().time(), QTime(0, 0));
    // Near misses of the day form: a one-digit day, month 13, a trailing line break, a T with no
    // time, no hyphens, and a leading sign.
    for (const QString &bad : {u"2025-03-5"_qs, u"2025-13-01"_qs, u"2025-03-05\n"_qs,
                               u"2025-03-05T"_qs, u"20250305"_qs, u"+2025-03-05"_qs})
        QVERIFY2(!Dates::parse(bad), qPrintable(bad));
}

void TestDates::shortText_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");

    const QDateTime now = local(3, 5, 10);
    QTest::newRow("this morning") << now << local(3, 5, 8, 15) << "8:15 AM";
    QTest::newRow("yesterday evening") << now << local(3, 4, 20) << "Yesterday";
    // 167 hours back is 26 February, 11:00. That is seven calendar days away but six whole elapsed
    // days, so the weekday still shows.
    QTest::newRow("6 days 23 hours ago") << now << now.addSecs(-(6 * 24 + 23) * 3600) << "Wed";
    // 26 February, 09:00: the same calendar day as the row above, two hours earlier. Seven whole
    // days have now passed, so the date replaces the weekday.
    QTest::newRow("7 days 1 hour ago") << now << now.addSecs(-(7 * 24 + 1) * 3600) << "Feb 26";
    // "Yesterday" goes by the calendar, not by hours: 30 hours is one whole day, yet Monday 20:00
    // lies two dates before Wednesday 02:00.
    QTest::newRow("two days back, 30 hours ago") << local(3, 5, 2) << local(3, 3, 20) << "Mon";
    QTest::newRow("tomorrow") << now << local(3, 6, 9) << "Thu";
    // 46 days ahead still gives a weekday; the seven-day limit applies to the past alone.
    QTest::newRow("far ahead") << now << local(4, 20, 9) << "Sun";
}

void TestDates::shortText()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    m_clock.setNow(now);
    // shortText takes the timestamp as text, so the moment goes through stamp first and is parsed
    // again inside.
    QCOMPARE(Dates::shortText(Dates::stamp(moment)), text);
}

void TestDates::ahead_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");

    const QDateTime now = local(3, 5, 10);
    QTest::newRow("later today") << local(3, 5, 16, 30) << "4:30 PM";
    // 37 hours away, more than one whole day, but on the next calendar date, and that decides.
    QTest::newRow("tomorrow") << local(3, 6, 23) << "tomorrow";
    QTest::newRow("5 days and some hours") << now.addSecs((5 * 24 + 5) * 3600) << "Mon";
    // 11 March, 09:00, is 143 hours ahead: five whole days, so the weekday shows.
    QTest::newRow("5 days 23 hours") << now.addSecs((5 * 24 + 23) * 3600) << "Tue";
    // One hour later on the same date, the sixth day is complete and the text changes to the date.
    // The limit is a day shorter than the one shortText uses for the past.
    QTest::newRow("6 whole days") << now.addDays(6) << "Mar 11";
    // A moment before today falls under the same limit and shows its weekday, with no "Yesterday"
    // or "ago" form.
    QTest::newRow("before today") << local(3, 1, 10) << "Sat";
}

void TestDates::ahead()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    QCOMPARE(Dates::ahead(moment), text);
}

void TestDates::dayLabel_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");
    // This row and the next lie two minutes apart on either side of midnight, so the label must
    // compare dates and not elapsed time.
    QTest::newRow("today") << local(3, 5, 0, 1) << "Today";
    QTest::newRow("yesterday") << local(3, 4, 23, 59) << "Yesterday";
    QTest::newRow("last week") << local(2, 26, 12) << "Wednesday, February 26";
    // Future days have no word of their own here, unlike in Dates::ahead.
    QTest::newRow("tomorrow") << local(3, 6, 12) << "Thursday, March 6";
}

void TestDates::dayLabel()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    QCOMPARE(Dates::dayLabel(moment), text);
}

void TestDates::longText()
{
    QCOMPARE(Dates::longText(u"2025-03-05T14:07:09Z"_qs), u"Mar 5, 9:07 AM"_qs);
    // 23:59:59.999 UTC is 18:59:59.999 local. Seconds are cut, not rounded up to 7:00 PM, and the
    // text omits the year even when it is not the current one.
    QCOMPARE(Dates::longText(u"2024-12-31T23:59:59.999Z"_qs), u"Dec 31, 6:59 PM"_qs);
    QVERIFY(!Dates::longText(u"yesterday"_qs));
    QVERIFY(!Dates::longText(std::nullopt));
    // For a text it can't read, shortText gives an empty string, whereas longText gives no value.
    QCOMPARE(Dates::shortText(u"yesterday"_qs), QString());
}

void TestDates::localeOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shortText"); // 1 February, a month back
    QTest::addColumn<QString>("dayLabel"); // the same day
    QTest::addColumn<QString>("time"); // 14:07 today

    QTest::newRow("British") << "en_GB"
                             << "1 Feb"
                             << "Saturday, 1 February"
                             << "14:07";
    QTest::newRow("German") << "de_DE"
                            << "1. Feb."
                            << "Samstag, 1. Februar"
                            << "14:07";
    QTest::newRow("Japanese") << "ja_JP"
                              << "2月1日"
                              << "2月1日土曜日"
                              << "14:07";
    // Korean puts the day-period word before the hour, so the time pattern must come from the
    // locale and not be a fixed hour:minute with a suffix.
    QTest::newRow("Korean") << "ko_KR"
                            << "2월 1일"
                            << "2월 1일 토요일"
                            << "오후 2:07";
    QTest::newRow("C locale, no seconds") << "C"
                                          << "1 Feb"
                                          << "Saturday, 1 February"
                                          << "14:07";
}

void TestDates::localeOrder()
{
    QFETCH(QString, locale);
    QFETCH(QString, shortText);
    QFETCH(QString, dayLabel);
    QFETCH(QString, time);
    // Replaces the en_US default from init; the next call of init puts it back.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(Dates::shortText(Dates::stamp(local(2, 1, 12))), shortText);
    QCOMPARE(Dates::dayLabel(local(2, 1, 12)), dayLabel);
    QCOMPARE(Dates::shortText(Dates::stamp(local(3, 5, 14, 7))), time);
}

void TestDates::stamp()
{
    const QDateTime moment(QDate(2025, 3, 5), QTime(14, 7, 9, 123), Qt::UTC);
    QCOMPARE(Dates::stamp(moment), u"2025-03-05T14:07:09.123Z"_qs);
    // The same moment held as local time, 09:07:09.123, must give the same UTC text.
    QCOMPARE(Dates::stamp(moment.toLocalTime()), u"2025-03-05T14:07:09.123Z"_qs);
    QCOMPARE(*Dates::parse(Dates::stamp(moment)), moment);
    const QDateTime whole(QDate(2025, 3, 5), QTime(14, 7, 9), Qt::UTC);
    QCOMPARE(Dates::stamp(whole), u"2025-03-05T14:07:09.000Z"_qs);
    // Every field padded, short years included; an invalid moment has no stamp.
    const QDateTime early(QDate(987, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    QCOMPARE(Dates::stamp(early), u"0987-01-02T03:04:05.006Z"_qs);
    // The expected day is computed, not written out: some five hours west of UTC, 03:04 on 2
    // January is still the evening before.
    QCOMPARE(Dates::dayStamp(early.toLocalTime()),
             early.toLocalTime().date().toString(Qt::ISODate));
    QCOMPARE(Dates::stamp(QDateTime()), QString());
}

void TestDates::dayStampIsLocalAndGregorian_data()
{
    // Qt's locales apply no calendar of their own (a Buddhist or Japanese locale still counts
    // Gregorian years), so a row can only catch what a locale really changes: its digits.
    QTest::addColumn<QString>("locale");
    QTest::newRow("English") << "en_US";
    QTest::newRow("Arabic digits") << "ar_EG";
    QTest::newRow("Persian digits") << "fa_IR";
    QTest::newRow("Bengali digits") << "bn_BD";
    QTest::newRow("Burmese digits") << "my_MM";
}

void TestDates::dayStampIsLocalAndGregorian()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    // Each row but the English one must be able to fail: its locale writes the day otherwise.
    if (locale != u"en_US")
        QVERIFY(QLocale().toString(QDate(2025, 3, 5), u"yyyy-MM-dd") != u"2025-03-05"_qs);
    const QDateTime lateEvening = local(3, 5, 23, 30);
    // Checks the premise: 23:30 local is 04:30 UTC on the 6th, so a stamp that used the UTC date
    // would differ in the lines below.
    QCOMPARE(lateEvening.toUTC().date(), QDate(2025, 3, 6));
    QCOMPARE(Dates::dayStamp(lateEvening), u"2025-03-05"_qs);
    // Given a moment held in UTC, dayStamp must convert it to local time before taking the date.
    QCOMPARE(Dates::dayStamp(lateEvening.toUTC()), u"2025-03-05"_qs);
    // A day stamp read back is the local start of that day; the 23:30 is gone.
    QCOMPARE(*Dates::parse(Dates::dayStamp(lateEvening)), QDate(2025, 3, 5).startOfDay());
}

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
