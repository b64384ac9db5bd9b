// Quotes and live one-minute bars.
#include "chart/ChartAccountView.h"
#include "tests/chart/BarBuildTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace qrn::test;

namespace {

// The fixture records the messages that charts post, and charts made in one test share that
// record. A test that counts deliveries for a second chart has to clear it first.
class Live : public BarBuildFixture {};

// Sets all four prices to the same value. The volume is the day's running total, not the size of
// one trade. The trade time is left at its default, which the closing price cases below use as a
// source that tells no trade.
QuoteRecord Quote(int32_t volume, const COleDateTime& time, double last = 10.0)
{
    QuoteRecord q;
    q.open = q.high = q.low = q.last = last;
    q.volume = volume;
    q.time = time;
    q.valid = 1;
    return q;
}

TEST_F(Live, VolumeSinceThePreviousQuote)
{
    // Only the first case gives a difference: 1500 - 1000 = 500. The others change one thing each,
    // the symbol, the time frame or the volumes, and get 0. For 1500 followed by 200 the plain
    // difference would be -1300.
    struct Case {
        const char* symbol;
        int code;
        int32_t first, second, delta;
    } cases[] = {
        {"IBM", TIMEFRAME_DAILY, 1000, 1500, 500},
        {"^DJI", TIMEFRAME_DAILY, 1000, 1500, 0},
        {"IBM", TIMEFRAME_WEEKLY, 1000, 1500, 0},
        {"IBM", 1, 1000, 1500, 0},
        {"IBM", TIMEFRAME_DAILY, 1500, 200, 0},  // a new day's volume never gives a negative one
        {"IBM", TIMEFRAME_DAILY, 0, 700, 0},     // no volume stored yet
    };
    for (const Case& c : cases) {
        // A new chart for each case, so that the first quote has no predecessor and its own
        // difference must be 0.
        auto chart = NewChart(c.symbol);
        chart->MutablePrefs().VAL_CHART_TYPE = c.code;
        chart->OnQuote(Quote(c.first, COleDateTime(2008, 3, 3, 10, 0, 0)));
        EXPECT_EQ(chart->GetQuote().volumeDelta, 0);
        chart->OnQuote(Quote(c.second, COleDateTime(2008, 3, 3, 10, 1, 0)));
        EXPECT_EQ(chart->GetQuote().volumeDelta, c.delta) << c.symbol << " " << c.code << " " << c.first;
        // The total is stored even where the difference is 0, so the next quote is compared with
        // the newest volume.
        EXPECT_EQ(chart->GetQuote().volume, c.second);
    }
}

TEST_F(Live, QuotesAskTheMainWindowToRebuildDailyCharts)
{
    auto chart = NewChart("IBM");
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    EXPECT_FALSE(chart->HasQuote());
    chart->OnQuote(Quote(1000, COleDateTime(2008, 3, 3, 10, 0, 0)));
    chart->OnQuote(Quote(1200, COleDateTime(2008, 3, 3, 10, 1, 0)));
    EXPECT_TRUE(chart->HasQuote());
    // Both quotes ask for a rebuild. The message names its chart by id in lParam.
    const auto rebuild = Delivered(RWM_REBUILD_CHART);
    ASSERT_EQ(rebuild.size(), 2u);
    EXPECT_EQ(rebuild[0].lParam, chart->GetChartId());
    const auto udav = Delivered(RWM_UDAV);
    ASSERT_EQ(udav.size(), 1u);  // the first quote only
    EXPECT_EQ(udav[0].lParam, 0x80);
    // The time comes from the second quote itself, not from the computer's clock.
    EXPECT_EQ(chart->GetLastLiveUpdate(), COleDateTime(2008, 3, 3, 10, 1, 0));

    auto intraday = NewChart("MSFT");
    intraday->MutablePrefs().VAL_CHART_TYPE = 2;
    // The daily chart's two rebuild messages are still recorded here and would make the check for
    // none fail.
    messages.clear();
    intraday->OnQuote(Quote(1000, COleDateTime(2008, 3, 3, 10, 0, 0)));
    EXPECT_TRUE(Delivered(RWM_REBUILD_CHART).empty());
}

TEST_F(Live, TheTickListKeepsTheLastTwoHundred)
{
    auto chart = NewChart("IBM");
    // Quote i has the price 10 + i, so the prices run from 10 to 259. Dropping the oldest 50
    // leaves i = 50 to 249, which is why the front is 60 and the back 259.
    for (int i = 0; i < 250; ++i)
        chart->OnQuote(Quote(1000 + i, COleDateTime(2008, 3, 3, 10, 0, 0) + COleDateTimeSpan(0, 0, 0, i), 10 + i));
    const auto ticks = chart->Ticks();
    ASSERT_EQ(ticks->size(), 200u);
    EXPECT_EQ(ticks->front().price, 60);
    EXPECT_EQ(ticks->back().price, 259);
}

TEST_F(Live, LiveMinutesRoundUpAndReplaceTheirMinute)
{
    auto chart = NewChart("IBM");
    PriceBar a = Minute(2008, 3, 3, 10, 5, 10);
    // Half a minute past 10:05 belongs to the minute that ends at 10:06. A bar already on a whole
    // minute, like the ones added below, keeps its time.
    a.SetDateTime(COleDateTime(2008, 3, 3, 10, 5, 30));
    chart->AddLiveMinute(a);
    ASSERT_EQ(Times(*chart->Live()), std::vector<std::string>{"2008-03-03 10:06:00"});
    chart->AddLiveMinute(Minute(2008, 3, 3, 10, 6, 11));  // the same minute again
    chart->AddLiveMinute(Minute(2008, 3, 3, 10, 8, 13));
    chart->AddLiveMinute(Minute(2008, 3, 3, 10, 7, 12));  // late: put in its place
    // Four bars were added but three remain, in time order although 10:07 came after 10:08. Code
    // that reads the series by index relies on that order.
    ASSERT_EQ(Times(*chart->Live()), (std::vector<std::string>{"2008-03-03 10:06:00", "2008-03-03 10:07:00",
                                                              "2008-03-03 10:08:00"}));
    // The close of 11 shows that the second 10:06 bar replaced the first, whose close was 10.
    EXPECT_EQ(chart->Live()[0].GetCloseValue(), 11);
    EXPECT_EQ(chart->Live()[1].GetCloseValue(), 12);
}

// A live price of 0 is no price yet: a tick or quote without its last price
// makes no live bar, no quote and no rebuild; one with it takes a missing
// open from it and a missing high or low from the prices it has.
TEST_F(Live, PricesOfZeroAreNoPriceYet)
{
    struct Prices {
        double open, high, low, last;
    };
    // In {9, 0, 8.5, 10} the high is missing and becomes the larger of 9 and 10. In {11, 0, 0, 10}
    // the high becomes 11 and the low 10. In {0, 12, 0, 10} the open is first taken from the last
    // price, and the low is then the smallest of 10, 12 and 10. The second case has three good
    // prices and is still refused, because its last price is 0.
    const struct {
        Prices sent;
        bool taken;
        Prices kept;
    } cases[] = {
        {{0, 0, 0, 0}, false, {}},
        {{10, 11, 9, 0}, false, {}},
        {{0, 0, 0, 10}, true, {10, 10, 10, 10}},
        {{0, 12, 0, 10}, true, {10, 12, 10, 10}},
        {{11, 0, 0, 10}, true, {11, 11, 10, 10}},
        {{9, 0, 8.5, 10}, true, {9, 10, 8.5, 10}},
        {{10, 11, 9, 10.5}, true, {10, 11, 9, 10.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sent.open << " " << c.sent.high << " " << c.sent.low << " " << c.sent.last);
        messages.clear();
        auto chart = NewChart("IBM");
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        PriceBar tick = Minute(2008, 3, 3, 10, 5, 0);
        tick.SetOpen(c.sent.open).SetHigh(c.sent.high).SetLow(c.sent.low).SetClose(c.sent.last);
        // The same prices go in by both ways, as a one-minute bar and as a quote, so that both
        // have to fill the gaps alike.
        chart->OnLiveQuote(tick);
        QuoteRecord quote = Quote(1000, COleDateTime(2008, 3, 3, 10, 5, 0));
        quote.open = c.sent.open;
        quote.high = c.sent.high;
        quote.low = c.sent.low;
        quote.last = c.sent.last;
        chart->OnQuote(quote);

        // One rebuild comes from the bar and one from the quote, while the two together leave a
        // single entry in the tick list.
        EXPECT_EQ(Delivered(RWM_REBUILD_CHART).size(), c.taken ? 2u : 0u);
        EXPECT_EQ(chart->Ticks()->size(), c.taken ? 1u : 0u);
        const QuoteRecord stored = chart->GetQuote();
        const auto live = chart->Live();
        if (!c.taken) {
            EXPECT_TRUE(live->empty());
            EXPECT_EQ(stored.valid, 0);
            // A refused case has no bar, so the reads of live[0] below must not be reached.
            continue;
        }
        ASSERT_EQ(live->size(), 1u);
        const PriceBar& bar = live[0];
        EXPECT_EQ(bar.GetOpenValue(), c.kept.open);
        EXPECT_EQ(bar.GetHighValue(), c.kept.high);
        EXPECT_EQ(bar.GetLowValue(), c.kept.low);
        EXPECT_EQ(bar.GetCloseValue(), c.kept.last);
        EXPECT_EQ(stored.open, c.kept.open);
        EXPECT_EQ(stored.high, c.kept.high);
        EXPECT_EQ(stored.low, c.kept.low);
        EXPECT_EQ(stored.last, c.kept.last);
    }
}

TEST_F(Live, LiveBarsOutsideTheSessionAreIgnored)
{
    auto chart = NewChart("IBM");  // 09:30 to 16:00
    // One minute before the open and one minute after the close are dropped. The loop further down
    // sends 09:30 and 16:00 themselves, which are kept, so both ends belong to the session.
    for (auto [h, m] : {std::pair{9, 29}, std::pair{16, 1}})
        chart->OnLiveQuote(Minute(2008, 3, 3, h, m, 10));
    EXPECT_TRUE(chart->Live()->empty());
    EXPECT_TRUE(Delivered(RWM_REBUILD_CHART).empty());
    for (auto [h, m] : {std::pair{9, 30}, std::pair{16, 0}})
        chart->OnLiveQuote(Minute(2008, 3, 3, h, m, 10));
    EXPECT_EQ(chart->Live()->size(), 2u);
    const auto rebuild = Delivered(RWM_REBUILD_CHART);
    ASSERT_EQ(rebuild.size(), 2u);
    EXPECT_EQ(rebuild[1].lParam, chart->GetChartId());
    // The last accepted bar sets this time.
    EXPECT_EQ(chart->GetLastLiveUpdate(), COleDateTime(2008, 3, 3, 16, 0, 0));
}

TEST_F(Live, ASessionOverMidnightTakesTheMinutesOnBothSidesOfIt)
{
    auto chart = NewChart("EURUSD");
    SecurityInfo info = chart->GetSecurity();
    // 30 December 1899 is day zero of COleDateTime, so these values hold a time of day and no
    // date.
    info.m_marketOpen = COleDateTime(1899, 12, 30, 16, 0, 0);
    info.m_marketClose = COleDateTime(1899, 12, 30, 15, 59, 0);
    chart->SetSecurity(info);
    // The open hour being later than the close hour is what makes the session wrap around
    // midnight. Without it the test would not reach the case it is meant for.
    ASSERT_GT(chart->GetMarketOpenTime().GetHour(), chart->GetMarketCloseTime().GetHour());
    // The first three times lie before the 15:59 close and the last two at or after the 16:00
    // open. A plain test for open <= time <= close would accept none of them, because no time is
    // both after 16:00 and before 15:59.
    for (auto [h, m] : {std::pair{0, 0}, std::pair{11, 0}, std::pair{15, 59}, std::pair{16, 0}, std::pair{23, 59}})
        chart->OnLiveQuote(Minute(2008, 3, 3, h, m, 1.5));
    EXPECT_EQ(chart->Live()->size(), 5u);
    EXPECT_EQ(Delivered(RWM_REBUILD_CHART).size(), 5u);
}

// Rebuild from the newest bar's date. The date is copied first: a series
// holder made inside the call's argument list would keep the bars' lock while
// the rebuild takes the source series' lock (the wrong order).
void RebuildFromLastBar(CChart& chart)
{
    // The chart must already have a bar, because back() is called without a check for an empty
    // series.
    const COleDateTime last = chart.Bars()->back().GetDate();
    chart.RebuildBars(last);
}

// The chart's bars and quotes keep its exchange's clock: the zone its
// description names, New York's where it names none the zone table knows,
// and for forex pairs.
TEST_F(Live, TheChartKeepsItsExchangesClock)
{
    struct Case {
        const char* symbol;
        const char* timeZone;
        const char* clock;
    } cases[] = {
        {"9999.T", "Asia/Tokyo (UTC + 9)", "Asia/Tokyo"},
        {"NPN.JO", "Africa/Johannesburg (UTC + 2)", "UTC+02:00"},  // a zone the table lacks: its offset
        {"PETR4.SA", "America/Sao_Paulo (UTC - 3)", "America/Sao_Paulo"},
        {"IBM", "America/New_York (UTC - 5)", "America/New_York"},
        {"IBM", "", "America/New_York"},
        {"QRNF", "UTC (UTC + 0)", "UTC"},  // a session told in UTC, or no exchange known yet
        {"XYZ", "Nowhere/Land", "America/New_York"},
        {"XYZ", "Nowhere/Land (UTC + 99)", "America/New_York"},
        {"EURUSD", "Europe/London (UTC + 0)", "America/New_York"},
    };
    for (const Case& c : cases) {
        auto chart = NewChart(c.symbol);
        // The description is copied, changed and set again, so the chart works out its clock from
        // the new zone text when it is given the whole description.
        SecurityInfo info = chart->GetSecurity();
        info.m_timeZone = c.timeZone;
        chart->SetSecurity(info);
        EXPECT_EQ(chart->ExchangeClock().ZoneName(), c.clock) << c.symbol << " " << c.timeZone;
    }
    // Tokyo's close on 11 December 2026 is 01:30 that day in New York.
    auto tokyo = NewChart("9999.T");
    SecurityInfo info = tokyo->GetSecurity();
    info.m_timeZone = "Asia/Tokyo (UTC + 9)";
    tokyo->SetSecurity(info);
    // Tokyo's 15:30 at UTC+9 is 06:30 UTC, and New York in December is five hours behind UTC,
    // which gives 01:30 on the same day.
    EXPECT_EQ(tokyo->ExchangeClock().ToNewYork(COleDateTime(2026, 12, 11, 15, 30, 0)),
              COleDateTime(2026, 12, 11, 1, 30, 0));
}

TEST_F(Live, LiveQuotesUpdateTheLastBarAndStartNewOnes)
{
    auto chart = NewChart("IBM");
    chart->MutablePrefs().VAL_CHART_TYPE = 0;  // 5 minutes
    chart->SetIntradayLoaded(true);
    *chart->Intraday() = {Minute(2008, 3, 3, 10, 0, 10, 100), Minute(2008, 3, 3, 10, 1, 10.5, 100)};
    // A date before every bar builds the whole series. The later calls start from the last bar, as
    // a live update does.
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    // 10:00 and 10:01 fall into the same five minutes, so two source bars give one displayed bar.
    ASSERT_EQ(chart->Bars()->size(), 1u);

    PriceBar tick = Minute(2008, 3, 3, 10, 2, 11, 40);
    tick.SetDateTime(COleDateTime(2008, 3, 3, 10, 2, 30));  // becomes the 10:03 minute
    chart->OnLiveQuote(tick);
    RebuildFromLastBar(*chart);
    ASSERT_EQ(chart->Bars()->size(), 1u);
    EXPECT_EQ(chart->Bars()[0].GetCloseValue(), 11);
    // The two loaded minutes hold 100 each and the live one 40, so the live minute is added to the
    // bar and not counted twice.
    EXPECT_EQ(chart->Bars()[0].GetVolumeValue(), 240);

    chart->OnLiveQuote(Minute(2008, 3, 3, 10, 5, 12, 7));
    RebuildFromLastBar(*chart);
    // Bars are stamped with the start of their five minutes, so 10:05 opens a new bar and does not
    // close the old one.
    ASSERT_EQ(Times(*chart->Bars()), (std::vector<std::string>{"2008-03-03 10:00:00", "2008-03-03 10:05:00"}));
    EXPECT_EQ(chart->Bars()[1].GetCloseValue(), 12);
    EXPECT_EQ(chart->Bars()[0].GetVolumeValue(), 240);
    // One message for each live quote. The direct calls to RebuildBars post none.
    EXPECT_EQ(Delivered(RWM_REBUILD_CHART).size(), 2u);
}

} // namespace

namespace {

// The response worker adopts history and quotes while the user-interface
// thread rebuilds the chart: both finish, and the bars come out whole.
TEST_F(Live, WorkerAndRebuildsShareTheSeries)
{
    auto chart = NewChart("IBM");
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_WEEKLY;
    chart->SetDataLoaded(true);
    const std::vector<PriceBar> days = DailyBars(2007, 1, 1, std::vector<double>(300, 50.0));
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (size_t i = 0; i < days.size(); ++i) {
            {
                // The holder is not read. It keeps the daily series locked while the pending bars
                // are changed, and the block ends here so that the lock is released before
                // OnDailyDataReady is called.
                const auto daily = chart->Daily();
                chart->PendingDaily()[days[i].GetTimeValue()] = days[i];
            }
            chart->OnDailyDataReady(false);
            // The volumes run from 1000 to 1299, so the last day can be told from the others in
            // the sum below.
            chart->OnQuote(Quote(static_cast<int32_t>(1000 + i), days[i].GetDate()));
        }
        done = true;
    });
    int rebuilds = 0;
    // The second condition makes sure of at least one rebuild here even if the worker finishes
    // before this loop starts.
    while (!done || rebuilds == 0) {
        chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
        ++rebuilds;
    }
    worker.join();
    // The last rebuild in the loop may have started before the worker added its final day. This
    // one runs after the join and sees everything.
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    EXPECT_EQ(chart->Daily()->size(), days.size());
    // Five weekdays make a week, so 300 / 5 = 60. The first day, 1 January 2007, is a Monday, so
    // no week is cut short.
    EXPECT_EQ(chart->Bars()->size(), 60u);  // 300 weekdays
    int64_t volume = 0;
    for (const PriceBar& bar : chart->Bars())
        volume += bar.GetVolumeValue();
    // Every day once; the last quote's day takes the quote's day volume,
    // which holds the whole day's.
    EXPECT_EQ(volume, 299 * 1000 + 1299);
    EXPECT_EQ(chart->GetChartBarCount(), chart->Bars()->size());
}

} // namespace

namespace {

// A quote of the web service: stamped at its session's close (`time`),
// traded at `traded`.
QuoteRecord TradedQuote(const COleDateTime& time, const COleDateTime& traded, double last)
{
    // The stamp and the trade time are set apart, because the cases below need them to disagree.
    QuoteRecord q = Quote(1000, time, last);
    q.tradeTime = traded;
    return q;
}

} // namespace

TEST_F(Live, TheFirstQuoteTradedAtOrAfterTheCloseGivesTheDaysClosingPrice)
{
    const COleDateTime close(2026, 12, 10, 16, 0, 0);
    struct Case {
        const char* name;
        std::vector<QuoteRecord> quotes;
        // Empty means that the day has no closing price yet.
        std::optional<double> closing;
    };
    // The trade time decides when there is one: a quote stamped 16:00 but traded at 15:58:30 gives
    // no closing price. The first quote that qualifies is kept, so 10.25 from 16:00:02 is not
    // replaced by 10.40 from 16:30.
    const std::vector<Case> cases = {
        {"the last poll before the close", {TradedQuote(close, COleDateTime(2026, 12, 10, 15, 58, 30), 10.10)}, {}},
        {"a quote after the close",
         {TradedQuote(close, COleDateTime(2026, 12, 10, 15, 58, 30), 10.10),
          TradedQuote(close, COleDateTime(2026, 12, 10, 16, 0, 2), 10.25)},
         10.25},
        {"a quote traded at the close", {TradedQuote(close, close, 10.20)}, 10.20},
        {"later quotes after the close", {TradedQuote(close, COleDateTime(2026, 12, 10, 16, 0, 2), 10.25),
                                          TradedQuote(close, COleDateTime(2026, 12, 10, 16, 30, 0), 10.40)},
         10.25},
        // A source stamping the quote at its session's open, with its trade.
        {"dated at the open, traded after the close",
         {TradedQuote(COleDateTime(2026, 12, 10, 9, 30, 0), COleDateTime(2026, 12, 10, 16, 1, 0), 10.30)}, 10.30},
        // A source that tells no trade: its own stamp.
        {"no trade told, stamped before the close", {Quote(1000, COleDateTime(2026, 12, 10, 15, 59, 0), 10.10)}, {}},
        {"no trade told, stamped after the close", {Quote(1000, COleDateTime(2026, 12, 10, 16, 1, 0), 10.35)}, 10.35},
        {"the next day's quote", {TradedQuote(close + COleDateTimeSpan(1, 0, 0, 0),
                                              COleDateTime(2026, 12, 11, 16, 0, 2), 10.50)},
         {}},
    };
    for (const Case& c : cases) {
        auto chart = NewChart("IBM");
        for (const QuoteRecord& quote : c.quotes)
            chart->OnQuote(quote);
        const ChartAccountView view(chart);
        // The day is asked for by its midnight, so the match is on the date. The quote of 11
        // December therefore gives nothing for the 10th.
        EXPECT_EQ(view.ClosingQuoteOf(COleDateTime(2026, 12, 10, 0, 0, 0)), c.closing) << c.name;
    }
    // Another symbol's chart starts afresh.
    auto chart = NewChart("IBM");
    chart->OnQuote(TradedQuote(close, COleDateTime(2026, 12, 10, 16, 0, 2), 10.25));
    // The closing price of 10.25 has to be dropped with the symbol. As the first one is kept, it
    // would otherwise block the new symbol's 30.25.
    chart->SetSymbol("MSFT");
    chart->OnQuote(TradedQuote(close, COleDateTime(2026, 12, 10, 16, 0, 2), 30.25));
    EXPECT_EQ(ChartAccountView(chart).ClosingQuoteOf(COleDateTime(2026, 12, 10, 0, 0, 0)), std::optional(30.25));
}
