// Switching the time frame, rebuilding the displayed series and the month
// steps of the time axis.
#include "chart/Chart.h"
#include "chart/ChartMessages.h"
#include "chart/IndicatorWindow.h"
#include "platform/framework/MessageBoxService.h"
#include "chart/ChartHost.h"
#include "studies/IndSettings.h"
#include "tools/DrawingTool.h"

namespace {

const char* const kAutoTradeCaption = "Auto Trade Error";
const char* const kAutoTradeText =
    "You can not change the Chart's Time Frame for a\nsystem you are auto trading.\n\n"
    "Would you like to turn Auto Trading off?\n";
const char* const kTrailingCaption = "Trailing Stop Error";
const char* const kTrailingText =
    "You cannot change the time frame for a chart\non which you have trailing stops.\n\n"
    "Would you like to turn off the trailing feature\nfor all trailing orders on this chart?";
const char* const kNoIntradayCaption = "Unable to switch chart type.";
const char* const kNoIntradayText =
    "Intraday data for this symbol is not available from the server at this time, and no intraday "
    "data was found in the local cache. Cannot switch to intraday chart type.";

bool IsIntradayCode(int code)
{
    return code >= 0 && code <= TIMEFRAME_INTRADAY_LAST;
}

// Five-character symbols ending in 'X' have no intraday bars.
bool HasNoIntradayBars(const std::string& symbol)
{
    return symbol.size() == 5 && symbol[4] == 'X';
}

const COleDateTime kRebuildAll(1900, 1, 1, 0, 0, 0);

} // namespace

bool CChart::IsOneMinuteChart() const
{
    return IsIntradayTimeFrame() && GetBarMinutes() == 1;
}

void CChart::PreviousMonthStart(COleDateTime& date)
{
    int year = date.GetYear();
    int month = date.GetMonth() - 1;
    if (month < 1) {
        month = 12;
        --year;
    }
    date.SetDate(year, month, 1);
}

void CChart::NextMonthStart(COleDateTime& date)
{
    int year = date.GetYear();
    int month = date.GetMonth() + 1;
    if (month > 12) {
        month = 1;
        ++year;
    }
    date.SetDate(year, month, 1);
}

// The confirmations of a time-frame change; false when the user declines one.
bool CChart::ConfirmTimeFrameChange(int code)
{
    if (code == GetTimeFrame())
        return true;
    if (m_autoTrade) {
        if (MessageBox(kAutoTradeText, kAutoTradeCaption, MB_YESNO) != IDYES)
            return false;
        m_autoTrade = false;
    }
    if (HasTrailingStops()) {
        if (MessageBox(kTrailingText, kTrailingCaption, MB_YESNO) != IDYES)
            return false;
        ClearTrailingStops();
    }
    return true;
}

// Asks for intraday history when none has been adopted; false when the switch
// cannot go on (the previous time frame is back then).
bool CChart::SwitchToIntraday(int previous)
{
    if (IsIntradayLoaded())
        return true;
    if (ChartHost* doc = ChartHost::Active())
        doc->UpdateAllViews(HINT_TIMEFRAME);
    // No chart lock is held here: the request may start a download.
    if (RequestIntraData())
        return true;
    bool cached = false;
    {
        CSingleLock lock(&m_intradayLock, TRUE);
        cached = !m_intraday.empty();
    }
    if (cached) {
        SetIntradayLoaded(true);
        return true;
    }
    MessageBox(kNoIntradayText, kNoIntradayCaption, MB_OK);
    m_prefs.VAL_CHART_TYPE = previous;
    RedrawViews();
    return false;
}

void CChart::SetTimeFrame(int code)
{
    if (code < 0 || code > TIMEFRAME_MONTHLY)
        return;
    if (!ConfirmTimeFrameChange(code))
        return;
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return;

    for (DrawingTool* tool : m_tools)
        tool->SetSelected(false);
    m_selTool = nullptr;
    const int previous = GetTimeFrame();
    m_prefs.VAL_CHART_TYPE = code;

    if (IsIntradayCode(code)) {
        if (HasNoIntradayBars(GetSymbolCopy()))
            m_prefs.VAL_CHART_TYPE = previous;
        if (!SwitchToIntraday(previous))
            return;
    } else if (!IsDataLoaded()) {
        doc->UpdateAllViews(HINT_TIMEFRAME);
        RequestHistoryData();
        RedrawViews();
        return;
    } else {
        SetIntradayLoaded(false);
    }

    InvalidateStudies();

    // The source lock first, then the displayed series: the builders' order.
    bool haveBars = false;
    COleDateTime lastBar;
    {
        CSingleLock source(IsIntradayTimeFrame() ? &m_intradayLock : &m_dailyLock, TRUE);
        CSingleLock bars(&m_barsLock, TRUE);
        m_bars.clear();
        RebuildBars(kRebuildAll);
        m_scrollToEnd = true;
        InvalidateScale();
        haveBars = !m_bars.empty();
        if (haveBars)
            lastBar = m_bars.back().GetDate();
        // The old frame's signals go with its bars, before the clock moves:
        // what the move has computed (a trend the Charts list sorts by, a
        // trailing stop's level) keeps the signals it marked, which a later
        // clear would take from series that are not computed again.
        ClearSignalBits(-1, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
    }

    // The book's clock is moved without any chart lock held: it brings every
    // chart (this one too) to the date.
    if (doc->GetPlaybackCommand() == ID_PLAYBACK_AUTOFOLLOW && haveBars)
        doc->PlayToLatestBar(
            ExchangeClock().ToNewYork(COleDateTime(lastBar.GetYear(), lastBar.GetMonth(), lastBar.GetDay(), 0, 0, 0)));
    else
        doc->SetPlayToDate(doc->GetPlayToDate().NewYork());

    RedrawViews();
    if (doc->GetMainWnd()) {
        for (long hint : {HINT_CHART_LIST, HINT_BARS_CHANGED, HINT_ACCOUNT_CHANGED})
            doc->PostToMainWnd(RWM_UDAV, 0, hint);
    }
}

void CChart::InvalidateStudies()
{
    m_prefs.InvalidateOverlay(-1, true);
    for (int w = 0; w < GetIndicatorWindowCount(); ++w) {
        IndicatorWindow* window = m_indWindows[w].get();
        if (!window)
            continue;
        for (int s = 0; s < window->GetIndicatorCount(); ++s)
            if (CP_IndSettings* study = window->GetIndicator(s))
                study->InvalidateSeries(-1, true);
    }
}

int CChart::RebuildBars(const COleDateTime& from)
{
    const int code = GetTimeFrame();
    const bool intraday = IsIntradayCode(code);
    if (intraday ? !IsIntradayLoaded() : !IsDataLoaded())
        return 0;

    COleDateTime start = from;
    {
        CSingleLock source(intraday ? &m_intradayLock : &m_dailyLock, TRUE);
        const std::vector<PriceBar>& series = intraday ? m_intraday : m_daily;
        if (!series.empty() && series.front().GetTimeValue() > start.m_dt) {
            const COleDateTime first = series.front().GetDate();
            start = intraday ? first : COleDateTime(first.GetYear(), first.GetMonth(), first.GetDay(), 0, 0, 0);
        }
    }
    const int count = intraday ? BuildIntradayBars(start) : BuildPeriodBars(start);
    {
        CSingleLock bars(&m_barsLock, TRUE);
        if (m_chartBars.size() != m_bars.size())
            m_chartBars.resize(m_bars.size());
    }
    return count;
}
