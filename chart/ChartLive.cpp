// The chart's data feed, quotes and live one-minute bars: the feed keeps the
// chart's last quote, its recent ticks and its live tail, asks the main
// window to rebuild the chart, and builds what came in into the display.
#include "chart/BarTime.h"
#include "chart/Chart.h"
#include "chart/ChartAreas.h"
#include "chart/ChartHost.h"
#include "chart/ChartMessages.h"
#include "foundation/Log.h"
#include "foundation/SplitRatio.h"
#include "foundation/TradingCalendar.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace qrn::bartime;

namespace {

// The volume traded since the previous quote; a day change or a server reset
// that makes the day's volume fall gives 0, never a negative volume.
int32_t VolumeSince(const QuoteRecord& previous, const QuoteRecord& quote)
{
    const int64_t delta = static_cast<int64_t>(quote.volume) - previous.volume;
    if (delta <= 0)
        return 0;
    return static_cast<int32_t>(std::min<int64_t>(delta, std::numeric_limits<int32_t>::max()));
}

// A live price of 0 (or below) is no price yet. A tick or quote without its
// last price makes nothing: no bar, no shown price, no tick, no fill. One
// that has it takes a missing open from it, and a missing high or low from
// the prices it has, so that no 0 reaches a bar's low or any figure.
bool TakeLivePrices(double& open, double& high, double& low, double& last)
{
    const auto priced = [](double price) { return price > 0.0; };
    if (!priced(last))
        return false;
    if (!priced(open))
        open = last;
    if (!priced(high))
        high = std::max(open, last);
    if (!priced(low))
        low = std::min(open, last);
    return true;
}

} // namespace

bool ChartDataFeed::PricedQuote(QuoteRecord& quote)
{
    return TakeLivePrices(quote.open, quote.high, quote.low, quote.last);
}

bool ChartDataFeed::PricedLiveBar(PriceBar& bar)
{
    double open = bar.GetOpenValue(), high = bar.GetHighValue(), low = bar.GetLowValue(), close = bar.GetCloseValue();
    if (!TakeLivePrices(open, high, low, close))
        return false;
    bar.SetOpen(open).SetHigh(high).SetLow(low).SetClose(close);
    return true;
}

bool ChartDataFeed::HoldsSplit(const COleDateTime& day, double ratio) const
{
    CSingleLock lock(&m_chart.m_dailyLock, TRUE);
    const auto& records = m_chart.m_dayRecords.Records();
    const auto it = records.find(DayRecordMap::MakeKey(day));
    if (it != records.end() && SameSplitRatio(it->second.ratio, ratio))
        return true;
    // A split named after the newest day, before its own day had a bar: the
    // newest day carries its factor (and the live bar with it, so a quote
    // of the split's day stands at the days' scale), and its day's bar
    // brings its record.
    if (m_chart.m_daily.empty())
        return false;
    const PriceBar& newest = m_chart.m_daily.back();
    return std::floor(newest.GetTimeValue()) < std::floor(day.m_dt) && newest.GetSplitFactorValue() > 0 &&
           SameSplitRatio(static_cast<double>(newest.GetSplitFactorValue()) / PriceBar::kNoSplit, ratio);
}

bool ChartDataFeed::WaitsForTheSplitsHistory(const QuoteRecord& quote)
{
    if (!(quote.splitRatio > 0.0) || m_chart.IsForexSymbol() || CChart::IsForexAppMode())
        return false;
    {
        CSingleLock lock(&m_chart.m_dailyLock, TRUE);
        if (m_chart.m_daily.empty())
            return false;  // the first history brings the split
    }
    if (HoldsSplit(quote.splitDay, quote.splitRatio))
        return false;
    const std::pair<int, double> split{DayRecordMap::MakeKey(quote.splitDay), quote.splitRatio};
    const MovedDays state = m_movedDays.load();
    const bool onItsWay = state == MovedDays::WholeHistoryWanted || state == MovedDays::WholeHistoryAsked;
    bool ask = false;
    {
        std::lock_guard lock(m_splitQuoteLock);
        // Asked for this split once, and come without it: the service's
        // history does not hold it, and the quotes are taken as they come.
        if (m_splitAsked == split && !onItsWay)
            return false;
        ask = m_splitAsked != split;
        m_splitAsked = split;
        m_waitingQuote = quote;
    }
    if (ask)
        AskWholeHistoryForSplit(quote);
    return true;
}

void ChartDataFeed::TakeWaitingQuote()
{
    std::optional<QuoteRecord> waiting;
    {
        std::lock_guard lock(m_splitQuoteLock);
        waiting.swap(m_waitingQuote);
    }
    if (!waiting)
        return;
    if (HoldsSplit(waiting->splitDay, waiting->splitRatio)) {
        {
            std::lock_guard lock(m_splitQuoteLock);
            m_splitJustLearned = LearnedSplit{waiting->splitDay, waiting->splitRatio};
        }
        // The quotes kept so far came at the old scale.
        CSingleLock lock(&m_chart.m_ticksLock, TRUE);
        for (TickRecord& tick : m_chart.m_ticks)
            tick.price /= waiting->splitRatio;
    }
    OnQuote(*waiting);
}

std::optional<ChartDataFeed::LearnedSplit> ChartDataFeed::TakeSplitJustLearned()
{
    std::lock_guard lock(m_splitQuoteLock);
    std::optional<LearnedSplit> learned;
    learned.swap(m_splitJustLearned);
    return learned;
}

void ChartDataFeed::OnQuote(const QuoteRecord& delivered)
{
    // The volume of a quote left out is not lost: the next quote's day
    // volume holds it, and the volume since the previous quote counts it then.
    QuoteRecord quote = delivered;
    if (!PricedQuote(quote) || WaitsForTheSplitsHistory(quote))
        return;
    const std::string symbol = m_chart.GetSymbolCopy();
    QuoteRecord stored = m_chart.GetQuote();
    const bool first = stored.valid == 0;
    if (first)
        QRN_LOG_DEBUG("firstQuote for %s\n", symbol.c_str());

    int32_t volume = 0;
    if (m_chart.GetTimeFrame() == TIMEFRAME_DAILY && stored.volume != 0 && symbol != "^DJI")
        volume = VolumeSince(stored, quote);
    stored = quote;
    stored.volumeDelta = volume;
    m_chart.SetQuote(stored);
    m_chart.SetHasQuote(true);
    m_chart.m_closingQuotes.Take(symbol, quote, m_chart.GetMarketCloseTime());

    {
        CSingleLock lock(&m_chart.m_ticksLock, TRUE);
        m_chart.m_ticks.push_back(TickRecord{quote.time, quote.last, volume});
        while (m_chart.m_ticks.size() > CChart::kMaxTicks)
            m_chart.m_ticks.pop_front();
    }

    ChartHost* app = ChartHost::Active();
    if (m_chart.GetTimeFrame() > TIMEFRAME_INTRADAY_LAST && app && app->GetMainWnd()) {
        m_chart.SetLastLiveUpdate(quote.time);
        QRN_LOG_DEBUG("Message rebiuld chart %s. from TicQuote\n", symbol.c_str());
        app->PostToMainWnd(RWM_REBUILD_CHART, 0, m_chart.GetChartId());
        if (first)
            app->PostToMainWnd(RWM_UDAV, 0, HINT_BARS_CHANGED);
    }
}

void ChartDataFeed::OnLiveQuote(PriceBar bar)
{
    // A tick replaces its minute's bar whole, volume and all: one without a
    // price leaves the minute as the last priced tick made it.
    if (!PricedLiveBar(bar))
        return;
    const int minute = MinutesOfDay(bar.GetDate());
    const int open = MinutesOfDay(m_chart.GetMarketOpenTime());
    const int close = MinutesOfDay(m_chart.GetMarketCloseTime());
    // A session that runs over midnight (forex: 16:00 to 15:59) holds the
    // minutes from its open to the day's end and from the day's start to its close.
    const bool inSession = open <= close ? minute >= open && minute <= close : minute >= open || minute <= close;
    if (!inSession)
        return;
    AddLiveMinute(bar);
    if (ChartHost* app = ChartHost::Active(); app && app->GetMainWnd()) {
        m_chart.SetLastLiveUpdate(bar.GetDate());
        app->PostToMainWnd(RWM_REBUILD_CHART, 0, m_chart.GetChartId());
    }
}

void ChartDataFeed::AddLiveMinute(PriceBar bar)
{
    CSingleLock lock(&m_chart.m_liveLock, TRUE);
    int64_t t = ToSeconds(bar.GetTimeValue());
    if (t % 60 != 0) {
        t = FloorToMinute(t) + 60;
        bar.SetDateTime(COleDateTime(FromSeconds(t)));
    }
    auto it = FirstAtOrAfter(m_chart.m_live, FromSeconds(t) - 0.5 / 86400.0);
    if (it == m_chart.m_live.end())
        m_chart.m_live.push_back(bar);
    else if (ToSeconds(it->GetTimeValue()) == t)
        *it = bar;
    else
        m_chart.m_live.insert(it, bar);
}

namespace {

// The account steps to the clock's new place even when the clock stands still.
constexpr int kAccountStepAlways = 2;

// Moves the chart's horizontal scroll offset by delta pixels.
void ShiftScroll(CChart& chart, int delta)
{
    if (delta == -1)
        chart.ScrollLeft(1);  // -1 would mean one bar spacing
    else
        chart.ScrollRight(delta);
}

} // namespace

// Builds what the live quotes brought into the display. Bars added keep the
// same bars in view; under Autofollow the book's clock goes to the newest bar
// and the chart follows it up to its right margin.
LiveRebuildOutcome ChartDataFeed::RebuildWithLiveUpdate()
{
    LiveRebuildOutcome outcome;
    ChartHost* host = ChartHost::Active();
    if (!host)
        return outcome;
    const COleDateTime latest = m_chart.GetLastLiveUpdate();
    const std::size_t before = m_chart.GetDisplayedBarCount();
    m_chart.RebuildBars(latest);
    const std::size_t after = m_chart.GetDisplayedBarCount();
    outcome.addedBars = static_cast<int>(after) - static_cast<int>(before);
    outcome.active = host->GetActiveChartIndex() == m_chart.GetChartId();
    outcome.followed = host->GetPlaybackCommand() == ID_PLAYBACK_AUTOFOLLOW && after != 0;
    if (outcome.followed && outcome.active)
        host->PlayToLatestBar(m_chart.ExchangeClock().ToNewYork(latest), kAccountStepAlways);
    if (outcome.addedBars > 0) {
        m_chart.InvalidateStudies();
        const int step = outcome.addedBars * m_chart.GetTickWidth();
        ShiftScroll(m_chart, outcome.followed ? FollowingShift(step) : step);
    }
    m_chart.RedrawViews();
    return outcome;
}

// The scroll that keeps the newest bar at the right margin of the price pane
// when `step` pixels of new bars came in.
int ChartDataFeed::FollowingShift(int step) const
{
    const CRect pane = m_chart.GetArea(AREA_PRICE_PANE);
    const int width = pane.Width();
    const double margin = m_chart.Prefs().FLT_CHART_MARGINS[kRightMarginIndex];
    const int target = width - static_cast<int>(std::trunc(width * margin / 100.0)) + pane.left;
    const int edge = pane.right + m_chart.GetScroll().x + step;
    if (edge > target)
        return -(edge - target - step);
    if (edge < width - target)
        return -(edge - (width - target) - step);
    return step;
}
