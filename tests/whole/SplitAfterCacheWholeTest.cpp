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

#include <QDate>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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

    // The program started once on a served clock in a session a week back,
    // where the split takes effect that morning, to learn the service's
    // days (`served`); then its cache written as before the split
    // (`cache`). False (with the failure added) when a step does not finish.
    bool CacheWrittenBeforeTheSplit(WholeProgram::Options options)
    {
        const QString moment = SessionMomentAWeekBack();
        splitDay = moment.left(10);
        options.programArguments = {"/logdebug"};
        options.standinArguments << "--start-at" << moment << "--web-request-log"
                                 << QString::fromStdString(requestLog) << "--web-split"
                                 << QString("%1:%2:%3:%4").arg(kSymbol).arg(splitDay).arg(kSplitNew).arg(kSplitOld);
        program = std::make_unique<WholeProgram>(options);
        if (program->StartAsDemoUser().isEmpty()) {
            ADD_FAILURE() << program->Failure();
            return false;
        }
        if (!WaitUntil([&] { return !CachedStockDays(program->DataFolder(), kSymbol).empty(); }, 60s)) {
            ADD_FAILURE() << "no price cache of " << kSymbol;
            return false;
        }
        if (!program->Stop(20s).has_value()) {
            ADD_FAILURE() << "the program did not end";
            return false;
        }
        served = ServedNewYorkDays(program->StandinSetting("QRN_YQ_HOST").toStdString(), kSymbol);
        if (served.size() <= 1000u || DayTexts(served).back() != splitDay.toStdString()) {
            ADD_FAILURE() << "the web service gave no whole history of " << kSymbol << " up to the split's day";
            return false;
        }
        cache = CachedBeforeTheSplit(served);
        return WriteStockCache(program->DataFolder(), kSymbol, cache);
    }

    // Started again on the cache and logged on: the main window, or empty.
    QString StartOnTheCache()
    {
        if (!program->StartAgain({"/logdebug"}) || !program->LogOnAsDemoUser()) {
            ADD_FAILURE() << program->Failure() << program->ProgramErrors().toStdString();
            return {};
        }
        return program->WaitForWindow("^QRN KV");
    }

    TempDir dir;
    std::string requestLog = dir.File("web-requests.tsv");
    std::unique_ptr<WholeProgram> program;
    QString splitDay;
    std::vector<PriceBar> served;
    std::vector<PriceBar> cache;
};

TEST_F(SplitAfterCacheWholeTest, ACacheWrittenBeforeASplitIsRewrittenWithTheServicesDays)
{
    ASSERT_TRUE(CacheWrittenBeforeTheSplit({}));
    const std::size_t logged = ReadRequestLog(requestLog).size();
    const QString frame = StartOnTheCache();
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

// The whole history asked after the split met by connection resets: it is
// asked again once a retry period, as after any answer that does not come,
// never at the pace of the resets; once the service answers, its days
// replace the held ones, the cliff the renewal left between them included.
TEST_F(SplitAfterCacheWholeTest, AWholeHistoryMetByResetsIsAskedAtTheRetryPaceAndReplacesTheCliff)
{
    const std::string outage = dir.File("web-outage");
    constexpr auto kRetryPeriod = 5s;
    constexpr auto kResetsFor = 15s;
    WholeProgram::Options options;
    options.standinArguments = {"--web-outage-file", QString::fromStdString(outage)};
    options.environment = {{"QRN_YQ_RETRY_MS", QString::number(std::chrono::milliseconds(kRetryPeriod).count())}};
    ASSERT_TRUE(CacheWrittenBeforeTheSplit(options));
    std::ofstream(outage) << "whole-history-reset\n";
    const std::size_t logged = ReadRequestLog(requestLog).size();
    const QString frame = StartOnTheCache();
    ASSERT_FALSE(frame.isEmpty()) << program->ProgramErrors().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return WholeHistoryRequests(requestLog, logged, cache.front()) > 0; }, 60s))
        << "the whole history was not asked for";
    const auto resetFrom = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kResetsFor);
    const int asked = WholeHistoryRequests(requestLog, logged, cache.front());
    const auto waited = std::chrono::steady_clock::now() - resetFrom;
    EXPECT_LE(asked, 1 + static_cast<int>(waited / kRetryPeriod) + 1)
        << "the whole history asked " << asked << " times in "
        << std::chrono::duration_cast<std::chrono::seconds>(waited).count() << " s of resets";

    // The service answers again: its days replace the held ones.
    std::filesystem::remove(outage);
    std::vector<PriceBar> cached;
    WaitUntil(
        [&] {
            cached = CachedStockDays(program->DataFolder(), kSymbol);
            return FinishedCloses(cached) == FinishedCloses(served);
        },
        60s);
    EXPECT_EQ(DayTexts(cached), DayTexts(served)) << FirstDifference(DayTexts(cached), DayTexts(served));
    int cliffDays = 0;
    const std::map<std::string, double> closes = FinishedCloses(cached);
    for (const auto& [day, close] : FinishedCloses(served))
        cliffDays += closes.count(day) && std::fabs(closes.at(day) - close) > 0.011 ? 1 : 0;
    EXPECT_EQ(cliffDays, 0) << "days kept at the old prices";
    EXPECT_EQ(SplitsMarked(cached), (std::vector<std::pair<std::string, double>>{
                                         {splitDay.toStdString(), static_cast<double>(kSplitNew) / kSplitOld}}));
    EXPECT_TRUE(program->ProgramRunning());
    if (::testing::Test::HasFailure())
        program->Display().Screenshot().save("whole-SplitAfterCache-resets-end.png");
}

// The day `weekdays` weekdays before `day`.
QDate WeekdaysBefore(QDate day, int weekdays)
{
    while (weekdays > 0) {
        day = day.addDays(-1);
        weekdays -= day.dayOfWeek() <= 5 ? 1 : 0;
    }
    return day;
}

// A home whose cache already holds a split of three weekdays back, inside
// the ten days every renewal overlaps, started a minute before the open:
// the logon's renewal and the opening's both stand at the cache's scale
// and factors (the service's own), no split is marked but the real one, on
// its day, and the whole history is never asked.
TEST_F(SplitAfterCacheWholeTest, ACacheHoldingASplitInItsLastTenDaysKeepsItsScaleAcrossTheOpen)
{
    const QDate day = QDate::fromString(SessionMomentAWeekBack().left(10), "yyyy-MM-dd");
    splitDay = WeekdaysBefore(day, 3).toString("yyyy-MM-dd");
    const QString today = day.toString("yyyy-MM-dd");
    WholeProgram::Options options;
    options.programArguments = {"/logdebug"};
    options.standinArguments = {"--start-at", today + " 09:29:00", "--web-request-log",
                                QString::fromStdString(requestLog), "--web-split",
                                QString("%1:%2:%3:%4").arg(kSymbol).arg(splitDay).arg(kSplitNew).arg(kSplitOld)};
    options.environment = {{"QRN_YQ_QUOTE_POLL_MS", "2000"}};
    program = std::make_unique<WholeProgram>(options);
    ASSERT_TRUE(program->Start()) << program->Failure();
    ASSERT_FALSE(program->AcceptLicenceForLogonDialog().isEmpty()) << program->ProgramErrors().toStdString();

    // The cache: the service's days up to the day before yesterday, with
    // its factors (the split's own on the day before it, counted back).
    served = ServedNewYorkDays(program->StandinSetting("QRN_YQ_HOST").toStdString(), kSymbol);
    ASSERT_GT(served.size(), 1000u) << "the web service gave no whole history of " << kSymbol;
    api::YQ::ApplyCumulativeSplits(served, PriceBar::kNoSplit);
    cache.assign(served.begin(), served.end() - 1);
    ASSERT_EQ(SplitsMarked(cache), (std::vector<std::pair<std::string, double>>{
                                       {splitDay.toStdString(), static_cast<double>(kSplitNew) / kSplitOld}}));
    ASSERT_TRUE(WriteStockCache(program->DataFolder(), kSymbol, cache));
    const std::size_t logged = ReadRequestLog(requestLog).size();
    ASSERT_TRUE(program->LogOnAsDemoUser()) << program->ProgramErrors().toStdString();
    ASSERT_FALSE(program->WaitForWindow("^QRN KV").isEmpty()) << program->ProgramErrors().toStdString();

    // Past the opening minute, and a few seconds more for its answers.
    const QString afterTheOpening = today + " 09:30:30";
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<LoggedRequest> requests = ReadRequestLog(requestLog);
            return !requests.empty() && requests.back().when >= afterTheOpening;
        },
        240s))
        << "the stand-in's clock did not pass " << afterTheOpening.toStdString();
    int renewals = 0, openings = 0;
    const std::vector<LoggedRequest> requests = ReadRequestLog(requestLog);
    for (std::size_t i = logged; i < requests.size(); ++i) {
        renewals += requests[i].IsHistoryOf(kSymbol) ? 1 : 0;
        openings += requests[i].IsHistoryOf(kSymbol) && requests[i].when.startsWith(today + " 09:30:") ? 1 : 0;
    }
    EXPECT_GE(renewals, 2) << "not renewed at the logon and at the opening";
    EXPECT_EQ(openings, 1) << "not renewed at the opening";
    EXPECT_EQ(WholeHistoryRequests(requestLog, logged, cache.front()), 0) << "the whole history asked for";

    // The cache: the service's days, prices and factors, the split marked once.
    const std::vector<PriceBar> cached = CachedStockDays(program->DataFolder(), kSymbol);
    const std::vector<PriceBar> held(cached.begin(), cached.begin() + static_cast<std::ptrdiff_t>(
                                                                         std::min(cached.size(), served.size())));
    EXPECT_EQ(DayTexts(held), DayTexts(served)) << FirstDifference(DayTexts(held), DayTexts(served));
    EXPECT_EQ(FinishedCloses(held), FinishedCloses(served)) << "the cache's prices are not the service's";
    int otherFactors = 0;
    std::string firstOther;
    for (std::size_t i = 0; i < std::min(held.size(), served.size()); ++i)
        if (held[i].GetSplitFactorValue() != served[i].GetSplitFactorValue() && otherFactors++ == 0)
            firstOther = DayTexts(served)[i];
    EXPECT_EQ(otherFactors, 0) << "split factors other than the service's, from " << firstOther;
    EXPECT_EQ(SplitsMarked(cached), (std::vector<std::pair<std::string, double>>{
                                        {splitDay.toStdString(), static_cast<double>(kSplitNew) / kSplitOld}}))
        << "a split marked where none was";
    EXPECT_TRUE(program->ProgramRunning());
    if (::testing::Test::HasFailure())
        program->Display().Screenshot().save("whole-SplitAfterCache-open-end.png");
}

// A cache written before a 2-for-1 split of today, the program started at
// 09:28:48, before the open: the service names the split, stamped at 09:30,
// while today has no bar yet, and gives the days before at the new scale.
// The logon's renewal finds the split the cached days lack and the whole
// history is asked once; the opening's renewal, today's bar in it, stands
// at the scale and factors the whole history left, so the whole history is
// not asked again, and the split is marked once, on its day.
TEST_F(SplitAfterCacheWholeTest, ASplitFirstMetBeforeTheOpenAsksTheWholeHistoryOnce)
{
    const QString today = QDate::fromString(SessionMomentAWeekBack().left(10), "yyyy-MM-dd").toString("yyyy-MM-dd");
    splitDay = today;
    WholeProgram::Options options;
    options.programArguments = {"/logdebug"};
    options.standinArguments = {"--start-at", today + " 09:28:48", "--web-request-log",
                                QString::fromStdString(requestLog), "--web-split",
                                QString("%1:%2:%3:%4").arg(kSymbol).arg(splitDay).arg(kSplitNew).arg(kSplitOld)};
    options.environment = {{"QRN_YQ_QUOTE_POLL_MS", "2000"}};
    program = std::make_unique<WholeProgram>(options);
    ASSERT_TRUE(program->Start()) << program->Failure();
    ASSERT_FALSE(program->AcceptLicenceForLogonDialog().isEmpty()) << program->ProgramErrors().toStdString();

    // The cache as written before the split: the service's days but the
    // newest few, at the old scale.
    served = ServedNewYorkDays(program->StandinSetting("QRN_YQ_HOST").toStdString(), kSymbol);
    ASSERT_GT(served.size(), 1000u) << "the web service gave no whole history of " << kSymbol;
    ASSERT_LT(DayTexts(served).back(), today.toStdString()) << "today has a bar before the open";
    cache = CachedBeforeTheSplit(served);
    ASSERT_TRUE(WriteStockCache(program->DataFolder(), kSymbol, cache));
    const std::size_t logged = ReadRequestLog(requestLog).size();
    ASSERT_TRUE(program->LogOnAsDemoUser()) << program->ProgramErrors().toStdString();
    ASSERT_FALSE(program->WaitForWindow("^QRN KV").isEmpty()) << program->ProgramErrors().toStdString();

    // Past the opening minute, and half a minute more for its answers.
    const QString afterTheOpening = today + " 09:30:30";
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<LoggedRequest> requests = ReadRequestLog(requestLog);
            return !requests.empty() && requests.back().when >= afterTheOpening;
        },
        240s))
        << "the stand-in's clock did not pass " << afterTheOpening.toStdString();
    int openings = 0;
    const std::vector<LoggedRequest> requests = ReadRequestLog(requestLog);
    for (std::size_t i = logged; i < requests.size(); ++i)
        openings += requests[i].IsHistoryOf(kSymbol) && requests[i].when.startsWith(today + " 09:30:") ? 1 : 0;
    EXPECT_GE(openings, 1) << "not renewed at the opening";
    EXPECT_EQ(WholeHistoryRequests(requestLog, logged, cache.front()), 1) << "the whole history not asked once";

    // The cache: the split marked once, on today, once today's bar is in.
    std::vector<PriceBar> cached;
    WaitUntil(
        [&] {
            cached = CachedStockDays(program->DataFolder(), kSymbol);
            return !cached.empty() && DayTexts(cached).back() == today.toStdString();
        },
        30s);
    EXPECT_EQ(SplitsMarked(cached), (std::vector<std::pair<std::string, double>>{
                                        {today.toStdString(), static_cast<double>(kSplitNew) / kSplitOld}}));
    const std::map<std::string, double> closes = FinishedCloses(cached);
    int cliffDays = 0;
    for (const auto& [day, close] : FinishedCloses(served))
        cliffDays += closes.count(day) && std::fabs(closes.at(day) - close) > 0.011 ? 1 : 0;
    EXPECT_EQ(cliffDays, 0) << "days kept at the old prices";
    EXPECT_TRUE(program->ProgramRunning());
    if (::testing::Test::HasFailure())
        program->Display().Screenshot().save("whole-SplitAfterCache-before-open-end.png");
}

} // namespace
