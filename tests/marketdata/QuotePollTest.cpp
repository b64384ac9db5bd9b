// One quote poll against the web stand-in.
#include "foundation/Log.h"
#include "marketdata/YQPoll.h"
#include "marketdata/YQText.h"
#include "platform/framework/Clock.h"
#include "platform/framework/HttpClient.h"
#include "standin/WebStandin.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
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

// The service's word that it has no data for a symbol it quoted (a stock it
// no longer lists) is named in the poll's batch, and the symbol's quote is
// not asked again before its session's next opening; then, once the service
// quotes it again, it is asked at every poll. A poll forced by a history
// that came asks it whenever it runs; a server error says nothing of the
// symbol.
TEST_F(QuotePollTest, AStockTheServiceNoLongerListsIsAskedAgainAfterItsSessionsNextOpening)
{
    // 2026-03-02 is a Monday in winter time: New York is UTC - 5.
    const std::optional<standin::WebStep> asEver, noData = standin::WebStep::NoDataFound(), failed = standin::WebStep(500);
    const struct {
        const char* what;  // New York's time
        COleDateTime utc;
        std::optional<standin::WebStep> answer;
        bool force;
        bool asked;
        bool named;  // in the batch as a symbol the service has no data for
    } polls[] = {
        {"Monday 10:00, no data", COleDateTime(2026, 3, 2, 15, 0, 0), noData, false, true, true},
        {"10:02, waits", COleDateTime(2026, 3, 2, 15, 2, 0), asEver, false, false, false},
        {"16:30, after the close, waits", COleDateTime(2026, 3, 2, 21, 30, 0), asEver, false, false, false},
        {"Tuesday 09:29, waits", COleDateTime(2026, 3, 3, 14, 29, 0), asEver, false, false, false},
        {"09:30, asked at the opening, no data", COleDateTime(2026, 3, 3, 14, 30, 0), noData, false, true, true},
        {"09:40, waits", COleDateTime(2026, 3, 3, 14, 40, 0), asEver, false, false, false},
        {"09:42, forced: asked, quoted", COleDateTime(2026, 3, 3, 14, 42, 0), asEver, true, true, false},
        {"09:44, asked", COleDateTime(2026, 3, 3, 14, 44, 0), asEver, false, true, false},
        {"09:46, a server error", COleDateTime(2026, 3, 3, 14, 46, 0), failed, false, true, false},
        {"09:48, asked", COleDateTime(2026, 3, 3, 14, 48, 0), asEver, false, true, false},
    };
    const std::string path = "/v8/finance/chart/IBM";
    UnlistedQuotes unlisted;
    for (const auto& c : polls) {
        batches.clear();
        web.ClearRequests();
        if (c.answer)
            web.Script(path, {*c.answer});
        PollServices s = Services(c.utc);
        s.unlisted = &unlisted;
        PollQuotes({{"IBM", "NYQ", 10000, c.force}}, s);
        web.Script(path, {});
        EXPECT_EQ(web.CountRequests(path), c.asked ? 1 : 0) << c.what;
        std::vector<std::string> named;
        for (const auto& batch : batches)
            named.insert(named.end(), batch->unlisted.begin(), batch->unlisted.end());
        EXPECT_EQ(named, c.named ? std::vector<std::string>{"IBM"} : std::vector<std::string>{}) << c.what;
    }
}

// A stock the service had no data for (its quote or its history answered
// so, noted by the run it was said in) that the service quotes again after
// its session's next opening has its days asked once too, so that its
// chart's days flow again; later polls ask its quote only.
TEST_F(QuotePollTest, AStockListedAgainHasItsDaysAskedOnce)
{
    UnlistedQuotes unlisted;
    // Said on Monday 2 March 2026 before the open (the run of Friday's).
    const TradingSession session = *SessionOfExchange("NYQ");
    unlisted.Note("IBM", OpeningDayOf(session, COleDateTime(2026, 3, 2, 9, 27, 0)));
    const struct {
        const char* what;  // New York's time
        COleDateTime utc;
        int histories;
    } polls[] = {
        {"Monday 09:31, quoted again", COleDateTime(2026, 3, 2, 14, 31, 0), 1},
        {"09:33, quoted", COleDateTime(2026, 3, 2, 14, 33, 0), 0},
    };
    const std::string path = "/v8/finance/chart/IBM";
    for (const auto& c : polls) {
        history.clear();
        web.ClearRequests();
        PollServices s = Services(c.utc);
        s.unlisted = &unlisted;
        PollQuotes({{"IBM", "NYQ"}}, s);
        EXPECT_EQ(web.CountRequests(path), 1) << c.what;
        EXPECT_EQ(static_cast<int>(history.size()), c.histories) << c.what;
    }
}

// A quote's answer that gives no quote is left out of the batch, and said
// in the error log once a symbol, however often it comes.
TEST_F(QuotePollTest, AQuoteAnswerThatGivesNoQuoteIsLoggedOnceASymbol)
{
    static int run = 0;  // the log tells a symbol once a process: each run has its own
    const std::string symbol = "QDROP" + std::to_string(++run);
    qrn::test::TempDir folder;
    const std::string log = folder.File("error.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, log));
    const standin::WebStep broken(200, 0, false, "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"" + symbol + "\"}");
    web.Script("/v8/finance/chart/" + symbol, {broken, broken, broken});
    for (int poll = 0; poll < 3; ++poll)
        PollQuotes({{symbol, "AllDay"}, {"IBM", "AllDay"}}, Services(UtcNow()));
    LogStreams::Instance().Close(LogLevel::Error);
    for (const auto& batch : batches) {
        ASSERT_EQ(batch->subscriptions.size(), 1u);
        EXPECT_EQ(batch->subscriptions[0].symbol, "IBM");
    }
    const std::string text = qrn::test::ReadFileBytes(log);
    const std::string told = "Quote of " + symbol + ": the web service's answer gives no quote";
    const std::size_t first = text.find(told);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(told, first + 1), std::string::npos) << "told once\n" << text;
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
