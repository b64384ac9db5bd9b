// The currency of a stock's prices, as the web service's chart answers name
// it in their "meta" ("currency":"JPY"): read by the answer's reader, told
// with what each answer tells of its exchange, held per symbol (an answer
// naming none, or what is no currency code, leaves the one told before),
// and written into the stock's details with its exchange.
#include "marketdata/AnswerSessions.h"
#include "marketdata/ExchangeDescription.h"
#include "marketdata/YQChartLists.h"
#include "marketdata/YQClient.h"
#include "marketdata/YQText.h"
#include "platform/framework/HttpClient.h"
#include "standin/WebStandin.h"
#include "tests/marketdata/ClientTestSupport.h"
#include "tests/marketdata/ZoneMoments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

std::string AnswerWithMeta(const std::string& meta)
{
    return "{\"chart\":{\"result\":[{\"meta\":{" + meta +
           "},\"timestamp\":[1784000000],\"indicators\":{\"quote\":[{\"open\":[10],\"high\":[11],\"low\":[9],"
           "\"close\":[10.5],\"volume\":[100]}],\"adjclose\":[{\"adjclose\":[10.5]}]}}],\"error\":null}}";
}

TEST(AnswersCurrencyTest, TheMetasCurrencyIsRead)
{
    const struct {
        std::string meta;
        std::string currency;
    } cases[] = {
        {"\"currency\":\"JPY\",\"symbol\":\"7203.T\"", "JPY"},
        {"\"symbol\":\"VOD.L\",\"currency\":\"GBp\"", "GBp"},
        {"\"currency\":\"\\u004aPY\",\"symbol\":\"7203.T\"", "JPY"},
        {"\"currency\":\"USD\",\"symbol\":\"IBM\"", "USD"},
        {"\"symbol\":\"IBM\"", ""},
        {"\"currency\":null,\"symbol\":\"IBM\"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(api::YQ::FindChartLists(AnswerWithMeta(c.meta)).currency, c.currency) << c.meta;
}

TEST(AnswersCurrencyTest, AQuotesAnswerTellsItsCurrencyWhereItNamesACode)
{
    const api::YQ::AnswerDating dating{ExchangeCalendar("Asia/Tokyo"), std::nullopt, false};
    // Unlike the plain reading above, this path also checks the form: "ZAc" passes with its small
    // last letter, while "Yen", though three letters long, and the number 12 are told as nothing.
    const struct {
        std::string meta;
        std::string told;
    } cases[] = {
        {"\"currency\":\"JPY\",\"symbol\":\"7203.T\"", "JPY"},
        {"\"currency\":\"ZAc\",\"symbol\":\"NPN.JO\"", "ZAc"},
        {"\"currency\":\"Yen\",\"symbol\":\"7203.T\"", ""},
        {"\"currency\":12,\"symbol\":\"7203.T\"", ""},
        {"\"symbol\":\"7203.T\"", ""},
    };
    for (const auto& c : cases) {
        // Fresh for each case: a currency left from the case before would hide an answer that told
        // none.
        ToldExchange told;
        api::YQ::ParseChartQuote(AnswerWithMeta(c.meta), dating, &told);
        EXPECT_EQ(told.currency, c.told) << c.meta;
    }
}

TEST(AnswersCurrencyTest, TheSymbolKeepsTheLastCurrencyItsAnswersNamed)
{
    AnswerSessions sessions;
    EXPECT_EQ(sessions.CurrencyOf("7203.T"), "");
    ToldExchange yen;
    yen.currency = "JPY";
    sessions.Tell("7203.T", "JPX", yen);
    EXPECT_EQ(sessions.CurrencyOf("7203.T"), "JPY");
    // A default ToldExchange has an empty currency, which must leave the stored "JPY" in place.
    sessions.Tell("7203.T", "JPX", ToldExchange());
    EXPECT_EQ(sessions.CurrencyOf("7203.T"), "JPY") << "an answer naming none forgets it";
    EXPECT_EQ(sessions.CurrencyOf("IBM"), "");
    const std::optional<ExchangeDescription> described =
        sessions.Describe("7203.T", "JPX", COleDateTime(2026, 3, 3, 12, 0, 0));
    ASSERT_TRUE(described.has_value());
    EXPECT_EQ(described->currency, "JPY");
}

TEST(AnswersCurrencyTest, TheDetailsTakeTheCurrencyTheAnswersNamed)
{
    ExchangeDescription description;
    description.exchangeCode = "JPX";
    SecurityInfo info;
    info.m_exchangeCode = "JPX";
    // The exchange codes match and the description's currency is empty, so it makes no demand on
    // the currency. Once it is "JPY" the details differ until WriteInto copies it over.
    EXPECT_TRUE(description.Describes(info)) << "naming none, it keeps the details' own";
    description.currency = "JPY";
    EXPECT_FALSE(description.Describes(info));
    description.WriteInto(info);
    EXPECT_EQ(info.m_currency, "JPY");
    EXPECT_TRUE(description.Describes(info));
    description.currency.clear();
    description.WriteInto(info);
    EXPECT_EQ(info.m_currency, "JPY");
}

// Through the client: the stand-in's Tokyo stock, London stock and yen pair.
TEST(AnswersCurrencyTest, AHistoryAndItsQuotesDescribeTheStocksCurrency)
{
    // One moment drives the market, the server's clock and the client's clock: 21:00 in New York,
    // 02:00 UTC on 4 March. Change them together, or the client and the data served to it disagree
    // on the time.
    const long long served = SecondsAt("America/New_York", 2026, 3, 3, 21, 0);
    auto market = std::make_shared<standin::SampleMarket>(std::string(), standin::Stamp::Of(2026, 3, 3, 21, 0));
    // Port 0 lets the system pick a free port, so Port() is read for the client's address after
    // Start().
    standin::WebStandin web{{"127.0.0.1", 0, [served] { return static_cast<std::int64_t>(served); }, {}}, market};
    ASSERT_TRUE(web.Start());
    CurlHttpClient http;
    MessageTarget main;
    std::vector<api::YQ::YQHistoryResult> histories;
    // Runs on this thread while PumpUntil handles messages, so the vector needs no lock.
    main.SetDefaultHandler([&](Message& m) -> LRESULT {
        if (auto history = m.payload.Take<api::YQ::YQHistoryResult>())
            histories.push_back(std::move(*history));
        return 0;
    });
    api::YQ::ClientConfig config;
    config.host = "127.0.0.1:" + std::to_string(web.Port());
    config.http = &http;
    // Long enough that repeated polls stay out of a test that lasts seconds.
    config.pollPeriod = 1h;
    config.nowUtc = [served] { return UtcOf(served); };
    auto client = std::make_unique<api::YQ::Client>(config);
    client->SetMainWindow(main.Handle());
    client->Start();
    const std::pair<const char*, const char*> expected[] = {
        {"9999.T", "JPY"}, {"QRNL.L", "GBp"}, {"JPY=X", "JPY"}, {"IBM", "USD"}};
    for (const auto& [symbol, currency] : expected) {
        // Without this, the wait below would end at once on the previous symbol's history.
        histories.clear();
        client->DownloadHistory({symbol, COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 3, 3, 0, 0, 0), 10000,
                                 ""});
        ASSERT_TRUE(PumpUntil([&] { return !histories.empty(); })) << symbol;
        ASSERT_FALSE(histories[0].bars.empty()) << symbol;
        ASSERT_TRUE(histories[0].described.has_value()) << symbol;
        EXPECT_EQ(histories[0].described->currency, currency) << symbol;
    }
    // The client holds a plain pointer to http and posts to main, so it goes before both.
    client.reset();
}

} // namespace
