// Converts times between time zones named by their IANA names. Each name
// maps to a Windows-style zone record (base bias, standard and daylight
// biases, yearly transition rules) from the compiled-in zone records, and
// the rules give the offset at any moment.
#pragma once

#include "foundation/TimeZoneRecords.h"
#include "platform/core/OleDateTime.h"

#include <memory>
#include <string>

class TimeZoneConverter {
public:
    // Loads the zones of the two IANA names; an unknown name loads no zone,
    // which counts as UTC.
    TimeZoneConverter(const std::string& from, const std::string& to);
    ~TimeZoneConverter();
    TimeZoneConverter(const TimeZoneConverter&) = delete;
    TimeZoneConverter& operator=(const TimeZoneConverter&) = delete;

    // Replaces the two zones (and their key paths).
    void LoadZones(const std::string& from, const std::string& to);

    // The Windows zone name of an IANA name of the zone table; empty when the
    // table has no such name.
    std::string LookupWindowsZone(const std::string& ianaName) const { return WindowsZoneOf(ianaName); }
    static std::string WindowsZoneOf(const std::string& ianaName);

    // The zone record kept under a key path; null when the path is empty, ends
    // with "\" or names no zone.
    static std::unique_ptr<TimeZoneRecord> ReadZoneInfo(const std::string& keyPath);

    // The date (at 00:00) of a transition rule in a year: the week-th
    // dayOfWeek (0 = Sunday) of the month, week 5 or any value outside 0-4
    // being the last one; weeks 0 and 1 both give the first.
    static COleDateTime GetTransitionDate(int year, int month, int week, int dayOfWeek);

    // The zone's total bias in minutes (UTC = local + bias) at a moment
    // given in UTC. A null zone gives 0.
    static int GetBiasAt(const TimeZoneRecord* zone, const COleDateTime& utcTime);
    // The same at a moment given as seconds since 1970-01-01 00:00 UTC
    // within the dates' range.
    static int GetBiasAtSecond(const TimeZoneRecord* zone, long long unixSeconds);
    // The same for a moment given as the zone's local clock time. A clock
    // time that is skipped when daylight time starts reads as standard time;
    // one that occurs twice when it ends reads as daylight time (its first
    // occurrence).
    static int GetLocalBiasAt(const TimeZoneRecord* zone, const COleDateTime& localTime);

    // Minutes to add to a time of the first zone to get the time of the
    // second. Unless both names are empty, the two named zones are loaded
    // first (replacing the loaded ones).
    int GetOffsetMinutes(const COleDateTime& time, const std::string& from, const std::string& to);
    // The same with the zones already loaded; reads the converter only.
    int GetOffsetMinutes(const COleDateTime& time) const;

    // The time in the second zone, to the whole second; a time whose status
    // is not valid comes back unchanged.
    COleDateTime Convert(const COleDateTime& time, const std::string& from = {}, const std::string& to = {});

    const std::string& GetFromKey() const { return m_fromKey; }
    const std::string& GetToKey() const { return m_toKey; }
    const TimeZoneRecord* GetFromZone() const { return m_fromZone.get(); }
    const TimeZoneRecord* GetToZone() const { return m_toZone.get(); }

private:
    std::unique_ptr<TimeZoneRecord> LoadZone(const std::string& ianaName, std::string& key) const;

    std::string m_fromKey;
    std::string m_toKey;
    std::unique_ptr<TimeZoneRecord> m_fromZone;
    std::unique_ptr<TimeZoneRecord> m_toZone;
};

// New York local time to UTC and back, through one converter each that is
// created on the first call (safe when two threads make it at once).
COleDateTime ConvertNewYorkToUtc(const COleDateTime& time);
COleDateTime ConvertUtcToNewYork(const COleDateTime& time);
