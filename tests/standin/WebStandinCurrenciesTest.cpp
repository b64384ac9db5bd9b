// The web stand-in's currencies: each chart answer's "meta" names the
// currency of its prices ("USD" for New York's stocks, "JPY" for the Tokyo
// stock, "GBp" for the London stock priced in pence), and it serves the two
// currency pairs the program converts those at, as the service names them:
// "JPY=X" (yen a dollar, about 150) and "GBPUSD=X" (dollars a pound, about
// 1.27), each a day of London's clock from 00:00 to 23:59 on weekdays whose
// day in progress moves with the moment, as a stock's does in its session.
// The London stock keeps London's session, 08:00 to 16:30.
#include "standin/WebStandin.h"
#include "tests/standin/ChartAnswerArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using qrn::test::ChartAnswerArray;
using standin::Stamp;

constexpr std::int64_t kDay1970 = 25569;

// A market made on Monday 2026-12-21 (winter: London keeps UTC).
std::shared_ptr<standin::SampleMarket> Market()
{
    static auto market = std::make_shared<standin::SampleMarket>(std::string(), Stamp::Of(2026, 12, 21, 12, 0));
    return market;
}

std::int64_t UnixOfNewYork(const Stamp& newYork)
{
    return standin::NewYorkToUtc(newYork).Seconds() - kDay1970 * 86400;
}

std::string MetaText(const std::string& answer, const std::string& key)
{
    const std::size_t meta = answer.find("\"meta\":{");
    const std::size_t at = meta == std::string::npos ? meta : answer.find("\"" + key + "\":\"", meta);
    if (at == std::string::npos)
        return "(missing)";
    const std::size_t begin = at + key.size() + 4;
    return answer.substr(begin, answer.find('"', begin) - begin);
}

// The answer of the last `days` days at the New York moment.
std::string AnswerAt(const std::string& symbol, const Stamp& newYork, int days = 30)
{
    const std::int64_t now = UnixOfNewYork(newYork);
    standin::WebStandin web({"127.0.0.1", 0, [now] { return now; }, {}}, Market());
    return web.ChartAnswer(symbol, now - days * 86400, now * 1000);
}

TEST(WebStandinCurrencies, EachAnswerNamesTheCurrencyOfItsPrices)
{
    const std::pair<const char*, const char*> currencies[] = {
        {"IBM", "USD"}, {"AAPL", "USD"}, {"9999.T", "JPY"}, {"QRNL.L", "GBp"}, {"JPY=X", "JPY"}, {"GBPUSD=X", "USD"},
    };
    for (const auto& [symbol, currency] : currencies) {
        const std::string answer = AnswerAt(symbol, Stamp::Of(2026, 12, 16, 12, 0));
        EXPECT_EQ(MetaText(answer, "currency"), currency) << symbol;
        EXPECT_FALSE(ChartAnswerArray(answer, "close").empty()) << symbol << " has no days";
    }
}

TEST(WebStandinCurrencies, ThePairsServeTheirRatesOnLondonsWeekdays)
{
    struct Pair {
        const char* symbol;
        double low, high;
    };
    // Generated near 150 and 1.27, a day's close moving less than a stock's.
    for (const Pair& p : {Pair{"JPY=X", 135.0, 165.0}, Pair{"GBPUSD=X", 1.14, 1.40}}) {
        SCOPED_TRACE(p.symbol);
        const std::string answer = AnswerAt(p.symbol, Stamp::Of(2026, 12, 16, 12, 0), 400);
        EXPECT_EQ(MetaText(answer, "exchangeTimezoneName"), "Europe/London");
        const std::vector<double> closes = ChartAnswerArray(answer, "close");
        ASSERT_GT(closes.size(), 200u);
        for (std::size_t i = 0; i < closes.size(); ++i) {
            EXPECT_GT(closes[i], p.low);
            EXPECT_LT(closes[i], p.high);
            if (i > 0) {
                EXPECT_LT(std::abs(closes[i] / closes[i - 1] - 1.0), 0.02) << "day " << i;
            }
        }
        // No weekend day: each stamp is a weekday's, a past day's at 00:00
        // in London (the day in progress at its last trade).
        const std::vector<double> stamps = ChartAnswerArray(answer, "timestamp");
        for (std::size_t i = 0; i < stamps.size(); ++i) {
            const Stamp utc = Stamp::FromSeconds(static_cast<std::int64_t>(stamps[i]) + kDay1970 * 86400);
            const Stamp day = standin::LondonSession().FromUtc(utc);
            EXPECT_TRUE(day.IsWeekday()) << static_cast<std::int64_t>(stamps[i]);
            if (i + 1 < stamps.size()) {
                EXPECT_EQ(day.second, 0) << static_cast<std::int64_t>(stamps[i]);
            }
        }
    }
}

// A pair's day in progress moves at any hour of London's weekday: at 03:00
// London (22:00 the evening before in New York) as at noon.
TEST(WebStandinCurrencies, APairsDayInProgressMovesAtAnyHourOfItsWeekday)
{
    for (const Stamp& served : {Stamp::Of(2026, 12, 15, 22, 0), Stamp::Of(2026, 12, 16, 7, 0)}) {
        std::vector<double> closes;
        for (const int later : {0, 600}) {
            const std::string answer =
                AnswerAt("JPY=X", Stamp::FromSeconds(served.Seconds() + later), 5);
            const std::vector<double> close = ChartAnswerArray(answer, "close");
            ASSERT_FALSE(close.empty());
            closes.push_back(close.back());
        }
        EXPECT_NE(closes[0], closes[1]) << "the rate of the day does not move";
    }
}

TEST(WebStandinCurrencies, TheLondonStockKeepsLondonsSession)
{
    const std::string answer = AnswerAt("QRNL.L", Stamp::Of(2026, 12, 16, 7, 0));
    EXPECT_EQ(MetaText(answer, "exchangeTimezoneName"), "Europe/London");
    EXPECT_EQ(MetaText(answer, "exchangeName"), "LSE");
    // Past days stamped at 08:00 London (UTC in winter).
    const std::vector<double> stamps = ChartAnswerArray(answer, "timestamp");
    ASSERT_GT(stamps.size(), 2u);
    EXPECT_EQ(static_cast<std::int64_t>(stamps.front()) % 86400, 8 * 3600);
}

} // namespace
