// One price bar: date and time, open, high, low, close, volume, open
// interest and split factor, each with a presence bit so that a half-filled
// bar can be told from one holding zeros.
#pragma once

#include "platform/core/OleDateTime.h"

#include <cstdint>
#include <string>

class PriceBar {
public:
    // Presence bits of m_flags (stored as they are in the price cache).
    static constexpr std::uint32_t kOpen = 0x01;
    static constexpr std::uint32_t kClose = 0x02;
    static constexpr std::uint32_t kHigh = 0x04;
    static constexpr std::uint32_t kLow = 0x08;
    static constexpr std::uint32_t kVolume = 0x10;
    static constexpr std::uint32_t kOpenInterest = 0x20;
    static constexpr std::uint32_t kDate = 0x40;
    static constexpr std::uint32_t kTime = 0x80;
    static constexpr std::uint32_t kSplitFactor = 0x400;
    static constexpr std::uint32_t kAllFields = 0x4FF;

    // Split factors are in units of 1/10000: 10000 is 1:1, 20000 a 2:1 split.
    static constexpr int kNoSplit = 10000;

    // The empty bar: every field zero, no bit set.
    PriceBar() = default;
    // A complete bar (flags 0x4FF when the date and time are valid).
    PriceBar(int year, int month, int day, int hour, int minute, int second, double open, double high,
             double low, double close, std::int64_t volume, int openInterest, int splitFactor);

    // Setters store the value, add the field's bit and return the bar.
    // A date or time that is no calendar moment (month 13, day 0, hour 24)
    // changes nothing: the bar keeps its previous date and bits, and the
    // failure is written to the error log.
    PriceBar& SetDateTime(const COleDateTime& time);
    PriceBar& SetDate(int year, int month, int day);
    PriceBar& SetDateTimeFields(int year, int month, int day, int hour, int minute, int second);
    // Reads "20051118", "2005-11-18" or "2005/11/18" (any one separator
    // character): the date at 00:00, date bit only.
    PriceBar& SetDateFromText(std::string text);
    PriceBar& SetOpen(double value);
    PriceBar& SetHigh(double value);
    PriceBar& SetLow(double value);
    PriceBar& SetClose(double value);
    PriceBar& SetVolume(std::int64_t value);
    PriceBar& SetOpenInterest(int value);
    PriceBar& SetSplitFactor(int value);

    // Guarded getters: true and the field when its bit is set; false and the
    // argument untouched otherwise (GetSplitFactor writes 0 then).
    bool GetDateTime(COleDateTime& time) const;
    bool GetOpen(double& value) const;
    bool GetHigh(double& value) const;
    bool GetLow(double& value) const;
    bool GetClose(double& value) const;
    bool GetVolume(std::int64_t& value) const;
    bool GetSplitFactor(int& value) const;

    // Unguarded reads for bars known to be complete.
    COleDateTime GetDate() const;
    double GetOpenValue() const { return m_open; }
    double GetHighValue() const { return m_high; }
    double GetLowValue() const { return m_low; }
    double GetCloseValue() const { return m_close; }
    std::int64_t GetVolumeValue() const { return m_volume; }
    int GetOpenInterestValue() const { return m_openInterest; }
    int GetSplitFactorValue() const { return m_splitFactor; }

    DATE GetTimeValue() const { return m_time; }
    std::uint32_t GetFlags() const { return m_flags; }
    bool HasDate() const { return (m_flags & kDate) != 0; }

    // Rescales open, high, low and close from the bar's split factor to
    // newFactor: price * factor / newFactor. Nothing changes when either
    // factor is 0 or they are equal; the factor and the bits stay as they are.
    // Always true.
    bool AdjustForSplit(int newFactor);

    // Field-for-field equality (time compared as its stored value).
    bool operator==(const PriceBar& other) const = default;

private:
    friend class PriceBarRecord;

    bool StoreDateTime(int year, int month, int day, int hour, int minute, int second, std::uint32_t bits);

    DATE m_time = 0.0;
    double m_open = 0.0;
    double m_high = 0.0;
    double m_low = 0.0;
    double m_close = 0.0;
    std::int64_t m_volume = 0;
    std::int32_t m_openInterest = 0;
    std::int32_t m_splitFactor = 0;
    std::uint32_t m_flags = 0;
};

static_assert(sizeof(PriceBar) == 64, "a price bar is 64 bytes in memory");
