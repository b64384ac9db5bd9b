// Automation dates: a point in time held as a double counting days since
// 1899-12-30 00:00. The whole part is the day; the fractional part is the
// time of day, measured forward from the start of the day even for days
// before 1899-12-30 (so -1.25 is 1899-12-29 06:00). Component reads round to
// the nearest second.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <ctime>
#include <string>

using DATE = double;

// Flags of COleDateTime::ParseDateTime.
constexpr DWORD VAR_TIMEVALUEONLY = 0x00000001; // ignore any date part
constexpr DWORD VAR_DATEVALUEONLY = 0x00000002; // ignore any time part
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;

class COleDateTimeSpan;

class COleDateTime {
public:
    enum DateTimeStatus : std::int32_t { valid = 0, invalid = 1, null = 2 };

    // Smallest and largest valid values: 0100-01-01 00:00:00 and 9999-12-31 23:59:59.
    static constexpr double kMinDate = -657434.0;
    static constexpr double kMaxDate = 2958465.99999;

    // True for a finite value inside the years 100 to 9999 (what files and
    // answers may hold; anything else is damage).
    static bool InRange(DATE value);

    COleDateTime() = default;
    COleDateTime(DATE value);
    explicit COleDateTime(std::time_t seconds); // seconds since 1970 in local time
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // The current local time, to the second.
    static COleDateTime GetCurrentTime();

    // Each sets the value and returns 0 when the parts are valid; otherwise the
    // status becomes invalid and 1 is returned.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day);
    int SetTime(int hour, int minute, int second);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // Components of a valid date (-1 when the status is not valid).
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 Sunday ... 7 Saturday
    int GetDayOfYear() const; // 1 ... 366

    // strftime-style text: %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X
    // %y %Y %z %Z %% and literal text; "%#" removes leading zeros as on Windows.
    // An invalid date formats as "Invalid DateTime", a null one as "".
    std::string Format(const char* format) const;
    std::string Format(const std::string& format) const { return Format(format.c_str()); }
    // Date and time in the short form of the current locale (time omitted at
    // midnight, date omitted for a bare time of day).
    std::string Format(DWORD flags = 0) const;

    // Reads a date, a time or both; see the .cpp for the accepted forms. On
    // failure the status becomes invalid and false is returned.
    bool ParseDateTime(const char* text, DWORD flags = 0);
    bool ParseDateTime(const std::string& text, DWORD flags = 0) { return ParseDateTime(text.c_str(), flags); }

    // Chronological comparisons (correct for days before 1899-12-30 too).
    bool operator==(const COleDateTime& other) const { return m_status == other.m_status && m_dt == other.m_dt; }
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const
    {
        // Days from 1899-12-30 on compare as they are stored.
        if (m_dt >= 0 && other.m_dt >= 0)
            return m_dt < other.m_dt;
        return EarlierOnTheLine(other);
    }
    bool operator>(const COleDateTime& other) const { return other < *this; }
    bool operator<=(const COleDateTime& other) const { return !(other < *this); }
    bool operator>=(const COleDateTime& other) const { return !(*this < other); }

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    COleDateTime& operator=(DATE value);

    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    // operator< where either day lies before 1899-12-30 (stored running
    // backwards within the day).
    bool EarlierOnTheLine(const COleDateTime& other) const;
};

// A length of time in days (fractional part = part of a day).
class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus : std::int32_t { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days);
    COleDateTimeSpan(long days, int hours, int minutes, int seconds);

    void SetDateTimeSpan(long days, int hours, int minutes, int seconds);

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    // Whole units in the span, after rounding it to the nearest second and
    // truncating toward zero (a span of 1 h 59 min 59.6 s has 2 total hours).
    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;

    // Parts of the span rounded to the nearest second; each carries the
    // span's sign: days, hours 0..23, minutes 0..59, seconds 0..59.
    long GetDays() const;
    long GetHours() const;
    long GetMinutes() const;
    long GetSeconds() const;

    // %D days, %H hours, %M minutes, %S seconds, %% and literal text.
    std::string Format(const char* format) const;

    bool operator==(const COleDateTimeSpan& other) const { return m_span == other.m_span; }
    bool operator!=(const COleDateTimeSpan& other) const { return m_span != other.m_span; }
    bool operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }
    bool operator>(const COleDateTimeSpan& other) const { return m_span > other.m_span; }
    bool operator<=(const COleDateTimeSpan& other) const { return m_span <= other.m_span; }
    bool operator>=(const COleDateTimeSpan& other) const { return m_span >= other.m_span; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-() const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other);

    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;

private:
    long long RoundedSeconds() const;
};
