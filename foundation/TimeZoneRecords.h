// Time-zone records in the layout of the Windows time-zone database: a base
// bias, standard and daylight biases and the yearly transition rules. The
// records are compiled in, one per Windows zone name, and looked up by the
// registry key path under which Windows keeps them.
#pragma once

#include <cstdint>
#include <string>

// A transition rule or a date in the system-time layout. As a rule (year 0):
// month 1-12, dayOfWeek 0 = Sunday, day = week of the month 1-5 (5 = the
// last such weekday), and the time of day of the change. Month 0 means the
// zone has no daylight-saving time.
struct ZoneDate {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;

    bool operator==(const ZoneDate&) const = default;
};
static_assert(sizeof(ZoneDate) == 16, "a system-time record is 16 bytes");

// The 44-byte binary "TZI" value of a zone.
struct ZoneTzi {
    std::int32_t Bias = 0;          // minutes; UTC = local time + bias
    std::int32_t StandardBias = 0;  // minutes added to Bias in standard time
    std::int32_t DaylightBias = 0;  // minutes added to Bias in daylight time
    ZoneDate StandardDate;          // when daylight time ends (in daylight local time)
    ZoneDate DaylightDate;          // when daylight time starts (in standard local time)
};
static_assert(sizeof(ZoneTzi) == 44, "the TZI value is 44 bytes");

// A loaded zone: the TZI value and the zone's two names.
struct TimeZoneRecord {
    std::int32_t Bias = 0;
    std::string StandardName;
    ZoneDate StandardDate;
    std::int32_t StandardBias = 0;
    std::string DaylightName;
    ZoneDate DaylightDate;
    std::int32_t DaylightBias = 0;
    // When not 0, daylight time starts on the DaylightDate's weekday on or
    // after this day of its month, its week not read (see
    // ReadZoneDaylightFromDay).
    std::uint16_t DaylightFromDay = 0;
};

// Registry key path of the Windows zone records: the zone name follows it.
extern const char* const kTimeZonesKeyPath;

// The compiled-in "TZI", "Std" and "Dlt" values of a zone key path (the
// key path prefix followed by a Windows zone name). False when there is no
// such zone.
bool ReadZoneRegistryValues(const std::string& keyPath, ZoneTzi& tzi, std::string& standardName,
                            std::string& daylightName);

// The day of the month from which a zone's daylight time starts, for a zone
// whose start no week of the month gives: Israel's Friday before the last
// Sunday of March is the fourth Friday in most years but the fifth when March
// has five Fridays and five Sundays, and is always the Friday on or after the
// 23rd. 0 for every other zone (its start rule's week gives the day) and for a
// key path that names no zone.
std::uint16_t ReadZoneDaylightFromDay(const std::string& keyPath);
