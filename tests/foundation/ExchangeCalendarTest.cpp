#include "foundation/ExchangeCalendar.h"

#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Text(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d %H:%M:%S");
}

// Seconds since 1970 of a UTC time.
long long UtcSeconds(int y, int mo, int d, int h, int mi)
{
    return ExchangeCalendar("UTC").SecondsAt(COleDateTime(y, mo, d, h, mi, 0));
}

struct DatingCase {
    const char* computerZone;  // what the computer keeps: it must change nothing
    const char* exchangeZone;
    long long moment;          // seconds since 1970
    const char* exchangeTime;
};

// Moments of New York's Tuesday 2026-12-15 (UTC-5): the open, the last trade
// of the afternoon, the close and after it; and of an exchange far east.
const DatingCase kDating[] = {
    {"Pacific/Honolulu", "America/New_York", UtcSeconds(2026, 12, 15, 14, 30), "2026-12-15 09:30:00"},
    {"Asia/Kolkata", "America/New_York", UtcSeconds(2026, 12, 15, 18, 29), "2026-12-15 13:29:00"},
    {"Asia/Kolkata", "America/New_York", UtcSeconds(2026, 12, 15, 18, 31), "2026-12-15 13:31:00"},
    {"Australia/Sydney", "America/New_York", UtcSeconds(2026, 12, 15, 21, 0), "2026-12-15 16:00:00"},
    {"Pacific/Kiritimati", "America/New_York", UtcSeconds(2026, 12, 16, 4, 59), "2026-12-15 23:59:00"},
    {"UTC", "America/New_York", UtcSeconds(2026, 7, 15, 3, 59), "2026-07-14 23:59:00"},  // daylight time
    {"America/New_York", "Australia/Sydney", UtcSeconds(2026, 12, 15, 23, 0), "2026-12-16 10:00:00"},
    {"Australia/Sydney", "Asia/Kolkata", UtcSeconds(2026, 12, 15, 18, 30), "2026-12-16 00:00:00"},
};

} // namespace

TEST(ExchangeCalendar, AMomentIsDatedByTheExchangesZoneWhateverZoneTheComputerKeeps)
{
    for (const DatingCase& c : kDating) {
        qrn::test::ScopedTimeZone zone(c.computerZone);
        const ExchangeCalendar calendar(c.exchangeZone);
        EXPECT_EQ(Text(calendar.TimeOf(c.moment)), c.exchangeTime) << c.computerZone << " " << c.exchangeZone;
        EXPECT_EQ(Text(calendar.DayOf(c.moment)), std::string(c.exchangeTime).substr(0, 10) + " 00:00:00")
            << c.computerZone << " " << c.exchangeZone;
        EXPECT_EQ(calendar.SecondsAt(calendar.TimeOf(c.moment)), c.moment) << c.computerZone << " " << c.exchangeZone;
    }
}

// A zone's offset from UTC at a moment, daylight time included; a fixed
// offset keeps its own.
TEST(ExchangeCalendar, AZonesOffsetIsItsOwnAtTheMoment)
{
    EXPECT_EQ(ExchangeCalendar("Asia/Tokyo").OffsetAt(UtcSeconds(2026, 7, 15, 3, 59)), 9 * 3600);
    EXPECT_EQ(ExchangeCalendar("America/New_York").OffsetAt(UtcSeconds(2026, 1, 15, 12, 0)), -5 * 3600);
    EXPECT_EQ(ExchangeCalendar("America/New_York").OffsetAt(UtcSeconds(2026, 7, 15, 12, 0)), -4 * 3600);
    const ExchangeCalendar byOffset = ExchangeCalendar::FixedOffset(-18000);
    EXPECT_EQ(byOffset.ZoneName(), "UTC-05:00");
    EXPECT_EQ(byOffset.OffsetAt(UtcSeconds(2026, 7, 15, 3, 59)), -18000);
    EXPECT_EQ(Text(byOffset.TimeOf(UtcSeconds(2026, 7, 15, 3, 59))), "2026-07-14 22:59:00");
    // A name the zone table does not know gives New York.
    EXPECT_EQ(ExchangeCalendar("Mars/Olympus").ZoneName(), ExchangeCalendar::kNewYorkZone);
}

TEST(ExchangeCalendar, NewYorkTimesPassToTheExchangesClockAndBack)
{
    const ExchangeCalendar kolkata("Asia/Kolkata");
    const COleDateTime newYork(2026, 12, 15, 13, 31, 0);
    EXPECT_EQ(Text(kolkata.FromNewYork(newYork)), "2026-12-16 00:01:00");
    EXPECT_EQ(Text(kolkata.ToNewYork(kolkata.FromNewYork(newYork))), Text(newYork));
}

TEST(ExchangeCalendar, AMomentOutsideTheDatesRangeIsNoTime)
{
    const ExchangeCalendar calendar;
    EXPECT_NE(calendar.TimeOf(1LL << 50).GetStatus(), COleDateTime::valid);
    EXPECT_NE(calendar.DayOf(-(1LL << 50)).GetStatus(), COleDateTime::valid);
}

// Crossing between New York's clock and an exchange's gives the time of the
// moment itself, whatever was crossed just before: every second around the
// zones' changes of offset (New York's, London's, Sydney's, Auckland's,
// Jerusalem's), in turn through more zones than are kept, a zone half an
// hour off the hour among them, and a time between two seconds just before
// a change.
TEST(ExchangeCalendar, EveryCrossingOfTheBookClockIsTheMomentsOwnTime)
{
    const std::vector<ExchangeCalendar> zones = {
        ExchangeCalendar("Asia/Tokyo"),       ExchangeCalendar("Europe/London"),
        ExchangeCalendar("Australia/Sydney"), ExchangeCalendar("Pacific/Auckland"),
        ExchangeCalendar("Asia/Jerusalem"),   ExchangeCalendar("America/Chicago"),
        ExchangeCalendar::FixedOffset(19800),
    };
    const ExchangeCalendar& newYork = ExchangeCalendar::NewYork();
    for (const ExchangeCalendar& zone : zones)
        ASSERT_NE(zone.ZoneName(), ExchangeCalendar::kNewYorkZone);
    const COleDateTime changes[] = {
        COleDateTime(2026, 3, 8, 2, 0, 0),    // New York's daylight time starts
        COleDateTime(2026, 11, 1, 1, 0, 0),   // and ends (01:00 to 02:00 met twice)
        COleDateTime(2026, 11, 1, 2, 0, 0),
        COleDateTime(2026, 3, 28, 21, 0, 0),  // London's starts (01:00 UTC)
        COleDateTime(2026, 4, 4, 12, 0, 0),   // Sydney's ends (16:00 UTC)
        COleDateTime(2026, 4, 4, 10, 0, 0),   // Auckland's ends (14:00 UTC)
        COleDateTime(2026, 3, 26, 20, 0, 0),  // Jerusalem's starts (00:00 UTC)
    };
    std::size_t turn = 0;
    for (const COleDateTime& change : changes) {
        for (int second = -90; second <= 90; ++second) {
            const COleDateTime t = change + COleDateTimeSpan(0, 0, 0, second);
            for (std::size_t k = 0; k < zones.size(); ++k) {
                const ExchangeCalendar& zone = zones[(turn++) % zones.size()];
                const COleDateTime there = zone.FromNewYork(t);
                EXPECT_EQ(there.m_dt, zone.TimeOf(newYork.SecondsAt(t)).m_dt)
                    << zone.ZoneName() << " " << Text(t);
                const COleDateTime local = t;  // the same clock reading on the exchange's clock
                EXPECT_EQ(zone.ToNewYork(local).m_dt, newYork.TimeOf(zone.SecondsAt(local)).m_dt)
                    << zone.ZoneName() << " " << Text(local);
            }
        }
    }
    // 01:59:59.6 in New York on the morning daylight time ends is still
    // daylight time, though it reads as 02:00:00 to the second.
    COleDateTime justBefore = changes[2];
    justBefore.m_dt -= 0.4 / 86400.0;
    for (const ExchangeCalendar& zone : zones) {
        (void)zone.FromNewYork(changes[2]);
        EXPECT_EQ(zone.FromNewYork(justBefore).m_dt, zone.TimeOf(newYork.SecondsAt(justBefore)).m_dt)
            << zone.ZoneName();
    }
}
