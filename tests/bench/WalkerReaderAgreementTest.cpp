// The web client's benchmark measures the client's reader of chart answers
// (the JSON library's) against the walker of before (bench/support), its
// baseline: the two read the same answers to the same bars, so the figures
// compare like with like.
#include "bench/support/WalkerChartReader.h"
#include "marketdata/YQText.h"
#include "standin/SampleMarket.h"
#include "standin/WebStandin.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using api::YQ::AnswerDating;
using api::YQ::HistoryParse;

// One named case: the name shows in the trace when a comparison fails, and the text and dating go
// unchanged to both readers.
struct Answer {
    std::string name;
    std::string text;
    AnswerDating dating;
};

// A chart answer of five days from 1970-01-02 (UTC days), its lists as
// written, with the splits object given.
std::string HandAnswer(const std::string& quote, const std::string& adjclose, const std::string& splits = "{}")
{
    // The arguments are pasted in as raw JSON. The quote lists go inside an object's braces, while
    // adjclose follows that closed list, so it must be empty or start with its own comma. The five
    // stamps are midnights one day (86400 seconds) apart, so each list needs five entries to match
    // them.
    return "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"X\",\"exchangeTimezoneName\":\"UTC\",\"gmtoffset\":0},"
           "\"timestamp\":[86400,172800,259200,345600,432000],\"events\":{\"splits\":" +
           splits + "},\"indicators\":{\"quote\":[{" + quote + "}]" + adjclose + "}}],\"error\":null}}";
}

// The closes end in .5 and differ from the opens, highs and lows of their day, so a reader that
// mixed up two lists would give visibly different bars.
const std::string kFiveDays = "\"open\":[10,11,12,13,14],\"high\":[11,12,13,14,15],\"low\":[9,10,11,12,13],"
                              "\"close\":[10.5,11.5,12.5,13.5,14.5],\"volume\":[100,200,300,400,500]";
// The first three are half the raw closes (10.5 / 2 = 5.25) and the last two equal them. That fits
// the 2:1 split dated 345600, the fourth day.
const std::string kAdjusted = ",\"adjclose\":[{\"adjclose\":[5.25,5.75,6.25,13.5,14.5]}]";

std::vector<Answer> Answers()
{
    auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    const standin::WebStandin web({}, market);
    // The start is in seconds but the end in milliseconds. Dividing kToMs by 1000 gives kNow, so
    // the dating's present is the end of the span asked for.
    constexpr std::int64_t kFrom = 1092873600;        // 2004-08-19
    constexpr std::int64_t kToMs = 1250640000000LL;   // 2009-08-19
    constexpr long long kNow = 1250640000;
    std::vector<Answer> answers = {
        {"New York stock", web.ChartAnswer("GOOG", kFrom, kToMs), api::YQ::DatingOf("NMS", kNow)},
        {"Tokyo stock", web.ChartAnswer("9999.T", kFrom, kToMs), api::YQ::DatingOf("JPX", kNow)},
        {"Tokyo stock, dated by the answer's zone", web.ChartAnswer("9999.T", kFrom, kToMs), AnswerDating{}},
        {"lists cut to half", web.ChartAnswer("GOOG", kFrom, kToMs, standin::PriceLists::FirstHalf),
         api::YQ::DatingOf("NMS", kNow)},
        {"timestamps swapped", web.ChartAnswer("GOOG", kFrom, kToMs, standin::PriceLists::Whole, 5),
         api::YQ::DatingOf("NMS", kNow)},
        {"five thousand days", standin::WebStandin::SyntheticChartAnswer("IBM", 5000), AnswerDating{}},
        {"a 2:1 split", HandAnswer(kFiveDays, kAdjusted,
                                   "{\"345600\":{\"date\":345600,\"numerator\":2,\"denominator\":1,"
                                   "\"splitRatio\":\"2:1\"}}"),
         AnswerDating{}},
        {"no adjusted closes", HandAnswer(kFiveDays, ""), AnswerDating{}},
        {"nulls and a zero close",
         HandAnswer("\"open\":[10,null,12,13,14],\"high\":[11,null,13,14,15],\"low\":[9,null,11,12,13],"
                    "\"close\":[10.5,null,12.5,0,14.5],\"volume\":[100,null,300,400,500]",
                    kAdjusted),
         AnswerDating{}},
        {"days after today", HandAnswer(kFiveDays, kAdjusted), AnswerDating{ExchangeCalendar(), 300000, false}},
    };
    return answers;
}

// Compares what the two readers report about the answer as a whole first, then the bars one by
// one. The first argument is the client's result, so a failure prints it first.
void ExpectSameBars(const HistoryParse& client, const HistoryParse& walker)
{
    // Only whether each reader found the answer malformed must agree. The wording of the two
    // messages may differ, so both are printed on failure.
    EXPECT_EQ(client.malformed.empty(), walker.malformed.empty()) << client.malformed << " / " << walker.malformed;
    EXPECT_EQ(client.unadjusted, walker.unadjusted);
    EXPECT_EQ(client.zeroCloseDays, walker.zeroCloseDays);
    EXPECT_EQ(client.afterToday, walker.afterToday);
    EXPECT_EQ(client.today, walker.today);
    // A fatal check, since the loop indexes both lists by the client's size. It leaves this helper
    // alone, so the test goes on to its next answer.
    ASSERT_EQ(client.bars.size(), walker.bars.size());
    for (std::size_t i = 0; i < client.bars.size(); ++i) {
        const PriceBar& c = client.bars[i];
        const PriceBar& w = walker.bars[i];
        SCOPED_TRACE("bar " + std::to_string(i) + " of " + c.GetDate().Format("%Y-%m-%d"));
        // Times, volumes and split factors must be identical, while prices are compared with
        // EXPECT_DOUBLE_EQ, which allows a difference of a few units in the last place.
        EXPECT_EQ(c.GetTimeValue(), w.GetTimeValue());
        EXPECT_DOUBLE_EQ(c.GetOpenValue(), w.GetOpenValue());
        EXPECT_DOUBLE_EQ(c.GetHighValue(), w.GetHighValue());
        EXPECT_DOUBLE_EQ(c.GetLowValue(), w.GetLowValue());
        EXPECT_DOUBLE_EQ(c.GetCloseValue(), w.GetCloseValue());
        EXPECT_EQ(c.GetVolumeValue(), w.GetVolumeValue());
        EXPECT_EQ(c.GetSplitFactorValue(), w.GetSplitFactorValue());
    }
}

// Each answer is read by both readers with the same dating, so a difference in the bars can come
// only from the readers.
TEST(WalkerReaderAgreement, BothReadersGiveTheSameBarsOfEachAnswer)
{
    int withBars = 0;
    for (const Answer& answer : Answers()) {
        SCOPED_TRACE(answer.name);
        const HistoryParse client = api::YQ::ParseHistoryAnswer(answer.text, answer.dating);
        const HistoryParse walker = bench::walker::ParseHistoryAnswer(answer.text, answer.dating);
        ExpectSameBars(client, walker);
        withBars += client.bars.empty() ? 0 : 1;
    }
    // Two empty results also agree, so without this floor the test could pass with no bar
    // compared. Of the ten answers, at most three may give none.
    EXPECT_GE(withBars, 7) << "the answers that give bars";
}

} // namespace
