#include "foundation/ExchangeCalendar.h"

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

// The wall-clock time `seconds` after 1970-01-01 00:00 of a clock; invalid
// outside the dates' range.
COleDateTime ClockTime(long long seconds)
{
    const long long day = (seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds - 1) / kSecondsPerDay) - 1);
    const long long dayNumber = day + kDayNumberOf1970;
    if (dayNumber < static_cast<long long>(COleDateTime::kMinDate) ||
        dayNumber > static_cast<long long>(COleDateTime::kMaxDate)) {
        COleDateTime none;
        none.SetStatus(COleDateTime::invalid);
        return none;
    }
    const int secondOfDay = static_cast<int>(seconds - day * kSecondsPerDay);
    const qrn::CivilDate date = qrn::CivilFromDayNumber(dayNumber);
    return COleDateTime(date.year, date.month, date.day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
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


int ExchangeCalendar::BiasAtUtc(const COleDateTime& utc) const
{
    return m_zone ? TimeZoneConverter::GetBiasAt(m_zone.get(), utc) : m_fixedBias;
}

int ExchangeCalendar::BiasAtLocal(const COleDateTime& local) const
{
    return m_zone ? TimeZoneConverter::GetLocalBiasAt(m_zone.get(), local) : m_fixedBias;
}

COleDateTime ExchangeCalendar::TimeOf(long long unixSeconds) const
{
    const COleDateTime utc = ClockTime(unixSeconds);
    if (utc.GetStatus() != COleDateTime::valid)
        return utc;
    return ClockTime(unixSeconds - BiasAtUtc(utc) * 60LL);
}

int ExchangeCalendar::OffsetAt(long long unixSeconds) const
{
    const COleDateTime utc = ClockTime(unixSeconds);
    return utc.GetStatus() == COleDateTime::valid ? -BiasAtUtc(utc) * 60 : -m_fixedBias * 60;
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

COleDateTime ExchangeCalendar::FromNewYork(const COleDateTime& newYork) const
{
    if (KeepsNewYorkTime())
        return newYork;
    return FromUtc(NewYork().ToUtc(newYork));
}

COleDateTime ExchangeCalendar::ToNewYork(const COleDateTime& local) const
{
    if (KeepsNewYorkTime())
        return local;
    return NewYork().FromUtc(ToUtc(local));
}
