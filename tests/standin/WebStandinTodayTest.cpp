// The web stand-in's chart answer for today: while the New York session runs
// it ends with the bar the day's generated minutes have formed so far, so
// that two polls two minutes apart see different last prices; outside the
// session it ends with the last finished bar. The newest bar is stamped at
// its last trade, as the service stamps it.
#include "standin/WebStandin.h"
#include "tests/standin/ChartAnswerArray.h"
#include "tests/standin/ServedMoments.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using qrn::test::ChartAnswerArray;
using qrn::test::RecentWeekday;
using qrn::test::UnixOf;
using standin::Stamp;

// One market for all tests (the generated history is the same every time).
std::shared_ptr<standin::SampleMarket> Market()
{
    static auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    return market;
}

class WebStandinTodayTest : public ::testing::Test {
protected:
    // The answer a quote poll at `newYork` gets (five days back to now).
    std::string PollAt(const Stamp& newYork, const std::string& symbol = "IBM")
    {
        const std::int64_t now = UnixOf(newYork);
        standin::WebStandin web({"127.0.0.1", 0, [now] { return now; }, {}}, Market());
        return web.ChartAnswer(symbol, now - 5 * 86400, now * 1000);
    }

    // The stamps of a day's entry in seconds since 1970: the session's open
    // (a past day), a moment (the day whose session runs), and the last
    // print of the close (the newest day once its session has closed).
    static double OpenStamp(const Stamp& day) { return static_cast<double>(UnixOf(Stamp{day.day, 9 * 3600 + 1800})); }
    static double MomentStamp(const Stamp& moment) { return static_cast<double>(UnixOf(moment)); }
    static double CloseStamp(const Stamp& day) { return static_cast<double>(UnixOf(Stamp{day.day, 16 * 3600 + 2})); }

    const Stamp day = RecentWeekday();
};

TEST_F(WebStandinTodayTest, InTheSessionTheLastBarIsTheDaysMinutesSoFarAndThePriceOfTheMoment)
{
    const Stamp first{day.day, 11 * 3600};
    const Stamp second{day.day, 11 * 3600 + 120};
    const std::string a = PollAt(first);
    const std::string b = PollAt(second);
    ASSERT_FALSE(ChartAnswerArray(a, "timestamp").empty()) << a;
    EXPECT_EQ(ChartAnswerArray(a, "timestamp").back(), MomentStamp(first)) << "the last bar is today's, at its last trade";
    EXPECT_EQ(ChartAnswerArray(b, "timestamp").back(), MomentStamp(second));
    EXPECT_GT(ChartAnswerArray(b, "volume").back(), ChartAnswerArray(a, "volume").back());
    EXPECT_GE(ChartAnswerArray(b, "high").back(), ChartAnswerArray(a, "high").back());
    EXPECT_LE(ChartAnswerArray(b, "low").back(), ChartAnswerArray(a, "low").back());
    // The bar is the minutes the data-server stand-in serves, and the price
    // its watch ticks carry at that moment.
    const auto minutes = Market()->StockMinutes("IBM", first, 1);
    ASSERT_GT(minutes.size(), 2u);
    EXPECT_DOUBLE_EQ(ChartAnswerArray(a, "close").back(), Market()->PriceAt("IBM", first.Seconds()));
    EXPECT_DOUBLE_EQ(ChartAnswerArray(a, "open").back(), minutes.front().open);
    double volume = 0;
    for (std::size_t i = 0; i + 1 < minutes.size(); ++i)  // the minute of 11:00 has not finished
        volume += static_cast<double>(minutes[i].volume);
    EXPECT_DOUBLE_EQ(ChartAnswerArray(a, "volume").back(), volume);
}

TEST_F(WebStandinTodayTest, PollsThroughTheSessionSeeTheLastPriceMove)
{
    // Polls across the session: the generated minutes may hold one price for
    // a quarter of an hour, so polls close together can see just two prices.
    std::set<double> lasts;
    for (int k = 0; k < 12; ++k)
        lasts.insert(ChartAnswerArray(PollAt(Stamp{day.day, 9 * 3600 + 2700 + k * 1200}), "close").back());
    EXPECT_GT(lasts.size(), 2u);
}

TEST_F(WebStandinTodayTest, OutsideTheSessionTheLastBarIsFinished)
{
    struct Case {
        const char* when;
        Stamp at;
        double lastStamp;
    };
    Stamp previous{day.day - 1, 0};
    while (!previous.IsWeekday())
        --previous.day;
    const Case cases[] = {
        {"before the open: yesterday's bar", Stamp{day.day, 9 * 3600}, CloseStamp(previous)},
        {"after the close: today's whole session", Stamp{day.day, 20 * 3600}, CloseStamp(day)},
    };
    for (const Case& c : cases) {
        const std::string a = PollAt(c.at);
        const std::string b = PollAt(Stamp{c.at.day, c.at.second + 120});
        ASSERT_FALSE(ChartAnswerArray(a, "timestamp").empty()) << c.when;
        EXPECT_EQ(ChartAnswerArray(a, "timestamp").back(), c.lastStamp) << c.when;
        EXPECT_EQ(ChartAnswerArray(a, "close"), ChartAnswerArray(b, "close")) << c.when << ": nothing moves";
        EXPECT_EQ(ChartAnswerArray(a, "volume"), ChartAnswerArray(b, "volume")) << c.when;
    }
}

TEST_F(WebStandinTodayTest, OldSampleHistoryGetsNoBarOfToday)
{
    const std::string answer = PollAt(Stamp{day.day, 11 * 3600}, "GOOG");
    EXPECT_TRUE(ChartAnswerArray(answer, "timestamp").empty()) << answer;
}

} // namespace
