// Signal marking, rolling extremes and the kind-to-calculator table shared by
// the indicator calculators.
#include "studies/IndicatorCalc.h"

#include <algorithm>

#include "studies/IndSettings.h"

namespace indcalc {

int StartOf(const CP_IndSettings& ind, int kind, int n)
{
    return std::clamp(static_cast<int>(ind.GetProgress(kind)), 0, n);
}

void StoreLastIndex(CP_IndSettings& ind, int kind, const std::vector<double>& series)
{
    ind.SetProgress(kind, std::max(static_cast<int>(series.size()) - 1, 0));
}

SignalMarker::SignalMarker(const CP_IndSettings& ind, const IndBars& in, int kind, int arrowMode)
    : m_mask(GetStudySignalBit(kind))
{
    m_on = (arrowMode == 1 && ind.m_studyId == kind) || arrowMode == 2;
    if (in.marks != nullptr && ind.IsPlaced() && m_mask != 0) {
        // Setting marks makes the cell's plane; clearing needs one only if
        // the cell was ever written.
        m_cells = m_on ? in.marks->WritablePlane(ind.m_window, ind.m_slot) : in.marks->Plane(ind.m_window, ind.m_slot);
        m_count = m_cells != nullptr ? static_cast<int>(in.marks->size()) : 0;
    }
}

void RollingHighLow(const IndBars& in, int first, int period, std::vector<double>& hh, std::vector<double>& ll)
{
    RollingExtremes(
        in.Count(), first, period, [&](int i) { return in.H(i); }, [&](int i) { return in.L(i); }, hh, ll);
}

void RunStudy(CP_IndSettings& ind, const IndBars& in, int kind, int rsiPeriod, int rsiSmoothing)
{
    switch (kind) {
    case STUDY_ATR: CalcATR(ind, in, 0, -1, nullptr); break;
    case STUDY_WAD: CalcWAD(ind, in); break;
    case STUDY_CCI: CalcCCI(ind, in); break;
    case STUDY_CMF: CalcCMF(ind, in); break;
    case STUDY_DMI: CalcDMI(ind, in); break;
    case STUDY_GTR: CalcGator(ind, in); break;
    case STUDY_HVOL: CalcHVOL(ind, in); break;
    case STUDY_KST: CalcKST(ind, in); break;
    case STUDY_MACD: CalcMACD(ind, in); break;
    case STUDY_MFI: CalcMFI(ind, in); break;
    case STUDY_MOM: CalcMomentum(ind, in, 0, -1, nullptr); break;
    case STUDY_PPO: CalcPPO(ind, in); break;
    case STUDY_PVO: CalcPVO(ind, in); break;
    case STUDY_OBV: CalcOBV(ind, in); break;
    case STUDY_WPR: CalcWilliamsR(ind, in); break;
    case STUDY_ROC: CalcROC(ind, in, 0, -1, nullptr); break;
    case STUDY_RSI: CalcRSI(ind, in, 0, -1, -1, nullptr); break;
    case STUDY_SRSI: CalcStochRSI(ind, in, rsiPeriod, rsiSmoothing); break;
    case STUDY_FSTO: CalcFastStochastic(ind, in); break;
    case STUDY_SSTO: CalcSlowStochastic(ind, in); break;
    case STUDY_TRIX: CalcTRIX(ind, in); break;
    case STUDY_ULT: CalcUltimateOscillator(ind, in); break;
    case STUDY_PRCB: CalcPercentB(ind, in); break;
    case STUDY_BW: CalcBandwidth(ind, in, 0, -1, -1, -1, -1, nullptr); break;
    case STUDY_RBN: CalcRibbon(ind, in); break;
    case STUDY_PROFILE: CalcTimeOfDayProfile(ind, in); break;
    default: break;
    }
}

} // namespace indcalc
