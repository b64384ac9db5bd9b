// One chart's look and its price-pane overlays: every setting (the fields of
// ChartPrefsData, named after their preference keys), the store of the 69
// computed overlay series with their computed flags and progress indexes,
// the zig-zag pivots and Red Light Green Light states, and the settings'
// three homes: factory defaults, the user's saved defaults in the settings
// file, and the preferences block of a book file.
//
// Series are computed on demand: GetOverlayValue runs the calculator of a
// series' group when the series is not marked computed, and InvalidateOverlay
// drops a group so that the next demand recomputes it from bar 0.
#pragma once

#include "studies/ChartPrefsData.h"
#include "studies/OverlayBars.h"
#include "studies/Ziggy.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

class CArchive;
class StudyChartSource;
class ChartBar;

// Running state of a Parabolic SAR, kept between runs.
struct PsarState {
    double sar = 0.0;
    double acceleration = 0.0; // in thousandths: 20 means 0.02
    double extreme = 0.0;
    bool rising = true;        // true while the SAR lies below the price
    std::int32_t pipSpread = 3;
};

// The calculator that fills a series' group.
enum class OverlayCalc : std::uint8_t {
    kNone,
    kBollinger,      // 0, 46, 47
    kDonchian,       // 1, 48
    kParabolicSar,   // 3
    kAlligator,      // 7, 49, 50
    kKeltner,        // 8, 51, 52
    kAdvantageLines, // 10 fast, 57 line, 58 and 59 the averages of highs and lows
    kRibbon,         // 11, 60 to 66
    kCandlePatterns, // 12, 67, 68
    kDailyPivots,    // 15 to 19
    kWeeklyPivots,   // 20 to 24
    kMonthlyPivots,  // 25 to 29
    kIntradayPivots, // 30 to 34
    kMovingAverage,  // 35 to 40 (averages 1 to 6), 42 to 45 (channel lines); line = id - 35
    kMax,            // 41
    kZigZag,         // 53 and the pivots
    kRlgl,           // 54, 55, 56 and the states
};

class ChartPreferences : public ChartPrefsData {
public:
    static constexpr int kSeriesCount = 69;
    static constexpr int kRlglNoState = 2;                 // what an unknown bar's state reads as
    static constexpr int kCandleSignalBit = 0x800000;
    static constexpr int kOverlaySignalRow = 10;           // the price pane's cell of a ChartBar
    static constexpr int kOverlaySignalColumn = 4;

    // Factory defaults of everything, then the user's saved defaults over them.
    ChartPreferences();
    virtual ~ChartPreferences();
    ChartPreferences(const ChartPreferences&) = default;
    ChartPreferences& operator=(const ChartPreferences&) = default;

    // ---- Settings ------------------------------------------------------------
    // Sections: 0 everything; 1 chart look, overlay legend font and trading
    // sessions; 4 the legend font and every overlay but the sessions; 5 to 19
    // one overlay each (16 the trading sessions). With keepShowFlags the
    // overlays' show flags are neither reset, read nor written.

    // Factory defaults, then (load) the user's saved defaults. Computed series
    // are left alone; callers invalidate afterwards.
    void ResetSettings(bool load, int section, bool keepShowFlags);
    void SetDefaults(int section, bool keepShowFlags);
    // Reads the user's saved values; a value not saved leaves its field as it
    // was. Values that would break the chart are brought into range.
    void LoadSettings(int section, bool keepShowFlags);
    // Writes the section's values as the user's defaults; false when the
    // settings file could not be written.
    bool SaveSettings(int section, bool keepShowFlags) const;

    // Writes (storing) or reads (loading) the preferences block of a book of
    // the given version, in that version's layout: 2,008 bytes at the current
    // version. Storing at a version the writer cannot lay out (see
    // CanStoreAtVersion) writes nothing and returns false. A block cut short
    // returns false and leaves every setting as it was; the archive is then
    // positioned somewhere inside the block and the book cannot be read on.
    virtual bool Serialize(CArchive& archive, int version);
    // The book versions whose block layout the writer gives: 23 to the current.
    static bool CanStoreAtVersion(int version);

    // ---- Computed overlay series ----------------------------------------------
    // Value of series id (0 to 68) at bar; runs the group's calculator first
    // when the series is not computed. 0.0 past the end of the series, for a
    // series without calculator that nothing wrote, and for a series whose
    // calculator is not available.
    double GetOverlayValue(StudyChartSource* chart, int id, int bar, int line);
    // Drops the group of id (-1: everything); clear also empties the arrays and
    // resets the progress indexes (see the group rules in the source).
    int InvalidateOverlay(int id, bool clear);
    // Zig-zag turning point index, computing the zig-zag first when needed;
    // {-1, 0} when there is none.
    Ziggy GetZigZagPivot(StudyChartSource* chart, int index);
    // Red Light Green Light state of a bar (0 red, 1 green, 2 yellow),
    // computing the states first when needed; 2 when the bar has none.
    int GetRLGLState(StudyChartSource* chart, int bar);

    // Candle-pattern marks in a bar's price-pane cell: Mark sets the buy mark
    // (the sell mark when the pattern filter is reversed), Unmark the opposite
    // mark. Neither clears a bit.
    void MarkCandleSignal(ChartBar* bar);
    void UnmarkCandleSignal(ChartBar* bar);
    // The same on bar i of a chart's records (null: only the state moves).
    void MarkCandleSignal(SignalStore* marks, int i);
    void UnmarkCandleSignal(SignalStore* marks, int i);


    // ---- Overlay calculators --------------------------------------------------
    // Each reads the bars of the view and fills its own series from its group's
    // progress index, then sets that index and the computed flags. The forms
    // with caller arrays touch no flag or index. No series ever holds NaN or
    // infinity: zero divisors give the value of the preceding step or 0.
    void CalcDailyPivots(const OverlayBars& in);
    void CalcWeeklyPivots(const OverlayBars& in);
    void CalcMonthlyPivots(const OverlayBars& in);
    // Nothing on daily, weekly or monthly charts (VAL_CHART_TYPE 5 or more).
    void CalcIntradayPivots(const OverlayBars& in);
    void CalcMAX(const OverlayBars& in);
    // line 0 to 5 and 7 to 10: the line's own settings, series 35 + line.
    // line -1: the caller's start, period, kind, field and array.
    void CalcMovingAverage(int line, const OverlayBars& in, int start, int period, int kind, int field,
                           std::vector<double>* out);
    // period < 0: own settings into series 46, 0, 47; otherwise the arguments
    // and the three arrays.
    void CalcBollinger(const OverlayBars& in, int start, int period, int kind, int field, int deviation,
                       std::vector<double>* upper, std::vector<double>* middle, std::vector<double>* lower);
    void CalcDonchian(const OverlayBars& in);
    // out null: own settings into series 3 with signals; otherwise the Red
    // Light Green Light form (acceleration 0.02 step 0.02 up to limit).
    void CalcParabolicSAR(const OverlayBars& in, int limit, std::vector<double>* out);
    void CalcZigZag(const OverlayBars& in);
    // jaws null: own settings into series 49, 50, 7.
    void CalcAlligator(const OverlayBars& in, int start, int kind, int field, int jawsPeriod,
                       std::vector<double>* jaws, int teethPeriod, std::vector<double>* teeth, int lipsPeriod,
                       std::vector<double>* lips);
    // upper null: own settings into series 51, 8, 52.
    void CalcKeltner(const OverlayBars& in, int start, int period, int kind, int which, int atrPeriod,
                     double multiplier, std::vector<double>* upper, std::vector<double>* middle,
                     std::vector<double>* lower);
    void CalcRLGL(const OverlayBars& in);
    void CalcAdvantageLines(const OverlayBars& in);
    // highs and lows, when given, receive the two averages the line steps
    // between (the group's series 58 and 59).
    void ComputeAdvantageLines(const OverlayBars& in, int start, std::vector<double>& fast,
                               std::vector<double>& line, std::vector<double>* highs = nullptr,
                               std::vector<double>* lows = nullptr);
    void CalcRibbon(const OverlayBars& in);
    void ComputeRibbon(const OverlayBars& in, int base, int increment, bool arithmetic,
                       std::vector<double>* lines[8], bool bookkeeping);
    void CalcCandlePatterns(const OverlayBars& in);
    // Runs the calculator of calc over the view; false for kNone.
    bool RunOverlayCalculator(const OverlayBars& in, OverlayCalc calc, int line);

    static OverlayCalc CalculatorOf(int id);

    // For calculators: writes series id at bar, growing the series to bar + 1
    // values when needed (new values 0.0).
    void SetSeriesValue(int id, int bar, double value);
    bool IsOverlayComputed(int id) const;

    // Stands in for the calculators (tests, tools): when set, every calculator
    // run goes to the hook instead; it returns true when it ran one.
    using CalculatorHook = bool (*)(ChartPreferences& prefs, StudyChartSource* chart, OverlayCalc calc, int line);
    static void SetCalculatorHook(CalculatorHook hook);

    // ---- The computed store -----------------------------------------------------
    std::bitset<kSeriesCount> computed;
    std::array<std::vector<double>, kSeriesCount> series;
    std::vector<Ziggy> zigZagPivots;
    bool zigZagComputed = false;
    std::vector<std::int32_t> rlglStates;
    bool rlglComputed = false;
    bool candleSignalMarked = false;
    PsarState psarState;     // the Parabolic SAR of series 3
    PsarState rlglPsarState; // the Parabolic SAR of series 54
    bool rlglLatch = false;  // true when the last Red Light Green Light signal was green
    std::array<std::int32_t, kSeriesCount> progress{};

private:
    bool RunCalculator(StudyChartSource* chart, OverlayCalc calc, int line);
    // The calculators that have joined; false when calc has none yet.
    bool RunBuiltInCalculator(StudyChartSource* chart, OverlayCalc calc, int line);

    void WriteBlock(CArchive& archive, int version) const;
    bool ReadBlock(CArchive& archive, int version);
};
