/*
 * Fills a price bar one field at a time and reads it back, with m_flags recording which fields
 * hold a value. Setters return the bar so that calls chain, and the full constructor is one such
 * chain. Dates given as numbers or as text end in StoreDateTime, which checks the calendar before
 * it writes, while SetDateTime checks the range of a ready-made value itself. The getters with a
 * reference argument look at the field's bit before they hand out its value.
 */
#include "foundation/PriceBar.h"

#include "foundation/Log.h"

#include <cmath>
#include <sstream>

namespace {

bool IsCalendarMoment(int year, int month, int day, int hour, int minute, int second)
{
    // The month has to pass here before kDays[month - 1] is read below, or the index could leave
    // the table.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when 400 divides them: 2000 has a 29 February, 1900 has
    // none.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int daysInMonth = (month == 2 && leap) ? 29 : kDays[month - 1];
    return day <= daysInMonth && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
           second <= 59;
}

} // namespace

PriceBar::PriceBar(int year, int month, int day, int hour, int minute, int second, double open, double high,
                   double low, double close, std::int64_t volume, int openInterest, int splitFactor)
{
    // A refused date does not stop the chain: the prices and the rest are still stored, m_time
    // stays 0.0 and the flags end up as 0x43F, which is 0x4FF without kDate and kTime.
    SetDateTimeFields(year, month, day, hour, minute, second)
        .SetOpen(open)
        .SetHigh(high)
        .SetLow(low)
        .SetClose(close)
        .SetVolume(volume)
        .SetOpenInterest(openInterest)
        .SetSplitFactor(splitFactor);
}

bool PriceBar::StoreDateTime(int year, int month, int day, int hour, int minute, int second, std::uint32_t bits)
{
    // The check comes before both writes, so a refused moment leaves the value and its bits in
    // step.
    if (!IsCalendarMoment(year, month, day, hour, minute, second)) {
        QRN_LOG_ERROR("PriceBar: invalid date [ %d-%d-%d %d:%d:%d ] ignored\n", year, month, day, hour, minute,
                      second);
        return false;
    }
    m_time = COleDateTime(year, month, day, hour, minute, second).m_dt;
    // Bits are added, not replaced, so the presence bits of the other fields survive.
    m_flags |= bits;
    return true;
}

PriceBar& PriceBar::SetDateTime(const COleDateTime& time)
{
    // The value is kept whatever the status says, as long as it is a moment
    // the date type can represent.
    if (!std::isfinite(time.m_dt) || time.m_dt < COleDateTime::kMinDate || time.m_dt > COleDateTime::kMaxDate) {
        QRN_LOG_ERROR("PriceBar: date value out of range ignored\n");
        return *this;
    }
    m_time = time.m_dt;
    // A ready-made value counts as having a time as well, even when it falls on midnight.
    m_flags |= kDate | kTime;
    return *this;
}

PriceBar& PriceBar::SetDate(int year, int month, int day)
{
    StoreDateTime(year, month, day, 0, 0, 0, kDate);
    return *this;
}

PriceBar& PriceBar::SetDateTimeFields(int year, int month, int day, int hour, int minute, int second)
{
    StoreDateTime(year, month, day, hour, minute, second, kDate | kTime);
    return *this;
}

PriceBar& PriceBar::SetDateFromText(std::string text)
{
    // Read as a stream of numbers: either a packed yyyymmdd, or a year, one
    // separator character, a month, one separator character and a day.
    std::istringstream in(text);
    long long first = 0;
    if (!(in >> first)) {
        QRN_LOG_ERROR("PriceBar: no date in text [ %s ]\n", text.c_str());
        return *this;
    }
    long long year = 0, month = 0, day = 0;
    // A number of five digits or more is taken as packed: 20051118 gives day 18, month 11 and year
    // 2005. A smaller one is the year alone.
    if (first >= 10000) {
        day = first % 100;
        month = (first / 100) % 100;
        year = first / 10000;
    } else {
        char separator = 0;
        year = first;
        // Taking the separator as a character uses up the "-" of "2005-11-18"; read as part of the
        // number it would make the month -11. Text after the day is not looked at.
        if (!(in >> separator >> month >> separator >> day)) {
            QRN_LOG_ERROR("PriceBar: no date in text [ %s ]\n", text.c_str());
            return *this;
        }
    }
    // This bounds the long long values so that the casts to int below lose nothing. It is only a
    // coarse check: month 0 or 31 November gets through and is refused by StoreDateTime.
    if (year > 9999 || month > 12 || day > 31 || year < 0 || month < 0 || day < 0) {
        QRN_LOG_ERROR("PriceBar: invalid date in text [ %s ]\n", text.c_str());
        return *this;
    }
    return SetDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

PriceBar& PriceBar::SetOpen(double value)
{
    m_open = value;
    m_flags |= kOpen;
    return *this;
}

PriceBar& PriceBar::SetHigh(double value)
{
    m_high = value;
    m_flags |= kHigh;
    return *this;
}

PriceBar& PriceBar::SetLow(double value)
{
    m_low = value;
    m_flags |= kLow;
    return *this;
}

PriceBar& PriceBar::SetClose(double value)
{
    m_close = value;
    m_flags |= kClose;
    return *this;
}

PriceBar& PriceBar::SetVolume(std::int64_t value)
{
    m_volume = value;
    m_flags |= kVolume;
    return *this;
}

PriceBar& PriceBar::SetOpenInterest(int value)
{
    m_openInterest = value;
    m_flags |= kOpenInterest;
    return *this;
}

PriceBar& PriceBar::SetSplitFactor(int value)
{
    m_splitFactor = value;
    m_flags |= kSplitFactor;
    return *this;
}

bool PriceBar::GetDateTime(COleDateTime& time) const
{
    // Only the date bit is asked for, so a bar set by SetDate answers with its date at 00:00.
    if (!(m_flags & kDate))
        return false;
    time = GetDate();
    return true;
}

bool PriceBar::GetOpen(double& value) const
{
    if (!(m_flags & kOpen))
        return false;
    value = m_open;
    return true;
}

bool PriceBar::GetHigh(double& value) const
{
    if (!(m_flags & kHigh))
        return false;
    value = m_high;
    return true;
}

bool PriceBar::GetLow(double& value) const
{
    if (!(m_flags & kLow))
        return false;
    value = m_low;
    return true;
}

bool PriceBar::GetClose(double& value) const
{
    if (!(m_flags & kClose))
        return false;
    value = m_close;
    return true;
}

bool PriceBar::GetVolume(std::int64_t& value) const
{
    if (!(m_flags & kVolume))
        return false;
    value = m_volume;
    return true;
}

bool PriceBar::GetSplitFactor(int& value) const
{
    if (!(m_flags & kSplitFactor)) {
        value = 0;
        return false;
    }
    value = m_splitFactor;
    return true;
}

COleDateTime PriceBar::GetDate() const
{
    // The bar stores the number without a status, so the status is set to valid here whether or
    // not kDate is set. Callers that need to know ask HasDate or GetDateTime.
    COleDateTime time(m_time);
    time.SetStatus(COleDateTime::valid);
    return time;
}

bool PriceBar::AdjustForSplit(int newFactor)
{
    const int s = m_splitFactor;
    if (s == 0 || newFactor == 0 || s == newFactor)
        return true;
    // The factors are widened to double so that the division keeps its fraction. A bar at factor
    // 10000 with an open of 50.00 becomes 10000 * 50 / 20000 = 25.00 for newFactor 20000. As
    // m_splitFactor keeps its 10000, a second call with 20000 would scale the prices again, to
    // 12.50.
    const double from = static_cast<double>(s);
    const double to = static_cast<double>(newFactor);
    m_open = from * m_open / to;
    m_high = from * m_high / to;
    m_low = from * m_low / to;
    m_close = from * m_close / to;
    return true;
}
