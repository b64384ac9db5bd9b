// One quote poll against the web stand-in.
#include "marketdata/YQPoll.h"
#include "marketdata/YQText.h"
#include "platform/framework/Clock.h"
#include "platform/framework/HttpClient.h"
#include "standin/WebStandin.h"
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace {

using namespace api::YQ;

// The real clock's now in UTC (the stand-in serves its days by it).
COleDateTime UtcNow()
{
    return OleTimeOf(std::chrono::system_clock::now(), true);
}

class QuotePollTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(web.Start()); }

    PollServices Services(const COleDateTime& nowUtc)
    {
        PollServices s;
        s.chartHost = "127.0.0.1:" + std::to_string(web.Port());
        s.nowUtc = [nowUtc] { return nowUtc; };
        s.fetch = [this](const std::string& url, std::string& answer) { return HttpGetText(url, answer, &http); };
        s.post = [this](std::unique_ptr<QuoteBatch> batch) {
            batches.push_back(std::move(batch));
            return true;
        };
        s.requestHistory = [this](const QuoteSubscription& sub) { history.push_back(sub.symbol); };
        return s;
    }

    standin::WebStandin web{{}};
    CurlHttpClient http;
    std::vector<std::unique_ptr<QuoteBatch>> batches;
    std::vector<std::string> history;
};

TEST_F(QuotePollTest, FourHundredFiftySubscriptionsMakeThreeBatches)
{
    std::vector<QuoteSubscription> list(450, QuoteSubscription{"IBM", "AllDay"});
    PollQuotes(list, Services(UtcNow()));
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0]->quotes.size(), 200u);
    EXPECT_EQ(batches[1]->quotes.size(), 200u);
    EXPECT_EQ(batches[2]->quotes.size(), 50u);
    EXPECT_EQ(batches[2]->subscriptions.size(), 50u);
    EXPECT_EQ(batches[0]->quotes[0].valid, 1);
    EXPECT_EQ(batches[0]->quotes[0].time.GetHour(), 23) << "dated at the session end";
}

TEST_F(QuotePollTest, NewYorkSymbolsArePolledUntilSeventyMinutesAfterTheClose)
{
    // 2026-03-02 is a Monday in winter time: New York is UTC - 5.
    struct Case {
        int hour, minute;
        bool polled;
        bool history;
    } cases[] = {{22, 9, true, false}, {22, 11, false, false}, {14, 30, true, true}};
    for (const Case& k : cases) {
        batches.clear();
        history.clear();
        const std::vector<QuoteSubscription> list{{"IBM", "NYQ"}};
        PollQuotes(list, Services(COleDateTime(2026, 3, 2, k.hour, k.minute, 0)));
        EXPECT_EQ(batches.size(), k.polled ? 1u : 0u) << k.hour << ":" << k.minute;
        EXPECT_EQ(history.size(), k.history ? 1u : 0u) << k.hour << ":" << k.minute;
    }
}

// In the opening minute a subscription's history is asked when the opening
// is the first of its day, and not by the poll made right after a history
// came (that history is the day's), which still notes the day.
TEST_F(QuotePollTest, TheOpeningAsksForTheHistoryOnceADay)
{
    const struct {
        bool historyJustCame;
        bool firstOfDay;
        bool asked;
    } cases[] = {{false, true, true}, {false, false, false}, {true, true, false}, {true, false, false}};
    for (const auto& c : cases) {
        history.clear();
        std::vector<std::pair<std::string, long>> noted;
        PollServices s = Services(COleDateTime(2026, 3, 2, 14, 30, 40));  // 09:30 in New York
        s.firstAtOpening = [&](const std::string& symbol, long day) {
            noted.emplace_back(symbol, day);
            return c.firstOfDay;
        };
        QuoteSubscription sub{"IBM", "NYQ"};
        sub.historyJustCame = c.historyJustCame;
        PollQuotes({sub}, s);
        EXPECT_EQ(history.size(), c.asked ? 1u : 0u) << c.historyJustCame << c.firstOfDay;
        ASSERT_EQ(noted.size(), 1u) << "the day is noted either way";
        EXPECT_EQ(noted[0].first, "IBM");
        EXPECT_EQ(noted[0].second, static_cast<long>(COleDateTime(2026, 3, 2, 0, 0, 0).m_dt)) << "New York's day";
    }
}

TEST_F(QuotePollTest, FailedFetchesAndInvalidQuotesAreLeftOut)
{
    web.Script("/v8/finance/chart/MSFT", {{500}});
    web.Script("/v8/finance/chart/AAPL", {{200, 0, false, "{\"open\":[1],\"close\":[1],\"timestamp\":[1]}\n"}});
    const std::vector<QuoteSubscription> list{{"MSFT", "AllDay"}, {"AAPL", "AllDay"}, {"IBM", "AllDay"}};
    PollQuotes(list, Services(UtcNow()));
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0]->subscriptions.size(), 1u);
    EXPECT_EQ(batches[0]->subscriptions[0].symbol, "IBM");
}

// A quote asks the five days up to the end of the exchange's today by the
// market's clock (so that the day the session runs comes, stamped with its
// last trade, whatever the clock's seconds), whatever zone the computer keeps.
TEST_F(QuotePollTest, AQuoteAsksUpToTheEndOfTheExchangesToday)
{
    const struct {
        const char* exchange;
        long long endUtc;  // the end of its today, seconds since 1970 UTC
    } cases[] = {
        {"NYQ", 1772514000},  // 2026-03-03 00:00 New York (05:00 UTC)
        {"OSA", 1772550000},  // 2026-03-04 00:00 Tokyo (2026-03-03 15:00 UTC)
    };
    for (const char* computer : {"Pacific/Honolulu", "Asia/Kolkata", "Pacific/Kiritimati"}) {
        qrn::test::ScopedTimeZone zone(computer);
        for (const auto& c : cases) {
            web.ClearRequests();
            // 15:00 UTC: 10:00 in New York on the 2nd, midnight on the 3rd in Tokyo.
            PollQuotes({{"IBM", c.exchange, 10000, true}}, Services(COleDateTime(2026, 3, 2, 15, 0, 0)));
            const auto requests = web.Requests();
            ASSERT_EQ(requests.size(), 1u) << computer << " " << c.exchange;
            EXPECT_EQ(requests[0].query.at("period2"), std::to_string(c.endUtc * 1000)) << computer << " " << c.exchange;
            EXPECT_EQ(requests[0].query.at("period1"), std::to_string(c.endUtc - 5 * 86400)) << computer << " " << c.exchange;
        }
    }
}

TEST(ChartUrlTest, SymbolsAreEncodedAndPeriodTwoIsInMilliseconds)
{
    const std::string url = BuildChartUrl("h:1", "AT&T", 1700000000000LL);
    EXPECT_EQ(url, "http://h:1/v8/finance/chart/AT%26T?formatted=true&crumb=3kQzvbTX.7e&lang=en-IN&region=IN"
                   "&period1=1699568000&period2=1700000000000&interval=1d&events=div|split&corsDomain=h:1");
}

} // namespace
