// The price scale and the mapping between prices, times and pixels.
#include "chart/Chart.h"
#include "foundation/Log.h"
#include "foundation/TradingCalendar.h"
#include "chart/ChartHost.h"
#include "chart/ChartAreas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {


// The first margin is a percentage of the pane's height, cut to whole pixels: 10 percent of a
// 405-pixel pane gives 40, not 40.5.
int TopMargin(const CRect& pane, const float* margins)
{
    return static_cast<int>(std::trunc(pane.Height() * margins[0] / 100.0));
}

// Works like TopMargin but reads the second margin, so the array passed in must hold at least two
// entries.
int BottomMargin(const CRect& pane, const float* margins)
{
    return static_cast<int>(std::trunc(pane.Height() * margins[1] / 100.0));
}

// The time of day is kept, so that month starts stepped from here carry the time of day of the bar
// they came from.
COleDateTime FirstOfMonth(const COleDateTime& t)
{
    return COleDateTime(t.GetYear(), t.GetMonth(), 1, t.GetHour(), t.GetMinute(), t.GetSecond());
}

// Carries at most one year, so direction must be -1 or 1: December 2023 stepped by 1 gives month
// 13, which becomes January 2024. The day is set to 1 because a day such as the 31st does not
// exist in every month.
COleDateTime StepMonth(const COleDateTime& t, int direction)
{
    int year = t.GetYear();
    int month = t.GetMonth() + direction;
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    return COleDateTime(year, month, 1, t.GetHour(), t.GetMinute(), t.GetSecond());
}

// Months counted from year 0: consecutive months have consecutive numbers.
long MonthNumber(const COleDateTime& t)
{
    // March 2024 gives 2024 * 12 + 3 - 1 = 24290; MonthStart takes the number apart again.
    return static_cast<long>(t.GetYear()) * 12 + t.GetMonth() - 1;
}

// The first of the numbered month at the time of day of `timeOf` (invalid
// outside the years a date can hold).
COleDateTime MonthStart(long number, const COleDateTime& timeOf)
{
    // Division and remainder round toward zero in C++, so a negative number would give a wrong
    // year and a month below 1.
    if (number < 0)
        return COleDateTime(0, 1, 1, 0, 0, 0);
    return COleDateTime(static_cast<int>(number / 12), static_cast<int>(number % 12) + 1, 1, timeOf.GetHour(),
                        timeOf.GetMinute(), timeOf.GetSecond());
}

// The time held inside the years a date can hold: a time past either end
// maps like that end.
COleDateTime WithinDateRange(const COleDateTime& t)
{
    COleDateTime inside(t.m_dt);
    if (inside.GetStatus() == COleDateTime::valid)
        return inside;
    // Day 0 is 1899-12-30, so the sign alone tells which end of the range was passed.
    return COleDateTime(t.m_dt < 0.0 ? COleDateTime::kMinDate : COleDateTime::kMaxDate);
}

// Times compared in the order of the calendar (stored values run backwards
// within each day before 1899-12-30).
double Chronological(DATE dt)
{
    if (dt >= 0.0)
        return dt;
    // The whole part is the day and the fraction counts forward within it, so the fraction is
    // turned round. On 1899-12-29, 06:00 is stored as -1.25 and becomes -0.75, while 18:00 is
    // stored as -1.75 and becomes -0.25: the later time is now the greater.
    const double day = std::ceil(dt);
    return day + (day - dt);
}

// A bar's time as PriceBar::GetDate gives it (always valid), without
// reading the date's parts.
COleDateTime BarTime(DATE value)
{
    // The status is set by hand, so the value must come from a bar and not from unchecked input.
    COleDateTime t;
    t.m_dt = value;
    t.SetStatus(COleDateTime::valid);
    return t;
}

// Slots left of the first bar down to the one that holds t on a weekly or
// monthly chart: a step a period back while the step is still after t. Far
// steps go at once; a step that leaves the date range ends the count.
long PeriodsBefore(const COleDateTime& first, const COleDateTime& t, bool weekly)
{
    long steps = 0;
    if (weekly) {
        const COleDateTimeSpan week(7.0);
        COleDateTime d = first - week;
        // The jump stops at least a week short of t, and the loop below settles the rest. For a
        // time 100 days before the first bar, d starts 93 days after t: floor(93 / 7) - 1 = 12
        // weeks go at once, the loop adds 2, and the result is 14.
        const double weeks = std::floor((Chronological(d.m_dt) - Chronological(t.m_dt)) / 7.0) - 1.0;
        if (weeks > 0.0) {
            d -= COleDateTimeSpan(7.0 * weeks);
            steps = static_cast<long>(weeks);
        }
        while (d > t && d.GetStatus() == COleDateTime::valid) {
            ++steps;
            d -= week;
        }
        return steps;
    }
    COleDateTime d = StepMonth(FirstOfMonth(first), -1);
    // Again one month is left for the loop. With the first bar in March 2024 and t in mid-June
    // 2023, d starts at February and months is 7; d moves to July 2023, the loop counts that month
    // too, and the result is 8 + 1 = 9 slots.
    const long months = MonthNumber(d) - MonthNumber(t) - 1;
    if (months > 0) {
        d = MonthStart(MonthNumber(d) - months, d);
        steps = months;
    }
    while (d > t && d.GetStatus() == COleDateTime::valid) {
        ++steps;
        d = StepMonth(d, -1);
    }
    return steps + 1;
}

// Slots right of the last bar up to the one that holds t on a weekly or
// monthly chart, stepped as the chart's time steps. A week's step depends only
// on the weekday and the time of day it starts from, so once a run of steps
// comes back to both, whole runs are taken at once.
template <class StepWeek>
long PeriodsAfter(const COleDateTime& last, const COleDateTime& t, bool weekly, StepWeek stepWeek)
{
    // Starts at 1 because d is stepped once before any comparison: a time up to one step after the
    // last bar lies in the first slot to its right.
    long steps = 1;
    if (weekly) {
        COleDateTime d = last;
        stepWeek(d);
        constexpr int kRun = 5;
        COleDateTime runStart = d;
        int inRun = 0;
        while (d < t && d.GetStatus() == COleDateTime::valid) {
            ++steps;
            stepWeek(d);
            if (++inRun < kRun)
                continue;
            // Rounding removes the floating-point noise of the date values, so that a run of five
            // plain weeks measures exactly 35 days.
            const double runDays = std::round(Chronological(d.m_dt) - Chronological(runStart.m_dt));
            // The run must also have moved forward, since its length is the divisor below.
            const bool repeats = runDays > 0.0 && d.GetDayOfWeek() == runStart.GetDayOfWeek() &&
                                 d.GetHour() == runStart.GetHour() && d.GetMinute() == runStart.GetMinute() &&
                                 d.GetSecond() == runStart.GetSecond();
            if (repeats) {
                // One run is held back so that the jump cannot pass t. With 35-day runs and t 400
                // days after d, floor(11.4) - 1 = 10 runs are taken, which is 350 days and 50
                // steps.
                const double runs = std::floor((Chronological(t.m_dt) - Chronological(d.m_dt)) / runDays) - 1.0;
                if (runs > 0.0) {
                    d += COleDateTimeSpan(runs * runDays);
                    steps += static_cast<long>(runs) * kRun;
                }
            }
            // The next run is measured from here, after any jump, so a run that did not repeat
            // gets a new starting weekday and time to compare with.
            runStart = d;
            inRun = 0;
        }
        return steps;
    }
    COleDateTime d = StepMonth(FirstOfMonth(last), 1);
    // The month jump mirrors the one in PeriodsBefore, and the loop below covers the last months
    // one by one.
    const long months = MonthNumber(t) - MonthNumber(d) - 1;
    if (months > 0) {
        d = MonthStart(MonthNumber(d) + months, d);
        steps += months;
    }
    while (d < t && d.GetStatus() == COleDateTime::valid) {
        ++steps;
        d = StepMonth(d, 1);
    }
    // The loop ends on a month start at or after t, one step too far. With the last bar in March
    // and t in mid-April it stops at May with 2 steps and returns 1; a later time in March returns
    // 0, the last bar's own slot.
    return steps - 1;
}

} // namespace

bool CChart::IsLogScale() const
{
    // Each time frame code has its own flag; a code outside 0 to 7 uses the nearest one rather
    // than reading past them.
    const int code = std::clamp(GetTimeFrame(), 0, 7);
    return m_prefs.BOOL_CHART_SCALE_LOG[code];
}

// On a real calculation top and bottom are inputs too: the visible bars only widen them, so
// callers seed them with reversed extremes as EnsureScale does. The results are cached in
// m_geometry and handed back until the valid flag is cleared or force is set. On a log scale top
// and bottom are base-2 logarithms, not prices.
void CChart::CalcPriceScale(double& top, double& bottom, double& pixelsPerPrice, bool force)
{
    CSingleLock bars(&m_barsLock, TRUE);
    if (m_bars.empty()) {
        // The caller's values and the stored figures stay as they were. Once bars arrive, the flag
        // must be cleared or the calculation forced, or those figures stay in use.
        m_geometry.scaleValid = true;
        return;
    }
    if (m_geometry.scaleValid && !force) {
        top = m_geometry.topPrice;
        bottom = m_geometry.bottomPrice;
        pixelsPerPrice = m_geometry.pixelsPerPrice;
        return;
    }
    const int w = std::max(1, GetTickWidth());
    const CRect& r5 = m_geometry.areas[AREA_PRICE_PANE];
    CRect p = r5;
    p.top += TopMargin(r5, m_prefs.FLT_CHART_MARGINS);
    p.bottom -= BottomMargin(r5, m_prefs.FLT_CHART_MARGINS);
    const long n = static_cast<long>(m_bars.size());

    // Bar e is the newest bar that may set the scale. With a host it is the bar at the playback
    // time, so later bars do not affect the range.
    long e = n - 1;
    if (ChartHost* doc = ChartHost::Active()) {
        e = static_cast<long>(FindDisplayedBarAt(ExchangeTimeOf(doc->GetPlayToDate()).Local()));
        if (e == n)
            --e;
    }
    // The right edge of bar e in pixels. With the pane's right at 800, no scroll, 100 bars 5
    // pixels wide and e = 97, it is 800 - 2 * 5 = 790.
    double x = r5.right + m_geometry.scroll.x - static_cast<double>(n - 1 - e) * w;
    long f;
    if (x > r5.right) {
        double b = x - (w - 1);
        // Whole bars beyond the pane's right edge are skipped at once: an edge at 823 with 5-pixel
        // bars and the pane ending at 800 skips 4 bars and leaves x at 803.
        const long d = static_cast<long>(std::trunc((x - r5.right) / w));
        x -= static_cast<double>(d) * w;
        e -= d;
        bool flag = true;
        long c = 0;
        while (x > r5.left) {
            if (flag && r5.right > b) {
                e -= c;
                flag = false;
            }
            b = x - (w - 1);
            x -= w;
            ++c;
        }
        f = e - c;
    } else if (r5.left > x - (w - 1)) {
        // Bar e starts left of the pane, so a pane's width of bars ending at e sets the scale
        // instead.
        f = e - r5.Width() / w;
    } else {
        long c = 1;
        while (x - static_cast<double>(c) * w > r5.left)
            ++c;
        f = e - c;
    }
    // The bars from f + 1 to e are measured; the loop below leaves f itself out. The limits keep
    // both indexes inside the series.
    e = std::min(e, n - 1);
    f = std::max(f, 0L);

    if (f >= e) {
        // No bar lies in the range, as when the series has a single bar, so bar 0 replaces the
        // caller's seeds.
        top = m_bars[0].GetHighValue();
        bottom = m_bars[0].GetLowValue();
    }
    for (long i = e; i > f && i >= 0; --i) {
        top = std::max(top, m_bars[static_cast<size_t>(i)].GetHighValue());
        bottom = std::min(bottom, m_bars[static_cast<size_t>(i)].GetLowValue());
    }
    if (IsLogScale()) {
        // Zero and negative prices have no logarithm, so 0 stands in for it. A high of 128 and a
        // low of 32 become 7 and 5.
        top = top > 0.0 ? std::log2(top) : 0.0;
        bottom = bottom > 0.0 ? std::log2(bottom) : 0.0;
    }
    if (!std::isfinite(top) || !std::isfinite(bottom)) {
        top = m_bars[0].GetHighValue();
        bottom = m_bars[0].GetLowValue();
    }
    // A flat range counts as 1, which avoids a division by zero.
    const double range = top - bottom > 0.0 ? top - bottom : 1.0;
    pixelsPerPrice = p.Height() / range;
    m_geometry.pixelsPerPrice = pixelsPerPrice;
    m_geometry.topPrice = top;
    m_geometry.bottomPrice = bottom;
    m_geometry.scaleValid = true;
}

void CChart::EnsureScale()
{
    if (m_geometry.scaleValid)
        return;
    // The seeds are reversed so that the first bar measured replaces both. The results are read
    // from m_geometry afterwards, not from these locals.
    double top = -DBL_MAX;
    double bottom = DBL_MAX;
    double ppp = 0.0;
    CalcPriceScale(top, bottom, ppp, false);
}

int CChart::PriceToPoint(double price)
{
    EnsureScale();
    // The cached scale is in logarithms here, so the price must be converted before it is mapped.
    if (IsLogScale())
        price = std::log2(price);
    const double y = m_geometry.RowOfScaledPrice(price, m_prefs.FLT_CHART_MARGINS[0]);
    // Converting a double that does not fit an int is undefined, so the range is checked first.
    // The limits allow for truncation: -2147483648.5 still becomes the smallest int. The 0
    // returned on failure is also a valid row, so callers cannot tell the two apart.
    if (!std::isfinite(y) || y >= 2147483648.0 || y <= -2147483649.0) {
        QRN_LOG_ERROR("PriceToPoint scale or price conversion error: value out of range\n");
        return 0;
    }
    return static_cast<int>(std::trunc(y));
}

double CChart::PointToPrice(int /*x*/, int y)
{
    EnsureScale();
    const double price = m_geometry.ScaledPriceAtRow(y, m_prefs.FLT_CHART_MARGINS[0]);
    // Undoes the logarithm taken in PriceToPoint: a scaled value of 7 is a price of 128.
    return IsLogScale() ? std::exp2(price) : price;
}

TradingCalendar CChart::MakeCalendar() const
{
    return AxisCalendar().Calendar();
}

// Returns a reference to the chart's one cached calendar, rebuilt when the data mode or the
// session generation changes. A later call may overwrite it, so use it at once or take a copy
// through MakeCalendar.
const TimeAxisCalendar& CChart::AxisCalendar() const
{
    const int mode = ChartHost::DataMode();
    // Read before the session hours: if they change in between, the older number is stored with
    // the calendar and the next call rebuilds it.
    const std::uint32_t session = m_sessionGeneration.load(std::memory_order_acquire);
    MappingCalendar& cached = m_mappingCalendar;
    if (!cached.valid || cached.appMode != mode || cached.session != session) {
        // Forex books, and a session across midnight (from the evening
        // before), count the axis round the clock.
        if (mode == 1 || GetSessionHours().OpensTheEveningBefore())
            cached.calendar = TimeAxisCalendar(COleDateTime(1899, 12, 30, 0, 0, 0), COleDateTime(1899, 12, 30, 23, 59, 0));
        else
            cached.calendar = TimeAxisCalendar(GetMarketOpenTime(), GetMarketCloseTime());
        cached.appMode = mode;
        cached.session = session;
        cached.valid = true;
    }
    return cached.calendar;
}

// An index inside the series gives that bar's own time; one outside is stepped by the calendar
// from the nearer end. With 100 bars, index 104 is 5 slots after the last bar and index -3 is 3
// before the first.
COleDateTime CChart::BarIndexToTime(long index) const
{
    COleDateTime t;
    long count;
    {
        // The end bar's time and the count are copied under the lock, so the calendar steps below
        // run without it.
        CSingleLock bars(&m_barsLock, TRUE);
        const long n = static_cast<long>(m_bars.size());
        if (n < 2)
            return COleDateTime(2000, 1, 2, 0, 0, 0);
        if (index >= 0 && index <= n - 1)
            return m_bars[static_cast<size_t>(index)].GetDate();
        if (index < 0) {
            t = m_bars.front().GetDate();
            count = index;
        } else {
            t = m_bars.back().GetDate();
            count = index - (n - 1);
        }
    }
    const TradingCalendar& calendar = AxisCalendar().Calendar();
    switch (GetTimeFrame()) {
    case TIMEFRAME_DAILY:
        return calendar.StepWeekdays(t, static_cast<int>(count));
    case TIMEFRAME_WEEKLY:
        // A weekly slot is five weekdays, so -2 slots go back ten.
        return calendar.StepWeekdays(t, static_cast<int>(count * 5));
    case TIMEFRAME_MONTHLY: {
        // Months past either end of the date range stop at that end.
        const long first = MonthNumber(COleDateTime(COleDateTime::kMinDate));
        const long last = MonthNumber(COleDateTime(COleDateTime::kMaxDate));
        // The inner limit keeps a huge count from overflowing the sum; the outer one holds the
        // month inside the date range.
        const long month = std::clamp(MonthNumber(t) + std::clamp(count, first - last, last - first), first, last);
        return MonthStart(month, t);
    }
    default: {
        const int minutes = std::max(1, GetBarMinutes());
        return calendar.StepSessionMinutes(t, static_cast<int>(count * minutes));
    }
    }
}

// The reverse of TimeToPoint: finds the slot whose pixels hold x, then asks BarIndexToTime, so
// points beyond the bars get times too. A slot includes its right edge: with the last bar's edge
// at 800, 100 bars and 5-pixel slots, pixels 786 to 790 belong to bar 97.
COleDateTime CChart::PointToTime(int x, int /*y*/)
{
    const int w = std::max(1, GetTickWidth());
    const long n = static_cast<long>(GetDisplayedBarCount());
    long r = m_geometry.areas[AREA_PRICE_PANE].right + m_geometry.scroll.x;
    const long k = (r - x) / w;
    r -= k * w;
    long i = n - 1 - k;
    // Division rounds toward zero, so a point just right of the newest bar gives k = 0 and still
    // has to step right: 803 moves the edge from 800 to 805 and the index from 99 to 100.
    if (x > r) {
        while (r < x) {
            r += w;
            ++i;
        }
    } else {
        while (r - w >= x) {
            r -= w;
            --i;
        }
    }
    return BarIndexToTime(i);
}

// Returns the middle of the time's slot, or -1 when bars have no width. Times outside the series
// are placed by counting slots from the nearer end, times inside it by searching the bars.
int CChart::TimeToPoint(const COleDateTime& t)
{
    const int w = GetTickWidth();
    if (w < 1)
        return -1;
    const CRect& r5 = m_geometry.areas[AREA_PRICE_PANE];
    // Held to the end, so that the count, the end bars and the search all see the same series.
    CSingleLock bars(&m_barsLock, TRUE);
    const long n = static_cast<long>(m_bars.size());
    const long rightEdge = r5.right + m_geometry.scroll.x;
    if (n == 0)
        return static_cast<int>(rightEdge - w / 2);
    const DATE firstValue = m_bars.front().GetTimeValue();
    const DATE lastValue = m_bars.back().GetTimeValue();
    const double when = Chronological(t.m_dt);
    const long r0 = rightEdge - (n - 1) * w;
    const int code = GetTimeFrame();
    long x;
    if (when <= Chronological(firstValue) || when > Chronological(lastValue)) {
        // Only times outside the series need the calendar.
        const TimeAxisCalendar& axis = AxisCalendar();
        const bool before = when <= Chronological(firstValue);
        const COleDateTime first = BarTime(firstValue);
        const COleDateTime last = BarTime(lastValue);
        if (code == TIMEFRAME_DAILY) {
            x = before ? r0 - static_cast<long>(axis.CountWeekdays(t, first)) * w
                       : rightEdge + static_cast<long>(axis.CountWeekdays(last, t)) * w;
        } else if (code <= TIMEFRAME_INTRADAY_LAST) {
            const int minutes = std::max(1, GetBarMinutes());
            // Only whole bars count: 40 session minutes on a 15-minute chart are 2 slots.
            x = before ? r0 - static_cast<long>(axis.CountSessionMinutes(t, first) / minutes) * w
                       : rightEdge + static_cast<long>(axis.CountSessionMinutes(last, t) / minutes) * w;
        } else if (before) {
            x = r0 - PeriodsBefore(first, WithinDateRange(t), code == TIMEFRAME_WEEKLY) * w;
        } else {
            const auto stepWeek = [this](COleDateTime& d) { StepTimeForward(d, COleDateTimeSpan(7.0)); };
            x = rightEdge + PeriodsAfter(last, WithinDateRange(t), code == TIMEFRAME_WEEKLY, stepWeek) * w;
        }
    } else {
        // Binary search, equal within half a second.
        long low = 0;
        long high = n - 1;
        long probe = 0;
        long found = -1;
        const double halfSecond = 0.5 / 86400.0;
        while (low <= high) {
            probe = low + (high - low) / 2;
            const DATE v = m_bars[static_cast<size_t>(probe)].GetTimeValue();
            if (std::fabs(v - t.m_dt) < halfSecond) {
                found = probe;
                break;
            }
            if (v < t.m_dt)
                low = probe + 1;
            else
                high = probe - 1;
        }
        // Without a match, high is the last bar before the time: 10:07 between bars at 10:00 and
        // 10:15 maps to 10:00. A daily chart takes the last bar probed, which may be the neighbour
        // on either side.
        if (found < 0)
            found = code == TIMEFRAME_DAILY ? probe : std::clamp(high, 0L, n - 1);
        x = rightEdge - (n - 1 - found) * w;
    }
    // Moves from the slot's right edge to its middle: 790 becomes 788 with 5-pixel bars, a point
    // PointToTime maps back to the same bar.
    x -= w / 2;
    return static_cast<int>(std::clamp(x, static_cast<long>(INT32_MIN), static_cast<long>(INT32_MAX)));
}
