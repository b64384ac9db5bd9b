// Construction and the computed store of the chart preferences.
#include "studies/ChartPreferences.h"

#include "studies/ChartBar.h"
#include "studies/OverlayCalcSupport.h"

#include <algorithm>
#include <span>

namespace {

// One hook serves all instances. While it is null, the built-in calculators run.
ChartPreferences::CalculatorHook g_calculatorHook = nullptr;

// Ids whose computed flags fall together; the first id holds the progress.
constexpr int kBollingerIds[] = {0, 46, 47};
constexpr int kDonchianIds[] = {1, 48};
constexpr int kAlligatorIds[] = {7, 49, 50};
constexpr int kKeltnerIds[] = {8, 51, 52};
constexpr int kAdvantageIds[] = {10, 57, 58, 59};
constexpr int kCandleIds[] = {12, 67, 68};
constexpr int kDailyPivotIds[] = {15, 16, 17, 18, 19};
constexpr int kWeeklyPivotIds[] = {20, 21, 22, 23, 24};
constexpr int kMonthlyPivotIds[] = {25, 26, 27, 28, 29};
constexpr int kIntradayPivotIds[] = {30, 31, 32, 33, 34};
// Left out of SharedGroupOf because InvalidateOverlay treats the ribbon in a branch of its own.
constexpr int kRibbonIds[] = {11, 60, 61, 62, 63, 64, 65, 66};
constexpr int kRlglIds[] = {54, 55, 56};
constexpr int kZigZagPageId = 6;
constexpr int kRlglPageId = 9;

bool IsMovingAverageLine(int id)
{
    // Id 41 is skipped because it has its own calculator, so invalidating the averages must not
    // touch it.
    return (id >= 35 && id <= 40) || (id >= 42 && id <= 45);
}

// The group of id that shares one progress index, or empty.
std::span<const int> SharedGroupOf(int id)
{
    for (std::span<const int> group :
         {std::span<const int>(kBollingerIds), std::span<const int>(kDonchianIds), std::span<const int>(kAlligatorIds),
          std::span<const int>(kKeltnerIds), std::span<const int>(kAdvantageIds), std::span<const int>(kCandleIds),
          std::span<const int>(kDailyPivotIds), std::span<const int>(kWeeklyPivotIds),
          std::span<const int>(kMonthlyPivotIds), std::span<const int>(kIntradayPivotIds)}) {
        if (std::find(group.begin(), group.end(), id) != group.end()) return group;
    }
    return {};
}

bool IsValidId(int id)
{
    return id >= 0 && id < ChartPreferences::kSeriesCount;
}

} // namespace

ChartPreferences::ChartPreferences()
    : ChartPrefsData{}
{
    // The grid pen and the pen without a factory value start as a dotted grey
    // grid line and a plain black line until a saved value or a book sets them.
    PEN_CHART_GRID = LOGPEN{PS_DOT, {1, 0}, RGB(51, 51, 51)};
    PEN_CHART_XX = LOGPEN{PS_SOLID, {0, 0}, RGB(0, 0, 0)};
    VAL_CHART_TYPE = -1; // raised to daily by the load below unless the user saved a longer frame
    SetDefaults(0, false);
    LoadSettings(0, false);
}

ChartPreferences::~ChartPreferences() = default;

void ChartPreferences::ResetSettings(bool load, int section, bool keepShowFlags)
{
    // Defaults go in before the load, so reversing the two calls would let them overwrite what was
    // loaded. Without load, the section stays at its defaults.
    SetDefaults(section, keepShowFlags);
    if (load) LoadSettings(section, keepShowFlags);
}

// Ids filled by the same run map to the same calculator, so asking for any of them computes the
// group. Asking for 67 runs the candle patterns, which set the flags of 12, 67 and 68 together.
// Keep these cases in step with the id groups above.
OverlayCalc ChartPreferences::CalculatorOf(int id)
{
    switch (id) {
    case 0: case 46: case 47: return OverlayCalc::kBollinger;
    case 1: case 48: return OverlayCalc::kDonchian;
    case 3: return OverlayCalc::kParabolicSar;
    case 7: case 49: case 50: return OverlayCalc::kAlligator;
    case 8: case 51: case 52: return OverlayCalc::kKeltner;
    case 10: case 57: case 58: case 59: return OverlayCalc::kAdvantageLines;
    case 11: case 60: case 61: case 62: case 63: case 64: case 65: case 66: return OverlayCalc::kRibbon;
    case 12: case 67: case 68: return OverlayCalc::kCandlePatterns;
    case 41: return OverlayCalc::kMax;
    case 53: return OverlayCalc::kZigZag;
    case 54: case 55: case 56: return OverlayCalc::kRlgl;
    default: break;
    }
    if (id >= 15 && id <= 19) return OverlayCalc::kDailyPivots;
    if (id >= 20 && id <= 24) return OverlayCalc::kWeeklyPivots;
    if (id >= 25 && id <= 29) return OverlayCalc::kMonthlyPivots;
    if (id >= 30 && id <= 34) return OverlayCalc::kIntradayPivots;
    if (IsMovingAverageLine(id)) return OverlayCalc::kMovingAverage;
    return OverlayCalc::kNone; // 2, 4, 5, 6, 9, 13, 14: page ids without series of their own
}

void ChartPreferences::SetCalculatorHook(CalculatorHook hook)
{
    g_calculatorHook = hook;
}

bool ChartPreferences::RunCalculator(StudyChartSource* chart, OverlayCalc calc, int line)
{
    // An installed hook replaces the built-in calculator completely; its result is returned as it
    // is, with no fallback when it is false.
    if (g_calculatorHook) return g_calculatorHook(*this, chart, calc, line);
    return RunBuiltInCalculator(chart, calc, line);
}

double ChartPreferences::GetOverlayValue(StudyChartSource* chart, int id, int bar, int line)
{
    if (!IsValidId(id) || bar < 0) return 0.0;
    const OverlayCalc calc = CalculatorOf(id);
    // Calculation is lazy: the first read after an invalidation runs it. The result is not
    // checked, so if the flag stays false, the next read tries again.
    if (!computed[id] && calc != OverlayCalc::kNone) RunCalculator(chart, calc, line);
    const std::vector<double>& values = series[id];
    // A bar past the end of the series reads as 0.0, just like a stored zero. The candle codes,
    // for instance, have no entry for the newest bar.
    return static_cast<std::size_t>(bar) < values.size() ? values[bar] : 0.0;
}

bool ChartPreferences::IsOverlayComputed(int id) const
{
    return IsValidId(id) && computed[id];
}

void ChartPreferences::SetSeriesValue(int id, int bar, double value)
{
    if (!IsValidId(id) || bar < 0) return;
    std::vector<double>& values = series[id];
    // Writing beyond the end fills the gap with zeros: setting bar 5 in an empty series creates
    // six entries. Neither the computed flag nor the progress changes.
    if (values.size() <= static_cast<std::size_t>(bar)) values.resize(static_cast<std::size_t>(bar) + 1, 0.0);
    values[bar] = value;
}

// Makes the next read recalculate. For most ids, clear false keeps values and progress so that the
// calculator can resume, while clear true empties both for a fresh start. With candle progress at
// 499, the next run begins at bar 499 in the first case and at bar 0 in the second. An invalid id
// other than -1 is ignored.
int ChartPreferences::InvalidateOverlay(int id, bool clear)
{
    auto drop = [&](int i, bool empty) {
        computed[i] = false;
        if (empty) series[i].clear();
    };

    if (id == -1) {
        for (int i = 0; i < kSeriesCount; ++i) {
            drop(i, clear);
            if (clear) progress[i] = 0;
        }
        zigZagComputed = false;
        zigZagPivots.clear();
        rlglComputed = false;
        if (clear) rlglStates.clear();
        return 0;
    }
    if (!IsValidId(id)) return 0;

    if (id == kZigZagPageId) {
        // Pivots and progress are dropped whatever clear says, since progress without the pivots
        // it stands for would leave the list short.
        zigZagComputed = false;
        progress[kZigZagPageId] = 0;
        zigZagPivots.clear();
    } else if (id == kRlglPageId) {
        rlglComputed = false;
        for (int i : kRlglIds) drop(i, clear);
        if (clear) {
            progress[kRlglPageId] = 0;
            progress[54] = 0;
            rlglStates.clear();
        }
    } else if (std::find(std::begin(kRibbonIds), std::end(kRibbonIds), id) != std::end(kRibbonIds)) {
        // The ribbon keeps its progress indexes.
        for (int i : kRibbonIds) drop(i, true);
    } else if (IsMovingAverageLine(id)) {
        // The lines fall together: naming one of them invalidates all ten, with the loop stepping
        // over 41.
        for (int i = 35; i <= 45; ++i) {
            if (!IsMovingAverageLine(i)) continue;
            drop(i, clear);
            if (clear) progress[i] = 0;
        }
    } else if (std::span<const int> group = SharedGroupOf(id); !group.empty()) {
        for (int i : group) drop(i, clear);
        // Progress lives at the first id only, whichever member was named: clearing 68 resets
        // index 12, the one CalcCandlePatterns reads.
        if (clear) progress[group.front()] = 0;
    } else {
        drop(id, clear);
        if (clear) progress[id] = 0;
    }
    return 0;
}

Ziggy ChartPreferences::GetZigZagPivot(StudyChartSource* chart, int index)
{
    if (index < 0) return Ziggy{};
    // An index past the end of a computed list is answered at once; otherwise each such request
    // would run the calculator again for nothing.
    if (static_cast<std::size_t>(index) >= zigZagPivots.size() && zigZagComputed) return Ziggy{};
    if (!zigZagComputed) RunCalculator(chart, OverlayCalc::kZigZag, 0);
    if (static_cast<std::size_t>(index) < zigZagPivots.size()) return zigZagPivots[index];
    return Ziggy{};
}

int ChartPreferences::GetRLGLState(StudyChartSource* chart, int bar)
{
    if (bar < 0) return kRlglNoState;
    if (static_cast<std::size_t>(bar) >= rlglStates.size() && rlglComputed) return kRlglNoState;
    // A stale list is recalculated even if it already holds the bar, so an old state is not
    // returned without first trying to refresh it.
    if (!rlglComputed) RunCalculator(chart, OverlayCalc::kRlgl, 0);
    if (static_cast<std::size_t>(bar) < rlglStates.size()) return rlglStates[bar];
    return kRlglNoState;
}

void ChartPreferences::MarkCandleSignal(ChartBar* bar)
{
    // A null bar leaves candleSignalMarked unchanged, so the alternation does not advance for a
    // mark that was not set.
    if (!bar) return;
    // The reverse setting swaps only the grid that receives the mark.
    if (BOOL_PAT_FILTER_REV)
        bar->SetDown(kCandleSignalBit, kOverlaySignalRow, kOverlaySignalColumn);
    else
        bar->SetUp(kCandleSignalBit, kOverlaySignalRow, kOverlaySignalColumn);
    candleSignalMarked = true;
}

void ChartPreferences::MarkCandleSignal(SignalStore* marks, int i)
{
    overlaycalc::MarkPriceCell(marks, i, kCandleSignalBit, BOOL_PAT_FILTER_REV ? -1 : 1);
    // Records that the last pattern was bullish, whichever direction was drawn. CalcCandlePatterns
    // reads it to decide which side may come next, so the reverse setting does not disturb the
    // alternation.
    candleSignalMarked = true;
}

void ChartPreferences::UnmarkCandleSignal(SignalStore* marks, int i)
{
    // The bearish counterpart: it sets a mark in the opposite direction rather than removing one,
    // and turns the alternation over to the bullish side.
    overlaycalc::MarkPriceCell(marks, i, kCandleSignalBit, BOOL_PAT_FILTER_REV ? 1 : -1);
    candleSignalMarked = false;
}

// Marks the opposite (bearish) cell; it clears nothing.
void ChartPreferences::UnmarkCandleSignal(ChartBar* bar)
{
    if (!bar) return;
    if (BOOL_PAT_FILTER_REV)
        bar->SetUp(kCandleSignalBit, kOverlaySignalRow, kOverlaySignalColumn);
    else
        bar->SetDown(kCandleSignalBit, kOverlaySignalRow, kOverlaySignalColumn);
    candleSignalMarked = false;
}
