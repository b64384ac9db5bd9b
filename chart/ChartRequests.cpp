// The chart's data feed: asking the data sources for the history the chart
// lacks, and adopting the bars they deliver (quotes and live minutes are in
// ChartLive.cpp, the intraday data file in ChartIntradayFile.cpp).
#include "chart/BarTime.h"
#include "chart/Chart.h"
#include "chart/ChartMessages.h"
#include "foundation/Log.h"
#include "foundation/TimeZoneConverter.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/QRNWorkerThreads.h"
#include "marketdata/YQ.h"
#include "chart/ChartHost.h"

#include <cmath>
#include <iterator>
#include <memory>

using namespace qrn::bartime;

namespace {

// Request types of the data server.
constexpr int32_t kDailyStocks = 3;
constexpr int32_t kDailyForex = 13;
constexpr int32_t kIntradayStocks = 6;
constexpr int32_t kIntradayForex = 14;
constexpr int32_t kStopWatching = 2;
constexpr int32_t kActionStop = 2;
// Longest intraday history asked of the data server, in days.
constexpr int kMaxIntradayDays = 6;
constexpr size_t kSymbolChars = 13;

bool IsForexMode()
{
    return ChartHost::DataMode() == 1;
}

COleDateTime ServerTime(ChartHost& app)
{
    if (QRNWorkerThreads* server = app.GetDataServer()) {
        const COleDateTime t = server->GetServerTime();
        if (t.GetStatus() == COleDateTime::valid && t.m_dt != 0.0)
            return t;
    }
    return COleDateTime::GetCurrentTime();
}

COleDateTime DateOf(const COleDateTime& t)
{
    return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

std::string DayText(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d");
}

std::string TimeText(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d %H:%M");
}

void PutDate(KDSRequest& request, const COleDateTime& t)
{
    request.PutInt16(22, static_cast<int16_t>(t.GetYear()));
    request.PutInt16(24, static_cast<int16_t>(t.GetMonth()));
    request.PutInt16(26, static_cast<int16_t>(t.GetDay()));
}

void PutDateHourMinute(KDSRequest& request, const COleDateTime& t)
{
    PutDate(request, t);
    request.PutInt16(28, static_cast<int16_t>(t.GetHour()));
    request.PutInt16(30, static_cast<int16_t>(t.GetMinute()));
}

// Hands a heap copy of the request to the data server's writer, which frees
// it; on failure the copy is freed here.
bool PostCopy(ChartHost& app, int kind, const KDSRequest& request)
{
    auto copy = std::make_unique<KDSRequest>(request);
    if (!app.PostKDSRequest(kind, copy.get()))
        return false;
    copy.release();
    return true;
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

int MinutesOfDay(const COleDateTime& t)
{
    return t.GetHour() * 60 + t.GetMinute();
}

} // namespace

bool ChartDataFeed::RequestHistoryData()
{
    ChartHost* app = ChartHost::Active();
    if (!app)
        return false;
    const bool forex = IsForexMode();
    const COleDateTime now = ServerTime(*app);
    const COleDateTime today = DateOf(now);
    const SecurityInfo security = m_chart.GetSecurity();
    const std::string symbol = security.m_symbol;

    KDSRequest request;
    request.SetRequestType(forex ? kDailyForex : kDailyStocks);
    request.SetSymbol(symbol.substr(0, kSymbolChars));
    api::YQ::HistoryRequest history{symbol, COleDateTime(1970, 1, 1, 0, 0, 0), today, security.m_exchangeCode,
                                    PriceBar::kNoSplit};
    {
        CSingleLock lock(&m_chart.m_dailyLock, TRUE);
        if (m_chart.m_daily.empty()) {
            COleDateTime start(1970, 1, 1, 0, 0, 0);
            if (!HasSymbolSpec()) {
                // An error line reaches the debug log as well (by itself when
                // the error log is closed).
                if (LogStreams::Instance().IsEnabled(LogLevel::Error))
                    QRN_LOG_ERROR("Symbol [ %s ]: Missing start time - Using 1970-01-01\n", symbol.c_str());
                else
                    QRN_LOG_DEBUG("Symbol [ %s ]: Missing start time - Using 1970-01-01\n", symbol.c_str());
            } else {
                const int year = ResolveStartYear(security.m_startDate[0]);
                const COleDateTime first(year, security.m_startDate[1], security.m_startDate[2], 0, 0, 0);
                if (first.GetStatus() == COleDateTime::valid)
                    start = first;
                else
                    QRN_LOG_DEBUG("Symbol [%s]: Invalid start time %d-%d-%d - Using 1970-01-01\n", symbol.c_str(),
                                  security.m_startDate[0], security.m_startDate[1], security.m_startDate[2]);
            }
            const long days = (now - start).GetDays();
            SetDaysRequested(static_cast<int>(days - 104 * (days / 365)));
            if (!forex) {
                PutDate(request, now);
                request.PutInt32(28, -1);
                QRN_LOG_DEBUG("TD request for [ %s ] %d days back from %s\n", symbol.c_str(), -1,
                              DayText(now).c_str());
                history.start = start;
                QRN_LOG_DEBUG("YQ request for [ %s ] Dates from %s to %s\n", symbol.c_str(),
                              DayText(history.start).c_str(), DayText(history.end).c_str());
            } else {
                PutDateHourMinute(request, start);
                QRN_LOG_DEBUG("FXCM request for [ %s ] data back to %s\n", symbol.c_str(), TimeText(start).c_str());
            }
        } else {
            const COleDateTime last = m_chart.m_daily.back().GetDate();
            const int days = static_cast<int>((now - last).GetDays()) + 1;
            SetDaysRequested(days);
            if (!forex) {
                PutDate(request, now);
                request.PutInt32(28, days);
                QRN_LOG_DEBUG("TD request for [ %s ] %d days back from %s\n", symbol.c_str(), days,
                              DayText(now).c_str());
                history.start = DateOf(last) - COleDateTimeSpan(10.0);
                const auto before = FirstAtOrAfter(m_chart.m_daily, history.start.m_dt);
                history.splitFactor = before == m_chart.m_daily.begin()
                                          ? m_chart.m_daily.front().GetSplitFactorValue()
                                          : std::prev(before)->GetSplitFactorValue();
                QRN_LOG_DEBUG("YQ request for [ %s ] Dates from %s to %s\n", symbol.c_str(),
                              DayText(history.start).c_str(), DayText(history.end).c_str());
            } else {
                PutDateHourMinute(request, last);
                QRN_LOG_DEBUG("FXCM request [ %s ] for data back to %s\n", symbol.c_str(), TimeText(last).c_str());
            }
        }
    }

    if (forex || app->GetStocksViaKDS())
        return PostCopy(*app, KDS_REQUEST_DAILY, request);
    if (!app->GetDataServer() || !app->GetDataServer()->IsLoggedOn())
        return false;
    return api::YQ::RequestHistory(history);
}

bool ChartDataFeed::RequestIntraData()
{
    ChartHost* app = ChartHost::Active();
    if (!app)
        return false;
    const COleDateTime now = ServerTime(*app);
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
    if (IsForexMode() && stale && RequestIntraDownload([this](bool) { PostIntradayRequest(); }))
        return true;
    return PostIntradayRequest();
}

bool ChartDataFeed::PostIntradayRequest()
{
    ChartHost* app = ChartHost::Active();
    if (!app)
        return false;
    const bool forex = IsForexMode();
    const COleDateTime now = ServerTime(*app);
    int sessionMinutes = MinutesOfDay(m_chart.GetMarketCloseTime()) - MinutesOfDay(m_chart.GetMarketOpenTime());
    if (sessionMinutes <= 0)
        sessionMinutes += 24 * 60;  // a session that runs past midnight

    int days = kMaxIntradayDays;
    {
        CSingleLock lock(&m_chart.m_intradayLock, TRUE);
        if (m_chart.m_intraday.empty()) {
            days = forex ? kMaxIntradayDays : 3;
        } else {
            days = DaysBack(m_chart.m_intraday.back().GetTimeValue(), now);
            if (days > kMaxIntradayDays) {
                m_chart.m_intraday.clear();
                days = kMaxIntradayDays;
            }
        }
    }
    SetMinutesRequested(days * sessionMinutes);

    KDSRequest request;
    request.SetSymbol(m_chart.GetSymbolCopy().substr(0, kSymbolChars));
    if (forex) {
        request.SetRequestType(kIntradayForex);
        const COleDateTime start = ConvertNewYorkToUtc(now - COleDateTimeSpan(static_cast<double>(days)));
        PutDateHourMinute(request, start);
        QRN_LOG_DEBUG("KDS RequestIntraData [ FXCM ] %d minutes (Back to %s)\n", GetMinutesRequested(),
                      TimeText(start).c_str());
    } else {
        request.SetRequestType(kIntradayStocks);
        const COleDateTime utc = ConvertNewYorkToUtc(now);
        request.PutInt16(22, static_cast<int16_t>(utc.GetHour()));
        request.PutInt16(24, static_cast<int16_t>(utc.GetMinute()));
        request.PutInt16(26, static_cast<int16_t>(utc.GetSecond()));
        request.PutInt32(28, days);
    }
    return PostCopy(*app, KDS_REQUEST_INTRADAY, request);
}

// Adopts a pending daily bar after the last one: a bar without a split factor
// takes the last bar's; when the factors differ a split record with the ratio
// (last factor / new factor) is stored for the bar's day. Factors that are not
// positive make no record. True when a record was stored.
bool ChartDataFeed::InsertSplitRecord(PriceBar& pending, int lastFactor)
{
    int factor = pending.GetSplitFactorValue();
    if (factor == 0 && lastFactor != 0) {
        pending.SetSplitFactor(lastFactor);
        factor = lastFactor;
    }
    if (factor <= 0 || lastFactor <= 0 || factor == lastFactor)
        return false;
    const double ratio = static_cast<double>(lastFactor) / static_cast<double>(factor);
    if (!std::isfinite(ratio) || ratio <= 0.0)
        return false;
    m_chart.m_dayRecords.Insert(SplitRecord{pending.GetDate(), ratio});
    return true;
}

bool ChartDataFeed::OnDailyDataReady(bool skip)
{
    if (skip)
        return false;
    const bool stock = !m_chart.IsForexSymbol();
    {
        CSingleLock lock(&m_chart.m_dailyLock, TRUE);
        if (!m_chart.m_pendingDaily.empty()) {
            const COleDateTime first(m_chart.m_pendingDaily.begin()->first);
            const auto kept = static_cast<std::ptrdiff_t>(m_chart.FindDailyBarAt(first));
            m_chart.m_daily.erase(m_chart.m_daily.begin() + kept, m_chart.m_daily.end());
            m_chart.m_daily.reserve(m_chart.m_daily.size() + m_chart.m_pendingDaily.size());
            // Split records from the first new day on are rebuilt from the new bars.
            const int firstKey = DayRecordMap::MakeKey(first);
            std::vector<int> stale;
            for (const auto& [key, record] : m_chart.m_dayRecords.Records()) {
                if (key >= firstKey)
                    stale.push_back(key);
            }
            for (int key : stale)
                m_chart.m_dayRecords.EraseDay(key / 10000, key / 100 % 100, key % 100);

            for (const auto& [time, pendingBar] : m_chart.m_pendingDaily) {
                PriceBar bar = pendingBar;
                if (!m_chart.m_daily.empty()) {
                    const int lastFactor = m_chart.m_daily.back().GetSplitFactorValue();
                    if (stock)
                        InsertSplitRecord(bar, lastFactor);
                    else if (bar.GetSplitFactorValue() == 0 && lastFactor != 0)
                        bar.SetSplitFactor(lastFactor);
                }
                m_chart.m_daily.push_back(bar);
            }
            if (!m_chart.m_daily.empty()) {
                const COleDateTime start = m_chart.m_daily.front().GetDate();
                CSingleLock security(&m_chart.m_securityLock, TRUE);
                m_chart.m_security.m_startDate[0] = static_cast<int16_t>(start.GetYear());
                m_chart.m_security.m_startDate[1] = static_cast<int16_t>(start.GetMonth());
                m_chart.m_security.m_startDate[2] = static_cast<int16_t>(start.GetDay());
            }
            m_chart.m_pendingDaily.clear();
        }
    }
    WriteCache(&m_chart);
    SetDailyLoaded(true);
    QRN_LOG_DEBUG("%s has daily data\n", m_chart.GetSymbolCopy().c_str());
    if (ChartHost* app = ChartHost::Active(); app && app->GetMainWnd())
        app->PostToMainWnd(RWM_SET_CHART_TYPE, static_cast<WPARAM>(m_chart.GetTimeFrame()), m_chart.GetChartId());
    m_chart.m_scrollToEnd = true;
    return true;
}

bool ChartDataFeed::OnIntradayDataReady(bool skip)
{
    if (skip)
        return false;
    // The data server's forex times are UTC; its stock times arrive in New
    // York time already. The first pending time and the bars are read alike.
    const bool forex = IsForexMode();
    auto localTime = [forex](DATE t) {
        if (!forex)
            return t;
        const int64_t s = ToSeconds(ConvertUtcToNewYork(COleDateTime(t)).m_dt);
        return FromSeconds(FloorToMinute(s));
    };
    {
        CSingleLock lock(&m_chart.m_intradayLock, TRUE);
        if (!m_chart.m_pendingIntraday.empty()) {
            const DATE first = localTime(m_chart.m_pendingIntraday.begin()->first);
            m_chart.m_intraday.erase(FirstAtOrAfter(m_chart.m_intraday, first), m_chart.m_intraday.end());
            m_chart.m_intraday.reserve(m_chart.m_intraday.size() + m_chart.m_pendingIntraday.size());
            SetMinutesRequested(static_cast<int>(m_chart.m_pendingIntraday.size()));
            for (const auto& [time, pendingBar] : m_chart.m_pendingIntraday) {
                PriceBar bar = pendingBar;
                if (forex)
                    bar.SetDateTime(COleDateTime(localTime(bar.GetTimeValue())));
                // The hour repeated when daylight saving time ends would go
                // back in time: the series stays in time order.
                if (m_chart.m_intraday.empty() || bar.GetTimeValue() > m_chart.m_intraday.back().GetTimeValue())
                    m_chart.m_intraday.push_back(bar);
            }
            m_chart.m_pendingIntraday.clear();
        }
    }
    WriteCache(&m_chart);
    SetIntradayLoaded(true);
    QRN_LOG_DEBUG("%s has intra data\n", m_chart.GetSymbolCopy().c_str());
    if (ChartHost* app = ChartHost::Active(); app && app->GetMainWnd())
        app->PostToMainWnd(RWM_SET_CHART_TYPE, static_cast<WPARAM>(m_chart.GetTimeFrame()), m_chart.GetChartId());
    m_chart.m_scrollToEnd = true;
    return true;
}

void ChartDataFeed::StopWatching()
{
    if (!m_chart.HasQuote())
        return;
    ChartHost* app = ChartHost::Active();
    if (!app)
        return;
    const std::string symbol = m_chart.GetSymbolCopy();
    if (!app->GetStocksViaKDS()) {
        app->RouteRequestToYahoo(KDS_REQUEST_WATCH, symbol);
        return;
    }
    KDSRequest request;
    request.SetRequestType(kStopWatching);
    request.SetSymbol(symbol.substr(0, kSymbolChars));
    request.PutInt32(22, kActionStop);
    request.PutInt16(26, static_cast<int16_t>(m_chart.GetSecurity().m_recordType));
    PostCopy(*app, KDS_REQUEST_WATCH, request);
}
