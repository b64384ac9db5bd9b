// Daily, weekly and monthly frames: daily bars (then the live bar and the
// live tail) folded into periods, with the forex day rule, the forex display
// adjustment, split rescaling and Heikin-Ashi bars.
#include "chart/BarTime.h"
#include "chart/ChartBarBuilder.h"
#include "foundation/Log.h"
#include "chart/ChartHost.h"
#include "foundation/TradingCalendar.h"

#include <algorithm>

using namespace qrn::bartime;

namespace {

constexpr int64_t kDay = 86400;
// A bar further than this past the last monthly period skips the months
// between at once: from the month that holds the day kMonthBackDays before
// it, which ends before the bar and after the last period.
constexpr int64_t kFarMonths = 62 * kDay;
constexpr int64_t kMonthBackDays = 40;
// Forex daily bars after this moment are kept only from Sunday to Thursday.
const int64_t kForexDayRuleStart = ToSeconds(COleDateTime(2001, 12, 1, 0, 0, 0).m_dt);

int64_t DayOf(int64_t seconds)
{
    return seconds / kDay;
}

// 1 Sunday ... 7 Saturday (day 0, 1899-12-30, was a Saturday).
int DayOfWeek(int64_t day)
{
    return static_cast<int>((day % 7 + 6) % 7) + 1;
}

bool IsWeekend(int64_t day)
{
    const int dow = DayOfWeek(day);
    return dow == 1 || dow == 7;
}

int64_t DayNumber(int year, int month, int day)
{
    return static_cast<int64_t>(COleDateTime(year, month, day, 0, 0, 0).m_dt);
}

// The first weekday of the month that holds the day.
int64_t FirstWeekdayOfMonth(int64_t day)
{
    const COleDateTime d(static_cast<double>(day));
    int64_t first = DayNumber(d.GetYear(), d.GetMonth(), 1);
    while (IsWeekend(first))
        ++first;
    return first;
}

// The last weekday of the month that holds the day.
int64_t LastWeekdayOfMonth(int64_t day)
{
    COleDateTime next(static_cast<double>(day));
    CChart::NextMonthStart(next);
    int64_t last = static_cast<int64_t>(next.m_dt) - 1;
    while (IsWeekend(last))
        --last;
    return last;
}

std::string FormatTime(int64_t seconds)
{
    return COleDateTime(FromSeconds(seconds)).Format("%Y-%m-%d %H:%M:%S");
}

bool SameDay(const PriceBar& a, const PriceBar& b)
{
    const COleDateTime x = a.GetDate();
    const COleDateTime y = b.GetDate();
    return x.GetYear() == y.GetYear() && x.GetMonth() == y.GetMonth() && x.GetDay() == y.GetDay();
}

// The live bar as it is folded after the daily history. A quote carries the
// day's whole volume so far. Where the history already holds the quote's day
// (a web service's history does while the session runs, and so does a price
// cache written then), that bar counts the day's volume up to its own
// moment: the live bar brings only what was traded since, so that the day
// counts its volume once, the later (larger) of the two figures. Live
// minutes, which carry their own volumes, are not touched.
PriceBar LiveBarAfterHistory(PriceBar live, const std::vector<PriceBar>& daily)
{
    if (daily.empty() || !SameDay(daily.back(), live))
        return live;
    const int64_t counted = std::max<int64_t>(daily.back().GetVolumeValue(), 0);
    live.SetVolume(std::max<int64_t>(live.GetVolumeValue() - counted, 0));
    return live;
}

} // namespace

struct ChartBarBuilder::PeriodContext {
    int code = TIMEFRAME_DAILY;
    bool forexMode = false;
    bool adjustForex = false;  // forex pair with a book open: display shift, later period end
    bool adjustSplit = false;  // stock with a split at the book's date: rescaled to 10000
    int splitAtDate = -1;
    double shift = 0.0;
    bool heikin = false;
    int64_t openSeconds = 0;   // the session's open and close as seconds of the day
    int64_t closeSeconds = 0;
    bool eveningBefore = false; // a day's session opens on the evening before it

    // The period [s, r] around the last displayed bar, in seconds.
    bool valid = false;
    int64_t periodFor = 0;
    int64_t s = 0;
    int64_t r = 0;
};

ChartBarBuilder::PeriodContext ChartBarBuilder::MakePeriodContext() const
{
    PeriodContext context;
    context.code = m_chart.GetTimeFrame();
    context.forexMode = ChartHost::DataMode() == 1;
    context.heikin = context.code >= 0 && context.code < 8 && m_chart.m_prefs.BOOL_CHART_USE_HEIKIN[context.code];
    context.openSeconds = MinutesOfDay(m_chart.GetMarketOpenTime()) * 60LL;
    context.closeSeconds = MinutesOfDay(m_chart.GetMarketCloseTime()) * 60LL;
    context.eveningBefore = m_chart.GetSessionHours().OpensTheEveningBefore();
    if (ChartHost* doc = ChartHost::Active()) {
        context.splitAtDate = m_chart.GetSplitFactorAt(doc->GetPlayToDate());
        if (m_chart.IsForexSymbol()) {
            context.adjustForex = true;
            context.shift = m_chart.GetDisplayPriceShift();
        } else {
            context.adjustSplit = context.splitAtDate != PriceBar::kNoSplit;
        }
    } else {
        context.splitAtDate = m_chart.GetSplitFactorAtDate();
    }
    return context;
}

// The period around the trading day of the reference time: [s, r] with s at
// the open (of the evening before for a session that opens then) and r at the
// close. A session that opens the evening before trades for the next day
// after its close.
void ChartBarBuilder::ComputePeriod(PeriodContext& context, const COleDateTime& reference) const
{
    const int64_t seconds = ToSeconds(reference.m_dt);
    int64_t day = DayOf(seconds);
    if (context.eveningBefore && seconds - day * kDay > context.closeSeconds)
        ++day;
    int64_t first = day;
    int64_t last = day;
    if (context.code == TIMEFRAME_WEEKLY) {
        last = day + (6 - DayOfWeek(day));
        first = last - 4;
    } else if (context.code == TIMEFRAME_MONTHLY) {
        first = FirstWeekdayOfMonth(day);
        last = LastWeekdayOfMonth(first);
    }
    context.s = (context.eveningBefore ? first - 1 : first) * kDay + context.openSeconds;
    context.r = last * kDay + context.closeSeconds;
    if (context.adjustForex)
        context.r += kDay;  // a forex trading day runs past midnight
}

// One period forward.
void ChartBarBuilder::StepPeriod(PeriodContext& context) const
{
    if (context.code == TIMEFRAME_MONTHLY) {
        COleDateTime next(static_cast<double>(DayOf(context.s)));
        CChart::NextMonthStart(next);
        ComputePeriod(context, next);
        return;
    }
    const int64_t length = (context.code == TIMEFRAME_WEEKLY ? 7 : 1) * kDay;
    context.s += length;
    context.r += length;
}

int ChartBarBuilder::AddDailyBar(PriceBar bar)
{
    PeriodContext context = MakePeriodContext();
    m_chart.SetSplitFactorAtDate(context.splitAtDate);
    CSingleLock bars(&m_chart.m_barsLock, TRUE);
    return AddDailyBarIn(context, bar);
}

int ChartBarBuilder::AddDailyBarIn(PeriodContext& context, PriceBar bar)
{
    if (context.adjustForex && context.shift != 0.0) {
        bar.SetOpen(bar.GetOpenValue() + context.shift);
        bar.SetHigh(bar.GetHighValue() + context.shift);
        bar.SetLow(bar.GetLowValue() + context.shift);
        bar.SetClose(bar.GetCloseValue() + context.shift);
    } else if (context.adjustSplit) {
        bar.AdjustForSplit(PriceBar::kNoSplit);
    }
    if (context.heikin && m_chart.m_bars.size() > 1)
        ApplyHeikinAshi(bar, m_chart.m_bars.back());

    const int64_t b = ToSeconds(bar.GetTimeValue());
    if (!m_chart.m_bars.empty()) {
        const int64_t lastTime = ToSeconds(m_chart.m_bars.back().GetTimeValue());
        if (!context.valid || context.periodFor != lastTime) {
            ComputePeriod(context, m_chart.m_bars.back().GetDate());
            context.valid = true;
            context.periodFor = lastTime;
        }
        if (b <= context.r) {
            if (b >= context.s) {
                PriceBar& last = m_chart.m_bars.back();
                last.SetClose(bar.GetCloseValue());
                last.SetHigh(std::max(last.GetHighValue(), bar.GetHighValue()));
                last.SetLow(std::min(last.GetLowValue(), bar.GetLowValue()));
                last.SetVolume(AddVolumes(last.GetVolumeValue(), bar.GetVolumeValue()));
            } else {
                QRN_LOG_DEBUG("Garbage Tick Detected:\n");
                QRN_LOG_DEBUG("\t:\tDrawn Data End:\t[ %s ]\n", FormatTime(lastTime).c_str());
                QRN_LOG_DEBUG("\t:\tIncomming Tick:\t[ %s ] DISCARDED\n", FormatTime(b).c_str());
            }
            return 0;
        }
    } else {
        ComputePeriod(context, bar.GetDate());
    }
    context.valid = false;

    if (context.forexMode) {
        if (b == kForexDayRuleStart)
            return 0;
        if (b > kForexDayRuleStart && DayOfWeek(DayOf(b)) > 5)
            return 0;  // Friday and Saturday belong to the trading days before them
    }

    // Daily and weekly periods step evenly: as many at once as needed.
    if (b > context.r && context.code != TIMEFRAME_MONTHLY) {
        const int64_t length = (context.code == TIMEFRAME_WEEKLY ? 7 : 1) * kDay;
        const int64_t steps = (b - context.r + length - 1) / length;
        context.s += steps * length;
        context.r += steps * length;
    }
    if (b > context.r && context.code == TIMEFRAME_MONTHLY && b - context.r > kFarMonths) {
        // Far ahead: start from the month that ends a little before the bar.
        ComputePeriod(context, COleDateTime(FromSeconds((DayOf(b) - kMonthBackDays) * kDay)));
    }
    while (b > context.r) {
        const int64_t before = context.r;
        StepPeriod(context);
        if (context.r <= before)
            break;  // no period after the last month a date can hold
    }

    if (context.forexMode) {
        int64_t start = context.s;
        if (context.code == TIMEFRAME_MONTHLY) {
            const COleDateTime s(FromSeconds(context.s));
            start = DayNumber(s.GetYear(), s.GetMonth(), 1) * kDay + (context.s % kDay);
        }
        bar.SetDateTime(COleDateTime(FromSeconds(start)));
    }
    m_chart.m_bars.push_back(bar);
    return 0;
}

int ChartBarBuilder::BuildPeriodBars(const COleDateTime& from)
{
    COleDateTime day(from.GetYear(), from.GetMonth(), from.GetDay(), 0, 0, 0);
    if (day.GetStatus() != COleDateTime::valid)
        day = from;
    PeriodContext context = MakePeriodContext();

    CSingleLock source(&m_chart.m_dailyLock, TRUE);
    CSingleLock bars(&m_chart.m_barsLock, TRUE);
    CSingleLock live(&m_chart.m_liveLock, TRUE);
    m_chart.SetSplitFactorAtDate(context.splitAtDate);

    m_chart.m_bars.erase(FirstAtOrAfter(m_chart.m_bars, day.m_dt), m_chart.m_bars.end());
    // The last remaining period is rebuilt whole, so that none of its days is
    // counted twice.
    if (!m_chart.m_bars.empty()) {
        const COleDateTime last = m_chart.m_bars.back().GetDate();
        day = COleDateTime(last.GetYear(), last.GetMonth(), last.GetDay(), 0, 0, 0);
        m_chart.m_bars.pop_back();
    }
    m_chart.m_bars.reserve(m_chart.m_bars.size() + m_chart.m_daily.size() + m_chart.m_live.size() + 1);

    for (auto it = FirstAtOrAfter(m_chart.m_daily, day.m_dt); it != m_chart.m_daily.end(); ++it)
        AddDailyBarIn(context, *it);
    if (m_chart.GetQuote().valid != 0)
        AddDailyBarIn(context, LiveBarAfterHistory(m_chart.GetLiveBar(), m_chart.m_daily));
    for (const PriceBar& minute : m_chart.m_live)
        AddDailyBarIn(context, minute);
    return 0;
}

// ---- The chart's bar building, delegated -------------------------------------------

int CChart::AddDailyBar(PriceBar bar)
{
    return ChartBarBuilder(*this).AddDailyBar(bar);
}

int CChart::BuildPeriodBars(const COleDateTime& from)
{
    m_rebuildLog.Note(from);
    return ChartBarBuilder(*this).BuildPeriodBars(from);
}
