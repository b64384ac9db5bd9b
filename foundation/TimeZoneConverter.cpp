#include "foundation/TimeZoneConverter.h"

#include "foundation/Log.h"
#include "foundation/ThreadKept.h"
#include "platform/core/CivilDate.h"

#include <cmath>
#include <cstdint>
#include <map>

namespace {

constexpr std::int64_t kMsPerMinute = 60 * 1000;
constexpr std::int64_t kMsPerDay = 24 * 60 * kMsPerMinute;

// IANA name to Windows zone name.
const std::map<std::string, std::string>& ZoneTable()
{
    static const std::map<std::string, std::string> table = {
        {"UTC", "UTC"},
        {"America/Chicago", "Central Standard Time"},
        {"America/Mexico_City", "Central Standard Time (Mexico)"},
        {"America/New_York", "Eastern Standard Time"},
        {"America/Toronto", "Eastern Standard Time"},
        {"America/Buenos_Aires", "SA Eastern Standard Time"},
        {"America/Santiago", "Pacific SA Standard Time"},
        {"America/Sao_Paulo", "E. South America Standard Time"},
        {"Europe/Amsterdam", "W. Europe Standard Time"},
        {"Europe/Athens", "GTB Standard Time"},
        {"Europe/Berlin", "W. Europe Standard Time"},
        {"Europe/Bern", "W. Europe Standard Time"},
        {"Europe/Brussels", "Romance Standard Time"},
        {"Europe/Copenhagen", "Romance Standard Time"},
        {"Europe/Dublin", "GMT Standard Time"},
        {"Europe/Lisbon", "GMT Standard Time"},
        {"Europe/London", "GMT Standard Time"},
        {"Europe/Madrid", "Romance Standard Time"},
        {"Europe/Oslo", "W. Europe Standard Time"},
        {"Europe/Paris", "Romance Standard Time"},
        {"Europe/Prague", "Central Europe Standard Time"},
        {"Europe/Rome", "W. Europe Standard Time"},
        {"Europe/Stockholm", "W. Europe Standard Time"},
        {"Europe/Vienna", "W. Europe Standard Time"},
        {"Europe/Zurich", "W. Europe Standard Time"},
        {"Africa/Cairo", "Egypt Standard Time"},
        {"Asia/Hong_Kong", "China Standard Time"},
        {"Asia/Jakarta", "SE Asia Standard Time"},
        {"Asia/Jerusalem", "Israel Standard Time"},
        {"Asia/Kolkata", "India Standard Time"},
        {"Asia/Kuala_Lumpur", "Singapore Standard Time"},
        {"Asia/Seoul", "Korea Standard Time"},
        {"Asia/Shanghai", "China Standard Time"},
        {"Asia/Singapore", "Singapore Standard Time"},
        {"Asia/Taipei", "Taipei Standard Time"},
        {"Asia/Tokyo", "Tokyo Standard Time"},
        {"Australia/Sydney", "AUS Eastern Standard Time"},
        {"Pacific/Auckland", "New Zealand Standard Time"},
    };
    return table;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t DayNumber(std::int64_t year, int month, int day)
{
    return qrn::DayNumberFromCivil(year, month, day);
}

std::int64_t YearOfDayNumber(std::int64_t dayNumber)
{
    return qrn::CivilFromDayNumber(dayNumber).year;
}

// 0 = Sunday; 1899-12-30 was a Saturday.
int DayOfWeek(std::int64_t dayNumber)
{
    return static_cast<int>(((dayNumber % 7) + 7 + 6) % 7);
}

bool IsLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

// Day number of the week-th dayOfWeek of a month (month 1-12).
std::int64_t TransitionDay(std::int64_t year, int month, int week, int dayOfWeek)
{
    dayOfWeek = ((dayOfWeek % 7) + 7) % 7;
    if (week < 0 || week > 4) {
        const std::int64_t last = DayNumber(year, month, DaysInMonth(year, month));
        return last - (DayOfWeek(last) - dayOfWeek + 7) % 7;
    }
    std::int64_t day = DayNumber(year, month, 1);
    if (week >= 2)
        day += (week - 1) * 7;
    return day + (dayOfWeek - DayOfWeek(day) + 7) % 7;
}

// Day number of the first dayOfWeek on or after a day of a month.
std::int64_t WeekdayFromDay(std::int64_t year, int month, int fromDay, int dayOfWeek)
{
    dayOfWeek = ((dayOfWeek % 7) + 7) % 7;
    const std::int64_t day = DayNumber(year, month, fromDay);
    return day + (dayOfWeek - DayOfWeek(day) + 7) % 7;
}

// The moment of a transition rule in a year, in milliseconds since
// 1899-12-30 of the clock the rule is written in. A day of the month
// (fromDay, when not 0) gives the rule's weekday on or after it instead of
// the rule's week.
std::int64_t TransitionMs(std::int64_t year, const ZoneDate& rule, int fromDay = 0)
{
    const bool fromDayHolds = fromDay >= 1 && fromDay <= DaysInMonth(year, rule.wMonth);
    const std::int64_t day = fromDayHolds ? WeekdayFromDay(year, rule.wMonth, fromDay, rule.wDayOfWeek)
                                          : TransitionDay(year, rule.wMonth, rule.wDay, rule.wDayOfWeek);
    const std::int64_t timeOfDay =
        ((rule.wHour * 60 + rule.wMinute) * 60 + rule.wSecond) * std::int64_t{1000} + rule.wMilliseconds;
    return day * kMsPerDay + timeOfDay;
}

// A stored date as milliseconds on a line where later is greater (the
// stored form runs backwards within each day before 1899-12-30). False for
// values no date can hold.
bool ToLinearMs(double dt, std::int64_t& ms)
{
    if (!std::isfinite(dt) || dt < COleDateTime::kMinDate - 1.0 || dt > COleDateTime::kMaxDate + 1.0)
        return false;
    double linear = dt;
    if (dt < 0) {
        const double day = std::ceil(dt);
        linear = day + (day - dt);
    }
    ms = std::llround(linear * static_cast<double>(kMsPerDay));
    return true;
}

bool HasDaylightTime(const TimeZoneRecord& zone)
{
    return zone.DaylightDate.wMonth >= 1 && zone.DaylightDate.wMonth <= 12 && zone.StandardDate.wMonth >= 1 &&
           zone.StandardDate.wMonth <= 12;
}

// Daylight time runs from start (inclusive) to end (exclusive); a period
// that spans the turn of the year (start after end) wraps round it.
bool InDaylightPeriod(std::int64_t t, std::int64_t start, std::int64_t end)
{
    return start <= end ? (t >= start && t < end) : (t >= start || t < end);
}

int StandardBiasOf(const TimeZoneRecord& zone)
{
    return zone.Bias + zone.StandardBias;
}

// A year's daylight-time start (in standard time) and end (in daylight
// time) by a zone's rules, in milliseconds since 1899-12-30 of the clock
// each rule is written in.
struct YearTransitions {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// The transitions of the year by the zone's rules. The last years asked on
// the thread are kept by the rules they were worked out from (never by the
// record's address, which a freed record may hand on): conversions between
// the book's clock and an exchange's ask the same year or two in turn.
struct YearRules {
    ZoneDate daylight;
    ZoneDate standard;
    std::uint16_t fromDay = 0;
    std::int64_t year = 0;
    bool operator==(const YearRules&) const = default;
};

YearTransitions TransitionsOf(const TimeZoneRecord& zone, std::int64_t year)
{
    using Kept = ThreadKept<YearRules, YearTransitions, 4>;
    const YearRules rules{zone.DaylightDate, zone.StandardDate, zone.DaylightFromDay, year};
    if (const YearTransitions* kept = Kept::Find(rules))
        return *kept;
    const YearTransitions transitions{TransitionMs(year, zone.DaylightDate, zone.DaylightFromDay),
                                      TransitionMs(year, zone.StandardDate)};
    Kept::Keep(rules, transitions);
    return transitions;
}

int BiasAtUtcMs(const TimeZoneRecord* zone, std::int64_t utcMs)
{
    if (zone == nullptr)
        return 0;
    if (!HasDaylightTime(*zone))
        return StandardBiasOf(*zone);
    // Standard local time of the moment; the start rule is written in
    // standard time, the end rule in daylight time.
    const std::int64_t s = utcMs - StandardBiasOf(*zone) * kMsPerMinute;
    const std::int64_t year = YearOfDayNumber(FloorDiv(s, kMsPerDay));
    const std::int64_t daylightAhead = std::int64_t{zone->StandardBias - zone->DaylightBias} * kMsPerMinute;
    const YearTransitions transitions = TransitionsOf(*zone, year);
    const std::int64_t start = transitions.start;
    const std::int64_t end = transitions.end - daylightAhead;
    return InDaylightPeriod(s, start, end) ? zone->Bias + zone->DaylightBias : StandardBiasOf(*zone);
}

int BiasAtLocalMs(const TimeZoneRecord* zone, std::int64_t localMs)
{
    if (zone == nullptr)
        return 0;
    if (!HasDaylightTime(*zone))
        return StandardBiasOf(*zone);
    // Clock times skipped at a transition read with the offset before it;
    // clock times met twice read as their first occurrence.
    const std::int64_t year = YearOfDayNumber(FloorDiv(localMs, kMsPerDay));
    const std::int64_t daylightAhead = std::int64_t{zone->StandardBias - zone->DaylightBias} * kMsPerMinute;
    const YearTransitions transitions = TransitionsOf(*zone, year);
    const std::int64_t start = transitions.start + std::max<std::int64_t>(daylightAhead, 0);
    const std::int64_t end = transitions.end + std::max<std::int64_t>(-daylightAhead, 0);
    return InDaylightPeriod(localMs, start, end) ? zone->Bias + zone->DaylightBias : StandardBiasOf(*zone);
}

int FallbackBias(const TimeZoneRecord* zone)
{
    return zone != nullptr ? StandardBiasOf(*zone) : 0;
}

// Offset in minutes from a time of the `from` zone to the same moment in
// the `to` zone.
int OffsetMinutes(const TimeZoneRecord* from, const TimeZoneRecord* to, const COleDateTime& time)
{
    std::int64_t localMs = 0;
    if (!ToLinearMs(time.m_dt, localMs))
        return FallbackBias(from) - FallbackBias(to);
    const int fromBias = BiasAtLocalMs(from, localMs);
    const int toBias = BiasAtUtcMs(to, localMs + fromBias * kMsPerMinute);
    return fromBias - toBias;
}

} // namespace

TimeZoneConverter::TimeZoneConverter(const std::string& from, const std::string& to)
{
    LoadZones(from, to);
}

TimeZoneConverter::~TimeZoneConverter() = default;

std::string TimeZoneConverter::WindowsZoneOf(const std::string& ianaName)
{
    const auto& table = ZoneTable();
    const auto it = table.find(ianaName);
    return it != table.end() ? it->second : std::string();
}

std::unique_ptr<TimeZoneRecord> TimeZoneConverter::LoadZone(const std::string& ianaName, std::string& key) const
{
    key = kTimeZonesKeyPath + LookupWindowsZone(ianaName);
    std::unique_ptr<TimeZoneRecord> zone = ReadZoneInfo(key);
    if (!zone) {
        QRN_LOG_ERROR("TimeZoneConverter: no time zone [ %s ], times there count as UTC\n", ianaName.c_str());
        return nullptr;
    }
    // UTC never has daylight-saving time.
    if (ianaName == "UTC")
        zone->DaylightDate.wMonth = 0;
    return zone;
}

void TimeZoneConverter::LoadZones(const std::string& from, const std::string& to)
{
    m_fromZone.reset();
    m_toZone.reset();
    m_fromZone = LoadZone(from, m_fromKey);
    m_toZone = LoadZone(to, m_toKey);
}

std::unique_ptr<TimeZoneRecord> TimeZoneConverter::ReadZoneInfo(const std::string& keyPath)
{
    if (keyPath.empty() || keyPath.back() == '\\')
        return nullptr;
    ZoneTzi tzi;
    std::string standardName;
    std::string daylightName;
    if (!ReadZoneRegistryValues(keyPath, tzi, standardName, daylightName))
        return nullptr;
    auto zone = std::make_unique<TimeZoneRecord>();
    zone->Bias = tzi.Bias;
    zone->StandardBias = tzi.StandardBias;
    zone->DaylightBias = tzi.DaylightBias;
    zone->StandardDate = tzi.StandardDate;
    zone->DaylightDate = tzi.DaylightDate;
    zone->StandardName = standardName;
    zone->DaylightName = daylightName;
    zone->DaylightFromDay = ReadZoneDaylightFromDay(keyPath);
    return zone;
}

COleDateTime TimeZoneConverter::GetTransitionDate(int year, int month, int week, int dayOfWeek)
{
    COleDateTime date;
    if (month < 1 || month > 12 || year < 100 || year > 9999) {
        date.SetStatus(COleDateTime::invalid);
        return date;
    }
    const std::int64_t day = TransitionDay(year, month, week, dayOfWeek);
    return COleDateTime(static_cast<DATE>(day));
}

int TimeZoneConverter::GetBiasAt(const TimeZoneRecord* zone, const COleDateTime& utcTime)
{
    std::int64_t ms = 0;
    if (!ToLinearMs(utcTime.m_dt, ms))
        return FallbackBias(zone);
    return BiasAtUtcMs(zone, ms);
}

int TimeZoneConverter::GetBiasAtSecond(const TimeZoneRecord* zone, long long unixSeconds)
{
    constexpr long long kSecondsFrom1899To1970 = 25569LL * 86400;
    return BiasAtUtcMs(zone, (unixSeconds + kSecondsFrom1899To1970) * 1000);
}

int TimeZoneConverter::GetLocalBiasAt(const TimeZoneRecord* zone, const COleDateTime& localTime)
{
    std::int64_t ms = 0;
    if (!ToLinearMs(localTime.m_dt, ms))
        return FallbackBias(zone);
    return BiasAtLocalMs(zone, ms);
}

int TimeZoneConverter::GetOffsetMinutes(const COleDateTime& time, const std::string& from, const std::string& to)
{
    if (!from.empty() || !to.empty())
        LoadZones(from, to);
    return GetOffsetMinutes(time);
}

int TimeZoneConverter::GetOffsetMinutes(const COleDateTime& time) const
{
    return OffsetMinutes(m_fromZone.get(), m_toZone.get(), time);
}

COleDateTime TimeZoneConverter::Convert(const COleDateTime& time, const std::string& from, const std::string& to)
{
    if (time.GetStatus() != COleDateTime::valid)
        return time;
    const int offset = GetOffsetMinutes(time, from, to);
    const COleDateTime moved = time + COleDateTimeSpan(0, 0, offset, 0);
    if (moved.GetStatus() != COleDateTime::valid)
        return moved;
    return COleDateTime(moved.GetYear(), moved.GetMonth(), moved.GetDay(), moved.GetHour(), moved.GetMinute(),
                        moved.GetSecond());
}

namespace {

// time + minutes as a span, without rounding. The sum is formed on the line
// where later is greater, as date arithmetic does, but without splitting the
// result into its parts: the bar builders call this once per bar.
COleDateTime AddMinutesUnrounded(const COleDateTime& time, int minutes)
{
    if (time.GetStatus() != COleDateTime::valid)
        return time;
    if (time.m_dt < 0.0 || !std::isfinite(time.m_dt))
        return time + COleDateTimeSpan(static_cast<double>(minutes) / (24.0 * 60.0));
    COleDateTime result;
    result.m_dt = time.m_dt + static_cast<double>(minutes) / (24.0 * 60.0);
    if (result.m_dt < 0.0 || result.m_dt > COleDateTime::kMaxDate)
        return time + COleDateTimeSpan(static_cast<double>(minutes) / (24.0 * 60.0));
    return result;
}

} // namespace

COleDateTime ConvertNewYorkToUtc(const COleDateTime& time)
{
    static const TimeZoneConverter converter("America/New_York", "UTC");
    return AddMinutesUnrounded(time, converter.GetOffsetMinutes(time));
}

COleDateTime ConvertUtcToNewYork(const COleDateTime& time)
{
    static const TimeZoneConverter converter("UTC", "America/New_York");
    return AddMinutesUnrounded(time, converter.GetOffsetMinutes(time));
}
