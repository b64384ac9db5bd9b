// The web stand-in's splits: a split named from the start, and one the
// service gives only from a moment of its day on, before which it serves
// the old scale and names no split.
#include "standin/WebStandin.h"
#include "tests/standin/ChartAnswerArray.h"
#include "tests/standin/ServedMoments.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using qrn::test::ChartAnswerArray;
using qrn::test::RecentWeekday;
using qrn::test::UnixOf;
using standin::Stamp;

// The chart answer of the symbol's last month at the served moment
// `newYork`, from a market naming `splits`.
std::string AnswerAt(const Stamp& newYork, const std::vector<standin::ServedSplit>& splits)
{
    auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."), newYork);
    for (const standin::ServedSplit& split : splits)
        market->NameSplit(split);
    const std::int64_t now = UnixOf(newYork);
    standin::WebStandin web({"127.0.0.1", 0, [now] { return now; }, {}}, market);
    return web.ChartAnswer("IBM", now - 30 * 86400, now * 1000);
}

TEST(WebStandinSplitsTest, ASplitGivenFromAMomentIsUnknownToTheServiceBeforeIt)
{
    const Stamp day = RecentWeekday();
    const Stamp before{day.day, 10 * 3600 + 1800};
    const Stamp after{day.day, 11 * 3600 + 1800};
    const standin::ServedSplit named{"IBM", Stamp{day.day, 0}, 2, 1, std::nullopt};
    standin::ServedSplit given = named;
    given.givenFrom = Stamp{day.day, 11 * 3600};

    // The split named from the start: the symbol's own prices.
    const std::string own = AnswerAt(before, {named});
    ASSERT_NE(own.find("\"splitRatio\":\"2:1\""), std::string::npos) << own.substr(0, 600);
    const std::vector<double> ownCloses = ChartAnswerArray(own, "close");
    ASSERT_GT(ownCloses.size(), 10u);

    // Before the moment: no split named, every day at twice the price.
    const std::string old = AnswerAt(before, {given});
    EXPECT_EQ(old.find("splitRatio"), std::string::npos) << "a split named before it is given";
    const std::vector<double> oldCloses = ChartAnswerArray(old, "close");
    ASSERT_EQ(oldCloses.size(), ownCloses.size());
    for (std::size_t i = 0; i < oldCloses.size(); ++i)
        EXPECT_NEAR(oldCloses[i], 2.0 * ownCloses[i], 1e-9) << "day " << i;
    const std::vector<double> ownVolumes = ChartAnswerArray(own, "volume");
    const std::vector<double> oldVolumes = ChartAnswerArray(old, "volume");
    ASSERT_EQ(oldVolumes.size(), ownVolumes.size());
    EXPECT_NEAR(oldVolumes.front(), ownVolumes.front() / 2.0, 1.0);

    // From the moment on: the split named, the symbol's own prices.
    const std::string now = AnswerAt(after, {given});
    EXPECT_NE(now.find("\"splitRatio\":\"2:1\""), std::string::npos) << "the split not named once given";
    EXPECT_EQ(ChartAnswerArray(now, "close").front(), ChartAnswerArray(AnswerAt(after, {named}), "close").front());
}

// The service names a split of today before the open, while today has no
// bar yet, stamped at its day's open; an answer whose days end before the
// split's day does not name it.
TEST(WebStandinSplitsTest, ASplitOfTodayIsNamedBeforeItsDayHasABar)
{
    const Stamp day = RecentWeekday();
    const Stamp beforeTheOpen{day.day, 9 * 3600 + 28 * 60 + 48};
    const standin::ServedSplit named{"IBM", Stamp{day.day, 0}, 2, 1, std::nullopt};
    const std::string opens = std::to_string(UnixOf(Stamp{day.day, 9 * 3600 + 1800}));

    const std::string answer = AnswerAt(beforeTheOpen, {named});
    const std::vector<double> stamps = ChartAnswerArray(answer, "timestamp");
    ASSERT_FALSE(stamps.empty());
    EXPECT_LT(stamps.back(), std::stod(opens)) << "today has a bar before the open";
    EXPECT_NE(answer.find("\"" + opens + "\":{\"date\":" + opens + ","), std::string::npos)
        << "today's split not named, at the open, before the open";

    const Stamp dayBefore{day.day - 1, 12 * 3600};
    EXPECT_EQ(AnswerAt(dayBefore, {named}).find("splitRatio"), std::string::npos) << "a split named before its day";
}

} // namespace
