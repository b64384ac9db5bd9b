// The chart's data feed: what the chart makes of the answers to its history
// requests. Received bars wait in the pending maps and enter the history by
// one road, which notes the change for the readers of the bars (the
// account's fill engine); an error answer is decided on here, and the main
// window only shows the decision.
#include "chart/BarTime.h"
#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "chart/ChartMessages.h"
#include "chart/ShiftedStockDays.h"
#include "chart/SplitAfterHeldDays.h"
#include "foundation/Log.h"
#include "foundation/TimeZoneConverter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace qrn::bartime;

namespace {

// Error codes of a history answer.
constexpr int kTryLater = 1;
constexpr int kNotFound = 404;
constexpr int kServerError = 500;

// The symbol was refused (2 or 3): the chart goes without a word.
bool IsRefusal(int code)
{
    return code == 2 || code == 3;
}

// Whether an answer whose first day is `firstPending` reaches back to the
// first held day, as the whole history asked again does: to that day when
// the held days lie a date late, to the day after it when they lie a date
// early (the service's first day then held a date before it). A renewal of
// the last days does not.
bool ReachesTheFirstHeldDay(const std::vector<PriceBar>& held, const COleDateTime& firstPending)
{
    const COleDateTime firstHeld = held.front().GetDate();
    const COleDateTime firstHeldDate(firstHeld.GetYear(), firstHeld.GetMonth(), firstHeld.GetDay(), 0, 0, 0);
    return firstPending < firstHeldDate + COleDateTimeSpan(2.0);
}

} // namespace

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

// The daily bars from the first pending day on are replaced by the pending
// ones, with their split records; the change is noted from that day. A split
// whose day comes after every day held before (its first bar only now) is
// one the chart learns now: until then its days stood at the old scale.
bool ChartDataFeed::MergePendingDaily()
{
    std::optional<LearnedSplit> learned;
    const bool merged = MergePendingDays(learned);
    if (learned) {
        std::lock_guard lock(m_splitQuoteLock);
        m_splitJustLearned = learned;
    }
    return merged;
}

bool ChartDataFeed::MergePendingDays(std::optional<LearnedSplit>& learned)
{
    const bool stock = !m_chart.IsForexSymbol();
    CSingleLock lock(&m_chart.m_dailyLock, TRUE);
    if (m_chart.m_pendingDaily.empty())
        return false;
    // The first history learns nothing: it is the chart's first word.
    const double lastHeldDay = m_chart.m_daily.empty() ? std::numeric_limits<double>::infinity()
                                                       : std::floor(m_chart.m_daily.back().GetTimeValue());
    const COleDateTime first = FirstReplacedDay(m_chart.m_daily, COleDateTime(m_chart.m_pendingDaily.begin()->first));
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
    if (!stale.empty())
        m_chart.NoteSplitRecordsChanged();

    for (const auto& [time, pendingBar] : m_chart.m_pendingDaily) {
        PriceBar bar = pendingBar;
        if (!m_chart.m_daily.empty()) {
            const int lastFactor = m_chart.m_daily.back().GetSplitFactorValue();
            if (stock && InsertSplitRecord(bar, lastFactor)) {
                m_chart.NoteSplitRecordsChanged();
                if (std::floor(bar.GetTimeValue()) > lastHeldDay)
                    learned = LearnedSplit{bar.GetDate(), static_cast<double>(lastFactor) / bar.GetSplitFactorValue()};
            } else if (bar.GetSplitFactorValue() == 0 && lastFactor != 0)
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
    m_chart.m_rebuildLog.Note(first);
    return true;
}

// The one-minute bars from the first pending minute on are replaced by the
// pending ones; the change is noted from that minute. The data server's forex
// times are UTC; its stock times arrive in New York time already.
std::size_t ChartDataFeed::MergePendingIntraday()
{
    const bool forex = ChartHost::DataMode() == 1;
    auto localTime = [forex](DATE t) {
        if (!forex)
            return t;
        const int64_t s = ToSeconds(ConvertUtcToNewYork(COleDateTime(t)).m_dt);
        return FromSeconds(FloorToMinute(s));
    };
    CSingleLock lock(&m_chart.m_intradayLock, TRUE);
    const std::size_t count = m_chart.m_pendingIntraday.size();
    if (count == 0)
        return 0;
    const DATE first = localTime(m_chart.m_pendingIntraday.begin()->first);
    m_chart.m_intraday.erase(FirstAtOrAfter(m_chart.m_intraday, first), m_chart.m_intraday.end());
    m_chart.m_intraday.reserve(m_chart.m_intraday.size() + count);
    for (const auto& [time, pendingBar] : m_chart.m_pendingIntraday) {
        PriceBar bar = pendingBar;
        if (forex)
            bar.SetDateTime(COleDateTime(localTime(bar.GetTimeValue())));
        // The hour repeated when daylight saving time ends would go back in
        // time: the series stays in time order.
        if (m_chart.m_intraday.empty() || bar.GetTimeValue() > m_chart.m_intraday.back().GetTimeValue())
            m_chart.m_intraday.push_back(bar);
    }
    m_chart.m_pendingIntraday.clear();
    m_chart.m_rebuildLog.Note(COleDateTime(first));
    return count;
}

COleDateTime ChartDataFeed::FirstReplacedDay(const std::vector<PriceBar>& days, const COleDateTime& firstPending)
{
    if (days.empty() || m_movedDays.load() != MovedDays::WholeHistoryAsked)
        return firstPending;
    // A renewal of the last days, answered before the whole history, is
    // no whole history.
    if (!ReachesTheFirstHeldDay(days, firstPending))
        return firstPending;
    m_movedDays.store(MovedDays::Mended);
    return std::min(firstPending, days.front().GetDate());
}

// Why the held days are replaced by the whole history, as the answer waiting
// in the pending daily bars shows them (the caller holds the daily lock); an
// empty text when they are not.
std::string ChartDataFeed::WhyWholeHistoryAgain(MovedDays state, bool forex, const std::vector<PriceBar>& held,
                                                const std::map<DATE, PriceBar>& answer)
{
    if (state == MovedDays::Unjudged) {
        const HeldDays judged = JudgeHeldDays(held, answer, forex);
        if (judged != HeldDays::OnTheirDates)
            return std::string("the cached days lie a date ") + (judged == HeldDays::ADateLate ? "later" : "earlier") +
                   " than the service's";
    }
    // Judged at every renewal: a split may come in any session of a run.
    switch (JudgeHeldScale(held, answer, forex)) {
    case HeldScale::Current:
        return {};
    case HeldScale::SplitInAnswer:
        return "the service's days hold a split the cached days lack";
    case HeldScale::OtherFactors:
        return "the cached days' split factors are not the service's";
    case HeldScale::OverlapAtARatio:
        return "the cached days stand at another scale than the service's";
    }
    return {};
}

bool ChartDataFeed::RenewalWaitsForTheWholeHistory(bool forex)
{
    {
        CSingleLock lock(&m_chart.m_dailyLock, TRUE);
        if (m_chart.m_daily.empty() || m_chart.m_pendingDaily.empty() ||
            ReachesTheFirstHeldDay(m_chart.m_daily, COleDateTime(m_chart.m_pendingDaily.begin()->first)) ||
            JudgeHeldScale(m_chart.m_daily, m_chart.m_pendingDaily, forex) == HeldScale::Current)
            return false;
        m_chart.m_pendingDaily.clear();
    }
    QRN_LOG_DEBUG("Symbol [ %s ]: a renewal at another scale than the cached days is left for the whole history on "
                  "its way\n",
                  m_chart.GetSymbolCopy().c_str());
    return true;
}

bool ChartDataFeed::AskWholeHistoryAgain()
{
    const MovedDays state = m_movedDays.load();
    const bool forex = m_chart.IsForexSymbol() || CChart::IsForexAppMode();
    // A renewal answered while the whole history is on its way is taken
    // only where it agrees with the held days: merged at another scale it
    // would leave a cliff, and a split marked where none was, until the
    // whole history came.
    if (state == MovedDays::WholeHistoryWanted || state == MovedDays::WholeHistoryAsked)
        return RenewalWaitsForTheWholeHistory(forex);
    std::string why;
    std::map<DATE, PriceBar> putAside;
    {
        CSingleLock lock(&m_chart.m_dailyLock, TRUE);
        why = WhyWholeHistoryAgain(state, forex, m_chart.m_daily, m_chart.m_pendingDaily);
        if (why.empty())
            return false;
        // The chart and its cache keep their days until the whole history
        // has come.
        putAside.swap(m_chart.m_pendingDaily);
        m_movedDays.store(MovedDays::WholeHistoryWanted);
    }
    QRN_LOG_DEBUG("Symbol [ %s ]: %s - asking for the whole history again\n", m_chart.GetSymbolCopy().c_str(),
                  why.c_str());
    if (RequestHistoryData())
        return true;
    // Not asked (it is at the next request): the answer is taken as it
    // stands rather than lost.
    CSingleLock lock(&m_chart.m_dailyLock, TRUE);
    m_chart.m_pendingDaily.merge(putAside);
    return false;
}

bool ChartDataFeed::AskWholeHistoryForSplit(const QuoteRecord& quote)
{
    MovedDays state = m_movedDays.load();
    do {
        if (state == MovedDays::WholeHistoryWanted || state == MovedDays::WholeHistoryAsked)
            return false;
    } while (!m_movedDays.compare_exchange_weak(state, MovedDays::WholeHistoryWanted));
    QRN_LOG_DEBUG("Symbol [ %s ]: a quote names a split of %s (ratio %g) the cached days lack - asking for the "
                  "whole history again\n",
                  m_chart.GetSymbolCopy().c_str(), quote.splitDay.Format("%Y-%m-%d").c_str(), quote.splitRatio);
    // Not asked now (offline): asked at the next request.
    RequestHistoryData();
    return true;
}

bool ChartDataFeed::MergePendingBars()
{
    const bool daily = MergePendingDaily();
    const bool intraday = MergePendingIntraday() > 0;
    if (!daily && !intraday)
        return false;
    WriteCacheFile();
    return true;
}

bool ChartDataFeed::OnDailyDataReady(bool skip)
{
    if (skip || AskWholeHistoryAgain())
        return false;
    MergePendingDaily();
    WriteCache(&m_chart);
    SetDailyLoaded(true);
    QRN_LOG_DEBUG("%s has daily data\n", m_chart.GetSymbolCopy().c_str());
    TakeWaitingQuote();
    AnnounceAdopted();
    return true;
}

bool ChartDataFeed::OnIntradayDataReady(bool skip)
{
    if (skip)
        return false;
    if (const std::size_t merged = MergePendingIntraday())
        SetMinutesRequested(static_cast<int>(merged));
    WriteCache(&m_chart);
    SetIntradayLoaded(true);
    QRN_LOG_DEBUG("%s has intra data\n", m_chart.GetSymbolCopy().c_str());
    AnnounceAdopted();
    return true;
}

// New history is in: the main window has the chart show its time frame again
// (which rebuilds the display), and the next paint shows the newest bar.
void ChartDataFeed::AnnounceAdopted()
{
    if (ChartHost* host = ChartHost::Active(); host && host->GetMainWnd())
        host->PostToMainWnd(RWM_SET_CHART_TYPE, static_cast<WPARAM>(m_chart.GetTimeFrame()), m_chart.GetChartId());
    m_chart.m_scrollToEnd = true;
}

// The history the chart asks for again counts as not loaded until its
// answer is in. An intraday chart asks for its one-minute bars alone: its
// daily history, which it does not ask for, stays loaded and readable (the
// legend's bar readout and the account read it). A daily chart forgets its
// one-minute bars too; it asks for them when it turns intraday.
void ChartDataFeed::AwaitHistoryAgain()
{
    SetIntradayLoaded(false);
    if (!m_chart.IsIntradayTimeFrame())
        SetDailyLoaded(false);
}

bool ChartDataFeed::HasDailyBars() const
{
    CSingleLock lock(&m_chart.m_dailyLock, TRUE);
    return !m_chart.m_daily.empty() || !m_chart.m_pendingDaily.empty();
}

bool ChartDataFeed::HasIntradayBars() const
{
    CSingleLock lock(&m_chart.m_intradayLock, TRUE);
    return !m_chart.m_intraday.empty() || !m_chart.m_pendingIntraday.empty();
}

HistoryErrorDecision ChartDataFeed::OnDailyHistoryError(int code)
{
    if (code == kNoAnswerCode) {
        SetHistoryRequested(false);
        OnDailyDataReady(false);
        return HistoryErrorDecision::Unanswered;
    }
    if (code == kTryLater || code == kNotFound || code == kServerError) {
        SetHistoryRequested(false);
        if (!HasDailyBars())
            return HistoryErrorDecision::RemoveNoData;
        OnDailyDataReady(false);
        return HistoryErrorDecision::UseCache;
    }
    if (IsRefusal(code)) {
        SetHistoryRequested(false);
        return HistoryErrorDecision::Remove;
    }
    return HistoryErrorDecision::None;
}

HistoryErrorDecision ChartDataFeed::OnIntradayHistoryError(int code)
{
    if (code == kNoAnswerCode) {
        SetHistoryRequested(false);
        OnIntradayDataReady(false);
        return HistoryErrorDecision::Unanswered;
    }
    if (code == kTryLater || code == kNotFound) {
        SetHistoryRequested(false);
        if (HasIntradayBars()) {
            OnIntradayDataReady(false);
            return HistoryErrorDecision::UseCache;
        }
        if (!HasDailyBars())
            return HistoryErrorDecision::RemoveNoData;
        m_chart.SetTimeFrame(TIMEFRAME_DAILY);
        return HistoryErrorDecision::SwitchToDaily;
    }
    if (IsRefusal(code)) {
        SetHistoryRequested(false);
        return HistoryErrorDecision::Remove;
    }
    return HistoryErrorDecision::None;
}
