// Session steps: moving a bar time by one bar step within the security's
// session, and testing a time against the session.
#include "chart/Chart.h"
#include "foundation/ForexPairs.h"
#include "foundation/Log.h"
#include "foundation/TimeZoneConverter.h"
#include "platform/core/CivilDate.h"
#include "foundation/TradingCalendar.h"

#include <cmath>

namespace {

COleDateTime AtTimeOfDay(const COleDateTime& day, const COleDateTime& timeOfDay)
{
    return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), timeOfDay.GetHour(),
                        timeOfDay.GetMinute(), 0);
}

COleDateTime DefaultOpen()
{
    return COleDateTime(1899, 12, 30, kDefaultOpenHour, kDefaultOpenMinute, 0);
}

COleDateTime DefaultClose()
{
    return COleDateTime(1899, 12, 30, kDefaultCloseHour, kDefaultCloseMinute, 0);
}


} // namespace

// ---- The security's session -------------------------------------------------------

namespace {

// The clock of the security's exchange: the zone its description names, UTC
// for "UTC" (an exchange the table does not know reads "UTC (UTC + 0)",
// 00:00 to 23:59, until its answers tell their own session, and a session
// told in UTC around the clock reads just the same, so the two are not told
// apart); for a name the zone table lacks, the offset the description tells;
// New York's for forex pairs and where it tells neither (the data server's
// descriptions tell no zone: their bars keep New York's time).
ExchangeCalendar ExchangeClockOf(const SecurityInfo& security, bool forex)
{
    const std::string zone = security.GetTimeZoneName();
    if (forex)
        return ExchangeCalendar();
    if (ExchangeCalendar::KnowsZone(zone))
        return ExchangeCalendar(zone);
    if (const std::optional<int> offset = security.GetTimeZoneOffset(); offset && !zone.empty())
        return ExchangeCalendar::FixedOffset(*offset);
    return ExchangeCalendar();
}

} // namespace

long CChart::SessionDayKey(const COleDateTime& day)
{
    if (day.m_dt >= 0.0) {
        long n = static_cast<long>(day.m_dt);
        if (std::lround((day.m_dt - static_cast<double>(n)) * 86400.0) >= 86400)
            ++n;
        return n;
    }
    return day.GetYear() * 10000L + day.GetMonth() * 100L + day.GetDay() - 100000000L;
}

void CChart::RefreshSessionCache()
{
    // A stock without session times (open and close both unset, or a session of
    // no length) gets the default session instead of a zero-length day. A close
    // earlier on the clock than the open is a session that opens the evening
    // before the day it closes on.
    const int open = MinutesOfDay(m_security.m_marketOpen);
    const int close = MinutesOfDay(m_security.m_marketClose);
    const bool unusable = m_security.m_marketOpen.GetStatus() != COleDateTime::valid ||
                          m_security.m_marketClose.GetStatus() != COleDateTime::valid || close == open;
    const bool wasDefault = m_defaultSession;
    m_defaultSession = unusable && !m_isForex;
    if (m_defaultSession && !wasDefault)
        QRN_LOG_DEBUG("%s has no session times; using 09:30 to 16:00 New York time\n", m_security.m_symbol.c_str());
    m_sessionHours = m_defaultSession
                         ? SessionHours(DefaultOpen(), DefaultClose(), false)
                         : SessionHours(m_security.m_marketOpen, m_security.m_marketClose, m_isForex,
                                        m_security.m_tradingWeek)
                               .WithToldDays(m_security.m_toldDays);
    for (SessionUtc& entry : m_sessionCache)
        entry = SessionUtc();
    m_lastNextUtc = -1.0e300;
    m_exchangeClock.store(&ExchangeCalendar::Kept(ExchangeClockOf(m_security, m_isForex)), std::memory_order_release);
    m_priceCurrency = PriceCurrency::Of(m_security.m_currency);
    m_pricedInDollars.store(m_priceCurrency.IsDollar(), std::memory_order_release);
    m_sessionGeneration.fetch_add(1, std::memory_order_release);
}

ExchangeCalendar CChart::ExchangeClock() const
{
    return *m_exchangeClock.load(std::memory_order_acquire);
}

bool CChart::KeepsNewYorkTime() const
{
    return m_exchangeClock.load(std::memory_order_acquire)->KeepsNewYorkTime();
}

ExchangeTime CChart::ExchangeTimeOf(const BookTime& t) const
{
    return m_exchangeClock.load(std::memory_order_acquire)->FromNewYork(t);
}

bool CChart::HasDefaultSession() const
{
    CSingleLock lock(&m_securityLock, TRUE);
    return m_defaultSession;
}

COleDateTime CChart::GetMarketOpenTime() const
{
    CSingleLock lock(&m_securityLock, TRUE);
    return m_defaultSession ? DefaultOpen() : m_security.m_marketOpen;
}

COleDateTime CChart::GetMarketCloseTime() const
{
    CSingleLock lock(&m_securityLock, TRUE);
    return m_defaultSession ? DefaultClose() : m_security.m_marketClose;
}

SessionHours CChart::GetSessionHours() const
{
    CSingleLock lock(&m_securityLock, TRUE);
    return m_sessionHours;
}

// The session's open and close in UTC on a New York calendar day (so daylight
// saving time follows the day asked about). Caller holds m_securityLock.
CChart::SessionUtc CChart::SessionInUtc(const COleDateTime& day) const
{
    const long key = SessionDayKey(day);
    SessionUtc& cached = m_sessionCache[static_cast<unsigned long>(key) % kSessionCacheSize];
    if (cached.dayKey == key)
        return cached;
    const COleDateTime open = m_defaultSession ? DefaultOpen() : m_security.m_marketOpen;
    const COleDateTime close = m_defaultSession ? DefaultClose() : m_security.m_marketClose;
    const COleDateTime openUtc = ConvertNewYorkToUtc(AtTimeOfDay(day, open));
    const COleDateTime closeUtc = ConvertNewYorkToUtc(AtTimeOfDay(day, close));
    SessionUtc s;
    s.dayKey = key;
    s.openHour = openUtc.GetHour();
    s.openMinute = openUtc.GetMinute();
    s.closeHour = closeUtc.GetHour();
    s.closeMinute = closeUtc.GetMinute();
    cached = s;
    return s;
}

// ---- Steps -------------------------------------------------------------------------

void CChart::StepTimeForward(COleDateTime& t, const COleDateTimeSpan& step) const
{
    const COleDateTime open = GetMarketOpenTime();
    const COleDateTime close = GetMarketCloseTime();
    const COleDateTimeSpan span(t.GetDayOfWeek() == kFriday ? 3.0 : 1.0);
    COleDateTime limit = AtTimeOfDay(t, close);
    if (IsIntradayTimeFrame())
        limit += step;
    t += step;
    if (t > limit)
        t = AtTimeOfDay(t, open) + span + step;
}

void CChart::StepTimeBack(COleDateTime& t, const COleDateTimeSpan& step) const
{
    const COleDateTime open = GetMarketOpenTime();
    const COleDateTime close = GetMarketCloseTime();
    const COleDateTimeSpan span(t.GetDayOfWeek() == kMonday ? 3.0 : 1.0);
    COleDateTime limit = AtTimeOfDay(t, open);
    if (IsIntradayTimeFrame())
        limit -= step;
    t -= step;
    if (t <= limit)
        t = AtTimeOfDay(t, close) - span + step;
}

namespace {

// A date-time split the way its components read: the day number and the
// seconds of the day, rounded to the nearest second.
struct SplitTime {
    long day;
    int seconds;
    int Hour() const { return seconds / 3600; }
    int Minute() const { return seconds / 60 % 60; }
    // 1 Sunday ... 7 Saturday; day 0 (1899-12-30) was a Saturday.
    int DayOfWeek() const { return static_cast<int>(((day % 7) + 13) % 7) + 1; }
};

bool Split(DATE dt, SplitTime& out)
{
    if (!(dt >= 0.0) || dt > 2958465.0)
        return false;  // the rare dates before 1900 take the general path
    long day = static_cast<long>(dt);
    long seconds = std::lround((dt - static_cast<double>(day)) * 86400.0);
    if (seconds >= 86400) {
        ++day;
        seconds -= 86400;
    }
    out.day = day;
    out.seconds = static_cast<int>(seconds);
    return true;
}

SplitTime SplitSlow(const COleDateTime& t)
{
    // Components through the date class; the day number only orders days.
    const long day = static_cast<long>(std::floor(t.m_dt));
    return SplitTime{day, t.GetHour() * 3600 + t.GetMinute() * 60 + t.GetSecond()};
}

SplitTime SplitOf(const COleDateTime& t)
{
    SplitTime s{};
    if (Split(t.m_dt, s))
        return s;
    return SplitSlow(t);
}

DATE AtMinutes(long dayNumber, int hour, int minute)
{
    return static_cast<double>(dayNumber) + (hour * 60 + minute) / 1440.0;
}

// The forex holiday closures; the first rule that matches applies.
void ApplyHolidayClosures(COleDateTime& next, bool& in)
{
    SplitTime n = SplitOf(next);
    const auto civil = qrn::CivilFromDayNumber(n.day);
    const int year = civil.year;
    const int month = civil.month;
    const int day = civil.day;
    if (month != 12 && month != 1)
        return;
    const int hour = n.Hour();
    auto window = [&](int y, int startDay, int startHour, int endDay) {
        if (year != y || month != 12)
            return false;
        if (day == startDay)
            return hour >= startHour;
        if (day > startDay && day < endDay)
            return true;
        return day == endDay && hour < 2;
    };
    if (window(2008, 24, 14, 26)) {
        next = COleDateTime(2008, 12, 26, 7, 0, 0);
        in = false;
    } else if (window(2007, 24, 0, 27)) {
        next = COleDateTime(2007, 12, 27, 2, 0, 0);
    } else if (window(2006, 24, 14, 26)) {
        next = COleDateTime(2006, 12, 26, 2, 0, 0);
    } else if ((month == 12 && day == 31) || (month == 1 && day == 1) || (month == 1 && day == 2 && hour < 2)) {
        next = COleDateTime(month == 12 ? year + 1 : year, 1, 2, 2, 0, 0);
        in = true;
    }
}

bool TradesOnWeekday(const COleDateTime& day)
{
    const int dow = day.GetDayOfWeek();
    return dow != kSaturday && dow != kSunday;
}

// A session that opens the evening before, read on the exchange's clock:
// open from the evening before each weekday to that weekday's close; outside
// it the time moves to the next such open.
bool IsInEveningSession(COleDateTime& t, const SessionHours& hours)
{
    COleDateTime day = hours.TradingDayOf(t);
    if (TradesOnWeekday(day) && !(t < hours.OpenOf(day)))
        return true;
    for (int days = 0; days < 7; ++days, day.m_dt += 1.0) {
        if (TradesOnWeekday(day) && hours.OpenOf(day) > t) {
            t = hours.OpenOf(day);
            break;
        }
    }
    return false;
}

} // namespace

bool CChart::IsMarketOpenAt(COleDateTime& t) const
{
    const COleDateTime u = ConvertNewYorkToUtc(t);
    const SplitTime ut = SplitOf(u);
    CSingleLock lock(&m_securityLock, TRUE);
    if (m_sessionHours.OpensTheEveningBefore())
        return IsInEveningSession(t, m_sessionHours);
    const bool forex = m_isForex;
    SessionUtc s;
    if (!forex)
        s = SessionInUtc(t);

    const int dow = ut.DayOfWeek();
    const int h = ut.Hour();
    const int m = ut.Minute();
    bool in = false;
    if (dow == kSunday) {
        in = forex && h >= 21;
    } else if (dow != kSaturday) {
        if (forex) {
            in = !(dow == kFriday && (h > 20 || (h == 20 && m > 0)));
        } else {
            in = (h == s.openHour && m >= s.openMinute) || (h == s.closeHour && m <= s.closeMinute) ||
                 (h > s.openHour && h < s.closeHour);
        }
    }

    COleDateTime next = u;
    if (!in) {
        if (forex) {
            const int days = dow == kFriday ? 2 : dow == kSaturday ? 1 : 0;
            next = COleDateTime(AtMinutes(ut.day + days, 21, 0));
        } else {
            const bool beforeOpen =
                dow != kSunday && dow != kSaturday && (h < s.openHour || (h == s.openHour && m < s.openMinute));
            int days = 0;
            if (dow == kSaturday)
                days = 2;
            else if (dow == kSunday)
                days = 1;
            else if (!beforeOpen)
                days = dow == kFriday ? 3 : 1;
            // Before the session opens on a weekday the next open is that
            // day's, so the returned time always lies ahead of the one asked.
            const COleDateTime day(static_cast<double>(ut.day + days));
            const SessionUtc ns = SessionInUtc(day);
            next = COleDateTime(AtMinutes(ut.day + days, ns.openHour, ns.openMinute));
        }
    }
    if (forex)
        ApplyHolidayClosures(next, in);

    if (next.m_dt != u.m_dt) {
        // Walks minute by minute ask for the same next open many times.
        if (m_lastNextUtc != next.m_dt) {
            m_lastNextUtc = next.m_dt;
            m_lastNextNewYork = ConvertUtcToNewYork(next);
        }
        t = m_lastNextNewYork;
    }
    return in;
}
