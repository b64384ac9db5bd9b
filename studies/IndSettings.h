// One indicator instance: a study of one kind shown in one slot of one
// indicator window of a chart. It carries the settings of every study kind,
// the 58 series its calculators fill on demand with their computed flags and
// progress indexes, and the window and slot that name its ChartBar cell.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "studies/IndSettingsFields.h"
#include "studies/SignalStore.h"
#include "studies/StudyId.h"

class StudyChartSource;
class CArchive;
class CP_IndSettings;

// Fills every series of one study kind for the chart's displayed bars, sets
// their computed flags and the kind's progress index, and marks signals.
// rsiPeriod and rsiSmoothing reach only the Stochastic RSI (-1 otherwise).
using IndCalculator = void (*)(CP_IndSettings& ind, StudyChartSource& chart, int rsiPeriod, int rsiSmoothing);

// Reads the volume of displayed bar `bar` of a chart; false when the chart
// has no such bar.
using IndBarVolumeReader = bool (*)(const StudyChartSource& chart, int bar, std::int64_t& volume);

// The calculator the program runs for a study kind (null for kinds without
// one) and its reader of a chart's bar volume; GetValue starts with these.
IndCalculator GetBuiltInIndCalculator(int kind);
bool ReadChartBarVolume(const StudyChartSource& chart, int bar, std::int64_t& volume);

// Computes, side by side where their signal cells differ, the studies of a
// chart whose main series is not computed, as GetValue would compute each on
// its first read (kinds whose calculator was replaced are left to GetValue).
void ComputeStudies(StudyChartSource& chart, std::span<CP_IndSettings* const> studies);

class CP_IndSettings {
public:
    // Builds an instance with the factory defaults of every kind overlaid by
    // the user's saved defaults; window and slot -1, study kind -1 (not yet
    // chosen: the creator sets it).
    CP_IndSettings();
    virtual ~CP_IndSettings();
    CP_IndSettings(const CP_IndSettings&) = default;
    CP_IndSettings& operator=(const CP_IndSettings&) = default;

    // A new heap instance built as above; null when memory runs out.
    static CP_IndSettings* Create();

    // Value of series `series` (0 to 57) at bar `bar`. A series whose computed
    // flag is clear is first computed by its kind's calculator; series 22 is
    // the volume of the displayed bar itself. A bar outside the series (or a
    // series no calculator has filled) gives 0.
    double GetValue(StudyChartSource* chart, unsigned series, int bar, int rsiPeriod = -1, int rsiSmoothing = -1);

    // Clears the computed flags of the invalidation group of `series` (-1:
    // every series); with clear, also empties the group's arrays and sets the
    // group's progress index to 0. Ids outside 0 to 57 other than -1 do nothing.
    void InvalidateSeries(int series, bool clear);

    // Settings operations on kind 0 to 25, or -1 for every kind; other kinds
    // do nothing.
    void SetDefaults(int kind);
    void LoadSettings(int kind);
    void SaveSettings(int kind);

    // Stores the study kind as an int32 and then the kind's block, or reads
    // them back honouring the book version. Returns false when a stored book
    // ends inside the block, holds a kind outside 0 to 26, or the archive
    // fails; the instance is then unchanged.
    virtual bool Serialize(CArchive& ar, unsigned char version);

    // Series store, for the calculators.
    std::vector<double>& Series(int id) { return m_series[static_cast<std::size_t>(id)]; }
    const std::vector<double>& Series(int id) const { return m_series[static_cast<std::size_t>(id)]; }
    bool IsComputed(int id) const { return m_computed[static_cast<std::size_t>(id)]; }
    void SetComputed(int id, bool computed) { m_computed[static_cast<std::size_t>(id)] = computed; }
    std::int32_t GetProgress(int id) const { return m_progress[static_cast<std::size_t>(id)]; }
    void SetProgress(int id, std::int32_t index) { m_progress[static_cast<std::size_t>(id)] = index; }

    // The calculators' arrow rule: a kind's arrows are evaluated when its
    // arrow mode (VAL_INDICATOR_SHOW_ARROWS_ + tag) is 1 and this instance is
    // of that kind, or when the mode is 2. False for kinds without arrows.
    bool ArrowsOn(int kind) const;
    // Marks the instance's cell (window, slot) of a bar with the kind's signal
    // bit: signal > 0 a buy (up grid), < 0 a sell (down grid), 0 clears the
    // bit in both grids. Nothing happens for an unplaced instance or a kind
    // without a bit.
    void MarkSignal(ChartBar& bar, int kind, int signal) const;
    void MarkSignal(SignalStore::Bar bar, int kind, int signal) const;

    // Whether this instance's calculator may mark signals: it sits in a
    // window (0 to 9) and a slot (0 to 3).
    bool IsPlaced() const { return m_window >= 0 && m_window <= 9 && m_slot >= 0 && m_slot <= 3; }

    // The calculator run for a study kind's series, null when none is
    // installed (its series then read as "not computed"). Returns the one it
    // replaces.
    static IndCalculator GetCalculator(int kind);
    static IndCalculator SetCalculator(int kind, IndCalculator calculator);
    // How series 22 reads a chart's bar volume. Returns the one it replaces.
    static IndBarVolumeReader SetBarVolumeReader(IndBarVolumeReader reader);

    // ---- Calculators: fill the series of one study kind from the chart's
    // displayed bars and mark its signals (studies/IndicatorCalc*.cpp) ----
    void CalcATR(StudyChartSource& chart, int start, int period, std::vector<double>* out);
    void CalcWAD(StudyChartSource& chart);
    void CalcCCI(StudyChartSource& chart);
    void CalcCMF(StudyChartSource& chart);
    void CalcDMI(StudyChartSource& chart);
    void CalcGator(StudyChartSource& chart);
    void CalcHVOL(StudyChartSource& chart);
    void CalcKST(StudyChartSource& chart);
    void CalcMACD(StudyChartSource& chart);
    void CalcMFI(StudyChartSource& chart);
    void CalcMomentum(StudyChartSource& chart, int start, int period, std::vector<double>* out);
    void CalcPPO(StudyChartSource& chart);
    void CalcPVO(StudyChartSource& chart);
    void CalcOBV(StudyChartSource& chart);
    void CalcWilliamsR(StudyChartSource& chart);
    void CalcROC(StudyChartSource& chart, int start, int period, std::vector<double>* out);
    void CalcRSI(StudyChartSource& chart, int start, int period, int smoothing, std::vector<double>* out);
    void CalcStochRSI(StudyChartSource& chart, int rsiPeriod, int rsiSmoothing);
    void CalcFastStochastic(StudyChartSource& chart);
    void CalcSlowStochastic(StudyChartSource& chart);
    void CalcTRIX(StudyChartSource& chart);
    void CalcUltimateOscillator(StudyChartSource& chart);
    void CalcPercentB(StudyChartSource& chart);
    void CalcBandwidth(StudyChartSource& chart, int start, int period, int averageType, int priceField, int deviation,
                       std::vector<double>* out);
    void CalcRibbon(StudyChartSource& chart);
    void CalcTimeOfDayProfile(StudyChartSource& chart);
    void CalcTrueRange(StudyChartSource& chart, int start, std::vector<double>& out);
    void CalcMoneyFlowVolume(StudyChartSource& chart, int start, std::vector<double>& out);
    void SmoothKST(int start, int period, const std::vector<double>& in, std::vector<double>& out);

    // The window's scale as its drawer last drew it, one pair per study kind
    // 0 to 26 (the cursor readout and the tools in indicator windows map rows
    // with it); 5 to 1 until a drawer has drawn the kind. Kept in memory only;
    // a pair that is not finite is ignored.
    struct DisplayScale {
        double top = 5.0;
        double bottom = 1.0;
    };
    static constexpr int kDisplayScaleKinds = 27;
    DisplayScale GetDisplayScale(int kind) const
    {
        return kind >= 0 && kind < kDisplayScaleKinds ? m_displayScale[kind] : DisplayScale{};
    }
    void SetDisplayScale(int kind, double top, double bottom)
    {
        if (kind >= 0 && kind < kDisplayScaleKinds && std::isfinite(top) && std::isfinite(bottom))
            m_displayScale[kind] = DisplayScale{top, bottom};
    }

    std::int32_t m_studyId = -1; // StudyId 0 to 26, set by the creator
    std::int32_t m_window = -1;  // indicator window 0 to 9 that holds the instance
    std::int32_t m_slot = -1;    // slot 0 to 3 in that window
    IndSettingsFields m_settings; // settings of kinds 0 to 25, by preference key

private:
    // SetDefaults(-1) then LoadSettings(-1), reusing the result of the last
    // such load while the settings file is unchanged.
    void LoadFactoryAndUserDefaults();
    double ReadBarVolume(StudyChartSource* chart, int bar) const;
    void RunCalculator(StudyChartSource* chart, int series, int rsiPeriod, int rsiSmoothing);
    void ClearOne(int id, bool clear);

    bool m_computed[kIndSeriesCount] = {};
    std::int32_t m_progress[kIndSeriesCount] = {};
    std::vector<double> m_series[kIndSeriesCount];
    DisplayScale m_displayScale[kDisplayScaleKinds];
};
