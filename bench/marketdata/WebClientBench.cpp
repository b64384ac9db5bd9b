// The web quote client: reading a long chart answer (the JSON library's
// reader the client uses, beside the walker of before), and one poll of 450
// subscriptions against the web stand-in on loopback.
#include "bench/support/WalkerChartReader.h"
#include "marketdata/MarketClock.h"
#include "marketdata/YQPoll.h"
#include "marketdata/YQText.h"
#include "platform/framework/HttpClient.h"
#include "standin/WebStandin.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// A chart answer of `bytes` bytes as the service writes its numbers (long
// prices, about 120 bytes a day), as many days as fit. Its zone is written
// without escapes: both readers date its days by New York's calendar.
std::string AnswerOfSize(std::size_t bytes)
{
    auto number = [](double v) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        return std::string(text);
    };
    auto answer = [&](std::size_t rows) {
        std::string stamps, open, high, low, close, volume;
        auto add = [](std::string& list, const std::string& value) {
            if (!list.empty())
                list += ',';
            list += value;
        };
        for (std::size_t i = 0; i < rows; ++i) {
            const double price = 100.0 + 50.0 * std::sin(static_cast<double>(i) / 300.0) + 0.013 * (i % 97);
            add(stamps, std::to_string(946'738'800 + static_cast<long long>(i) * 3'600));
            add(open, number(price * 1.0003));
            add(high, number(price * 1.0171));
            add(low, number(price * 0.9833));
            add(close, number(price));
            add(volume, std::to_string(10'000'000 + (i * 7919) % 90'000'000));
        }
        return "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"USD\",\"symbol\":\"S\",\"exchangeName\":\"NYQ\","
               "\"exchangeTimezoneName\":\"America/New_York\",\"gmtoffset\":-18000},\"timestamp\":[" +
               stamps + "],\"events\":{\"splits\":{}},\"indicators\":{\"quote\":[{\"open\":[" + open + "],\"high\":[" +
               high + "],\"low\":[" + low + "],\"close\":[" + close + "],\"volume\":[" + volume +
               "]}],\"adjclose\":[{\"adjclose\":[" + close + "]}]}}],\"error\":null}}\n";
    };
    std::size_t rows = bytes / 120;
    std::string text = answer(rows);
    while (text.size() > bytes && rows > 0) {
        rows = rows * 97 / 100;
        text = answer(rows);
    }
    text.append(bytes - text.size(), ' ');
    return text;
}

// The 5,000-day history with its company's name written in Latin-1 (a byte
// that is no UTF-8): read from a copy with the byte replaced.
std::string WithLatin1Name(std::string answer)
{
    const std::string meta = "\"meta\":{";
    answer.insert(answer.find(meta) + meta.size(), "\"longName\":\"Soci\xE9t\xE9 G\xE9n\xE9rale\",");
    return answer;
}

// The 5,000-day history with control characters written raw in its
// company's name (a 0x01 and a tab): read from a copy with them replaced.
std::string WithControlCharactersInTheName(std::string answer)
{
    const std::string meta = "\"meta\":{";
    answer.insert(answer.find(meta) + meta.size(), "\"longName\":\"Acme\x01" "Corp\tInc\",");
    return answer;
}

// The answers read side by side: a 5,000-day history (0), an answer at the
// history's cap (8 MB, 1), the 5,000 days with a Latin-1 name (2), and with
// control characters in the name (3). Each reads into the client's buffer as
// it arrives (the room after it the HTTP client reserves).
const std::string& Answer(std::int64_t which)
{
    static const std::string fiveThousandDays = standin::WebStandin::SyntheticChartAnswer("IBM", 5000);
    static const std::string atTheCap = AnswerOfSize(api::YQ::kMaxHistoryAnswerBytes - 64);
    static const std::string latin1Name = WithLatin1Name(fiveThousandDays);
    static const std::string controlName = WithControlCharactersInTheName(fiveThousandDays);
    const std::string* answers[] = {&fiveThousandDays, &atTheCap, &latin1Name, &controlName};
    return *answers[which];
}

template <class Read>
void ReadHistory(benchmark::State& state, Read read)
{
    std::string answer = Answer(state.range(0));
    answer.reserve(answer.size() + 64);
    std::size_t bars = 0;
    for (auto _ : state) {
        api::YQ::HistoryParse parsed = read(answer);
        bars = parsed.bars.size();
        benchmark::DoNotOptimize(parsed.bars.data());
    }
    state.counters["bars"] = static_cast<double>(bars);
    state.counters["answer_kb"] = static_cast<double>(answer.size()) / 1024.0;
}

// The client's reader (the JSON library's).
void BM_ReadHistoryJson(benchmark::State& state)
{
    ReadHistory(state, [](const std::string& answer) { return api::YQ::ParseHistoryAnswer(answer); });
}
BENCHMARK(BM_ReadHistoryJson)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("5000days_or_8MB")->Unit(benchmark::kMillisecond);

// The walker of before, for comparison.
void BM_ReadHistoryWalker(benchmark::State& state)
{
    ReadHistory(state, [](const std::string& answer) { return bench::walker::ParseHistoryAnswer(answer); });
}
BENCHMARK(BM_ReadHistoryWalker)->Arg(0)->Arg(1)->ArgName("5000days_or_8MB")->Unit(benchmark::kMillisecond);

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
