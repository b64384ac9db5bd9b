// A price cache an earlier build wrote on a computer east of New York holds
// days a date late: its last renewal dated each day of the web service's
// history by the computer's calendar, so from ten days before its last
// renewal on New York's Friday stands on Saturday, Monday on Tuesday, and the
// day where the late days begin twice. The program started on such a cache
// asks for the whole history again and rewrites the cache with it: the
// cache and the Data tab then hold New York's days, as many as the service
// serves, none on a Saturday, each with its own prices.
#include "tests/whole/ServedDays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The sample book's active chart.
constexpr const char* kSymbol = "AAPL";
// The renewal that went wrong: made this many days before the service's last
// day, over the ten days before the cache's last day up to then.
constexpr int kRenewedDaysBack = 20;
constexpr int kCachedDaysBeforeRenewal = 3;
constexpr int kRenewalOverlapDays = 10;

// The cache an earlier build left east of New York: New York's days up to
// the cache's last day, then its renewal's days each a date late, replacing
// the held days from the first of them on.
std::vector<PriceBar> CacheRenewedEastOfNewYork(const std::vector<PriceBar>& served)
{
    const DATE renewedAt = std::floor(served.back().GetTimeValue()) - kRenewedDaysBack;
    const DATE cachedTo = renewedAt - kCachedDaysBeforeRenewal;
    std::vector<PriceBar> cache;
    std::vector<PriceBar> renewal;
    for (const PriceBar& day : served) {
        if (day.GetTimeValue() <= cachedTo)
            cache.push_back(day);
        if (day.GetTimeValue() >= cachedTo - kRenewalOverlapDays && day.GetTimeValue() <= renewedAt) {
            PriceBar late = day;
            late.SetDateTime(COleDateTime(day.GetTimeValue() + 1.0));
            renewal.push_back(late);
        }
    }
    const DATE from = renewal.front().GetTimeValue();
    cache.erase(std::find_if(cache.begin(), cache.end(), [from](const PriceBar& b) { return b.GetTimeValue() >= from; }),
                cache.end());
    cache.insert(cache.end(), renewal.begin(), renewal.end());
    return cache;
}

// The closes to the cent but the last day's, which moves while its session runs.
std::vector<double> FinishedCloses(const std::vector<PriceBar>& bars)
{
    std::vector<double> closes;
    for (std::size_t i = 0; i + 1 < bars.size(); ++i)
        closes.push_back(std::round(bars[i].GetCloseValue() * 100.0) / 100.0);
    return closes;
}

class ShiftedCacheWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }
};

TEST_F(ShiftedCacheWholeTest, ACacheWrittenADateLateIsRewrittenWithNewYorksDays)
{
    WholeProgram::Options options;
    options.programArguments = {"/logdebug"};
    options.standinArguments = {"--start-at", SessionMomentAWeekBack()};
    WholeProgram program(options);
    // A first start makes the home (the one-time wipe of the caches is done)
    // and the sample book.
    ASSERT_FALSE(program.StartAsDemoUser().isEmpty()) << program.Failure();
    ASSERT_TRUE(WaitUntil([&] { return !CachedStockDays(program.DataFolder(), kSymbol).empty(); }, 60s))
        << "no price cache of " << kSymbol;
    ASSERT_TRUE(program.Stop(20s).has_value()) << "the program did not end";

    const std::vector<PriceBar> served =
        ServedNewYorkDays(program.StandinSetting("QRN_YQ_HOST").toStdString(), kSymbol);
    ASSERT_GT(served.size(), 1000u) << "the web service gave no whole history of " << kSymbol;
    ASSERT_EQ(Saturdays(served), 0);
    const std::vector<PriceBar> damaged = CacheRenewedEastOfNewYork(served);
    ASSERT_GT(Saturdays(damaged), 1);
    ASSERT_TRUE(WriteStockCache(program.DataFolder(), kSymbol, damaged));
    ASSERT_EQ(CachedStockDays(program.DataFolder(), kSymbol).size(), damaged.size());

    ASSERT_TRUE(program.StartAgain({"/logdebug"})) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();

    // The cache, once rewritten: every day the service serves, on its New
    // York date, with its own prices.
    std::vector<PriceBar> cached;
    WaitUntil(
        [&] {
            cached = CachedStockDays(program.DataFolder(), kSymbol);
            return Saturdays(cached) == 0 && cached.size() >= served.size();
        },
        90s);
    EXPECT_EQ(Saturdays(cached), 0) << "the cache keeps days on Saturdays";
    EXPECT_EQ(cached.size(), served.size()) << "days lost or doubled";
    EXPECT_EQ(DayTexts(cached), DayTexts(served)) << FirstDifference(DayTexts(cached), DayTexts(served));
    EXPECT_EQ(FinishedCloses(cached), FinishedCloses(served)) << "a day holds another day's prices";

    // The Data tab lists the same days.
    const QRect window = program.WindowGeometry(frame);
    const QString text = ExportedDataList(program, window, kSymbol, program.Home() + "/aapl.csv");
    const std::optional<std::vector<std::string>> listed = ExportedDays(text);
    ASSERT_TRUE(listed.has_value()) << "no Data list exported:\n" << text.toStdString();
    EXPECT_EQ(*listed, DayTexts(served)) << "the Data tab's days, " << FirstDifference(*listed, DayTexts(served));
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save("whole-ShiftedCache-end.png");
}

} // namespace
