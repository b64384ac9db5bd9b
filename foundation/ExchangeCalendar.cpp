#include "foundation/ExchangeCalendar.h"

#include "foundation/ThreadKept.h"
#include "foundation/TimeZoneConverter.h"
#include "platform/core/CivilDate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr long long kDayNumberOf1970 = 25569;

// The zone record of an IANA name the zone table knows; null for any other.
// Records are read once and shared (the calendars are made per answer).
std::shared_ptr<const TimeZoneRecord> ZoneRecord(const std::string& ianaName)
{
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const TimeZoneRecord>, std::less<>> loaded;
    std::lock_guard guard(lock);
    if (const auto it = loaded.find(ianaName); it != loaded.end())
        return it->second;
    const std::string windowsName = TimeZoneConverter::WindowsZoneOf(ianaName);
    std::shared_ptr<TimeZoneRecord> zone;
    if (!windowsName.empty())
        zone = TimeZoneConverter::ReadZoneInfo(kTimeZonesKeyPath + windowsName);
    if (zone && ianaName == "UTC")
        zone->DaylightDate.wMonth = 0;  // UTC never has daylight-saving time
    loaded.emplace(ianaName, zone);
    return zone;
}

// The day, counted from 1970-01-01, of a clock's wall-clock time `seconds`
// after 1970-01-01 00:00.
long long DayOfClockSecond(long long seconds)
{
    return qrn::detail::FloorDivide(seconds, kSecondsPerDay);
}

// Whether that time falls on a day of the dates' range.
bool IsClockSecond(long long seconds)
{
    const long long dayNumber = DayOfClockSecond(seconds) + kDayNumberOf1970;
    return dayNumber >= static_cast<long long>(COleDateTime::kMinDate) &&
           dayNumber <= static_cast<long long>(COleDateTime::kMaxDate);
}

// The wall-clock time `seconds` after 1970-01-01 00:00 of a clock; invalid
// outside the dates' range.
COleDateTime ClockTime(long long seconds)
{
    if (!IsClockSecond(seconds)) {
        COleDateTime none;
        none.SetStatus(COleDateTime::invalid);
        return none;
    }
    // Stored as a date of its parts stores it (the day number, the time of
    // day counting forward from the day's start, subtracted on days before
    // 1899-12-30), without breaking the day into a year, a month and a day.
    const long long day = DayOfClockSecond(seconds);
    const long long dayNumber = day + kDayNumberOf1970;
    const double timeOfDay = static_cast<double>(seconds - day * kSecondsPerDay) / kSecondsPerDay;
    COleDateTime time;
    const double days = static_cast<double>(dayNumber);
    time.m_dt = dayNumber >= 0 ? days + timeOfDay : days - timeOfDay;
    return time;
}

// Seconds after 1970-01-01 00:00 of a clock's wall-clock time. A date of
// the supported years is read straight from its stored day and time of day
// (rounded to the second; the time counts forward from the day's start, so
// it is subtracted on days before 1899-12-30) instead of part by part.
long long ClockSeconds(const COleDateTime& t)
{
    if (t.GetStatus() == COleDateTime::valid && t.m_dt >= COleDateTime::kMinDate &&
        t.m_dt <= COleDateTime::kMaxDate) {
        const long long total = static_cast<long long>(std::fabs(t.m_dt) * kSecondsPerDay + 0.5);
        const long long day = (t.m_dt < 0 ? -(total / kSecondsPerDay) : total / kSecondsPerDay);
        return (day - kDayNumberOf1970) * kSecondsPerDay + total % kSecondsPerDay;
    }
    const long long dayNumber = qrn::DayNumberFromCivil(t.GetYear(), t.GetMonth(), t.GetDay());
    return (dayNumber - kDayNumberOf1970) * kSecondsPerDay + t.GetHour() * 3600LL + t.GetMinute() * 60LL +
           t.GetSecond();
}

// The distance, in seconds, from New York's clock to an exchange's or back
// over one minute of the clock crossed from: offsets are whole minutes and
// change at whole minutes, so every time of a minute crosses by the same
// distance. The last few minutes crossed on the thread are kept, by the
// zone's record (the zone table's, never freed) or fixed bias.
struct MinuteKey {
    const TimeZoneRecord* zone = nullptr;
    int fixedBias = 0;
    bool toNewYork = false;
    long long minute = 0;
    bool operator==(const MinuteKey&) const = default;
};
using MinuteShifts = ThreadKept<MinuteKey, long long, 4>;

// Whether a time falls on its whole second to the millisecond the zone
// rules are read at (so that its minute is the one they see).
bool OnWholeSecond(const COleDateTime& time)
{
    const double seconds = std::fabs(time.m_dt) * kSecondsPerDay;
    return std::fabs(seconds - static_cast<double>(static_cast<long long>(seconds + 0.5))) < 0.0005;
}

std::string OffsetName(int secondsEast)
{
    const int minutes = std::abs(secondsEast) / 60;
    char text[16];
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", secondsEast < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

} // namespace

// Made once: every conversion from or to the book's clock reads it.
const ExchangeCalendar& ExchangeCalendar::NewYork()
{
    static const ExchangeCalendar newYork(kNewYorkZone, ZoneRecord(kNewYorkZone), 0);
    return newYork;
}

const ExchangeCalendar& ExchangeCalendar::Kept(const ExchangeCalendar& calendar)
{
    if (calendar.KeepsNewYorkTime())
        return NewYork();
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<const ExchangeCalendar>, std::less<>> kept;
    std::lock_guard guard(lock);
    std::unique_ptr<const ExchangeCalendar>& entry = kept[calendar.ZoneName()];
    if (!entry)
        entry = std::make_unique<const ExchangeCalendar>(calendar);
    return *entry;
}

ExchangeCalendar::ExchangeCalendar(std::string name, std::shared_ptr<const TimeZoneRecord> zone, int fixedBiasMinutes)
    : m_name(std::move(name)), m_zone(std::move(zone)), m_fixedBias(fixedBiasMinutes),
      m_keepsNewYork(m_zone && m_name == kNewYorkZone)
{
}

ExchangeCalendar::ExchangeCalendar(const std::string& zoneName)
{
    if (zoneName == kNewYorkZone) {
        *this = NewYork();
        return;
    }
    m_zone = ZoneRecord(zoneName);
    m_name = zoneName;
    if (!m_zone) {
        m_zone = ZoneRecord(kNewYorkZone);
        m_name = kNewYorkZone;
    }
    m_keepsNewYork = m_zone && m_name == kNewYorkZone;
}

ExchangeCalendar ExchangeCalendar::FixedOffset(int secondsEastOfUtc)
{
    return ExchangeCalendar(OffsetName(secondsEastOfUtc), nullptr, -secondsEastOfUtc / 60);
}

bool ExchangeCalendar::KnowsZone(std::string_view zoneName)
{
    return ZoneRecord(std::string(zoneName)) != nullptr;
}


int ExchangeCalendar::BiasAtSecond(long long unixSeconds) const
{
    return m_zone ? TimeZoneConverter::GetBiasAtSecond(m_zone.get(), unixSeconds) : m_fixedBias;
}

int ExchangeCalendar::BiasAtLocal(const COleDateTime& local) const
{
    return m_zone ? TimeZoneConverter::GetLocalBiasAt(m_zone.get(), local) : m_fixedBias;
}

COleDateTime ExchangeCalendar::TimeOf(long long unixSeconds) const
{
    if (!IsClockSecond(unixSeconds))
        return ClockTime(unixSeconds);
    return ClockTime(unixSeconds - BiasAtSecond(unixSeconds) * 60LL);
}

int ExchangeCalendar::OffsetAt(long long unixSeconds) const
{
    return IsClockSecond(unixSeconds) ? -BiasAtSecond(unixSeconds) * 60 : -m_fixedBias * 60;
}

COleDateTime ExchangeCalendar::DayOf(long long unixSeconds) const
{
    const COleDateTime t = TimeOf(unixSeconds);
    if (t.GetStatus() != COleDateTime::valid)
        return t;
    return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

COleDateTime ExchangeCalendar::FromUtc(const COleDateTime& utc) const
{
    if (utc.GetStatus() != COleDateTime::valid)
        return utc;
    return TimeOf(ClockSeconds(utc));
}

COleDateTime ExchangeCalendar::ToUtc(const COleDateTime& local) const
{
    if (local.GetStatus() != COleDateTime::valid)
        return local;
    return ClockTime(SecondsAt(local));
}

long long ExchangeCalendar::SecondsAt(const COleDateTime& local) const
{
    return ClockSeconds(local) + BiasAtLocal(local) * 60LL;
}

// Straight from one clock's seconds to the other's, without the UTC time
// between them written out as a date; the distance of a minute crossed
// before is taken as it was found.
COleDateTime ExchangeCalendar::FromNewYork(const COleDateTime& newYork) const
{
    if (KeepsNewYorkTime() || newYork.GetStatus() != COleDateTime::valid)
        return newYork;
    return Crossed(newYork, false);
}

COleDateTime ExchangeCalendar::ToNewYork(const COleDateTime& local) const
{
    if (KeepsNewYorkTime() || local.GetStatus() != COleDateTime::valid)
        return local;
    return Crossed(local, true);
}

COleDateTime ExchangeCalendar::Crossed(const COleDateTime& time, bool toNewYork) const
{
    const long long seconds = ClockSeconds(time);
    const bool kept = OnWholeSecond(time);
    const MinuteKey key{m_zone.get(), m_fixedBias, toNewYork, qrn::detail::FloorDivide(seconds, 60)};
    if (const long long* shift = kept ? MinuteShifts::Find(key) : nullptr)
        return ClockTime(seconds + *shift);
    const ExchangeCalendar& from = toNewYork ? *this : NewYork();
    const ExchangeCalendar& to = toNewYork ? NewYork() : *this;
    const long long utc = seconds + from.BiasAtLocal(time) * 60LL;
    if (!IsClockSecond(utc))
        return ClockTime(utc);
    const long long crossed = utc - to.BiasAtSecond(utc) * 60LL;
    if (kept)
        MinuteShifts::Keep(key, crossed - seconds);
    return ClockTime(crossed);
}
