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
    : m_row(ind.m_window), m_column(ind.m_slot), m_bit(static_cast<int>(GetStudySignalBit(kind)))
{
    m_on = (arrowMode == 1 && ind.m_studyId == kind) || arrowMode == 2;
    if (in.marks != nullptr && ind.IsPlaced() && m_bit != 0) {
        // Setting marks makes the cell's plane; clearing needs one only if
        // the cell was ever written.
        m_cells = m_on ? in.marks->WritablePlane(m_row, m_column) : in.marks->Plane(m_row, m_column);
        m_count = m_cells != nullptr ? static_cast<int>(in.marks->size()) : 0;
    }
    m_setting = m_on && m_cells != nullptr;
}

// Takes the cell's trail, if one is kept, and checks that each bar it names
// still carries the bit (a record changed behind the trail's back makes the
// run read every record instead).
void SignalMarker::Start(int bar)
{
    m_started = true;
    m_first = bar;
    m_last = bar - 1;
    m_trail.records = m_cells;
    m_trail.count = static_cast<std::size_t>(m_count);
    m_trail.row = m_row;
    m_trail.column = m_column;
    m_trail.bit = m_bit;
    if (!TakeSignalTrail(m_trail))
        return;
    m_known = TrailHolds();
    m_marked.reserve(m_trail.bars.size() + 16);
}

// Whether every bar of the trail lies among the records and carries the bit
// in the grids the trail names. The entries are read without a branch on
// what each holds, and asked for a few entries ahead, so that the reads
// overlap instead of waiting on memory one by one.
bool SignalMarker::TrailHolds() const
{
    const std::vector<int>& entries = m_trail.bars;
    for (int entry : entries) {
        const int b = SignalTrail::BarOf(entry);
        if (b < 0 || b >= m_count || SignalTrail::GridsOf(entry) == 0)
            return false;
    }
    const std::size_t count = entries.size();
    bool holds = true;
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kTrailAhead < count)
            __builtin_prefetch(m_cells + SignalTrail::BarOf(entries[k + kTrailAhead]));
        const int entry = entries[k];
        const int bar = SignalTrail::BarOf(entry);
        const int grids = SignalTrail::GridsOf(entry);
        const bool up = (grids & SignalTrail::kUp) == 0 || HasAllUp(bar);
        const bool down = (grids & SignalTrail::kDown) == 0 || HasAllDown(bar);
        holds &= up & down;
    }
    return holds;
}

int SignalMarker::KeepUnvisited(int bar)
{
    const std::vector<int>& old = m_trail.bars;
    while (m_next < old.size() && SignalTrail::BarOf(old[m_next]) < bar)
        m_marked.push_back(old[m_next++]);
    if (m_next < old.size() && SignalTrail::BarOf(old[m_next]) == bar)
        return SignalTrail::GridsOf(old[m_next++]);
    return 0;
}

bool SignalMarker::TrailCovers(int from, int last)
{
    if (!m_setting || from < 0 || last >= m_count)
        return false;
    if (!m_started)
        Start(from);
    return !m_broken && m_known && from == m_last + 1 && from >= m_trail.from && last <= m_trail.to;
}

std::vector<int>& SignalMarker::FoundScratch(int count)
{
    thread_local std::vector<int> found;
    if (found.size() < static_cast<std::size_t>(count))
        found.resize(static_cast<std::size_t>(count));
    return found;
}

void SignalMarker::MergeFound(int last, const int* found, std::size_t count)
{
    const std::vector<int>& old = m_trail.bars;
    // Old trail bars before the first visited one are carried over.
    while (m_next < old.size() && SignalTrail::BarOf(old[m_next]) <= m_last)
        m_marked.push_back(old[m_next++]);
    std::size_t k = 0;
    while (k < count || (m_next < old.size() && SignalTrail::BarOf(old[m_next]) <= last)) {
        const int newBar = k < count ? SignalTrail::BarOf(found[k]) : last + 1;
        const int oldBar = m_next < old.size() ? SignalTrail::BarOf(old[m_next]) : last + 1;
        if (newBar < oldBar) {
            Set(newBar, SignalTrail::GridsOf(found[k]) == SignalTrail::kUp ? kBuy : kSell);
            ++k;
        } else if (oldBar < newBar) {
            ClearMark(oldBar);
            ++m_next;
        } else {
            Set(newBar, SignalTrail::GridsOf(found[k]) == SignalTrail::kUp ? kBuy : kSell,
                SignalTrail::GridsOf(old[m_next]));
            ++k;
            ++m_next;
        }
    }
    m_last = last;
    FindQuietStretch();
}

// The first bar, a bar that had the bit, a bar outside the trail's known
// range, a run without a trail or records, or bars visited out of order.
void SignalMarker::MarkSlowly(int bar, int direction)
{
    if (m_cells == nullptr) {
        m_last = bar;
        m_quietUntil = kEveryBar; // nothing is ever marked
        return;
    }
    if (bar < 0 || bar >= m_count)
        return;
    if (!m_started)
        Start(bar);
    if (bar == m_last + 1 && m_known && bar >= m_trail.from && bar <= m_trail.to)
        MarkKnown(bar, direction);
    else
        MarkReading(bar, direction);
    FindQuietStretch();
}

void SignalMarker::MarkKnown(int bar, int direction)
{
    m_last = bar;
    const std::vector<int>& old = m_trail.bars;
    int had = 0;
    if (m_next < old.size() && SignalTrail::BarOf(old[m_next]) <= bar)
        had = KeepUnvisited(bar);
    // A bar that keeps its signal is not written again.
    if (m_on && direction != kNoSignal)
        Set(bar, direction, had);
    else if (had != 0)
        ClearMark(bar);
}

// The record is read as it always was.
void SignalMarker::MarkReading(int bar, int direction)
{
    if (bar != m_last + 1)
        m_broken = true; // not one after another: no trail is left
    m_last = bar;
    if (m_known)
        KeepUnvisited(bar);
    if (m_on && direction != kNoSignal) {
        // The grids the bit is in after the signal is set, as read.
        const int had = (HasAllUp(bar) ? SignalTrail::kUp : 0) | (HasAllDown(bar) ? SignalTrail::kDown : 0);
        Set(bar, direction, had);
    } else if (((m_cells[bar].up | m_cells[bar].down) & Mask()) != 0) {
        ClearMark(bar);
    }
}

// Bars after m_last up to the end of the trail's known range and before its
// next bar with the bit: each is known to carry no bit.
void SignalMarker::FindQuietStretch()
{
    if (!m_known || m_last + 1 < m_trail.from || m_last >= m_trail.to) {
        m_quietUntil = kNoStretch;
        return;
    }
    int until = m_trail.to;
    const std::vector<int>& old = m_trail.bars;
    if (m_next < old.size())
        until = std::min(until, SignalTrail::BarOf(old[m_next]) - 1);
    m_quietUntil = until;
}

// Leaves the trail of this run: the bars visited are known now; old trail
// bars outside them stay known when the old known range meets the visited
// one.
SignalMarker::~SignalMarker()
{
    if (!m_started || m_broken)
        return; // no trail was taken; a broken run leaves none
    SignalTrail trail;
    trail.records = m_cells;
    trail.count = static_cast<std::size_t>(m_count);
    trail.row = m_row;
    trail.column = m_column;
    trail.bit = m_bit;
    trail.from = m_first;
    trail.to = m_last;
    const bool meets = m_known && m_trail.from <= m_last + 1 && m_first <= m_trail.to + 1;
    if (meets) {
        const std::vector<int>& old = m_trail.bars;
        while (m_next < old.size())
            m_marked.push_back(old[m_next++]);
        trail.from = std::min(m_trail.from, m_first);
        trail.to = std::max(m_trail.to, m_last);
        trail.bars = std::move(m_marked);
    } else {
        for (int entry : m_marked)
            if (SignalTrail::BarOf(entry) >= m_first && SignalTrail::BarOf(entry) <= m_last)
                trail.bars.push_back(entry);
    }
    KeepSignalTrail(std::move(trail));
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
