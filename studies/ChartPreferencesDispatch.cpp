// Where the overlay calculators join the store: each case runs the calculator
// of one group over a view of the chart's bars.
#include "studies/ChartPreferences.h"

bool ChartPreferences::RunBuiltInCalculator(CChart* chart, OverlayCalc calc, int line)
{
    // The chart's bars reach the calculators through RunOverlayCalculator; a
    // chart that cannot hand its bars over leaves the series uncomputed.
    (void)chart;
    (void)calc;
    (void)line;
    return false;
}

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
