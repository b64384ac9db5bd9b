// Where the overlay calculators join the store: each case runs the calculator
// of one group. A group whose calculator is not here leaves its series
// uncomputed, so GetOverlayValue reads 0.0 from it.
#include "studies/ChartPreferences.h"

bool ChartPreferences::RunBuiltInCalculator(CChart* chart, OverlayCalc calc, int line)
{
    (void)chart;
    (void)line;
    switch (calc) {
    case OverlayCalc::kNone:
    case OverlayCalc::kBollinger:
    case OverlayCalc::kDonchian:
    case OverlayCalc::kParabolicSar:
    case OverlayCalc::kAlligator:
    case OverlayCalc::kKeltner:
    case OverlayCalc::kAdvantageLines:
    case OverlayCalc::kRibbon:
    case OverlayCalc::kCandlePatterns:
    case OverlayCalc::kDailyPivots:
    case OverlayCalc::kWeeklyPivots:
    case OverlayCalc::kMonthlyPivots:
    case OverlayCalc::kIntradayPivots:
    case OverlayCalc::kMovingAverage:
    case OverlayCalc::kMax:
    case OverlayCalc::kZigZag:
    case OverlayCalc::kRlgl:
        break;
    }
    return false;
}
