// Pivot-point overlays (daily, weekly, monthly, intraday), the MAX line and the
// moving-average lines of the price pane.
#include "studies/ChartPreferences.h"

#include <algorithm>
#include <cmath>

#include "studies/OverlayCalcSupport.h"
#include "studies/OverlayMath.h"
#include "studies/ScratchArray.h"

using overlaycalc::DayNumber;
using overlaycalc::Pivot;

namespace {

// Writes pivot levels, the MAX line and the moving averages into the object's numbered series.
// Each pivot kind owns five consecutive series starting at its constant, and its progress is kept
// under the first of them. Daily and intraday pivots, MAX and the averages resume at the stored
// bar, while weekly and monthly pivots walk the whole chart because their reference period builds
// up from bar to bar. The runs end in FinishGroup, which sets the next start and the computed
// flags.
constexpr int kDailyPivots = 15;
constexpr int kWeeklyPivots = 20;
constexpr int kMonthlyPivots = 25;
constexpr int kIntradayPivots = 30;
constexpr int kMaxLine = 41;
constexpr int kFirstAverage = 35;

// The five level series PP, S1, R1, S2, R2 of one pivot kind, grown to hold
// every bar before a run writes them.
class PivotSeries {
public:
    // Keeps raw pointers into the vectors, so none of the five may be resized while this object is
    // in use. That is why all of them are grown here, before the first Write.
    PivotSeries(ChartPreferences& p, int first, int n)
    {
        for (int k = 0; k < 5; ++k) {
            std::vector<double>& v = p.series[first + k];
            if (static_cast<int>(v.size()) < n) v.resize(static_cast<std::size_t>(n), 0.0);
            m_levels[k] = v.data();
        }
    }
    // The order must match the series ids: first holds pp, then s1, r1, s2 and r2. The index is
    // not checked and must lie below the n given to the constructor.
    void Write(int i, const Pivot& v)
    {
        m_levels[0][i] = v.pp;
        m_levels[1][i] = v.s1;
        m_levels[2][i] = v.r1;
        m_levels[3][i] = v.s2;
        m_levels[4][i] = v.r2;
    }

private:
    double* m_levels[5];
};

// The next run starts at the last stored bar, so that bar is formed again. The group's length is
// read from its first series alone, which relies on the others having been written alongside it.
void FinishGroup(ChartPreferences& p, int first, int count)
{
    p.progress[first] = std::max(0, static_cast<int>(p.series[first].size()) - 1);
    for (int k = 0; k < count; ++k) p.computed[first + k] = true;
}

// Running high, low and close of a period (week or month) and its open.
struct PeriodRun {
    double open = 0.0, high = 0.0, low = 0.0, close = 0.0;
    void Start(const OverlayBars& in, int i)
    {
        open = in.O(i);
        high = in.H(i);
        low = in.L(i);
        close = in.C(i);
    }
    // The open stays that of the period's first bar, while the close follows the newest bar.
    void Extend(const OverlayBars& in, int i)
    {
        high = std::max(high, in.H(i));
        low = std::min(low, in.L(i));
        close = in.C(i);
    }
};

// A gap starts a period with no reference, because the one before it is not adjacent. The same
// period extends the running values, and the next period turns the finished one into the
// reference.
enum class Step { kGap, kSame, kNext };

// Shared walk of the weekly and monthly pivots: step(i) says how bar i stands
// to the bar before it. Always a run from bar 0, so a later start yields the
// values a full run has.
template <typename StepOf>
void PeriodPivots(ChartPreferences& p, const OverlayBars& in, int first, int kind, StepOf step)
{
    const int n = in.Count();
    PivotSeries out(p, first, n);
    PeriodRun current;
    double refHigh = 0.0, refLow = 0.0, refClose = 0.0;
    for (int i = 0; i < n; ++i) {
        // Bar 0 counts as a gap without calling step, so step may read bar i - 1 freely.
        switch (i == 0 ? Step::kGap : step(i)) {
        case Step::kGap:
            current.Start(in, i);
            refHigh = refLow = refClose = 0.0;
            break;
        case Step::kSame: current.Extend(in, i); break;
        case Step::kNext:
            // The finished period must be copied before Start overwrites it with the new bar.
            refHigh = current.high;
            refLow = current.low;
            refClose = current.close;
            current.Start(in, i);
            break;
        }
        // Three zeros mean that there is no reference. The pivot point then comes from the running
        // period itself and can move with each bar until the next period begins.
        const bool haveRef = refHigh != 0.0 || refLow != 0.0 || refClose != 0.0;
        const double pp = haveRef ? overlaycalc::PivotPoint(kind, refHigh, refLow, refClose, current.open)
                                  : overlaycalc::PivotPoint(kind, current.high, current.low, current.close,
                                                            current.open);
        out.Write(i, overlaycalc::PivotLines(pp, refHigh, refLow));
    }
}

} // namespace

void ChartPreferences::CalcDailyPivots(const OverlayBars& in)
{
    const int n = in.Count();
    const int s = std::clamp(progress[kDailyPivots], 0, n);
    PivotSeries out(*this, kDailyPivots, n);
    const int kind = VAL_OVERLAY_PVT_TYPE;
    for (int i = s; i < n; ++i) {
        // Times count in days. A bar less than 6 days after the one before takes that bar's high,
        // low and close, so a Monday after a Friday, 3 days on, still uses the Friday. After a
        // longer break, and on bar 0, the bar serves as its own reference. The open is the bar's
        // own in either case.
        const bool usePrevious = i > 0 && in.T(i) - in.T(i - 1) < 6.0;
        const int ref = usePrevious ? i - 1 : i;
        out.Write(i, overlaycalc::MakePivot(kind, in.H(ref), in.L(ref), in.C(ref), in.O(i)));
    }
    FinishGroup(*this, kDailyPivots, 5);
}

void ChartPreferences::CalcWeeklyPivots(const OverlayBars& in)
{
    PeriodPivots(*this, in, kWeeklyPivots, VAL_OVERLAY_PVT_TYPE, [&](int i) {
        const double p = in.T(i - 1), q = in.T(i);
        // More than a week between two bars means that the earlier one's week cannot be the week
        // just before.
        if (q - p > 7.0) return Step::kGap;
        // A later weekday within 7 days belongs to the same week. Bars exactly 7 days apart share
        // a weekday, which is not greater, so the second one starts the next week.
        return overlaycalc::DayOfWeek(q) > overlaycalc::DayOfWeek(p) ? Step::kSame : Step::kNext;
    });
    FinishGroup(*this, kWeeklyPivots, 5);
}

void ChartPreferences::CalcMonthlyPivots(const OverlayBars& in)
{
    // Each bar's month is worked out once and kept for the step after it.
    long previousDay = in.Count() > 0 ? DayNumber(in.T(0)) : 0;
    // Seeded from bar 0 because step is first called for bar 1. The lambda changes these two
    // values, so it depends on being called once per bar in rising order.
    overlaycalc::YearMonth previous = in.Count() > 0 ? overlaycalc::YearMonthOf(in.T(0)) : overlaycalc::YearMonth{0, 0};
    PeriodPivots(*this, in, kMonthlyPivots, VAL_OVERLAY_PVT_TYPE, [&](int i) {
        const overlaycalc::YearMonth p = previous;
        const long day = DayNumber(in.T(i));
        // Bars of the same day share a month, so the date is converted only when the day changes.
        const overlaycalc::YearMonth q = day == previousDay ? p : overlaycalc::YearMonthOf(in.T(i));
        previous = q;
        previousDay = day;
        // Adjacent means the same month, the next one, or January after December, where 12 - 1 =
        // 11. April after February differs by 2 and is a gap.
        const bool adjacent = (q.year == p.year && q.month - p.month <= 1) ||
                              (q.year == p.year + 1 && p.month - q.month == 11);
        if (!adjacent) return Step::kGap;
        return q.year == p.year && q.month == p.month ? Step::kSame : Step::kNext;
    });
    FinishGroup(*this, kMonthlyPivots, 5);
}

void ChartPreferences::CalcIntradayPivots(const OverlayBars& in)
{
    // Returns before the series and progress are touched, so earlier results stay as they are.
    if (VAL_CHART_TYPE >= 5) return;
    const int n = in.Count();
    const int s = std::clamp(progress[kIntradayPivots], 0, n);
    PivotSeries out(*this, kIntradayPivots, n);
    // Declared outside the loop so that a bar whose day is not found keeps the values of the bar
    // before it.
    double open = 0.0, high = 0.0, low = 0.0, close = 0.0;
    for (int i = s; i < n; ++i) {
        const long day = overlaycalc::TradingDay(in.T(i), in.forexMode);
        // The day's open comes from the first source that has it: the daily bar, then the live bar
        // if it is of that day, then the one-minute tail from the market open on. An open at 9:30
        // is 570 minutes, and 570 / 1440 adds about 0.396 to the day number.
        if (const PriceBar* d = overlaycalc::FindDay(in.daily, day)) {
            open = d->GetOpenValue();
        } else if (in.liveBar && DayNumber(in.liveBar->GetTimeValue()) == day) {
            open = in.liveBar->GetOpenValue();
        } else if (const PriceBar* t = overlaycalc::FindAtOrAfter(
                       in.liveTail, static_cast<double>(day) + in.marketOpenMinutes / 1440.0, day)) {
            open = t->GetOpenValue();
        }
        // The levels rest on the daily bar of the day before; when none is found, high, low and
        // close stay as they were.
        if (const PriceBar* y = overlaycalc::FindDay(in.daily, day - 1)) {
            high = y->GetHighValue();
            low = y->GetLowValue();
            close = y->GetCloseValue();
        }
        out.Write(i, overlaycalc::MakePivot(VAL_OVERLAY_PVT_TYPE, high, low, close, open));
    }
    FinishGroup(*this, kIntradayPivots, 5);
}

void ChartPreferences::CalcMAX(const OverlayBars& in)
{
    const int n = in.Count();
    const int s = std::clamp(progress[kMaxLine], 0, n);
    // A window longer than the chart weighs the same bars as one bar longer
    // than the chart: no more weights are needed than that.
    const int period = std::min(overlaymath::ServedPeriod(VAL_OVERLAY_MAX_PERIOD), n + 1);
    std::vector<double> weight(static_cast<std::size_t>(period));
    // Weight k belongs to the k-th bar of the window counted from its oldest. With a power of 1
    // the weights are 1, 2, 3 and so on, so newer closes count more.
    for (int k = 0; k < period; ++k) weight[static_cast<std::size_t>(k)] = std::pow(k + 1.0, VAL_OVERLAY_MAX_POWER);
    std::vector<double>& out = series[kMaxLine];
    if (static_cast<int>(out.size()) < n) out.resize(static_cast<std::size_t>(n), 0.0);
    // Closes side by side, so the weighted window reads contiguous memory.
    studies::ScratchArray closes(n, studies::ScratchArray::Unset{});
    // The array starts unset, so filling must begin at the oldest bar that the window of bar s
    // reaches.
    for (int j = std::max(0, s - period + 1); j < n; ++j) closes[j] = in.C(j);
    const double* w = weight.data();
    // The sum for a full window is the same at every bar, so it is formed once.
    double fullWeights = 0.0;
    for (int k = 0; k < period; ++k) fullWeights += w[k];
    for (int i = s; i < n; ++i) {
        const int first = std::max(0, i - period + 1);
        const double* x = closes.Data() + first;
        const int count = i - first + 1;
        double sum = 0.0;
        for (int k = 0; k < count; ++k) sum += w[k] * x[k];
        double weights = fullWeights;
        // Near the chart's start the window is short and uses only the first weights. With period
        // 3 and power 1, bar 1 divides by 1 + 2 = 3, and bar 2 onward by 6.
        if (count < period) {
            weights = 0.0;
            for (int k = 0; k < count; ++k) weights += w[k];
        }
        out[static_cast<std::size_t>(i)] = overlaycalc::Ratio(sum, weights);
    }
    FinishGroup(*this, kMaxLine, 1);
}

namespace {

// One row of the table in CalcMovingAverage, in the order in which its three values are passed on.
struct LineSettings {
    int period, kind, field;
};

} // namespace

void ChartPreferences::CalcMovingAverage(int line, const OverlayBars& in, int start, int period, int kind, int field,
                                         std::vector<double>* out)
{
    // Line -1 fills the caller's vector from the arguments given. For any other line those
    // arguments are ignored in favour of the stored settings.
    if (line == -1) {
        if (out && in.Count() > 0) overlaymath::MovingAverage(in.bars, start, period, kind, field, *out);
        return;
    }
    const LineSettings table[] = {
        {VAL_OVERLAY_MA_PERIOD_1, VAL_OVERLAY_MA_TYPE_1, VAL_OVERLAY_MA_DATA_1},
        {VAL_OVERLAY_MA_PERIOD_2, VAL_OVERLAY_MA_TYPE_2, VAL_OVERLAY_MA_DATA_2},
        {VAL_OVERLAY_MA_PERIOD_3, VAL_OVERLAY_MA_TYPE_3, VAL_OVERLAY_MA_DATA_3},
        {VAL_OVERLAY_MA_PERIOD_4, VAL_OVERLAY_MA_TYPE_4, VAL_OVERLAY_MA_DATA_4},
        {VAL_OVERLAY_MA_PERIOD_5, VAL_OVERLAY_MA_TYPE_5, VAL_OVERLAY_MA_DATA_5},
        {VAL_OVERLAY_MA_PERIOD_6, VAL_OVERLAY_MA_TYPE_6, VAL_OVERLAY_MA_DATA_6},
        {0, 0, 0},
        {10, VAL_OVERLAY_MAC_10X8_TYPE_1, VAL_OVERLAY_MAC_10X8_Data_1},
        {8, VAL_OVERLAY_MAC_10X8_TYPE_2, VAL_OVERLAY_MAC_10X8_Data_2},
        {3, VAL_OVERLAY_MAC_3X3_TYPE_1, VAL_OVERLAY_MAC_3X3_Data_1},
        {3, VAL_OVERLAY_MAC_3X3_TYPE_2, VAL_OVERLAY_MAC_3X3_Data_2},
    };
    if (line < 0 || line > 10 || line == 6) return;
    const LineSettings& set = table[line];
    const int id = kFirstAverage + line;
    const int n = in.Count();
    // Kinds 3 and 4 serve other calculators only; a line stored with them
    // shows them all the same, computed from bar 0.
    const int s = std::clamp(progress[id], 0, n);
    if (n > 0) overlaymath::MovingAverage(in.bars, s, set.period, set.kind, set.field, series[id]);
    // Cut to the chart before FinishGroup, which takes the next start from the series' length.
    if (static_cast<int>(series[id].size()) > n) series[id].resize(static_cast<std::size_t>(n));
    FinishGroup(*this, id, 1);
}
