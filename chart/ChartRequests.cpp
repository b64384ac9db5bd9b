// The chart's data feed: asking the market data for the history the chart
// lacks and for the end of its quotes. The market data chooses the service
// and writes the request; the chart says what it holds and what it wants.
// (The answers are adopted in ChartHistoryAnswers.cpp; quotes and live
// minutes are in ChartLive.cpp, the intraday data file in ChartIntradayFile.cpp.)
#include "chart/BarTime.h"
#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "foundation/Log.h"
#include "marketdata/MarketDataRequests.h"
#include "foundation/TradingCalendar.h"

#include <algorithm>
#include <iterator>

using namespace qrn::bartime;

namespace {

// Longest intraday history asked for, in days.
constexpr int kMaxIntradayDays = 6;
// Days of a stock's first intraday history.
constexpr int kFirstStockIntradayDays = 3;
// The days a year the market is closed, left out of the days asked for.
constexpr long kClosedDaysAYear = 104;
constexpr long kDaysAYear = 365;

MarketDataRequests* MarketData()
{
    ChartHost* host = ChartHost::Active();
    return host ? host->GetMarketData() : nullptr;
}

COleDateTime DateOf(const COleDateTime& t)
{
    return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

// Days of intraday history to ask for after a last bar at t.
int DaysBack(DATE t, const COleDateTime& now)
{
    const COleDateTime last(t);
    const long whole = (now - last).GetDays();
    if (whole >= 1)
        return static_cast<int>(whole) + 1;
    return last.GetDay() == now.GetDay() ? 1 : 2;
}

// The first day of the symbol's history from its details; 1 January 1970
// without them, or with a date that cannot be.
COleDateTime FirstDayOfHistory(const SecurityInfo& security, bool haveDetails)
{
    const COleDateTime fallback(1970, 1, 1, 0, 0, 0);
    const std::string& symbol = security.m_symbol;
    if (!haveDetails) {
        // An error line reaches the debug log as well (by itself when the
        // error log is closed).
        if (LogStreams::Instance().IsEnabled(LogLevel::Error))
            QRN_LOG_ERROR("Symbol [ %s ]: Missing start time - Using 1970-01-01\n", symbol.c_str());
        else
            QRN_LOG_DEBUG("Symbol [ %s ]: Missing start time - Using 1970-01-01\n", symbol.c_str());
        return fallback;
    }
    const int year = ResolveStartYear(security.m_startDate[0]);
    const COleDateTime first(year, security.m_startDate[1], security.m_startDate[2], 0, 0, 0);
    if (first.GetStatus() == COleDateTime::valid)
        return first;
    QRN_LOG_DEBUG("Symbol [%s]: Invalid start time %d-%d-%d - Using 1970-01-01\n", symbol.c_str(),
                  security.m_startDate[0], security.m_startDate[1], security.m_startDate[2]);
    return fallback;
}

} // namespace

// The first day asked for when the whole history replaces the held days: no
// later than the first day held, so that the answer's first day comes before
// every held one.
COleDateTime ChartDataFeed::WholeHistoryAgainFrom(const std::vector<PriceBar>& days)
{
    constexpr double kOverlapDays = MarketDataRequests::DailyHistory::kOverlapDays;
    return DateOf(days.front().GetDate()) - COleDateTimeSpan(kOverlapDays);
}

bool ChartDataFeed::RequestHistoryData()
{
    MarketDataRequests* market = MarketData();
    if (!market)
        return false;
    const SecurityInfo security = m_chart.GetSecurity();
    MarketDataRequests::DailyHistory ask;
    ask.symbol = security.m_symbol;
    ask.exchangeCode = security.m_exchangeCode;
    ask.now = market->MarketTime();
    bool whole = false;
    {
        CSingleLock lock(&m_chart.m_dailyLock, TRUE);
        MovedDays wanted = MovedDays::WholeHistoryWanted;
        whole = !m_chart.m_daily.empty() && m_movedDays.compare_exchange_strong(wanted, MovedDays::WholeHistoryAsked);
        if (m_chart.m_daily.empty() || whole) {
            ask.from = FirstDayOfHistory(security, HasSymbolSpec());
            if (whole)
                ask.from = std::min(ask.from, WholeHistoryAgainFrom(m_chart.m_daily));
            const long days = (ask.now - ask.from).GetDays();
            SetDaysRequested(static_cast<int>(days - kClosedDaysAYear * (days / kDaysAYear)));
        } else {
            ask.haveBars = true;
            // Days held after the market's today (a cache from a later day,
            // the computer's clock set back) are renewed from its today: the
            // service has no later days, and the days it gives replace them.
            ask.from = std::min(m_chart.m_daily.back().GetDate(), ask.now);
            ask.days = static_cast<int>((ask.now - ask.from).GetDays()) + 1;
            SetDaysRequested(ask.days);
        }
    }
    if (market->RequestDailyHistory(ask))
        return true;
    if (whole) {
        // Asked at the next request instead.
        MovedDays asked = MovedDays::WholeHistoryAsked;
        m_movedDays.compare_exchange_strong(asked, MovedDays::WholeHistoryWanted);
    }
    return false;
}

bool ChartDataFeed::RequestIntraData()
{
    MarketDataRequests* market = MarketData();
    if (!market)
        return false;
    const COleDateTime now = market->MarketTime();
    bool stale = false;
    {
        CSingleLock lock(&m_chart.m_intradayLock, TRUE);
        SetIntradayLoaded(false);
        stale = m_chart.m_intraday.empty() ||
                DaysBack(m_chart.m_intraday.back().GetTimeValue(), now) > kMaxIntradayDays;
    }
    m_chart.RedrawViews();

    // A forex chart without recent bars first fetches the intraday data file;
    // the request for the newer bars follows once the file's bars are in.
    // No chart lock is held while the download starts.
    if (CChart::IsForexAppMode() && stale && RequestIntraDownload([this](bool) { PostIntradayRequest(); }))
        return true;
    return PostIntradayRequest();
}

bool ChartDataFeed::PostIntradayRequest()
{
    MarketDataRequests* market = MarketData();
    if (!market)
        return false;
    MarketDataRequests::IntradayHistory ask;
    ask.symbol = m_chart.GetSymbolCopy();
    ask.now = market->MarketTime();
    int sessionMinutes = MinutesOfDay(m_chart.GetMarketCloseTime()) - MinutesOfDay(m_chart.GetMarketOpenTime());
    if (sessionMinutes <= 0)
        sessionMinutes += 24 * 60;  // a session that runs past midnight

    ask.days = kMaxIntradayDays;
    {
        CSingleLock lock(&m_chart.m_intradayLock, TRUE);
        if (m_chart.m_intraday.empty()) {
            ask.days = CChart::IsForexAppMode() ? kMaxIntradayDays : kFirstStockIntradayDays;
        } else {
            ask.days = DaysBack(m_chart.m_intraday.back().GetTimeValue(), ask.now);
            if (ask.days > kMaxIntradayDays) {
                m_chart.m_intraday.clear();
                ask.days = kMaxIntradayDays;
            }
        }
    }
    ask.minutes = ask.days * sessionMinutes;
    SetMinutesRequested(ask.minutes);
    return market->RequestIntradayHistory(ask);
}

void ChartDataFeed::StopWatching()
{
    if (!m_chart.HasQuote())
        return;
    if (MarketDataRequests* market = MarketData())
        market->StopQuotes(m_chart.GetSymbolCopy(), m_chart.GetSecurity().m_recordType);
}
