/*
 * Pins down how dates are held as a double, `m_dt`: the whole part counts days from 1899-12-30 and
 * the fraction is the time of day, added to the magnitude even for negative days. Tests build
 * times from parts, from raw values or from text, and check that parts, formatted text, comparison
 * and span arithmetic agree across that zero day. Formatted names and date layouts depend on the
 * process-wide LC_TIME locale, so the tests that rely on them set it first; a new test of that
 * kind has to do the same.
 */
#include "platform/core/OleDateTime.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>

namespace {

struct DateCase {
    int y, mo, d, h, mi, s;
    double value;
};

TEST(OleDateTime, KnownValues)
{
    // Before the zero day the fraction still runs forward from midnight: 1899-12-29 06:00 is day
    // -1 with a quarter day, written -1.25, and 1899-12-28 18:00 is -2.75. The first and last days
    // of the supported range, in years 100 and 9999, are included.
    const DateCase cases[] = {
        {2008, 3, 15, 12, 0, 0, 39522.5},  {1900, 1, 1, 0, 0, 0, 2.0},   {1899, 12, 30, 0, 0, 0, 0.0},
        {1899, 12, 31, 0, 0, 0, 1.0},      {1899, 12, 29, 6, 0, 0, -1.25}, {1899, 12, 28, 18, 0, 0, -2.75},
        {1800, 1, 1, 0, 0, 0, -36522.0},   {100, 1, 1, 0, 0, 0, -657434.0}, {1970, 1, 1, 0, 0, 0, 25569.0},
        {9999, 12, 31, 0, 0, 0, 2958465.0},
    };
    for (const auto& c : cases) {
        const COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(t.GetStatus(), COleDateTime::valid);
        EXPECT_DOUBLE_EQ(t.m_dt, c.value) << c.y << "-" << c.mo << "-" << c.d;
        const COleDateTime back(c.value);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.mo);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
        EXPECT_EQ(back.GetMinute(), c.mi);
        EXPECT_EQ(back.GetSecond(), c.s);
    }
}

TEST(OleDateTime, DayOfWeekAndYear)
{
    EXPECT_EQ(COleDateTime(2005, 11, 18, 0, 0, 0).GetDayOfWeek(), 6); // Friday
    EXPECT_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).GetDayOfWeek(), 7);
    EXPECT_EQ(COleDateTime(1899, 12, 31, 0, 0, 0).GetDayOfWeek(), 1);
    // Days are numbered 1 for Sunday to 7 for Saturday. At 23:00 the raw value is about -1.96,
    // nearer to -2, yet the day is still Friday the 29th: the day number has to come from
    // truncation toward zero, not from rounding or flooring.
    EXPECT_EQ(COleDateTime(1899, 12, 29, 23, 0, 0).GetDayOfWeek(), 6);
    EXPECT_EQ(COleDateTime(1800, 1, 1, 0, 0, 0).GetDayOfWeek(), 4); // Wednesday
    EXPECT_EQ(COleDateTime(2011, 1, 3, 0, 0, 0).GetDayOfWeek(), 2);
    EXPECT_EQ(COleDateTime(2008, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
    EXPECT_EQ(COleDateTime(2009, 3, 1, 0, 0, 0).GetDayOfYear(), 60);
    EXPECT_EQ(COleDateTime(1800, 1, 1, 0, 0, 0).GetDayOfYear(), 1);
}

TEST(OleDateTime, InvalidPartsGiveInvalidStatus)
{
    // Twelve sets of parts, each with one part just outside its range or a day its month lacks.
    // 1900 has no 29 February because a century year is a leap year only when 400 divides it,
    // which is also why 2000-02-29 passes below.
    const int bad[][6] = {{2001, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2000, 13, 1, 0, 0, 0},
                          {2000, 0, 1, 0, 0, 0},  {2000, 1, 0, 0, 0, 0},  {2000, 1, 1, 24, 0, 0},
                          {2000, 1, 1, 0, 60, 0}, {2000, 1, 1, 0, 0, 60}, {99, 1, 1, 0, 0, 0},
                          {10000, 1, 1, 0, 0, 0}, {2000, 4, 31, 0, 0, 0}, {2000, 1, 1, -1, 0, 0}};
    for (const auto& b : bad) {
        COleDateTime t(b[0], b[1], b[2], b[3], b[4], b[5]);
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << b[0] << "-" << b[1] << "-" << b[2];
        EXPECT_EQ(t.GetYear(), -1);
        EXPECT_EQ(t.Format("%Y"), "Invalid DateTime");
    }
    EXPECT_EQ(COleDateTime(2000, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::valid);
    EXPECT_EQ(COleDateTime(NAN).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(1e9).GetStatus(), COleDateTime::invalid);
    COleDateTime n;
    n.SetStatus(COleDateTime::null);
    EXPECT_EQ(n.Format("%Y"), "");
}

TEST(OleDateTime, ComponentsRoundToNearestSecond)
{
    const double second = 1.0 / 86400.0;
    // The double cannot hold many of the seconds exactly, so parts are rounded: 0.49 of a second
    // past noon still reads as second 0 and 0.51 as second 1.
    const COleDateTime a(39522.5 + 0.49 * second);
    EXPECT_EQ(a.GetSecond(), 0);
    const COleDateTime b(39522.5 + 0.51 * second);
    EXPECT_EQ(b.GetSecond(), 1);
    // Just before midnight rounds up into the next day.
    const COleDateTime c(39523.0 - 0.2 * second);
    // 39523.0 less 0.2 seconds is 23:59:59.8 on 15 March; rounding has to carry through minutes,
    // hours and the day, giving 00:00 on the 16th and not hour 24.
    EXPECT_EQ(c.GetDay(), 16);
    EXPECT_EQ(c.GetHour(), 0);
    // Negative days round away from the start of the day as well.
    const COleDateTime d(-1.0 - (1.0 - 0.2 * second));
    EXPECT_EQ(d.GetDay(), 28);
    EXPECT_EQ(d.GetHour(), 0);
}

TEST(OleDateTime, MillionRandomTimesRoundTrip)
{
    std::mt19937_64 rng(12345);
    std::uniform_int_distribution<int> year(100, 9999), month(1, 12), day(1, 31), hour(0, 23), minsec(0, 59);
    int checked = 0;
    while (checked < 1000000) {
        const int y = year(rng), mo = month(rng), d = day(rng), h = hour(rng), mi = minsec(rng), s = minsec(rng);
        COleDateTime t;
        // Days are drawn up to 31 for every month, so dates such as 31 April occur; SetDateTime
        // reports them with a nonzero result and they are drawn again without counting towards the
        // million.
        if (t.SetDateTime(y, mo, d, h, mi, s) != 0)
            continue;
        const COleDateTime back(t.m_dt);
        ASSERT_TRUE(back.GetYear() == y && back.GetMonth() == mo && back.GetDay() == d && back.GetHour() == h &&
                    back.GetMinute() == mi && back.GetSecond() == s)
            << y << "-" << mo << "-" << d << " " << h << ":" << mi << ":" << s << " = " << t.m_dt;
        ++checked;
    }
}

TEST(OleDateTime, ComparisonIsChronologicalBefore1900)
{
    const COleDateTime early(1899, 12, 29, 0, 0, 0); // -1.0
    const COleDateTime later(1899, 12, 29, 6, 0, 0); // -1.25
    // As plain numbers -1.25 is less than -1.0, but it is six hours later on the same day, so
    // comparing `m_dt` directly would give the opposite order here.
    EXPECT_LT(early, later);
    EXPECT_GT(later, early);
    EXPECT_LT(later, COleDateTime(1899, 12, 30, 0, 0, 0));
    EXPECT_LT(COleDateTime(1800, 1, 1, 0, 0, 0), COleDateTime(2000, 1, 1, 0, 0, 0));
    EXPECT_EQ(later, COleDateTime(-1.25));
}

TEST(OleDateTime, SpanArithmetic)
{
    const COleDateTime t(2008, 3, 15, 12, 0, 0);
    const COleDateTime u = t + COleDateTimeSpan(1, 13, 30, 15);
    EXPECT_EQ(u.Format("%Y-%m-%d %H:%M:%S"), "2008-03-17 01:30:15");
    EXPECT_EQ((u - t).GetTotalSeconds(), 86400 + 13 * 3600 + 30 * 60 + 15);
    EXPECT_EQ((u - COleDateTimeSpan(1, 13, 30, 15)), t);

    // Across 1899-12-30 and within negative days.
    const COleDateTime before(1899, 12, 29, 18, 0, 0);
    // The raw values are -1.75 and 0.25, which differ by 2.0 although half a day passes.
    // Arithmetic therefore has to work on a continuous scale and convert back, not on the raw
    // values.
    const COleDateTime after = before + COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_EQ(after.Format("%Y-%m-%d %H:%M"), "1899-12-30 06:00");
    EXPECT_DOUBLE_EQ((after - before).m_span, 0.5);
    // Taking 0.5 straight from -1.75 would give -2.25, 06:00 on the 28th; the right answer stays
    // on the 29th at -1.25.
    const COleDateTime back = before - COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_EQ(back.Format("%Y-%m-%d %H:%M"), "1899-12-29 06:00");
    EXPECT_DOUBLE_EQ(back.m_dt, -1.25);

    COleDateTime v = t;
    v += COleDateTimeSpan(-2.0);
    EXPECT_EQ(v.GetDay(), 13);
    v -= COleDateTimeSpan(1.0);
    EXPECT_EQ(v.GetDay(), 12);

    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_EQ((bad + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((bad - t).GetStatus(), COleDateTimeSpan::invalid);
}

TEST(OleDateTimeSpan, PartsAndTotals)
{
    // Totals give the whole span in one unit, cut to whole units; the parts are what remains after
    // the larger units. For 1.5 days that is 36 total hours but 1 day and 12 hours, and a negative
    // span carries its sign into its nonzero parts.
    struct Case {
        double span;
        double totalDays, totalHours, totalMinutes, totalSeconds;
        long days, hours, minutes, seconds;
    };
    const double sec = 1.0 / 86400.0;
    // The span is rounded to whole seconds before it is split: 2 hours less 0.4 seconds counts as
    // 7200, while less 0.6 seconds gives 7199, so 1:59:59 and 119 whole minutes.
    const Case cases[] = {
        {1.5, 1, 36, 2160, 129600, 1, 12, 0, 0},
        {-1.5, -1, -36, -2160, -129600, -1, -12, 0, 0},
        {2.0 / 24 - 0.4 * sec, 0, 2, 120, 7200, 0, 2, 0, 0},   // rounds up to the whole hours
        {2.0 / 24 - 0.6 * sec, 0, 1, 119, 7199, 0, 1, 59, 59}, // stays below
        {23.0 / 24 + 59.0 / 1440, 0, 23, 1439, 86340, 0, 23, 59, 0},
    };
    for (const auto& c : cases) {
        const COleDateTimeSpan s(c.span);
        EXPECT_EQ(s.GetTotalDays(), c.totalDays) << c.span;
        EXPECT_EQ(s.GetTotalHours(), c.totalHours) << c.span;
        EXPECT_EQ(s.GetTotalMinutes(), c.totalMinutes) << c.span;
        EXPECT_EQ(s.GetTotalSeconds(), c.totalSeconds) << c.span;
        EXPECT_EQ(s.GetDays(), c.days) << c.span;
        EXPECT_EQ(s.GetHours(), c.hours) << c.span;
        EXPECT_EQ(s.GetMinutes(), c.minutes) << c.span;
        EXPECT_EQ(s.GetSeconds(), c.seconds) << c.span;
    }
    const COleDateTimeSpan a(1, 2, 3, 4);
    EXPECT_EQ(a.Format("%D days %H:%M:%S %%"), "1 days 02:03:04 %");
    EXPECT_LT(COleDateTimeSpan(1.0), COleDateTimeSpan(2.0));
    EXPECT_EQ((COleDateTimeSpan(1.0) + COleDateTimeSpan(0.5)).m_span, 1.5);
    EXPECT_EQ((COleDateTimeSpan(1.0) - COleDateTimeSpan(0.5)).m_span, 0.5);
}

TEST(OleDateTime, FormatCodes)
{
    std::setlocale(LC_TIME, "C");
    const COleDateTime t(2011, 1, 3, 15, 4, 5);
    EXPECT_EQ(t.Format("%a, %Y-%b-%d"), "Mon, 2011-Jan-03");
    struct Case {
        const char* format;
        const char* expected;
    };
    // %U counts weeks from the first Sunday, 2 January 2011, so Monday the 3rd is in week 01. The
    // # flag drops leading zeros, %% gives one percent sign, and an unknown code such as %q is
    // copied as it stands.
    const Case cases[] = {
        {"%A %B", "Monday January"},
        {"%H:%M:%S", "15:04:05"},
        {"%I %p", "03 PM"},
        {"%y %Y %m %j", "11 2011 01 003"},
        {"%U", "01"},
        {"%x", "01/03/11"},
        {"%X", "15:04:05"},
        {"%b %d,%Y [ %I:%M ]", "Jan 03,2011 [ 03:04 ]"},
        {"%#d/%#m/%Y %#H", "3/1/2011 15"},
        {"100%% %q", "100% %q"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Format(c.format), c.expected) << c.format;
    EXPECT_EQ(COleDateTime(1899, 12, 29, 6, 0, 0).Format("%a %Y-%m-%d %H:%M"), "Fri 1899-12-29 06:00");
    EXPECT_EQ(COleDateTime(2008, 3, 15, 0, 30, 0).Format("%I:%M %p"), "12:30 AM");
}

} // namespace

namespace {

TEST(OleDateTime, ParsesCommonDateTexts)
{
    struct Case {
        const char* text;
        const char* expected; // "%Y-%m-%d %H:%M:%S", or nullptr when the text is rejected
    };
    // A text without a time means midnight, and one without a date falls on the zero day,
    // 1899-12-30. Two-digit years pick their century: 08 is 2008 and 99 is 1999. Bracketed times,
    // impossible dates and 13 with PM are refused.
    const Case cases[] = {
        {"2008-03-15", "2008-03-15 00:00:00"},
        {"2008-03-15 12:30:45", "2008-03-15 12:30:45"},
        {"2008-03-15T12:30", "2008-03-15 12:30:00"},
        {"3/15/2008", "2008-03-15 00:00:00"},
        {"03/15/08 4:05 PM", "2008-03-15 16:05:00"},
        {"12/31/99", "1999-12-31 00:00:00"},
        {"Mar 15, 2008", "2008-03-15 00:00:00"},
        {"Mar 15,2008 [ 03:04 ]", nullptr},
        {"15 March 2008 12:00:00 am", "2008-03-15 00:00:00"},
        {"Sat, 15 Mar 2008 23:59:59", "2008-03-15 23:59:59"},
        {"2011-Jan-03", "2011-01-03 00:00:00"},
        {"20080315", "2008-03-15 00:00:00"},
        {"9:30", "1899-12-30 09:30:00"},
        {"16:00:00", "1899-12-30 16:00:00"},
        {"", nullptr},
        {"hello", nullptr},
        {"2008-02-30", nullptr},
        {"25:00", nullptr},
        {"13:00 PM", nullptr},
        {"1/2/3/4", nullptr},
    };
    for (const auto& c : cases) {
        COleDateTime t(2000, 1, 1, 0, 0, 0);
        const bool ok = t.ParseDateTime(c.text);
        if (c.expected) {
            EXPECT_TRUE(ok) << c.text;
            EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), c.expected) << c.text;
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << c.text;
        }
    }
    COleDateTime t;
    // The flags keep one half of the text: the date alone gives whole days, the time alone gives
    // noon as 0.5 with day zero.
    ASSERT_TRUE(t.ParseDateTime("2008-03-15 12:30", VAR_DATEVALUEONLY));
    EXPECT_EQ(t.m_dt, 39522.0);
    ASSERT_TRUE(t.ParseDateTime("2008-03-15 12:00", VAR_TIMEVALUEONLY));
    EXPECT_EQ(t.m_dt, 0.5);
}

} // namespace

namespace {

// Every date layout the program writes reads back as the same time, to the
// resolution the layout keeps.
TEST(OleDateTime, FormattedTextsParseBack)
{
    std::setlocale(LC_TIME, "C");
    struct Case {
        const char* format;
        bool keepsTime, keepsSeconds;
    };
    const Case cases[] = {
        {"%Y-%m-%d %H:%M:%S", true, true},   {"%a, %Y-%b-%d %H:%M", true, false},
        {"%a, %b %d, %Y", false, false},     {"%b %d '%y", false, false},
        {"%b %d,%Y", false, false},          {"%d-%b-%y, %a", false, false},
        {"%m/%d/%y %I:%M %p", true, false},  {"%m/%d/%y", false, false},
        {"%B %d, %Y  %I:%M %p", true, false}, {"%x %X", true, true},
        {"%x %H:%M", true, false},           {"%x", false, false},
    };
    std::mt19937 rng(7);
    // These hundred years give each two-digit year one meaning, which the layouts with %y need to
    // read back; days stop at 28 so that they exist in every month.
    std::uniform_int_distribution<int> year(1930, 2029), month(1, 12), day(1, 28), hour(0, 23), minsec(0, 59);
    for (int n = 0; n < 2000; ++n) {
        const COleDateTime t(year(rng), month(rng), day(rng), hour(rng), minsec(rng), minsec(rng));
        for (const auto& c : cases) {
            const std::string text = t.Format(c.format);
            COleDateTime back;
            ASSERT_TRUE(back.ParseDateTime(text)) << c.format << " -> " << text;
            const COleDateTime expected(t.GetYear(), t.GetMonth(), t.GetDay(), c.keepsTime ? t.GetHour() : 0,
                                        c.keepsTime ? t.GetMinute() : 0, c.keepsSeconds ? t.GetSecond() : 0);
            ASSERT_EQ(back.m_dt, expected.m_dt) << c.format << " -> " << text;
        }
    }
}

TEST(OleDateTime, DefaultFormatUsesLocaleDateAndTime)
{
    std::setlocale(LC_TIME, "C");
    // With no arguments the part that carries nothing is left out: midnight gives the date alone,
    // and day zero gives the time alone.
    EXPECT_EQ(COleDateTime(2008, 3, 15, 12, 0, 0).Format(), "03/15/08 12:00:00");
    EXPECT_EQ(COleDateTime(2008, 3, 15, 0, 0, 0).Format(), "03/15/08");
    EXPECT_EQ(COleDateTime(1899, 12, 30, 9, 30, 0).Format(), "09:30:00");
    EXPECT_EQ(COleDateTime(2008, 3, 15, 12, 0, 0).Format(VAR_DATEVALUEONLY), "03/15/08");
    EXPECT_EQ(COleDateTime(2008, 3, 15, 12, 0, 0).Format(VAR_TIMEVALUEONLY), "12:00:00");
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(bad.Format(), "Invalid DateTime");
}

TEST(OleDateTime, DayStepsAcrossTheZeroDay)
{
    // A time of day survives whole-day steps from 1800 to past 1900, and every
    // step is exactly one day.
    const COleDateTime start(1800, 1, 1, 6, 30, 15);
    COleDateTime previous = start;
    int year = 1800, month = 1, day = 1;
    for (int i = 1; i <= 40000; ++i) {
        const COleDateTime t = start + COleDateTimeSpan(static_cast<double>(i));
        // An independent calendar is advanced by hand to compare with. Its full leap-year rule
        // matters because 1800 and 1900, both inside the walk, have no 29 February.
        if (++day > (month == 2 ? ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28)
                                : (month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31))) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        ASSERT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), COleDateTime(year, month, day, 6, 30, 15).Format("%Y-%m-%d %H:%M:%S"))
            << i;
        ASSERT_NEAR(t.m_dt, COleDateTime(year, month, day, 6, 30, 15).m_dt, 1e-9) << i;
        // From 1899-12-29 to 1899-12-30 the raw value goes from about -1.271 to 0.271, a jump of
        // 1.542; the span must still be one day.
        ASSERT_NEAR((t - previous).m_span, 1.0, 1e-9) << i;
        ASSERT_LT(previous, t);
        previous = t;
    }
    EXPECT_EQ(year, 1909);
}

TEST(OleDateTime, CurrentTimeIsValidAndNearNow)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    ASSERT_EQ(now.GetStatus(), COleDateTime::valid);
    std::time_t raw = std::time(nullptr);
    std::tm local{};
    localtime_r(&raw, &local);
    const COleDateTime expected(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                local.tm_sec);
    // The two clock readings are taken one after the other, so the second may have ticked over
    // between them; two seconds are allowed.
    EXPECT_LE(std::fabs((expected - now).GetTotalSeconds()), 2.0);
}

} // namespace

namespace {

TEST(OleDateTime, EnglishLocaleTexts)
{
    if (!std::setlocale(LC_TIME, "en_US.UTF-8"))
        GTEST_SKIP() << "en_US.UTF-8 is not installed";
    const COleDateTime t(2011, 1, 3, 15, 4, 5);
    // All texts are made while the English locale is active, then the locale is put back before
    // the first check that can leave the test, since it would otherwise stay in force for later
    // tests.
    const std::string englishDay = t.Format("%a, %Y-%b-%d");
    const std::string full = t.Format();
    const std::string clock = t.Format("%I:%M %p");
    std::setlocale(LC_TIME, "C");
    EXPECT_EQ(englishDay, "Mon, 2011-Jan-03");
    EXPECT_EQ(clock, "03:04 PM");
    COleDateTime back;
    ASSERT_TRUE(back.ParseDateTime(full)) << full;
    EXPECT_EQ(back.Format("%Y-%m-%d %H:%M:%S"), "2011-01-03 15:04:05") << full;
}

} // namespace

namespace {

// A 12-hour time in a locale without an AM/PM marker reads as 24 hours, so
// that the afternoon is never read as the morning; where the locale has
// the marker, the 12-hour time stays.
TEST(OleDateTime, TwelveHourTimesTurnTo24HoursWhereTheLocaleHasNoMarker)
{
    struct Case {
        const char* locale;
        const char* format;
        const char* afternoon;
        const char* morning;
    };
    const Case cases[] = {
        {"C", "%I:%M %p", "04:00 PM", "09:30 AM"},
        {"de_DE.UTF-8", "%I:%M %p", "16:00", "09:30"},
        {"fr_FR.UTF-8", "%I:%M %p", "16:00", "09:30"},
        {"de_DE.UTF-8", "%d  %#I:%M %p (Delayed)", "14  16:00 (Delayed)", "14  9:30 (Delayed)"},
    };
    for (const Case& c : cases) {
        qrn::test::ScopedLocale locale(c.locale, LC_TIME);
        ASSERT_TRUE(locale.Ok()) << c.locale << " is not installed (scripts/setup.sh --tests generates it)";
        EXPECT_EQ(COleDateTime(2026, 12, 14, 16, 0, 0).Format(c.format), c.afternoon) << c.locale << " " << c.format;
        EXPECT_EQ(COleDateTime(2026, 12, 14, 9, 30, 0).Format(c.format), c.morning) << c.locale << " " << c.format;
    }
}

} // namespace
