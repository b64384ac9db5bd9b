// The calendar of an exchange: the wall-clock time and the day of a moment
// where the exchange trades. The market's days are dated here, by the
// exchange's zone and never by the computer's, so that New York's Monday is
// Monday's bar in Sydney, in Kolkata and in Honolulu alike.
//
//   const ExchangeCalendar nyse;                       // New York
//   nyse.DayOf(1765895400);                           // 2025-12-16 00:00
//   ExchangeCalendar("Asia/Tokyo").OffsetAt(1765895400);  // 32400
#pragma once

#include "foundation/BookTime.h"
#include "foundation/ExchangeTime.h"
#include "foundation/TimeZoneRecords.h"
#include "platform/core/OleDateTime.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ExchangeCalendar {
public:
    static constexpr const char* kNewYorkZone = "America/New_York";

    // The zone of an IANA name the zone table knows; New York for any
    // other name (an empty one included).
    explicit ExchangeCalendar(const std::string& zoneName = kNewYorkZone);
    // A zone that keeps one offset from UTC all year (seconds east of UTC).
    static ExchangeCalendar FixedOffset(int secondsEastOfUtc);
    // Whether the zone table knows the IANA name.
    static bool KnowsZone(std::string_view zoneName);
    // New York's calendar, made once.
    static const ExchangeCalendar& NewYork();
    // A calendar of the same zone as this one kept for the life of the
    // process, one per zone: it can be read without holding a copy.
    static const ExchangeCalendar& Kept(const ExchangeCalendar& calendar);

    // The IANA name, or "UTC+hh:mm" for a fixed offset.
    const std::string& ZoneName() const { return m_name; }

    // The exchange's wall-clock time of a moment given as seconds since
    // 1970-01-01 00:00 UTC; invalid outside the dates' range.
    COleDateTime TimeOf(long long unixSeconds) const;
    // The exchange's offset from UTC at that moment, seconds east of UTC.
    int OffsetAt(long long unixSeconds) const;
    // The exchange's day (at 00:00) of that moment.
    COleDateTime DayOf(long long unixSeconds) const;
    // The exchange's wall-clock time of a moment given in UTC, and back.
    // A clock time skipped when daylight time starts reads as standard time,
    // one met twice when it ends as its first occurrence.
    COleDateTime FromUtc(const COleDateTime& utc) const;
    COleDateTime ToUtc(const COleDateTime& local) const;
    // Seconds since 1970 UTC of the moment the exchange's clock shows `local`.
    long long SecondsAt(const COleDateTime& local) const;

    // The exchange's wall-clock time of a New York time, and back: the
    // market's clock keeps New York time. New York's own calendar hands a
    // time back as it stands.
    bool KeepsNewYorkTime() const { return m_keepsNewYork; }
    COleDateTime FromNewYork(const COleDateTime& newYork) const;
    COleDateTime ToNewYork(const COleDateTime& local) const;
    // The same between the book's clock and the exchange's, typed so that
    // neither is taken for the other.
    ExchangeTime FromNewYork(const BookTime& book) const { return ExchangeTime(FromNewYork(book.NewYork())); }
    BookTime ToNewYork(const ExchangeTime& local) const { return BookTime(ToNewYork(local.Local())); }

private:
    ExchangeCalendar(std::string name, std::shared_ptr<const TimeZoneRecord> zone, int fixedBiasMinutes);
    // Minutes with UTC = local + bias, at a moment of UTC (seconds since
    // 1970, within the dates' range) or of local time.
    int BiasAtSecond(long long unixSeconds) const;
    int BiasAtLocal(const COleDateTime& local) const;
    // A valid time of New York's clock on this one, or of this one on New
    // York's.
    COleDateTime Crossed(const COleDateTime& time, bool toNewYork) const;

    std::string m_name;
    std::shared_ptr<const TimeZoneRecord> m_zone;  // null: the fixed bias holds
    int m_fixedBias = 0;
    bool m_keepsNewYork = false;
};
