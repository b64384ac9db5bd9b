/*
 * Checks time-zone conversion against worked values and, hour by hour over years, against the
 * system's own zone database. A SystemZone switches the process's TZ while it lives, so the C
 * library's local-time calls give the expected clock time, and SameSecond compares the converter's
 * answer with it. Other cases pin what a conversion rests on: the zone table and its records, the
 * transition dates, and the bias on either side of a change. TZ belongs to the whole process, so a
 * SystemZone must outlive the calls that rely on it.
 */
#include "foundation/TimeZoneConverter.h"
#include "foundation/Log.h"

#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads clock times from the system's time-zone database.
class SystemZone {
public:
    explicit SystemZone(const char* zone)
    {
        // The old value is copied into m_old before setenv runs, because setenv may invalidate the
        // pointer getenv returned.
        const char* old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Puts TZ back as it was found. An unset TZ and an empty one mean different things to the C
    // library, so m_hadOld decides between setting and unsetting.
    ~SystemZone()
    {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Gives the clock time of whatever zone TZ names now, so a SystemZone has to be alive.
    // localtime_r need not read TZ again by itself, which is why the constructor and destructor
    // call tzset.
    static COleDateTime Local(std::time_t t)
    {
        std::tm tm{};
        localtime_r(&t, &tm);
        return FromTm(tm);
    }
    static COleDateTime Utc(std::time_t t)
    {
        std::tm tm{};
        gmtime_r(&t, &tm);
        return FromTm(tm);
    }
    static COleDateTime FromTm(const std::tm& tm)
    {
        // std::tm counts years from 1900 and months from 0: 108 and 0 become January 2008.
        return COleDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    }

private:
    bool m_hadOld = false;
    std::string m_old;
};

// Midnight UTC of the date as a time_t. timegm ignores TZ, so the result is the same with or
// without a live SystemZone; mktime would shift it by the zone's offset.
std::time_t UtcSeconds(int year, int month, int day)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    return timegm(&tm);
}

std::string Text(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d %H:%M:%S");
}

// Same moment to the second (both dates after 1899).
bool SameSecond(const COleDateTime& a, const COleDateTime& b)
{
    // m_dt counts days, and an hour (1/24 day) has no exact binary form, so equal moments reached
    // by different sums can differ in their last bits; rounding to whole seconds removes that.
    // Before day zero, 30 December 1899, the time fraction runs away from zero, and this product
    // would no longer order moments.
    return std::llround(a.m_dt * 86400.0) == std::llround(b.m_dt * 86400.0);
}

} // namespace

TEST(TimeZoneConverter, UtcToNewYorkWinterAndSummer)
{
    EXPECT_EQ(Text(ConvertUtcToNewYork(COleDateTime(2008, 1, 15, 12, 0, 0))), "2008-01-15 07:00:00");
    EXPECT_EQ(Text(ConvertUtcToNewYork(COleDateTime(2008, 7, 15, 12, 0, 0))), "2008-07-15 08:00:00");
    EXPECT_EQ(Text(ConvertNewYorkToUtc(COleDateTime(2008, 1, 15, 7, 0, 0))), "2008-01-15 12:00:00");
    EXPECT_EQ(Text(ConvertNewYorkToUtc(COleDateTime(2008, 7, 15, 8, 0, 0))), "2008-07-15 12:00:00");
}

TEST(TimeZoneConverter, TransitionDates)
{
    // dayOfWeek counts from Sunday as 0. A week beyond the month's last such day falls back to
    // that last one: October 2008 has four Sundays, so week 5 gives the 26th, while December's
    // fifth Wednesday exists and gives the 31st. Week 0 gives the same day as week 1.
    const struct {
        int year, month, week, dayOfWeek;
        const char* date;
    } cases[] = {
        {2008, 3, 2, 0, "2008-03-09"},  {2008, 11, 1, 0, "2008-11-02"}, {2008, 10, 5, 0, "2008-10-26"},
        {2008, 11, 0, 0, "2008-11-02"}, {2008, 12, 5, 3, "2008-12-31"}, {2008, 2, 5, 5, "2008-02-29"},
        {2008, 3, 4, 5, "2008-03-28"},  {2008, 3, 9, 1, "2008-03-31"},  {2024, 9, 1, 6, "2024-09-07"},
    };
    for (const auto& c : cases) {
        const COleDateTime d = TimeZoneConverter::GetTransitionDate(c.year, c.month, c.week, c.dayOfWeek);
        EXPECT_EQ(d.Format("%Y-%m-%d"), c.date) << c.month << " " << c.week << " " << c.dayOfWeek;
        // The date comes back at midnight; the hour of the change is not part of it.
        EXPECT_EQ(d.GetHour(), 0);
    }
    // A month out of range gives an invalid date instead of rolling into the next year.
    EXPECT_EQ(TimeZoneConverter::GetTransitionDate(2008, 13, 1, 0).GetStatus(), COleDateTime::invalid);
}

TEST(TimeZoneConverter, ZoneTableAndRecords)
{
    const TimeZoneConverter tz("America/New_York", "UTC");
    EXPECT_EQ(tz.LookupWindowsZone("America/Toronto"), "Eastern Standard Time");
    EXPECT_EQ(tz.LookupWindowsZone("Asia/Kuala_Lumpur"), "Singapore Standard Time");
    EXPECT_EQ(tz.LookupWindowsZone("Pacific/Auckland"), "New Zealand Standard Time");
    EXPECT_EQ(tz.LookupWindowsZone("Asia/Dubai"), "");
    EXPECT_EQ(tz.GetFromKey(), "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\Eastern Standard Time");
    ASSERT_NE(tz.GetFromZone(), nullptr);
    // Biases are minutes to add to local time to reach UTC. In summer DaylightBias joins in: 300 +
    // 0 - 60 = 240.
    EXPECT_EQ(tz.GetFromZone()->Bias, 300);
    EXPECT_EQ(tz.GetFromZone()->StandardBias, 0);
    EXPECT_EQ(tz.GetFromZone()->DaylightBias, -60);
    EXPECT_EQ(tz.GetFromZone()->DaylightName, "Eastern Daylight Time");
    ASSERT_NE(tz.GetToZone(), nullptr);
    // Month 0 in a record's daylight date marks a zone that never changes its clocks.
    EXPECT_EQ(tz.GetToZone()->DaylightDate.wMonth, 0);

    EXPECT_EQ(TimeZoneConverter::ReadZoneInfo(""), nullptr);
    EXPECT_EQ(TimeZoneConverter::ReadZoneInfo("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\"), nullptr);
    // A known zone name is not enough: the path in front of it must match as well.
    EXPECT_EQ(TimeZoneConverter::ReadZoneInfo("Nowhere\\Eastern Standard Time"), nullptr);
}

// An unknown zone does not stop construction. Its record stays null and its bias counts as 0, so
// callers that must tell it from real UTC have to check the record.
TEST(TimeZoneConverter, UnknownZoneCountsAsUtc)
{
    TimeZoneConverter tz("Asia/Dubai", "UTC");
    EXPECT_EQ(tz.GetFromZone(), nullptr);
    EXPECT_EQ(tz.GetFromKey(), "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\");
    EXPECT_EQ(tz.GetOffsetMinutes(COleDateTime(2008, 7, 1, 12, 0, 0)), 0);
    EXPECT_EQ(TimeZoneConverter::GetBiasAt(nullptr, COleDateTime(2008, 7, 1, 12, 0, 0)), 0);
}

TEST(TimeZoneConverter, ConvertKeepsInvalidTimesAndRoundsToSeconds)
{
    TimeZoneConverter tz("UTC", "America/New_York");
    COleDateTime bad(2008, 1, 1, 0, 0, 0);
    bad.SetStatus(COleDateTime::invalid);
    const COleDateTime out = tz.Convert(bad);
    EXPECT_EQ(out.GetStatus(), COleDateTime::invalid);
    // The number itself must come back untouched, hence the exact comparison of m_dt.
    EXPECT_EQ(out.m_dt, bad.m_dt);
    EXPECT_EQ(Text(tz.Convert(COleDateTime(2008, 1, 15, 12, 0, 0))), "2008-01-15 07:00:00");
    // Passing zone names retargets the converter for later calls too, as GetToKey shows on the
    // next line. The two-zone check above therefore has to run first.
    EXPECT_EQ(Text(tz.Convert(COleDateTime(2008, 1, 15, 12, 0, 0), "UTC", "Asia/Tokyo")), "2008-01-15 21:00:00");
    EXPECT_EQ(tz.GetToKey(), "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\Tokyo Standard Time");
}

TEST(TimeZoneConverter, NewYorkToLondonBetweenTheirDaylightStarts)
{
    TimeZoneConverter tz("America/New_York", "Europe/London");
    // The offset is the minutes to add, from-bias less to-bias. On 20 March 2008 New York is
    // already on daylight time and London is not: 240 - 0 = 240. In January it is 300 - 0, and in
    // July 240 - (-60), both 300.
    EXPECT_EQ(tz.GetOffsetMinutes(COleDateTime(2008, 3, 20, 12, 0, 0), "America/New_York", "Europe/London"), 240);
    EXPECT_EQ(tz.GetOffsetMinutes(COleDateTime(2008, 1, 20, 12, 0, 0), "", ""), 300);
    EXPECT_EQ(tz.GetOffsetMinutes(COleDateTime(2008, 7, 20, 12, 0, 0)), 300);
}

TEST(TimeZoneConverter, SouthernDaylightTimeSpansTheTurnOfTheYear)
{
    TimeZoneConverter tz("UTC", "Australia/Sydney");
    // Sydney's daylight time starts late in the year and ends early in the next, so January and
    // December lie inside it and July outside. A plain "between start and end" test on one year's
    // dates would get these the wrong way round.
    EXPECT_EQ(tz.GetOffsetMinutes(COleDateTime(2008, 1, 15, 12, 0, 0)), 660);
    EXPECT_EQ(tz.GetOffsetMinutes(COleDateTime(2008, 7, 15, 12, 0, 0)), 600);
    EXPECT_EQ(tz.GetOffsetMinutes(COleDateTime(2008, 12, 15, 12, 0, 0), "UTC", "Pacific/Auckland"), 780);
    EXPECT_EQ(tz.GetOffsetMinutes(COleDateTime(2008, 6, 15, 12, 0, 0), "UTC", "Pacific/Auckland"), 720);
}

TEST(TimeZoneConverter, NewYorkAgreesWithTheSystemDatabaseEveryHour2007To2030)
{
    const SystemZone zone("America/New_York");
    const std::time_t first = UtcSeconds(2007, 1, 1);
    const std::time_t last = UtcSeconds(2031, 1, 1);
    int checked = 0;
    // New York's clocks change on whole UTC hours, so hourly steps land on the first moment of
    // each new offset and on the hour before it.
    for (std::time_t t = first; t < last; t += 3600) {
        const COleDateTime utc = SystemZone::Utc(t);
        const COleDateTime local = SystemZone::Local(t);
        const COleDateTime toLocal = ConvertUtcToNewYork(utc);
        ASSERT_TRUE(SameSecond(toLocal, local)) << Text(utc) << " UTC gave " << Text(toLocal);

        // New York to UTC: a clock hour that occurs twice reads as its first
        // occurrence, as the system's mktime reads it.
        std::tm tm{};
        localtime_r(&t, &tm);
        // With -1 mktime chooses the offset itself. Keeping the flag from localtime_r would tell
        // the two 01:00s of an autumn night apart, which a bare COleDateTime cannot do.
        tm.tm_isdst = -1;
        const std::time_t back = mktime(&tm);
        const COleDateTime toUtc = ConvertNewYorkToUtc(local);
        ASSERT_TRUE(SameSecond(toUtc, SystemZone::Utc(back))) << Text(local) << " New York gave " << Text(toUtc);
        ++checked;
    }
    // 24 years hold 24 * 365 + 6 leap days = 8766 days. The count proves that the loop covered the
    // whole span.
    EXPECT_EQ(checked, 24 * 8766);
}

TEST(TimeZoneConverter, NewYorkClockHoursSkippedInSpringReadAsStandardTime)
{
    const SystemZone zone("America/New_York");
    for (int year = 2007; year <= 2030; ++year) {
        const COleDateTime day = TimeZoneConverter::GetTransitionDate(year, 3, 2, 0);
        // 02:30 on this Sunday never shows on a New York clock. Read as standard time it is 02:30
        // + 5:00 = 07:30 UTC; read as daylight time it would be 06:30, which the check for hour 7
        // rules out without relying on mktime.
        const COleDateTime skipped = day + COleDateTimeSpan(0, 2, 30, 0);
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = 2;
        tm.tm_mday = day.GetDay();
        tm.tm_hour = 2;
        tm.tm_min = 30;
        tm.tm_isdst = -1;
        const std::time_t t = mktime(&tm);
        EXPECT_TRUE(SameSecond(ConvertNewYorkToUtc(skipped), SystemZone::Utc(t))) << year;
        EXPECT_EQ(ConvertNewYorkToUtc(skipped).GetHour(), 7);
    }
}

TEST(TimeZoneConverter, EveryZoneAgreesWithTheSystemDatabase2025To2029)
{
    const char* zones[] = {
        "UTC", "America/Chicago", "America/Mexico_City", "America/New_York", "America/Toronto",
        "America/Buenos_Aires", "America/Santiago", "America/Sao_Paulo", "Europe/Amsterdam", "Europe/Athens",
        "Europe/Berlin", "Europe/Brussels", "Europe/Copenhagen", "Europe/Dublin", "Europe/Lisbon",
        "Europe/London", "Europe/Madrid", "Europe/Oslo", "Europe/Paris", "Europe/Prague", "Europe/Rome",
        "Europe/Stockholm", "Europe/Vienna", "Africa/Cairo", "Asia/Hong_Kong", "Asia/Jakarta", "Asia/Jerusalem",
        "Asia/Kolkata", "Asia/Kuala_Lumpur", "Asia/Seoul", "Asia/Shanghai", "Asia/Singapore", "Asia/Taipei",
        "Asia/Tokyo", "Australia/Sydney", "Pacific/Auckland",
    };
    const std::time_t first = UtcSeconds(2025, 1, 1);
    const std::time_t last = UtcSeconds(2030, 1, 1);
    for (const char* name : zones) {
        // Built anew for each name: its destructor restores TZ before the next one saves it.
        const SystemZone zone(name);
        TimeZoneConverter tz("UTC", name);
        // A null record would convert as UTC, so this reports a missing zone by name instead of as
        // a wrong hour.
        ASSERT_NE(tz.GetToZone(), nullptr) << name;
        // Every zone changes its clocks on a whole UTC hour.
        for (std::time_t t = first; t < last; t += 3600) {
            const COleDateTime converted = tz.Convert(SystemZone::Utc(t));
            ASSERT_TRUE(SameSecond(converted, SystemZone::Local(t)))
                << name << " at " << Text(SystemZone::Utc(t)) << " UTC gave " << Text(converted);
        }
    }
}

// Israel's daylight time starts on the Friday before the last Sunday of March
// at 02:00 (00:00 UTC) and ends on the last Sunday of October at 02:00
// daylight time (23:00 UTC the day before): the days as the system's zone
// database gives them.
TEST(TimeZoneConverter, IsraelsDaylightTimeStartsOnTheFridayBeforeTheLastSundayOfMarch2020To2032)
{
    // No fixed week number describes these Fridays: the 24th of March 2023 is the fourth of five,
    // the 29th of March 2024 the fifth. "Last Friday" fails too, since March 2023 ends on a
    // Friday.
    const struct {
        int year, marchFriday, octoberSunday;
    } cases[] = {
        {2020, 27, 25}, {2021, 26, 31}, {2022, 25, 30}, {2023, 24, 29}, {2024, 29, 27}, {2025, 28, 26}, {2026, 27, 25},
        {2027, 26, 31}, {2028, 24, 29}, {2029, 23, 28}, {2030, 29, 27}, {2031, 28, 26}, {2032, 26, 31},
    };
    TimeZoneConverter tz("UTC", "Asia/Jerusalem");
    const TimeZoneRecord* israel = tz.GetToZone();
    ASSERT_NE(israel, nullptr);
    const COleDateTimeSpan minute(0, 0, 1, 0);
    for (const auto& c : cases) {
        // The table's days, read apart from the zone table: the start is a
        // Friday whose Sunday after is the last of March.
        const COleDateTime start(c.year, 3, c.marchFriday, 0, 0, 0);
        // GetDayOfWeek counts from Sunday as 1, so 6 is Friday, unlike the 0-based day
        // GetTransitionDate takes.
        ASSERT_EQ(start.GetDayOfWeek(), 6) << c.year;
        ASSERT_LE(c.marchFriday + 2, 31) << c.year;
        ASSERT_GT(c.marchFriday + 2 + 7, 31) << c.year;

        EXPECT_EQ(TimeZoneConverter::GetBiasAt(israel, start - minute), -120) << c.year << " the minute before";
        EXPECT_EQ(TimeZoneConverter::GetBiasAt(israel, start), -180) << c.year << " the start";
        // Catches a rule that picks the Friday one week too early.
        EXPECT_EQ(TimeZoneConverter::GetBiasAt(israel, start - COleDateTimeSpan(7, 0, 0, 0)), -120)
            << c.year << " a week before";
        EXPECT_EQ(Text(tz.Convert(start)), Text(start + COleDateTimeSpan(0, 3, 0, 0))) << c.year;
        // The clock's own side: 01:59 is the last standard minute, 03:00 the
        // first of daylight time.
        const COleDateTime localStart(c.year, 3, c.marchFriday, 2, 0, 0);
        EXPECT_EQ(TimeZoneConverter::GetLocalBiasAt(israel, localStart - minute), -120) << c.year;
        EXPECT_EQ(TimeZoneConverter::GetLocalBiasAt(israel, localStart + COleDateTimeSpan(0, 1, 0, 0)), -180)
            << c.year;

        // For 2020 this is 24 October 23:00 UTC, which is 02:00 on the 25th at UTC+3.
        const COleDateTime end = COleDateTime(c.year, 10, c.octoberSunday, 0, 0, 0) - COleDateTimeSpan(0, 1, 0, 0);
        EXPECT_EQ(TimeZoneConverter::GetBiasAt(israel, end - minute), -180) << c.year << " the minute before the end";
        EXPECT_EQ(TimeZoneConverter::GetBiasAt(israel, end), -120) << c.year << " the end";
    }
}

TEST(TimeZoneConverter, FirstCallsFromTwoThreadsAtOnce)
{
    // Sized before the threads start, so each writes its own element and the vector never
    // reallocates under them.
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([i, &results] {
            const COleDateTime t(2008, 7, 15, 12, 0, 0);
            results[i] = Text(i % 2 ? ConvertNewYorkToUtc(t) : ConvertUtcToNewYork(t));
        });
    }
    // Joining first makes the threads' writes visible to the checks below.
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(results[i], i % 2 ? "2008-07-15 16:00:00" : "2008-07-15 08:00:00");
}

TEST(TimeZoneConverter, NonFiniteTimesDoNotConvert)
{
    COleDateTime t;
    t.m_dt = std::numeric_limits<double>::infinity();
    // An infinite time has no year to find transitions in, so the standard bias of 300 is
    // expected, not 240. The temporary that owns the record lives until GetBiasAt has returned.
    EXPECT_EQ(TimeZoneConverter::GetBiasAt(TimeZoneConverter::ReadZoneInfo(
                                               "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\Eastern "
                                               "Standard Time")
                                               .get(),
                                           t),
              300);
}

TEST(TimeZoneConverter, UnknownZoneIsWrittenToTheErrorLog)
{
    qrn::test::TempDir logs;
    const std::string path = logs.File("logerror.txt");
    // The log must be open before the converter is built, because the constructor looks the zone
    // up and reports it. Closing it before the read lets any buffered text reach the file.
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, path));
    const TimeZoneConverter tz("Asia/Dubai", "UTC");
    LogStreams::Instance().Close(LogLevel::Error);
    EXPECT_NE(qrn::test::ReadFileBytes(path).find("no time zone [ Asia/Dubai ]"), std::string::npos);
}
