// What the calculator benchmarks share: a chart of generated one-minute bars
// with its signal records, an instance with factory settings, and one run of
// a study from bar 0 after its series are cleared, as after every quote.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/SyntheticBars.h"
#include "foundation/PriceBar.h"
#include "studies/ChartBar.h"
#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"

namespace qrn::bench {

// One-minute bars, so the intraday profile runs too.
struct StudyChart {
    std::vector<PriceBar> bars;
    SignalStore marks;
    int timeFrame;

    StudyChart(int count, int frame)
        : bars(MakeRandomWalkBars(count, COleDateTime(2015, 1, 5, 9, 30, 0), BarStep::Minute)), marks(bars.size()),
          timeFrame(frame)
    {
    }
    indcalc::IndBars View() { return indcalc::IndBars{bars, &marks, timeFrame}; }
    indcalc::IndBars SeriesOnly() const { return indcalc::IndBars{bars, nullptr, timeFrame}; }
};

inline std::unique_ptr<CP_IndSettings> FactoryInstance(int kind, int window = 0, int slot = 0)
{
    std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
    ind->SetDefaults(-1);
    ind->m_studyId = kind;
    ind->m_window = window;
    ind->m_slot = slot;
    return ind;
}

// Clears the instance's series and computes the kind from bar 0.
inline void RecomputeStudy(CP_IndSettings& ind, const indcalc::IndBars& view, int kind)
{
    ind.InvalidateSeries(-1, true);
    indcalc::RunStudy(ind, view, kind);
    benchmark::DoNotOptimize(ind.Series(GetStudyInfo(kind).mainSeries).data());
}

} // namespace qrn::bench
