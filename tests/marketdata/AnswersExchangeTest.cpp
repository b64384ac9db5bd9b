// One exchange per stock: a stock looked up under one exchange code (New
// York's "NYQ") whose chart answers name another ("JPX", Tokyo's, which the
// exchange table lacks) goes by the answers' in everything the web client
// does: its history's days are Tokyo's, the exchange its details are to
// take is Tokyo's with its session, its quotes are polled in Tokyo's
// session and not New York's, and the contradiction is told once. The
// stand-in and the client keep one fixed moment: Tuesday 3 March 2026 at
// 21:00 in New York, 11:00 on Wednesday in Tokyo.
#include "foundation/Log.h"
#include "marketdata/YQClient.h"
#include "platform/framework/HttpClient.h"
#include "standin/WebStandin.h"
#include "tests/marketdata/ClientTestSupport.h"
#include "tests/marketdata/ZoneMoments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class AnswersExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        market->AddListedStock("7777.T", "QRN SAMPLE LOOKED UP IN NEW YORK", "NYQ", "NYSE", standin::TokyoSession());
        market->NameInAnswers("7777.T", "JPX");
        ASSERT_TRUE(web.Start());
        main.SetDefaultHandler([this](Message& m) -> LRESULT {
            if (auto history = m.payload.Take<api::YQ::YQHistoryResult>())
                histories.push_back(std::move(*history));
            else if (auto batch = m.payload.Take<api::YQ::QuoteBatch>())
                batches.push_back(std::move(*batch));
            return 0;
        });
        api::YQ::ClientConfig config;
        config.host = "127.0.0.1:" + std::to_string(web.Port());
        config.http = &http;
        config.pollPeriod = 100ms;
        config.nowUtc = [] { return UtcOf(kServed); };
        client = std::make_unique<api::YQ::Client>(config);
        client->SetMainWindow(main.Handle());
        client->Start();
    }
    void TearDown() override { client.reset(); }

    int QuotesAsked() const
    {
        const std::vector<standin::WebRequestRecord> requests = web.Requests();
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const standin::WebRequestRecord& r) {
            return r.path == "/v8/finance/chart/7777.T" &&
                   std::atoll(r.query.at("period2").c_str()) / 1000 - std::atoll(r.query.at("period1").c_str()) ==
                       5 * 86400;
        }));
    }

    static inline const long long kServed = SecondsAt("America/New_York", 2026, 3, 3, 21, 0);
    std::shared_ptr<standin::SampleMarket> market =
        std::make_shared<standin::SampleMarket>(std::string(), standin::Stamp::Of(2026, 3, 3, 21, 0));
    standin::WebStandin web{{"127.0.0.1", 0, [] { return static_cast<std::int64_t>(kServed); }, {}}, market};
    CurlHttpClient http;
    MessageTarget main;
    std::unique_ptr<api::YQ::Client> client;
    std::vector<api::YQ::YQHistoryResult> histories;
    std::vector<api::YQ::QuoteBatch> batches;
};

TEST_F(AnswersExchangeTest, AStockGoesByTheExchangeItsAnswersName)
{
    TempDir folder;
    const std::string log = folder.File("error.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, log));
    client->DownloadHistory({"7777.T", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 3, 3, 0, 0, 0), 10000,
                             "NYQ"});
    ASSERT_TRUE(PumpUntil([&] { return !histories.empty(); }));
    ASSERT_FALSE(histories[0].bars.empty());
    // Wednesday's session runs in Tokyo: its day is the newest.
    EXPECT_EQ(histories[0].bars.back().GetDate().Format("%Y-%m-%d"), "2026-03-04");
    ASSERT_TRUE(histories[0].described.has_value());
    EXPECT_EQ(histories[0].described->exchangeCode, "JPX");
    EXPECT_EQ(histories[0].described->timeZone, "Asia/Tokyo (UTC + 9)");
    EXPECT_EQ(histories[0].described->open.Format("%H:%M"), "09:00");
    EXPECT_EQ(histories[0].described->close.Format("%H:%M"), "15:30");
    // Tokyo's session runs at 21:00 New York, New York's does not: the quotes flow.
    EXPECT_TRUE(PumpUntil([&] { return QuotesAsked() >= 4; }, 5s)) << QuotesAsked() << " quotes asked";
    ASSERT_FALSE(batches.empty());
    ASSERT_EQ(batches.back().described.count("7777.T"), 1u);
    EXPECT_EQ(batches.back().described.at("7777.T").exchangeCode, "JPX");
    client.reset();
    LogStreams::Instance().Close(LogLevel::Error);
    const std::string text = ReadFileBytes(log);
    const std::string told = "Exchange of 7777.T: the answers name the exchange JPX, not NYQ as its look-up";
    const std::size_t first = text.find(told);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(told, first + 1), std::string::npos) << "told once\n" << text;
}

} // namespace
