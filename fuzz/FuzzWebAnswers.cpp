// Answers of the web finance service, read by the JSON reader: value lists,
// split tables, daily history and the quote of a chart answer, the hits of
// a look-up. Every read stays inside the answer; each list's texts are as
// many as its values; bars read are whole (high at or above low) and a
// quote is valid only with a finite last price. The reader's roads agree:
// an answer read in place (its buffer with room after it) reads as the same
// answer in a copy, and one read from a copy with its bytes that are no
// UTF-8 (and its raw control characters in strings) replaced reads as that
// repaired text read in place.
#include "marketdata/YQChartLists.h"
#include "marketdata/YQJsonAnswer.h"
#include "marketdata/YQLookup.h"
#include "marketdata/YQText.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qrn::fuzz::UsePrivateDataFolder();
    return 0;
}

namespace {

// Whether two lists of prices hold the same values (NaN, no number, alike).
bool SamePrices(const std::vector<double>& a, const std::vector<double>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](double x, double y) {
        return x == y || (std::isnan(x) && std::isnan(y));
    });
}

// A split table with its dates' texts repaired.
api::YQ::SplitTableMap WithDatesRepaired(const api::YQ::SplitTableMap& splits)
{
    api::YQ::SplitTableMap repaired;
    for (const auto& [date, ratio] : splits)
        repaired[api::YQ::WithTextRepaired(date)] = ratio;
    return repaired;
}

// Whether two readings give the same lists. The split dates and the first
// timestamp that is no time are the answer's own texts, so a reading of the
// repaired text (b, where not `sameText`) has them with their replacements:
// there the dates are compared repaired, and only whether there is a
// timestamp that is no time (its text is cut to its first characters).
bool SameLists(const api::YQ::ChartLists& a, const api::YQ::ChartLists& b, bool sameText = true)
{
    const bool sameNoTime = sameText ? a.firstNoTime == b.firstNoTime : a.firstNoTime.empty() == b.firstNoTime.empty();
    const bool sameSplits = sameText ? a.splits == b.splits : WithDatesRepaired(a.splits) == b.splits;
    return a.timestamp == b.timestamp && sameNoTime && SamePrices(a.open, b.open) &&
           SamePrices(a.high, b.high) && SamePrices(a.low, b.low) && SamePrices(a.close, b.close) &&
           SamePrices(a.adjclose, b.adjclose) && a.volume == b.volume && sameSplits &&
           a.symbol == b.symbol && a.zoneName == b.zoneName && a.gmtOffset == b.gmtOffset &&
           a.regularMarketTime == b.regularMarketTime && a.regularStart == b.regularStart &&
           a.regularEnd == b.regularEnd && a.twice == b.twice && a.unreadable == b.unreadable;
}

bool SameHits(const std::vector<api::YQ::SymbolLookupResult>& a, const std::vector<api::YQ::SymbolLookupResult>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.symbol == y.symbol && x.name == y.name && x.exch == y.exch && x.type == y.type &&
               x.typeDisp == y.typeDisp;
    });
}

// The text in a buffer with the JSON reader's room after it: read in place.
std::string WithRoomAfter(std::string_view text)
{
    std::string roomy;
    roomy.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    roomy.assign(text);
    return roomy;
}

// The text in a buffer of its own length: read from a copy.
std::string WithoutRoomAfter(std::string_view text)
{
    std::string tight(text);
    tight.shrink_to_fit();
    return tight;
}

// The roads of the reader agree (see the head of the file).
void CheckTheRoads(const std::string& answer, const api::YQ::ChartLists& lists)
{
    const std::string roomy = WithRoomAfter(answer);
    const std::string tight = WithoutRoomAfter(answer);
    const api::YQ::ChartLists inPlace = api::YQ::FindChartLists(roomy);
    QRN_FUZZ_ASSERT(SameLists(inPlace, lists));
    QRN_FUZZ_ASSERT(SameLists(api::YQ::FindChartLists(tight), lists));
    QRN_FUZZ_ASSERT(SameHits(api::YQ::ParseLookup(roomy), api::YQ::ParseLookup(tight)));
    const std::string repaired = WithRoomAfter(api::YQ::WithTextRepaired(answer));
    if (repaired == answer)
        return;
    // Read from the repaired copy (the answer as it came), and the repaired
    // text read in place.
    QRN_FUZZ_ASSERT(SameLists(lists, api::YQ::FindChartLists(repaired), false));
    QRN_FUZZ_ASSERT(SameHits(api::YQ::ParseLookup(repaired), api::YQ::ParseLookup(answer)));
    QRN_FUZZ_ASSERT(api::YQ::IsChartAnswer(repaired) == api::YQ::IsChartAnswer(answer));
    QRN_FUZZ_ASSERT(api::YQ::IsLookupAnswer(repaired) == api::YQ::IsLookupAnswer(answer));
    // A list's texts from the copy are the answer's own, its bytes as the
    // answer has them.
    for (const char* key : {"timestamp", "close"}) {
        const auto fromCopy = api::YQ::ValueList(answer, key);
        const auto inPlaceTexts = api::YQ::ValueList(repaired, key);
        QRN_FUZZ_ASSERT(fromCopy.size() == inPlaceTexts.size());
        for (std::size_t i = 0; i < fromCopy.size() && i < inPlaceTexts.size(); ++i)
            QRN_FUZZ_ASSERT(api::YQ::WithTextRepaired(fromCopy[i]) == inPlaceTexts[i]);
    }
}

} // namespace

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
    CheckTheRoads(answer, lists);
    api::YQ::IsChartAnswer(answer);
    api::YQ::IsLookupAnswer(answer);
    api::YQ::IsNoDataAnswer(answer);
    api::YQ::OpensAsLookupAnswer(answer);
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
