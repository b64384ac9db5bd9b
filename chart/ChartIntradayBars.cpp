// Intraday frames: one-minute bars folded into bars of the frame's length,
// with filler bars for the open-market minutes that had no trade, and the
// forex display adjustment of prices.
#include "chart/ChartBarBuilder.h"
#include "chart/BarTime.h"
#include "chart/ChartHost.h"

#include <algorithm>

using namespace qrn::bartime;

namespace {

// Fillers span at most this gap (a long holiday weekend is half of it), so a
// minute never makes more than a week of fillers, whatever the times it holds.
constexpr int64_t kLongestFilledGap = 7 * 86400;

} // namespace

int ChartBarBuilder::AddMinuteBar(const PriceBar& minute)
{
    const int n = m_chart.GetBarMinutes();
    const double shift = m_chart.GetDisplayPriceShift();
    const bool forexPair = m_chart.IsForexSymbol();
    CSingleLock bars(&m_chart.m_barsLock, TRUE);
    return AddMinuteBarIn(minute, n, shift, forexPair);
}

int ChartBarBuilder::AddMinuteBarIn(const PriceBar& minute, int n, double shift, bool forexPair)
{
    if (n < 1)
        return 0;
    const double open = minute.GetOpenValue() + shift;
    const double high = minute.GetHighValue() + shift;
    const double low = minute.GetLowValue() + shift;
    const double close = minute.GetCloseValue() + shift;
    const int64_t volume = minute.GetVolumeValue();
    const int64_t t = ToSeconds(minute.GetTimeValue());

    auto append = [&](int64_t at) QRN_REQUIRES(m_chart.m_barsLock) {
        PriceBar bar = minute;
        bar.SetDateTime(COleDateTime(FromSeconds(at)));
        bar.SetOpen(open).SetHigh(high).SetLow(low).SetClose(close);
        m_chart.m_bars.push_back(bar);
    };
    auto merge = [&]() QRN_REQUIRES(m_chart.m_barsLock) {
        PriceBar& last = m_chart.m_bars.back();
        last.SetClose(close);
        last.SetHigh(std::max(last.GetHighValue(), high));
        last.SetLow(std::min(last.GetLowValue(), low));
        last.SetVolume(AddVolumes(last.GetVolumeValue(), volume));
    };

    if (m_chart.m_bars.empty()) {
        append(PeriodStartSeconds(t, n));
        return 1;
    }
    const int64_t e = ToSeconds(m_chart.m_bars.back().GetTimeValue());
    const int64_t step = 60LL * n;
    if (t >= e && t < e + step) {
        merge();
        return 1;
    }
    if (t < e) {
        if (forexPair && COleDateTime(minute.GetTimeValue()).GetDayOfWeek() == 1) {
            merge();
            return 1;
        }
        return 0;
    }

    if (t - e > kLongestFilledGap) {
        // A gap no market closes for: data is missing, not trades. The minute
        // starts its bar as the first minute of a series does.
        append(PeriodStartSeconds(t, n));
        return 0;
    }

    // Open-market periods between the last bar and this minute get fillers at
    // the last close.
    int fillers = 0;
    int64_t g = FloorToMinute(e) + step;
    while (t > g && t >= g + step) {
        COleDateTime probe(FromSeconds(g));
        if (m_chart.IsMarketOpenAt(probe)) {
            const PriceBar& last = m_chart.m_bars.back();
            PriceBar filler = last;
            const double c = last.GetCloseValue();
            filler.SetDateTime(COleDateTime(FromSeconds(g)));
            filler.SetOpen(c).SetHigh(c).SetLow(c).SetClose(c);
            m_chart.m_bars.push_back(filler);
            ++fillers;
            g = FloorToMinute(g + step);
        } else {
            const int64_t next = FloorToMinute(ToSeconds(probe.m_dt));
            if (next <= g)
                break;  // no later open: the minute starts its bar here
            g = next;
            if (t < g)
                g = FloorToMinute(g - step);
        }
    }
    append(FloorToMinute(g));
    return fillers;
}

int ChartBarBuilder::BuildIntradayBars(const COleDateTime& from)
{
    const int n = m_chart.GetBarMinutes();
    if (n < 1)
        return 0;
    COleDateTime start = from;
    if (n > 1 && from.GetMinute() % n != 0)
        start = COleDateTime(from.GetYear(), from.GetMonth(), from.GetDay(), from.GetHour(),
                             from.GetMinute() - from.GetMinute() % n, 0);
    const double shift = m_chart.GetDisplayPriceShift();
    const bool forexPair = m_chart.IsForexSymbol();
    const int code = m_chart.GetTimeFrame();
    const bool heikin = code >= 0 && code < 8 && m_chart.m_prefs.BOOL_CHART_USE_HEIKIN[code];

    CSingleLock source(&m_chart.m_intradayLock, TRUE);
    CSingleLock bars(&m_chart.m_barsLock, TRUE);
    CSingleLock live(&m_chart.m_liveLock, TRUE);

    m_chart.m_bars.erase(FirstAtOrAfter(m_chart.m_bars, start.m_dt), m_chart.m_bars.end());
    // The last remaining bar is rebuilt whole, so that none of its minutes
    // is counted twice.
    DATE sourceStart = start.m_dt;
    if (!m_chart.m_bars.empty()) {
        sourceStart = m_chart.m_bars.back().GetTimeValue();
        m_chart.m_bars.pop_back();
    }
    const size_t firstRebuilt = m_chart.m_bars.size();

    int count = 0;
    for (auto it = FirstAtOrAfter(m_chart.m_intraday, sourceStart); it != m_chart.m_intraday.end(); ++it)
        count += AddMinuteBarIn(*it, n, shift, forexPair);
    if (!m_chart.m_live.empty()) {
        const DATE liveStart = m_chart.m_bars.empty() ? sourceStart : m_chart.m_bars.back().GetTimeValue();
        for (auto it = FirstAtOrAfter(m_chart.m_live, liveStart); it != m_chart.m_live.end(); ++it)
            count += AddMinuteBarIn(*it, n, shift, forexPair);
    }

    if (heikin && !m_chart.m_bars.empty()) {
        for (size_t i = std::max<size_t>(firstRebuilt, 1); i < m_chart.m_bars.size(); ++i)
            ApplyHeikinAshi(m_chart.m_bars[i], m_chart.m_bars[i - 1]);
    }
    return count;
}

// ---- The chart's own: bar building delegated, the display shift, what studies read ----

int CChart::AddMinuteBar(const PriceBar& minute)
{
    return ChartBarBuilder(*this).AddMinuteBar(minute);
}

int CChart::BuildIntradayBars(const COleDateTime& from)
{
    m_rebuildLog.Note(from);
    return ChartBarBuilder(*this).BuildIntradayBars(from);
}

double CChart::GetDisplayPriceShift() const
{
    if (ChartHost::DataMode() != 1 || !IsForexSymbol())
        return 0.0;
    const int mode = m_prefs.VAL_CHART_FXDISP_AS;
    if (mode != 1 && mode != 2)
        return 0.0;
    if (!ChartHost::Active())
        return 0.0;
    const std::string symbol = GetSymbolCopy();
    const double pip = symbol.find("JPY") != std::string::npos ? 0.01 : 0.0001;
    const double half = GetPipSpread() * pip / 2.0;
    return mode == 1 ? -half : half;
}

int CChart::GetPipSpread() const
{
    const ChartHost* host = ChartHost::Active();
    return host ? host->GetPipSpread(GetSymbolCopy()) : 0;
}

void CChart::ReadDisplayedBars(const DisplayedBarsReader& read)
{
    CSingleLock bars(&m_barsLock, TRUE);
    read(m_bars, m_chartBars);
}

bool CChart::ReadDisplayedVolume(int bar, std::int64_t& volume) const
{
    CSingleLock bars(&m_barsLock, TRUE);
    if (bar < 0 || static_cast<std::size_t>(bar) >= m_bars.size())
        return false;
    volume = m_bars[static_cast<std::size_t>(bar)].GetVolumeValue();
    return true;
}
