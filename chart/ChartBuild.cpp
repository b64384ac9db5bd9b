// Switching the time frame and rebuilding the displayed series.
//
// This is the first form of the bar building: daily frames show the daily
// bars as they are (then the live bar and the live tail); intraday frames fold
// the one-minute bars into bars of the frame's length. Weekly and monthly
// periods, gap fillers, Heikin-Ashi and the forex display adjustment come
// with the full bar builders.
#include "chart/Chart.h"
#include "chart/ChartMessages.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "studies/IndSettings.h"
#include "chart/IndicatorWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// Start of the n-minute period that holds t (minutes rounded down, second 0).
DATE PeriodStart(DATE t, int minutes)
{
    const COleDateTime c(t);
    // Only the minute is rounded, within its hour: 10:37 with 15 minutes loses 37 % 15 = 7 and
    // gives 10:30. The length must be at least 1, as 0 would divide by zero.
    const int minute = c.GetMinute() - c.GetMinute() % minutes;
    return COleDateTime(c.GetYear(), c.GetMonth(), c.GetDay(), c.GetHour(), minute, 0).m_dt;
}

// Looks at the last bar only, so the minutes must be fed in ascending time order.
void FoldMinute(std::vector<PriceBar>& bars, const PriceBar& minute, int minutes)
{
    const DATE start = PeriodStart(minute.GetTimeValue(), minutes);
    // Times are doubles counted in days, so two equal starts may differ by rounding; within half a
    // second they count as the same period.
    if (!bars.empty() && std::fabs(bars.back().GetTimeValue() - start) < 0.5 / 86400.0) {
        PriceBar& last = bars.back();
        // The open stays that of the period's first minute, while the close follows the latest
        // one.
        last.SetClose(minute.GetCloseValue());
        last.SetHigh(std::max(last.GetHighValue(), minute.GetHighValue()));
        last.SetLow(std::min(last.GetLowValue(), minute.GetLowValue()));
        last.SetVolume(last.GetVolumeValue() + minute.GetVolumeValue());
        return;
    }
    if (!bars.empty() && start < bars.back().GetTimeValue())
        return;  // older than the last bar: ignored
    // The first minute of a period supplies the whole bar; only its time is moved back to the
    // period's start.
    PriceBar bar = minute;
    bar.SetDateTime(COleDateTime(start));
    bars.push_back(bar);
}

} // namespace

int CChart::RebuildBars(const COleDateTime& from)
{
    const int code = GetTimeFrame();
    const bool intraday = code >= 0 && code <= TIMEFRAME_INTRADAY_LAST;
    // Without its source series the rebuild stops here, leaving the displayed bars as they were.
    if (intraday ? !IsIntradayLoaded() : !IsDataLoaded())
        return 0;

    CCriticalSection& sourceLock = intraday ? m_intradayLock : m_dailyLock;
    const std::vector<PriceBar>& source = intraday ? m_intraday : m_daily;
    // Source, displayed bars, live tail: this is the chart's lock order, and taking them in
    // another order could deadlock with a thread that follows it.
    CSingleLock lockSource(&sourceLock, TRUE);
    CSingleLock lockBars(&m_barsLock, TRUE);
    CSingleLock lockLive(&m_liveLock, TRUE);

    DATE start = from.m_dt;
    // Displayed bars older than the first source bar cannot be rebuilt from it, so the start moves
    // up and they are kept.
    if (!source.empty())
        start = std::max(start, source.front().GetTimeValue());
    auto keep = std::lower_bound(m_bars.begin(), m_bars.end(), start,
                                 [](const PriceBar& b, DATE key) { return b.GetTimeValue() < key; });
    m_bars.erase(keep, m_bars.end());
    // Half a second past the last kept bar, so that a source bar at the same time, differing only
    // by rounding, is not added again.
    if (!m_bars.empty())
        start = std::max(start, m_bars.back().GetTimeValue() + 0.5 / 86400.0);

    // The binary search relies on the source being sorted by time.
    auto first = std::lower_bound(source.begin(), source.end(), start,
                                  [](const PriceBar& b, DATE key) { return b.GetTimeValue() < key; });
    int count = 0;
    if (intraday) {
        const int minutes = GetBarMinutes();
        if (minutes >= 1) {
            for (auto it = first; it != source.end(); ++it)
                FoldMinute(m_bars, *it, minutes);
            for (const PriceBar& minute : m_live)
                FoldMinute(m_bars, minute, minutes);
        }
    } else {
        m_bars.reserve(source.size());
        m_bars.insert(m_bars.end(), first, source.end());
        if (HasQuote()) {
            const PriceBar live = GetLiveBar();
            // Only a strictly later bar is appended, so where the history already has a bar at
            // that time, the history's bar stands. The tail below is tested the same way, each bar
            // against the one last added.
            if (m_bars.empty() || live.GetTimeValue() > m_bars.back().GetTimeValue())
                m_bars.push_back(live);
        }
        for (const PriceBar& bar : m_live) {
            if (m_bars.empty() || bar.GetTimeValue() > m_bars.back().GetTimeValue())
                m_bars.push_back(bar);
        }
    }
    // Keeps one signal record for each displayed bar; resizing adds or drops records at the end
    // only.
    if (m_chartBars.size() != m_bars.size())
        m_chartBars.resize(m_bars.size());
    return count;
}

void CChart::SetTimeFrame(int code)
{
    if (code < 0 || code > TIMEFRAME_MONTHLY)
        return;
    m_prefs.VAL_CHART_TYPE = code;
    const bool intraday = code <= TIMEFRAME_INTRADAY_LAST;
    if (!intraday)
        SetIntradayLoaded(false);
    // Overlay and indicator values were computed on the old frame's bars, so they are marked stale
    // before the new bars are built.
    m_prefs.InvalidateOverlay(-1, true);
    for (int w = 0; w < GetIndicatorWindowCount(); ++w) {
        IndicatorWindow* window = m_indWindows[w];
        for (int s = 0; s < window->GetIndicatorCount(); ++s)
            window->GetIndicator(s)->InvalidateSeries(-1, true);
    }
    {
        // The block releases m_barsLock before RebuildBars, which takes the source lock first;
        // holding it across the call would reverse the lock order. The clearing matters because
        // RebuildBars keeps bars before its start, and those would belong to the old frame.
        CSingleLock lock(&m_barsLock, TRUE);
        m_bars.clear();
        m_chartBars.clear();
    }
    // A date this early lets the rebuild begin at the first source bar.
    RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    m_scrollToEnd = true;
    InvalidateScale();
    ClearSignalBits(-1, 10, 4);
    RedrawViews();
    if (QRNApp* app = QRNApp::Get()) {
        for (long hint : {HINT_CHART_LIST, HINT_BARS_CHANGED, HINT_ACCOUNT_CHANGED})
            app->PostToMainWnd(RWM_UDAV, 0, hint);
    }
}
