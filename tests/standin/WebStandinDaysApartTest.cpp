// New York days the web stand-in keeps apart (--web-half-day, --web-holiday):
// a half day's bar ends at its early close, its last trade is the closing
// print after that close and its regular trading period ends there; a
// holiday has no bar, and its answers tell the coming session's period.
#include "standin/WebStandin.h"
#include "tests/standin/ChartAnswerArray.h"
#include "tests/standin/ServedMoments.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using qrn::test::ChartAnswerArray;
using qrn::test::RecentWeekday;
using qrn::test::UnixOf;
using standin::Stamp;

// The number the regular trading period gives for `key` ("start", "end").
std::int64_t RegularPeriod(const std::string& answer, const std::string& key)
{
    const std::size_t regular = answer.find("\"regular\":{", answer.find("\"currentTradingPeriod\":{"));
    const std::size_t at = answer.find("\"" + key + "\":", regular);
    return std::stoll(answer.substr(at + key.size() + 3));
}

// The chart answer of IBM (five days back) at a New York moment, the day
// kept apart as given.
std::string AnswerAt(const Stamp& newYork, const Stamp& day, std::optional<int> closes)
{
    auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    market->KeepNewYorkDayApart(day, closes);
    const std::int64_t now = UnixOf(newYork);
    standin::WebStandin web({"127.0.0.1", 0, [now] { return now; }, {}}, market);
    return web.ChartAnswer("IBM", now - 5 * 86400, now * 1000);
}

const int kOne = 13 * 3600;  // 13:00

} // namespace

TEST(WebStandinDaysApartTest, AHalfDayEndsAtItsEarlyClose)
{
    const Stamp day = RecentWeekday();
    // In its session: the bar of the moment; the period ends at 13:00.
    const std::string morning = AnswerAt(Stamp{day.day, 11 * 3600}, day, kOne);
    EXPECT_EQ(RegularPeriod(morning, "end"), UnixOf(Stamp{day.day, kOne}));
    EXPECT_EQ(RegularPeriod(morning, "start"), UnixOf(Stamp{day.day, 9 * 3600 + 1800}));
    // After it: the day's bar is finished, its last trade the print after 13:00.
    const std::string afternoon = AnswerAt(Stamp{day.day, 14 * 3600}, day, kOne);
    ASSERT_FALSE(ChartAnswerArray(afternoon, "timestamp").empty()) << afternoon;
    EXPECT_EQ(ChartAnswerArray(afternoon, "timestamp").back(), static_cast<double>(UnixOf(Stamp{day.day, kOne + 2})));
    const std::string later = AnswerAt(Stamp{day.day, 15 * 3600}, day, kOne);
    EXPECT_EQ(ChartAnswerArray(later, "close").back(), ChartAnswerArray(afternoon, "close").back())
        << "the price moved after the early close";
}

TEST(WebStandinDaysApartTest, AHolidayHasNoBarAndTellsTheComingSession)
{
    const Stamp day = RecentWeekday();
    const std::string answer = AnswerAt(Stamp{day.day, 11 * 3600}, day, std::nullopt);
    const std::vector<double> stamps = ChartAnswerArray(answer, "timestamp");
    ASSERT_FALSE(stamps.empty()) << answer;
    EXPECT_LT(stamps.back(), static_cast<double>(UnixOf(Stamp{day.day, 0}))) << "a bar of the holiday";
    Stamp next{day.day + 1, 0};
    while (!next.IsWeekday())
        ++next.day;
    EXPECT_EQ(RegularPeriod(answer, "start"), UnixOf(Stamp{next.day, 9 * 3600 + 1800}));
    EXPECT_EQ(RegularPeriod(answer, "end"), UnixOf(Stamp{next.day, 16 * 3600}));
}
