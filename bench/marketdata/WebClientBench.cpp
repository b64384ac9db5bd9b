// The web quote client: reading a long chart answer, and one poll of 450
// subscriptions against the web stand-in on loopback.
#include "marketdata/MarketClock.h"
#include "marketdata/YQPoll.h"
#include "marketdata/YQText.h"
#include "platform/framework/HttpClient.h"
#include "standin/WebStandin.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

void BM_ParseTenThousandDays(benchmark::State& state)
{
    const std::string answer = standin::WebStandin::SyntheticChartAnswer("IBM", 10000);
    std::size_t bars = 0;
    for (auto _ : state) {
        api::YQ::HistoryParse parsed = api::YQ::ParseHistoryAnswer(answer);
        api::YQ::ApplyCumulativeSplits(parsed.bars, 10000);
        bars = parsed.bars.size();
        benchmark::DoNotOptimize(parsed.bars.data());
    }
    state.counters["bars"] = static_cast<double>(bars);
    state.counters["answer_kb"] = static_cast<double>(answer.size()) / 1024.0;
}
BENCHMARK(BM_ParseTenThousandDays)->Unit(benchmark::kMillisecond);

void BM_PollFourHundredFifty(benchmark::State& state)
{
    standin::WebStandin web({});
    web.Start();
    CurlHttpClient http;
    api::YQ::PollServices s;
    s.chartHost = "127.0.0.1:" + std::to_string(web.Port());
    s.nowUtc = [] { return MarketClockUtc(nullptr); };
    s.fetch = [&](const std::string& url, std::string& answer) { return api::YQ::HttpGetText(url, answer, &http); };
    std::size_t quotes = 0;
    s.post = [&](std::unique_ptr<api::YQ::QuoteBatch> batch) {
        quotes += batch->quotes.size();
        return true;
    };
    const std::vector<api::YQ::QuoteSubscription> list(450, api::YQ::QuoteSubscription{"IBM", "AllDay"});
    for (auto _ : state) {
        quotes = 0;
        api::YQ::PollQuotes(list, s);
    }
    state.counters["quotes"] = static_cast<double>(quotes);
}
BENCHMARK(BM_PollFourHundredFifty)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
