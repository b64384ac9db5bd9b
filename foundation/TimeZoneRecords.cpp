#include "foundation/TimeZoneRecords.h"

#include <cstring>

const char* const kTimeZonesKeyPath = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\";

namespace {

struct ZoneEntry {
    const char* windowsName;
    const char* standardName;
    const char* daylightName;
    ZoneTzi tzi;
    std::uint16_t daylightFromDay = 0;  // see ReadZoneDaylightFromDay
};

// Day-of-week numbers of the rules.
constexpr std::uint16_t kSun = 0;
constexpr std::uint16_t kThu = 4;
constexpr std::uint16_t kFri = 5;
constexpr std::uint16_t kSat = 6;
constexpr std::uint16_t kLast = 5;

constexpr ZoneDate Rule(std::uint16_t month, std::uint16_t dayOfWeek, std::uint16_t week, std::uint16_t hour,
                        std::uint16_t minute = 0, std::uint16_t second = 0, std::uint16_t ms = 0)
{
    return ZoneDate{0, month, dayOfWeek, week, hour, minute, second, ms};
}

constexpr ZoneDate kNoRule{};

// A rule firing at the end of a day ("24:00") is written as its last
// millisecond, as the zone database of the other platform does.
constexpr ZoneDate EndOfDay(std::uint16_t month, std::uint16_t dayOfWeek, std::uint16_t week)
{
    return Rule(month, dayOfWeek, week, 23, 59, 59, 999);
}

// The zones' present rules, written from their public daylight-saving laws:
// {Bias, StandardBias, DaylightBias, StandardDate (end of daylight time),
// DaylightDate (start of daylight time)}.
const ZoneEntry kZones[] = {
    {"UTC", "Coordinated Universal Time", "Coordinated Universal Time", {0, 0, 0, kNoRule, kNoRule}},
    // United States: second Sunday in March 02:00 to first Sunday in November 02:00.
    {"Eastern Standard Time", "Eastern Standard Time", "Eastern Daylight Time",
     {300, 0, -60, Rule(11, kSun, 1, 2), Rule(3, kSun, 2, 2)}},
    {"Central Standard Time", "Central Standard Time", "Central Daylight Time",
     {360, 0, -60, Rule(11, kSun, 1, 2), Rule(3, kSun, 2, 2)}},
    // Mexico keeps standard time all year since 2022.
    {"Central Standard Time (Mexico)", "Central Standard Time (Mexico)", "Central Daylight Time (Mexico)",
     {360, 0, -60, kNoRule, kNoRule}},
    // Argentina: no daylight-saving time.
    {"SA Eastern Standard Time", "SA Eastern Standard Time", "SA Eastern Daylight Time",
     {180, 0, -60, kNoRule, kNoRule}},
    // Chile: from the first Saturday of September at 24:00 to the first
    // Saturday of April at 24:00.
    {"Pacific SA Standard Time", "Pacific SA Standard Time", "Pacific SA Daylight Time",
     {240, 0, -60, EndOfDay(4, kSat, 1), EndOfDay(9, kSat, 1)}},
    // Brazil: no daylight-saving time since 2019.
    {"E. South America Standard Time", "E. South America Standard Time", "E. South America Daylight Time",
     {180, 0, -60, kNoRule, kNoRule}},
    // European Union and United Kingdom: last Sunday in March 01:00 UTC to
    // last Sunday in October 01:00 UTC.
    {"GMT Standard Time", "GMT Standard Time", "GMT Daylight Time",
     {0, 0, -60, Rule(10, kSun, kLast, 2), Rule(3, kSun, kLast, 1)}},
    {"W. Europe Standard Time", "W. Europe Standard Time", "W. Europe Daylight Time",
     {-60, 0, -60, Rule(10, kSun, kLast, 3), Rule(3, kSun, kLast, 2)}},
    {"Romance Standard Time", "Romance Standard Time", "Romance Daylight Time",
     {-60, 0, -60, Rule(10, kSun, kLast, 3), Rule(3, kSun, kLast, 2)}},
    {"Central Europe Standard Time", "Central Europe Standard Time", "Central Europe Daylight Time",
     {-60, 0, -60, Rule(10, kSun, kLast, 3), Rule(3, kSun, kLast, 2)}},
    {"GTB Standard Time", "GTB Standard Time", "GTB Daylight Time",
     {-120, 0, -60, Rule(10, kSun, kLast, 4), Rule(3, kSun, kLast, 3)}},
    // Egypt: last Friday of April 00:00 to last Thursday of October 24:00.
    {"Egypt Standard Time", "Egypt Standard Time", "Egypt Daylight Time",
     {-120, 0, -60, EndOfDay(10, kThu, kLast), Rule(4, kFri, kLast, 0)}},
    // Israel: the Friday before the last Sunday of March 02:00 to the last
    // Sunday of October 02:00. The last Sunday of March falls on the 25th to
    // the 31st, so the start is the Friday on or after the 23rd: no week of
    // the month gives it (the fourth Friday is a week early when March 1st is
    // a Friday, as in 2024 and 2030; the last Friday is a week late when March
    // 30th or 31st is one, as in 2023).
    {"Israel Standard Time", "Israel Standard Time", "Israel Daylight Time",
     {-120, 0, -60, Rule(10, kSun, kLast, 2), Rule(3, kFri, 4, 2)}, 23},
    {"India Standard Time", "India Standard Time", "India Daylight Time", {-330, 0, -60, kNoRule, kNoRule}},
    {"SE Asia Standard Time", "SE Asia Standard Time", "SE Asia Daylight Time",
     {-420, 0, -60, kNoRule, kNoRule}},
    {"China Standard Time", "China Standard Time", "China Daylight Time", {-480, 0, -60, kNoRule, kNoRule}},
    {"Singapore Standard Time", "Malay Peninsula Standard Time", "Malay Peninsula Daylight Time",
     {-480, 0, -60, kNoRule, kNoRule}},
    {"Taipei Standard Time", "Taipei Standard Time", "Taipei Daylight Time", {-480, 0, -60, kNoRule, kNoRule}},
    {"Korea Standard Time", "Korea Standard Time", "Korea Daylight Time", {-540, 0, -60, kNoRule, kNoRule}},
    {"Tokyo Standard Time", "Tokyo Standard Time", "Tokyo Daylight Time", {-540, 0, -60, kNoRule, kNoRule}},
    // New South Wales: first Sunday in October 02:00 to first Sunday in April 03:00.
    {"AUS Eastern Standard Time", "AUS Eastern Standard Time", "AUS Eastern Daylight Time",
     {-600, 0, -60, Rule(4, kSun, 1, 3), Rule(10, kSun, 1, 2)}},
    // New Zealand: last Sunday in September 02:00 to first Sunday in April 03:00.
    {"New Zealand Standard Time", "New Zealand Standard Time", "New Zealand Daylight Time",
     {-720, 0, -60, Rule(4, kSun, 1, 3), Rule(9, kSun, kLast, 2)}},
};

// The compiled-in zone of a key path; null when it names none.
const ZoneEntry* FindZone(const std::string& keyPath)
{
    const std::size_t prefixLength = std::strlen(kTimeZonesKeyPath);
    if (keyPath.size() <= prefixLength || keyPath.compare(0, prefixLength, kTimeZonesKeyPath) != 0)
        return nullptr;
    const std::string name = keyPath.substr(prefixLength);
    for (const ZoneEntry& zone : kZones) {
        if (name == zone.windowsName)
            return &zone;
    }
    return nullptr;
}

} // namespace

bool ReadZoneRegistryValues(const std::string& keyPath, ZoneTzi& tzi, std::string& standardName,
                            std::string& daylightName)
{
    const ZoneEntry* zone = FindZone(keyPath);
    if (zone == nullptr)
        return false;
    tzi = zone->tzi;
    standardName = zone->standardName;
    daylightName = zone->daylightName;
    return true;
}

std::uint16_t ReadZoneDaylightFromDay(const std::string& keyPath)
{
    const ZoneEntry* zone = FindZone(keyPath);
    return zone != nullptr ? zone->daylightFromDay : 0;
}
