// A price cache written before a 2-for-1 split, then the web service's
// history after it: every day before the split at half the cached prices,
// twice the cached volumes, and the split named in the answer's events,
// stamped at the open of its day, which is the day in progress (the
// service stamps that day with its last trade). Started on such a cache,
// the program renews its last days, finds the split the cached days lack,
// asks for the whole history once and rewrites the cache with it: the cache
// and the Data tab then hold the service's prices, no cliff where the
// renewal began, and the split marked once, on its own day.
#include "tests/whole/ServedDays.h"
#include "tests/whole/WebRequestLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The sample book's active chart.
constexpr const char* kSymbol = "AAPL";
constexpr int kSplitNew = 2, kSplitOld = 1;
// The cache was last written this many days before the service's newest.
constexpr std::size_t kDaysSinceCached = 3;

// The cache as written before the split: the service's days but the newest
// few, at the old scale (prices twice the service's, volumes half), with no
// split factor.
std::vector<PriceBar> CachedBeforeTheSplit(const std::vector<PriceBar>& served)
{
    std::vector<PriceBar> cache(served.begin(), served.end() - kDaysSinceCached);
    const double ratio = static_cast<double>(kSplitNew) / kSplitOld;
    for (PriceBar& day : cache) {
        day.SetOpen(day.GetOpenValue() * ratio).SetHigh(day.GetHighValue() * ratio);
        day.SetLow(day.GetLowValue() * ratio).SetClose(day.GetCloseValue() * ratio);
        day.SetVolume(static_cast<long long>(static_cast<double>(day.GetVolumeValue()) / ratio));
        day.SetSplitFactor(PriceBar::kNoSplit);
    }
    return cache;
}

double Cents(double price)
{
    return std::round(price * 100.0) / 100.0;
}

// The closes to the cent by day, but the newest day's, which moves while
// its session runs.
std::map<std::string, double> FinishedCloses(const std::vector<PriceBar>& bars)
{
    std::map<std::string, double> closes;
    for (std::size_t i = 0; i + 1 < bars.size(); ++i)
        closes[bars[i].GetDate().Format("%Y-%m-%d")] = Cents(bars[i].GetCloseValue());
    return closes;
}

// The closes of an exported Data list by day (its rows: month/day/year,
// open, high, low, close, ...), but the newest day's.
std::map<std::string, double> ExportedCloses(const QString& text)
{
    std::map<std::string, double> closes;
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    for (int i = 3; i < lines.size(); ++i) {  // the newest row is the third line
        const QStringList fields = lines[i].split(',');
        const QDate day = QDate::fromString(fields[0].trimmed(), "M/d/yyyy");
        if (fields.size() > 4 && day.isValid())
            closes[day.toString("yyyy-MM-dd").toStdString()] = Cents(fields[4].trimmed().toDouble());
    }
    return closes;
}

// Where the split factor changes from one day to the next: the day and the
// ratio (factor before / factor after), in day order.
std::vector<std::pair<std::string, double>> SplitsMarked(const std::vector<PriceBar>& bars)
{
    std::vector<std::pair<std::string, double>> splits;
    for (std::size_t i = 1; i < bars.size(); ++i)
        if (bars[i].GetSplitFactorValue() != bars[i - 1].GetSplitFactorValue() && bars[i].GetSplitFactorValue() > 0)
            splits.emplace_back(bars[i].GetDate().Format("%Y-%m-%d"),
                                static_cast<double>(bars[i - 1].GetSplitFactorValue()) / bars[i].GetSplitFactorValue());
    return splits;
}

// The history requests of the symbol from line `from` of the log on that
// reach back before `before`.
int WholeHistoryRequests(const std::string& log, std::size_t from, const PriceBar& before)
{
    return HistoryRequestsBefore(log, from, kSymbol, before);
}

class SplitAfterCacheWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    TempDir dir;
    std::string requestLog = dir.File("web-requests.tsv");
    std::unique_ptr<WholeProgram> program;
};

TEST_F(SplitAfterCacheWholeTest, ACacheWrittenBeforeASplitIsRewrittenWithTheServicesDays)
{
    // The service's clock stands in a session a week back; the split takes
    // effect that morning.
    const QString moment = SessionMomentAWeekBack();
    const QString splitDay = moment.left(10);
    WholeProgram::Options options;
    options.programArguments = {"/logdebug"};
    options.standinArguments = {"--start-at", moment, "--web-request-log", QString::fromStdString(requestLog),
                                "--web-split",
                                QString("%1:%2:%3:%4").arg(kSymbol).arg(splitDay).arg(kSplitNew).arg(kSplitOld)};
    program = std::make_unique<WholeProgram>(options);
    ASSERT_FALSE(program->StartAsDemoUser().isEmpty()) << program->Failure();
    ASSERT_TRUE(WaitUntil([&] { return !CachedStockDays(program->DataFolder(), kSymbol).empty(); }, 60s))
        << "no price cache of " << kSymbol;
    ASSERT_TRUE(program->Stop(20s).has_value()) << "the program did not end";
    const std::vector<PriceBar> served =
        ServedNewYorkDays(program->StandinSetting("QRN_YQ_HOST").toStdString(), kSymbol);
    ASSERT_GT(served.size(), 1000u) << "the web service gave no whole history of " << kSymbol;
    ASSERT_EQ(DayTexts(served).back(), splitDay.toStdString()) << "the split is not on the day in progress";

    const std::vector<PriceBar> cache = CachedBeforeTheSplit(served);
    ASSERT_TRUE(WriteStockCache(program->DataFolder(), kSymbol, cache));
    const std::size_t logged = ReadRequestLog(requestLog).size();
    ASSERT_TRUE(program->StartAgain({"/logdebug"})) << program->Failure();
    ASSERT_TRUE(program->LogOnAsDemoUser()) << program->ProgramErrors().toStdString();
    const QString frame = program->WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program->ProgramErrors().toStdString();

    // The cache, once rewritten: the service's days and prices.
    std::vector<PriceBar> cached;
    WaitUntil(
        [&] {
            cached = CachedStockDays(program->DataFolder(), kSymbol);
            return cached.size() >= served.size() && FinishedCloses(cached) == FinishedCloses(served);
        },
        90s);
    EXPECT_EQ(DayTexts(cached), DayTexts(served)) << FirstDifference(DayTexts(cached), DayTexts(served));
    const std::map<std::string, double> closes = FinishedCloses(cached);
    const std::map<std::string, double> servedCloses = FinishedCloses(served);
    int cliffDays = 0;
    for (const auto& [day, close] : servedCloses)
        cliffDays += closes.count(day) && std::fabs(closes.at(day) - close) > 0.011 ? 1 : 0;
    EXPECT_EQ(cliffDays, 0) << "days kept at the old prices";
    const std::vector<std::pair<std::string, double>> marked = SplitsMarked(cached);
    ASSERT_EQ(marked.size(), 1u) << "the split is not marked once";
    EXPECT_EQ(marked[0].first, splitDay.toStdString());
    EXPECT_DOUBLE_EQ(marked[0].second, static_cast<double>(kSplitNew) / kSplitOld);
    EXPECT_EQ(WholeHistoryRequests(requestLog, logged, cache.front()), 1) << "the whole history not asked once";

    // The Data tab lists the service's prices.
    const QRect window = program->WindowGeometry(frame);
    const QString text = ExportedDataList(*program, window, kSymbol, program->Home() + "/aapl.csv");
    const std::map<std::string, double> listed = ExportedCloses(text);
    ASSERT_GT(listed.size(), 1000u) << "no Data list exported:\n" << text.left(400).toStdString();
    int listedOff = 0;
    std::string firstOff;
    for (const auto& [day, close] : listed)
        if (servedCloses.count(day) && std::fabs(servedCloses.at(day) - close) > 0.011 && listedOff++ == 0)
            firstOff = day;
    EXPECT_EQ(listedOff, 0) << "the Data tab lists old prices, from " << firstOff;
    EXPECT_TRUE(program->ProgramRunning());
    if (::testing::Test::HasFailure())
        program->Display().Screenshot().save("whole-SplitAfterCache-end.png");
}

} // namespace
