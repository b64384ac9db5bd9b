// Where the overlay calculators join the store: each case runs the calculator
// of one group over a view of the chart's bars.
#include "studies/ChartPreferences.h"

#include <mutex>
#include <optional>
#include <vector>

#include "studies/StudyChartSource.h"

namespace {

// What the intraday pivots read besides the displayed bars, copied before the
// displayed-series lock is taken so that no source lock is ever waited for
// under it.
struct PivotSources {
    std::vector<PriceBar> daily;
    std::vector<PriceBar> liveTail;
    std::optional<PriceBar> liveBar;

    // Call this before ReadDisplayedBars, never from inside its callback, or the source locks
    // would be waited for under the displayed-series lock.
    void Take(const StudyChartSource& chart)
    {
        chart.CopyOverlaySources(daily, liveTail);
        // Without a quote liveBar stays empty, and the view then gets a null pointer in place of a
        // live bar.
        if (chart.HasQuote()) liveBar = chart.GetLiveBar();
    }
};

// 9:30 gives 9 * 60 + 30 = 570; seconds are dropped.
int MinutesAfterMidnight(const COleDateTime& t)
{
    return t.GetHour() * 60 + t.GetMinute();
}

} // namespace

bool ChartPreferences::RunBuiltInCalculator(StudyChartSource* chart, OverlayCalc calc, int line)
{
    if (!chart || calc == OverlayCalc::kNone) return false;
    // in.liveBar will point into sources, so sources must outlive the calculator run below.
    PivotSources sources;
    OverlayBars in;
    // Codes 5 and up are daily or longer, where CalcIntradayPivots does nothing, so the copying is
    // skipped.
    if (calc == OverlayCalc::kIntradayPivots && VAL_CHART_TYPE < 5) {
        sources.Take(*chart);
        in.daily = sources.daily;
        in.liveTail = sources.liveTail;
        in.liveBar = sources.liveBar ? &*sources.liveBar : nullptr;
        in.marketOpenMinutes = MinutesAfterMidnight(chart->GetMarketOpenTime());
    }
    // These are asked of the chart before the lock is taken, like the pivot sources.
    in.forexMode = chart->IsForexDataMode();
    in.forexSymbol = chart->IsForexSymbol();
    in.priceDigits = chart->GetPriceDigits();
    in.pipDigits = chart->GetPipDigits();
    // A progress index of 0 means the SAR starts from the first bar and needs the pip spread;
    // later runs continue from the state kept in psarState or rlglPsarState.
    const bool firstSar = (calc == OverlayCalc::kParabolicSar && progress[3] == 0) ||
                          (calc == OverlayCalc::kRlgl && progress[9] == 0);
    if (firstSar) in.pipSpread = chart->GetPipSpread();

    bool ran = false;
    // The calculator runs wholly inside the callback, because bars and marks belong to the chart
    // and are lent under its lock. ran stays false unless the callback is reached.
    chart->ReadDisplayedBars([&](const std::vector<PriceBar>& bars, SignalStore& marks) {
        in.bars = bars;
        in.marks = &marks;
        ran = RunOverlayCalculator(in, calc, line);
    });
    return ran;
}

// The zeros and null arrays passed here select each calculator's own settings and the store's own
// series. True means that a calculator was called, not that it wrote anything: intraday pivots on
// a daily chart also give true.
bool ChartPreferences::RunOverlayCalculator(const OverlayBars& in, OverlayCalc calc, int line)
{
    switch (calc) {
    case OverlayCalc::kNone: return false;
    case OverlayCalc::kDailyPivots: CalcDailyPivots(in); break;
    case OverlayCalc::kWeeklyPivots: CalcWeeklyPivots(in); break;
    case OverlayCalc::kMonthlyPivots: CalcMonthlyPivots(in); break;
    case OverlayCalc::kIntradayPivots: CalcIntradayPivots(in); break;
    case OverlayCalc::kMovingAverage: CalcMovingAverage(line, in, 0, 0, 0, 0, nullptr); break;
    case OverlayCalc::kMax: CalcMAX(in); break;
    case OverlayCalc::kBollinger: CalcBollinger(in, 0, -1, 0, 0, 0, nullptr, nullptr, nullptr); break;
    case OverlayCalc::kDonchian: CalcDonchian(in); break;
    case OverlayCalc::kParabolicSar: CalcParabolicSAR(in, 0, nullptr); break;
    case OverlayCalc::kZigZag: CalcZigZag(in); break;
    case OverlayCalc::kAlligator: CalcAlligator(in, 0, 0, 0, 0, nullptr, 0, nullptr, 0, nullptr); break;
    case OverlayCalc::kKeltner: CalcKeltner(in, 0, 0, 0, 0, 0, 0.0, nullptr, nullptr, nullptr); break;
    case OverlayCalc::kRlgl: CalcRLGL(in); break;
    case OverlayCalc::kAdvantageLines: CalcAdvantageLines(in); break;
    case OverlayCalc::kRibbon: CalcRibbon(in); break;
    case OverlayCalc::kCandlePatterns: CalcCandlePatterns(in); break;
    }
    return true;
}
