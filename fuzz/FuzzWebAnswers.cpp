// Answers of the web finance service, read by the JSON reader: value lists,
// split tables, daily history and the quote of a chart answer, the hits of
// a look-up. Every read stays inside the answer; each list's texts are as
// many as its values; bars read are whole (high at or above low) and a
// quote is valid only with a finite last price.
#include "marketdata/YQChartLists.h"
#include "marketdata/YQLookup.h"
#include "marketdata/YQText.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qrn::fuzz::UsePrivateDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string answer(reinterpret_cast<const char*>(data), size);
    const api::YQ::ChartLists lists = api::YQ::FindChartLists(answer);
    const std::pair<const char*, std::size_t> lengths[] = {
        {"timestamp", lists.timestamp.size()}, {"open", lists.open.size()},   {"high", lists.high.size()},
        {"low", lists.low.size()},             {"close", lists.close.size()}, {"volume", lists.volume.size()},
        {"adjclose", lists.adjclose.size()}};
    for (const auto& [key, length] : lengths) {
        const auto list = api::YQ::ValueList(answer, key);
        for (std::string_view value : list)
            QRN_FUZZ_ASSERT(value.empty() ||
                            (value.data() >= answer.data() && value.data() + value.size() <= answer.data() + answer.size()));
        QRN_FUZZ_ASSERT(!list.empty() && list.back().empty());
        QRN_FUZZ_ASSERT(list.size() == length + 1);
    }
    QRN_FUZZ_ASSERT(api::YQ::SplitTable(answer) == lists.splits);
    api::YQ::IsChartAnswer(answer);
    api::YQ::IsLookupAnswer(answer);
    for (const api::YQ::SymbolLookupResult& hit : api::YQ::ParseLookup(answer))
        QRN_FUZZ_ASSERT(hit.symbol.size() <= answer.size());
    api::YQ::HistoryParse history = api::YQ::ParseHistoryAnswer(answer);
    for (const PriceBar& bar : history.bars) {
        QRN_FUZZ_ASSERT(std::isfinite(bar.GetHighValue()) && std::isfinite(bar.GetLowValue()));
        QRN_FUZZ_ASSERT(bar.GetHighValue() >= bar.GetLowValue());
    }
    api::YQ::ApplyCumulativeSplits(history.bars, 10000);
    const QuoteRecord quote = api::YQ::ParseChartQuote(answer);
    if (quote.valid)
        QRN_FUZZ_ASSERT(std::isfinite(quote.last));
    // The whole answer cleaned in place reads as its lines cleaned one by one.
    std::string lines;
    for (std::size_t from = 0; from < answer.size();) {
        const std::size_t end = std::min(answer.find('\n', from), answer.size());
        lines += api::YQ::CleanAnswerLine(answer.substr(from, end - from)) + '\n';
        from = end + 1;
    }
    std::string whole = answer;
    api::YQ::CleanAnswer(whole);
    if (!whole.empty() && whole.back() != '\n')
        whole += '\n';
    QRN_FUZZ_ASSERT(whole == lines);
    double open = 0, high = 0, low = 0, close = 0;
    if (size >= 32) {
        std::memcpy(&open, data, 8);
        std::memcpy(&high, data + 8, 8);
        std::memcpy(&low, data + 16, 8);
        std::memcpy(&close, data + 24, 8);
        // The answers' numbers are finite (the reader refuses others).
        const bool finite = std::isfinite(open) && std::isfinite(high) && std::isfinite(low) && std::isfinite(close);
        if (finite && api::YQ::SanitizeBar(open, high, low, close))
            QRN_FUZZ_ASSERT(high >= low);
    }
    return 0;
}
