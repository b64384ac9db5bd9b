// The calculators as members of CP_IndSettings over a chart's displayed bars,
// and the table GetValue runs them from.
#include <array>
#include <span>
#include <vector>
#include <utility>

#include "studies/StudyChartSource.h"
#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"

namespace {

// Runs calc over a view of the chart's displayed bars, holding their lock.
template <class Calc>
void WithBars(StudyChartSource& chart, Calc&& calc)
{
    // The time frame is read before the bars are locked, so the callback needs no further call on
    // the chart.
    const int timeFrame = chart.GetTimeFrame();
    chart.ReadDisplayedBars([&](const std::vector<PriceBar>& bars, SignalStore& marks) {
        // The view carries a pointer to the chart's marks, so calc has to finish with it inside
        // the callback and must not keep it.
        calc(indcalc::IndBars{bars, &marks, timeFrame});
    });
}

// The kind is a template argument, so each kind gets a plain function of its own whose address
// fits the table. The two RSI arguments are passed on for every kind, as all entries share one
// signature.
template <int Kind>
void RunKind(CP_IndSettings& ind, StudyChartSource& chart, int rsiPeriod, int rsiSmoothing)
{
    WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::RunStudy(ind, bars, Kind, rsiPeriod, rsiSmoothing); });
}

template <int... Kinds>
constexpr std::array<IndCalculator, sizeof...(Kinds)> MakeTable(std::integer_sequence<int, Kinds...>)
{
    // Entry k is RunKind<k>, so the table can be indexed by kind directly; STUDY_VOL keeps a null
    // entry.
    return {(Kinds == STUDY_VOL ? nullptr : &RunKind<Kinds>)...};
}

constexpr std::array<IndCalculator, kStudyKindCount> kCalculators =
    MakeTable(std::make_integer_sequence<int, kStudyKindCount>{});

} // namespace

IndCalculator GetBuiltInIndCalculator(int kind)
{
    // The range test comes before the index. The result is null for an invalid kind and for
    // STUDY_VOL, so callers have to test it.
    return IsValidStudyKind(kind) ? kCalculators[static_cast<std::size_t>(kind)] : nullptr;
}

// Computes several studies together under a single hold of the bars' lock. It only filters and
// hands over: an instance left out here is not changed.
void ComputeStudies(StudyChartSource& chart, std::span<CP_IndSettings* const> studies)
{
    // The instances whose own kind is computed by the built-in calculator and
    // whose main series waits for it; any other is left to GetValue.
    std::vector<indcalc::StudyRun> runs;
    for (CP_IndSettings* study : studies) {
        // The time-of-day profile is drawn on intraday charts only: left to
        // GetValue.
        if (study == nullptr || !IsValidStudyKind(study->m_studyId) || study->m_studyId == STUDY_PROFILE)
            continue;
        const int kind = study->m_studyId;
        const IndCalculator builtIn = GetBuiltInIndCalculator(kind);
        // A kind whose registered calculator differs from the built-in one is left out, since the
        // batch would bypass that calculator. The null test is needed as well: where both were
        // null, the comparison alone would let the kind through.
        if (builtIn == nullptr || CP_IndSettings::GetCalculator(kind) != builtIn ||
            study->IsComputed(GetStudyInfo(kind).mainSeries))
            continue;
        runs.push_back(indcalc::StudyRun{study, kind});
    }
    // The count is taken after filtering: three studies of which one is already computed and one
    // is a profile leave a single run, and nothing is computed here.
    if (runs.size() < 2)
        return; // nothing to run side by side: GetValue runs it when it is read
    // One call covers all the runs, so every study in the batch sees the same bars.
    WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::RunStudies(runs, bars); });
}

bool ReadChartBarVolume(const StudyChartSource& chart, int bar, std::int64_t& volume)
{
    // A single volume is asked of the chart directly, without building a view of all the bars.
    return chart.ReadDisplayedVolume(bar, volume);
}

void CP_IndSettings::CalcATR(StudyChartSource& chart, int start, int period, std::vector<double>* out)
{
    // The indcalc qualifier is required in these members: a bare CalcATR would find the member
    // itself, not the calculator over bars.
    WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcATR(*this, bars, start, period, out); });
}
// The short members from here on share one pattern: the lock is held for the whole calculation,
// and the instance is passed along so that the calculator can read its settings and write its
// series. They call their calculator directly and do not go through the table.
void CP_IndSettings::CalcWAD(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcWAD(*this, bars); }); }
void CP_IndSettings::CalcCCI(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcCCI(*this, bars); }); }
void CP_IndSettings::CalcCMF(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcCMF(*this, bars); }); }
void CP_IndSettings::CalcDMI(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcDMI(*this, bars); }); }
void CP_IndSettings::CalcGator(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcGator(*this, bars); }); }
void CP_IndSettings::CalcHVOL(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcHVOL(*this, bars); }); }
void CP_IndSettings::CalcKST(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcKST(*this, bars); }); }
void CP_IndSettings::CalcMACD(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcMACD(*this, bars); }); }
void CP_IndSettings::CalcMFI(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcMFI(*this, bars); }); }
void CP_IndSettings::CalcMomentum(StudyChartSource& chart, int start, int period, std::vector<double>* out)
{
    WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcMomentum(*this, bars, start, period, out); });
}
void CP_IndSettings::CalcPPO(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcPPO(*this, bars); }); }
void CP_IndSettings::CalcPVO(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcPVO(*this, bars); }); }
void CP_IndSettings::CalcOBV(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcOBV(*this, bars); }); }
void CP_IndSettings::CalcWilliamsR(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcWilliamsR(*this, bars); }); }
void CP_IndSettings::CalcROC(StudyChartSource& chart, int start, int period, std::vector<double>* out)
{
    WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcROC(*this, bars, start, period, out); });
}
void CP_IndSettings::CalcRSI(StudyChartSource& chart, int start, int period, int smoothing, std::vector<double>* out)
{
    WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcRSI(*this, bars, start, period, smoothing, out); });
}
void CP_IndSettings::CalcStochRSI(StudyChartSource& chart, int rsiPeriod, int rsiSmoothing)
{
    // The RSI period and smoothing come from the caller, the same two values that RunKind passes
    // to RunStudy.
    WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcStochRSI(*this, bars, rsiPeriod, rsiSmoothing); });
}
void CP_IndSettings::CalcFastStochastic(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcFastStochastic(*this, bars); }); }
void CP_IndSettings::CalcSlowStochastic(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcSlowStochastic(*this, bars); }); }
void CP_IndSettings::CalcTRIX(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcTRIX(*this, bars); }); }
void CP_IndSettings::CalcUltimateOscillator(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcUltimateOscillator(*this, bars); }); }
void CP_IndSettings::CalcPercentB(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcPercentB(*this, bars); }); }
void CP_IndSettings::CalcBandwidth(StudyChartSource& chart, int start, int period, int averageType, int priceField,
                                   int deviation, std::vector<double>* out)
{
    // With a null out the arguments from start to deviation have no effect and the result goes to
    // this instance's series 24; otherwise they are used and the result goes to out.
    WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcBandwidth(*this, bars, start, period, averageType, priceField, deviation, out); });
}
void CP_IndSettings::CalcRibbon(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcRibbon(*this, bars); }); }
void CP_IndSettings::CalcTimeOfDayProfile(StudyChartSource& chart) { WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcTimeOfDayProfile(*this, bars); }); }
void CP_IndSettings::CalcTrueRange(StudyChartSource& chart, int start, std::vector<double>& out)
{
    // The calculator gets neither the instance nor its settings, so the result depends only on the
    // bars and start, and goes to the caller's vector.
    WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcTrueRange(bars, start, out); });
}
void CP_IndSettings::CalcMoneyFlowVolume(StudyChartSource& chart, int start, std::vector<double>& out)
{
    // As with the true range, no setting or series of this instance takes part.
    WithBars(chart, [&](const indcalc::IndBars& bars) { indcalc::CalcMoneyFlowVolume(bars, start, out); });
}
void CP_IndSettings::SmoothKST(int start, int period, const std::vector<double>& in, std::vector<double>& out)
{
    // No bars are read, so no lock is taken; the instance only supplies the smoothing type. The
    // vectors in and out must be different, because the simple and weighted averages read earlier
    // elements of in after writing the same places in out. In the simple average from 0 with
    // period 3, the inputs 3, 6, 9, 12, 15 give 3 for elements 0 to 3, then (9 + 12 + 15) / 3 =
    // 12. The exponential type also writes the element before start.
    indcalc::SmoothKST(*this, start, period, in, out);
}
