// The calculators as members of CP_IndSettings over a chart's displayed bars,
// and the table GetValue runs them from.
#include <array>
#include <utility>

#include "chart/Chart.h"
#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"

namespace {

indcalc::IndBars BarsOf(CChart& chart)
{
    return indcalc::IndBars{chart.m_bars, &chart.m_chartBars, chart.GetTimeFrame()};
}

template <int Kind>
void RunKind(CP_IndSettings& ind, CChart& chart, int rsiPeriod, int rsiSmoothing)
{
    indcalc::RunStudy(ind, BarsOf(chart), Kind, rsiPeriod, rsiSmoothing);
}

template <int... Kinds>
constexpr std::array<IndCalculator, sizeof...(Kinds)> MakeTable(std::integer_sequence<int, Kinds...>)
{
    return {(Kinds == STUDY_VOL ? nullptr : &RunKind<Kinds>)...};
}

constexpr std::array<IndCalculator, kStudyKindCount> kCalculators =
    MakeTable(std::make_integer_sequence<int, kStudyKindCount>{});

} // namespace

IndCalculator GetBuiltInIndCalculator(int kind)
{
    return IsValidStudyKind(kind) ? kCalculators[static_cast<std::size_t>(kind)] : nullptr;
}

bool ReadChartBarVolume(const CChart& chart, int bar, std::int64_t& volume)
{
    if (bar < 0 || static_cast<std::size_t>(bar) >= chart.m_bars.size())
        return false;
    volume = chart.m_bars[static_cast<std::size_t>(bar)].GetVolumeValue();
    return true;
}

void CP_IndSettings::CalcATR(CChart& chart, int start, int period, std::vector<double>* out)
{
    indcalc::CalcATR(*this, BarsOf(chart), start, period, out);
}
void CP_IndSettings::CalcWAD(CChart& chart) { indcalc::CalcWAD(*this, BarsOf(chart)); }
void CP_IndSettings::CalcCCI(CChart& chart) { indcalc::CalcCCI(*this, BarsOf(chart)); }
void CP_IndSettings::CalcCMF(CChart& chart) { indcalc::CalcCMF(*this, BarsOf(chart)); }
void CP_IndSettings::CalcDMI(CChart& chart) { indcalc::CalcDMI(*this, BarsOf(chart)); }
void CP_IndSettings::CalcGator(CChart& chart) { indcalc::CalcGator(*this, BarsOf(chart)); }
void CP_IndSettings::CalcHVOL(CChart& chart) { indcalc::CalcHVOL(*this, BarsOf(chart)); }
void CP_IndSettings::CalcKST(CChart& chart) { indcalc::CalcKST(*this, BarsOf(chart)); }
void CP_IndSettings::CalcMACD(CChart& chart) { indcalc::CalcMACD(*this, BarsOf(chart)); }
void CP_IndSettings::CalcMFI(CChart& chart) { indcalc::CalcMFI(*this, BarsOf(chart)); }
void CP_IndSettings::CalcMomentum(CChart& chart, int start, int period, std::vector<double>* out)
{
    indcalc::CalcMomentum(*this, BarsOf(chart), start, period, out);
}
void CP_IndSettings::CalcPPO(CChart& chart) { indcalc::CalcPPO(*this, BarsOf(chart)); }
void CP_IndSettings::CalcPVO(CChart& chart) { indcalc::CalcPVO(*this, BarsOf(chart)); }
void CP_IndSettings::CalcOBV(CChart& chart) { indcalc::CalcOBV(*this, BarsOf(chart)); }
void CP_IndSettings::CalcWilliamsR(CChart& chart) { indcalc::CalcWilliamsR(*this, BarsOf(chart)); }
void CP_IndSettings::CalcROC(CChart& chart, int start, int period, std::vector<double>* out)
{
    indcalc::CalcROC(*this, BarsOf(chart), start, period, out);
}
void CP_IndSettings::CalcRSI(CChart& chart, int start, int period, int smoothing, std::vector<double>* out)
{
    indcalc::CalcRSI(*this, BarsOf(chart), start, period, smoothing, out);
}
void CP_IndSettings::CalcStochRSI(CChart& chart, int rsiPeriod, int rsiSmoothing)
{
    indcalc::CalcStochRSI(*this, BarsOf(chart), rsiPeriod, rsiSmoothing);
}
void CP_IndSettings::CalcFastStochastic(CChart& chart) { indcalc::CalcFastStochastic(*this, BarsOf(chart)); }
void CP_IndSettings::CalcSlowStochastic(CChart& chart) { indcalc::CalcSlowStochastic(*this, BarsOf(chart)); }
void CP_IndSettings::CalcTRIX(CChart& chart) { indcalc::CalcTRIX(*this, BarsOf(chart)); }
void CP_IndSettings::CalcUltimateOscillator(CChart& chart) { indcalc::CalcUltimateOscillator(*this, BarsOf(chart)); }
void CP_IndSettings::CalcPercentB(CChart& chart) { indcalc::CalcPercentB(*this, BarsOf(chart)); }
void CP_IndSettings::CalcBandwidth(CChart& chart, int start, int period, int averageType, int priceField,
                                   int deviation, std::vector<double>* out)
{
    indcalc::CalcBandwidth(*this, BarsOf(chart), start, period, averageType, priceField, deviation, out);
}
void CP_IndSettings::CalcRibbon(CChart& chart) { indcalc::CalcRibbon(*this, BarsOf(chart)); }
void CP_IndSettings::CalcTimeOfDayProfile(CChart& chart) { indcalc::CalcTimeOfDayProfile(*this, BarsOf(chart)); }
void CP_IndSettings::CalcTrueRange(CChart& chart, int start, std::vector<double>& out)
{
    indcalc::CalcTrueRange(BarsOf(chart), start, out);
}
void CP_IndSettings::CalcMoneyFlowVolume(CChart& chart, int start, std::vector<double>& out)
{
    indcalc::CalcMoneyFlowVolume(BarsOf(chart), start, out);
}
void CP_IndSettings::SmoothKST(int start, int period, const std::vector<double>& in, std::vector<double>& out)
{
    indcalc::SmoothKST(*this, start, period, in, out);
}
