// Signal marking, rolling extremes and the kind-to-calculator table shared by
// the indicator calculators.
#include "studies/IndicatorCalc.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "studies/IndSettings.h"

namespace indcalc {

// Gives the bar a run resumes from: the stored progress, held within 0 to n. With 99 stored and
// 120 bars it returns 99; with only 50 bars it returns 50, so a loop up to n does nothing.
int StartOf(const CP_IndSettings& ind, int kind, int n)
{
    return std::clamp(static_cast<int>(ind.GetProgress(kind)), 0, n);
}

void StoreLastIndex(CP_IndSettings& ind, int kind, const std::vector<double>& series)
{
    // The index of the last bar is stored, not the count, so the next run forms that bar again
    // before going on to new ones. The cast comes before the subtraction so that an empty series
    // gives -1, raised to 0, and not a wrapped unsigned value.
    ind.SetProgress(kind, std::max(static_cast<int>(series.size()) - 1, 0));
}

static_assert(std::endian::native == std::endian::little && sizeof(SignalCell) == sizeof(std::uint64_t) &&
                  offsetof(SignalCell, up) == 0 &&
                  offsetof(SignalCell, down) == sizeof(std::uint32_t),
              "a bar's entry is read as one 64-bit word, up grid first");

// Builds the keep and set masks for each signal value, indexed by signal + 1. Mask 4 gives up =
// 0x4 and down = 0x400000000; other studies' bits stay set in every keep mask. When off, all three
// entries drop both of this study's bits and set none.
SignalMarker::Update SignalMarker::UpdateFor(std::uint32_t mask, bool on)
{
    const std::uint64_t up = mask;
    const std::uint64_t down = static_cast<std::uint64_t>(mask) << 32;
    Update u;
    for (int k = 0; k < 3; ++k) {
        u.keep[k] = ~(up | down);
        u.set[k] = 0;
    }
    if (on) {
        u.keep[kSell + 1] = u.keep[kBuy + 1] = ~0ull;
        u.set[kSell + 1] = down;
        u.set[kBuy + 1] = up;
    }
    return u;
}

SignalMarker::SignalMarker(const CP_IndSettings& ind, const IndBars& in, int kind, int arrowMode)
{
    const std::uint32_t mask = GetStudySignalBit(kind);
    // Mode 1 marks only when the instance's own study is this kind; mode 2 marks whatever study it
    // holds.
    m_on = (arrowMode == 1 && ind.m_studyId == kind) || arrowMode == 2;
    m_update = UpdateFor(mask, m_on);
    if (in.marks != nullptr && ind.IsPlaced() && mask != 0) {
        // Setting marks makes the cell's plane; clearing needs one only if
        // the cell was ever written.
        m_cells = m_on ? in.marks->WritablePlane(ind.m_window, ind.m_slot) : in.marks->Plane(ind.m_window, ind.m_slot);
        // A missing plane gets a count of 0, so there are no cells to visit.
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
    // A null output makes the calculator use the instance's own settings, series and stored
    // progress, so the 0 and -1 here are ignored.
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
    // The only kind that receives the two RSI arguments; a period below 1 or a smoothing below 0
    // falls back to the settings.
    case STUDY_SRSI: CalcStochRSI(ind, in, rsiPeriod, rsiSmoothing); break;
    case STUDY_FSTO: CalcFastStochastic(ind, in); break;
    case STUDY_SSTO: CalcSlowStochastic(ind, in); break;
    case STUDY_TRIX: CalcTRIX(ind, in); break;
    case STUDY_ULT: CalcUltimateOscillator(ind, in); break;
    case STUDY_PRCB: CalcPercentB(ind, in); break;
    case STUDY_BW: CalcBandwidth(ind, in, 0, -1, -1, -1, -1, nullptr); break;
    case STUDY_RBN: CalcRibbon(ind, in); break;
    // Keeps no progress: each run on an intraday frame refills the slots from all bars.
    case STUDY_PROFILE: CalcTimeOfDayProfile(ind, in); break;
    // An unknown kind leaves the instance untouched.
    default: break;
    }
}

} // namespace indcalc
