// Answers of the web finance service: value lists, split tables, daily
// history and the quote of a chart answer. Every read stays inside the
// answer; bars read are whole (high at or above low) and a quote is valid
// only with a finite last price.
#include "marketdata/YQText.h"
#include "fuzz/FuzzSupport.h"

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
    for (const char* key : {"timestamp", "close", "open", "high", "low", "volume", "adjclose"}) {
        for (std::string_view value : api::YQ::ValueList(answer, key))
            QRN_FUZZ_ASSERT(value.empty() ||
                            (value.data() >= answer.data() && value.data() + value.size() <= answer.data() + answer.size()));
    }
    api::YQ::SplitTable(answer);
    api::YQ::HistoryParse history = api::YQ::ParseHistoryAnswer(answer);
    for (const PriceBar& bar : history.bars) {
        QRN_FUZZ_ASSERT(std::isfinite(bar.GetHighValue()) && std::isfinite(bar.GetLowValue()));
        QRN_FUZZ_ASSERT(bar.GetHighValue() >= bar.GetLowValue());
    }
    api::YQ::ApplyCumulativeSplits(history.bars, 10000);
    const QuoteRecord quote = api::YQ::ParseChartQuote(answer);
    if (quote.valid)
        QRN_FUZZ_ASSERT(std::isfinite(quote.last));
    std::string line = answer;
    api::YQ::CleanAnswerLine(line);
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
