// A price cache an earlier build wrote on a computer east of New York holds
// days a date late: its last renewal dated each day of the web service's
// history by the computer's calendar, so from ten days before its last
// renewal on New York's Friday stands on Saturday, Monday on Tuesday, and the
// day where the late days begin twice. The program started on such a cache
// renews its last days, finds them a date late against the service's
// answer, asks for the whole history once and rewrites the cache with it:
// the cache and the Data tab then hold New York's days, as many as the
// service serves, none on a Saturday, each with its own prices.
//
// A cache holding a Saturday session with the Monday after it closed (as
// India's exchanges traded in January 2024) is the exchange's own: started
// on it twice, the program renews its last days each time, never asks for
// the whole history, and the Saturday stays.
#include "tests/whole/ServedDays.h"
#include "tests/whole/WebRequestLog.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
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

// The history requests of the symbol from line `from` of the log on that
// reach back before `before`.
int WholeHistoryRequests(const std::string& log, std::size_t from, const PriceBar& before)
{
    return HistoryRequestsBefore(log, from, kSymbol, before);
}

class ShiftedCacheWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    // Starts the program once as a new user (which makes the home, wipes the
    // caches once and opens the sample book) and ends it once the sample
    // book's active chart has its cache; the days the service serves then.
    void StartFirstTime(const QString& servedMoment = SessionMomentAWeekBack())
    {
        WholeProgram::Options options;
        options.programArguments = {"/logdebug"};
        options.standinArguments = {"--start-at", servedMoment, "--web-request-log",
                                    QString::fromStdString(requestLog)};
        program = std::make_unique<WholeProgram>(options);
        ASSERT_FALSE(program->StartAsDemoUser().isEmpty()) << program->Failure();
        ASSERT_TRUE(WaitUntil([&] { return !CachedStockDays(program->DataFolder(), kSymbol).empty(); }, 60s))
            << "no price cache of " << kSymbol;
        ASSERT_TRUE(program->Stop(20s).has_value()) << "the program did not end";
        served = ServedNewYorkDays(program->StandinSetting("QRN_YQ_HOST").toStdString(), kSymbol);
        ASSERT_GT(served.size(), 1000u) << "the web service gave no whole history of " << kSymbol;
        ASSERT_EQ(Saturdays(served), 0);
    }

    // Starts the program again on the cache as it stands and logs on; the
    // line of the request log this start's requests begin at, none when the
    // program did not come up logged on.
    std::optional<std::size_t> StartAgain()
    {
        const std::size_t logged = ReadRequestLog(requestLog).size();
        if (!program->StartAgain({"/logdebug"})) {
            ADD_FAILURE() << program->Failure();
            return std::nullopt;
        }
        if (!program->LogOnAsDemoUser()) {
            ADD_FAILURE() << program->ProgramErrors().toStdString();
            return std::nullopt;
        }
        frame = program->WaitForWindow("^QRN KV");
        if (frame.isEmpty()) {
            ADD_FAILURE() << program->ProgramErrors().toStdString();
            return std::nullopt;
        }
        return logged;
    }

    TempDir dir;
    std::string requestLog = dir.File("web-requests.tsv");
    std::unique_ptr<WholeProgram> program;
    std::vector<PriceBar> served;
    QString frame;
};

TEST_F(ShiftedCacheWholeTest, ACacheWrittenADateLateIsRewrittenWithNewYorksDays)
{
    StartFirstTime();
    if (HasFatalFailure())
        return;
    const std::vector<PriceBar> damaged = CacheRenewedEastOfNewYork(served);
    ASSERT_GT(Saturdays(damaged), 1);
    ASSERT_TRUE(WriteStockCache(program->DataFolder(), kSymbol, damaged));
    ASSERT_EQ(CachedStockDays(program->DataFolder(), kSymbol).size(), damaged.size());

    const std::optional<std::size_t> logged = StartAgain();
    ASSERT_TRUE(logged.has_value());

    // The cache, once rewritten: every day the service serves, on its New
    // York date, with its own prices.
    std::vector<PriceBar> cached;
    WaitUntil(
        [&] {
            cached = CachedStockDays(program->DataFolder(), kSymbol);
            return Saturdays(cached) == 0 && cached.size() >= served.size();
        },
        90s);
    EXPECT_EQ(Saturdays(cached), 0) << "the cache keeps days on Saturdays";
    EXPECT_EQ(cached.size(), served.size()) << "days lost or doubled";
    EXPECT_EQ(DayTexts(cached), DayTexts(served)) << FirstDifference(DayTexts(cached), DayTexts(served));
    EXPECT_EQ(FinishedCloses(cached), FinishedCloses(served)) << "a day holds another day's prices";

    // The Data tab lists the same days.
    const QRect window = program->WindowGeometry(frame);
    const QString text = ExportedDataList(*program, window, kSymbol, program->Home() + "/aapl.csv");
    const std::optional<std::vector<std::string>> listed = ExportedDays(text);
    ASSERT_TRUE(listed.has_value()) << "no Data list exported:\n" << text.toStdString();
    EXPECT_EQ(*listed, DayTexts(served)) << "the Data tab's days, " << FirstDifference(*listed, DayTexts(served));
    // The whole history was asked for once, after the renewal of the last days.
    EXPECT_EQ(WholeHistoryRequests(requestLog, *logged, damaged.front()), 1);
    EXPECT_TRUE(program->ProgramRunning());
    if (::testing::Test::HasFailure())
        program->Display().Screenshot().save("whole-ShiftedCache-end.png");
}

// The cache's last days as the program last wrote them, less the newest
// `fewer`, so that the next start renews them.
std::vector<PriceBar> WithoutNewest(std::vector<PriceBar> days, std::size_t fewer)
{
    days.resize(days.size() - fewer);
    return days;
}

TEST_F(ShiftedCacheWholeTest, ACacheHoldingASaturdaySessionIsNeverAskedWhole)
{
    StartFirstTime();
    if (HasFatalFailure())
        return;
    // Forty days before the cache's end, older than any renewal reaches: a
    // session on a Saturday with its own prices, the Monday after closed.
    std::vector<PriceBar> cache = WithoutNewest(served, 3);
    auto friday = std::find_if(cache.end() - 40, cache.end(),
                               [](const PriceBar& b) { return b.GetDate().GetDayOfWeek() == 6; });
    ASSERT_NE(friday, cache.end());
    PriceBar saturday = *friday;
    saturday.SetDateTime(COleDateTime(friday->GetTimeValue() + 1.0));
    saturday.SetOpen(friday->GetCloseValue()).SetClose(friday->GetCloseValue() * 1.01).SetVolume(12345);
    saturday.SetHigh(friday->GetCloseValue() * 1.02).SetLow(friday->GetCloseValue() * 0.99);
    const std::string saturdayText = saturday.GetDate().Format("%Y-%m-%d");
    const std::string mondayText = COleDateTime(saturday.GetTimeValue() + 2.0).Format("%Y-%m-%d");
    const auto monday = friday + 1;
    ASSERT_EQ(monday->GetDate().Format("%Y-%m-%d"), mondayText);
    *monday = saturday;  // the Monday's place now holds the Saturday
    ASSERT_EQ(Saturdays(cache), 1);
    const PriceBar firstDay = cache.front();

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "second start");
        ASSERT_TRUE(WriteStockCache(program->DataFolder(), kSymbol, cache));
        const std::string lastHeld = DayTexts(cache).back();
        const std::optional<std::size_t> logged = StartAgain();
        ASSERT_TRUE(logged.has_value());
        // Renewed: the cache reaches past its last day.
        std::vector<PriceBar> cached;
        ASSERT_TRUE(WaitUntil(
            [&] {
                cached = CachedStockDays(program->DataFolder(), kSymbol);
                return !cached.empty() && DayTexts(cached).back() > lastHeld;
            },
            90s))
            << "the cache was not renewed";
        const std::vector<std::string> days = DayTexts(cached);
        EXPECT_EQ(std::count(days.begin(), days.end(), saturdayText), 1) << "the Saturday session is gone";
        EXPECT_EQ(std::count(days.begin(), days.end(), mondayText), 0) << "a day on the closed Monday";
        EXPECT_EQ(days.front(), DayTexts({firstDay}).front()) << "the cache was replaced";
        EXPECT_EQ(WholeHistoryRequests(requestLog, *logged, firstDay), 0) << "the whole history was asked for";
        EXPECT_TRUE(program->ProgramRunning());
        ASSERT_TRUE(program->Stop(20s).has_value()) << "the program did not end";
        cache = WithoutNewest(cached, 2);
    }
}

// The last `count` of the days (all of them when there are fewer).
std::vector<std::string> LastDays(const std::vector<std::string>& days, std::size_t count)
{
    return std::vector<std::string>(days.end() - static_cast<std::ptrdiff_t>(std::min(count, days.size())), days.end());
}

// The home of a user who worked on a later day, opened with the market's
// clock on a Monday two and ten days earlier (the computer's clock set back,
// or a data folder brought from a later day): the chart's cache ends after
// the market's today. The chart shows its cache, renewed with the service's
// days up to the market's today (the ten days before it asked), and waits for
// no answer it did not ask for; its quotes follow. (Ten days on, the renewal
// of the last days held would start on the market's today, and end there.)
TEST_F(ShiftedCacheWholeTest, ACacheNewerThanTheClockIsShownUpToTheMarketsToday)
{
    QDate monday = QDate::currentDate().addDays(-21);
    while (monday.dayOfWeek() != 1)
        monday = monday.addDays(-1);
    const auto at = [](const QDate& day) { return day.toString("yyyy-MM-dd") + " 11:00"; };
    const auto text = [](const QDate& day) { return day.toString("yyyy-MM-dd").toStdString(); };
    constexpr std::size_t kCompared = 30;  // the days compared: the served history's first days move with its clock
    for (const int newer : {2, 10}) {
        SCOPED_TRACE(std::to_string(newer) + " days newer");
        const QDate later = monday.addDays(newer);
        StartFirstTime(at(later));
        if (HasFatalFailure())
            return;
        const std::vector<PriceBar> held = CachedStockDays(program->DataFolder(), kSymbol);
        ASSERT_FALSE(held.empty());
        ASSERT_EQ(DayTexts(held).back(), text(later));

        // The market's clock, and the computer's, on the Monday.
        ASSERT_TRUE(program->KillStandin());
        program->SetStandinArguments(
            {"--start-at", at(monday), "--web-request-log", QString::fromStdString(requestLog)});
        ASSERT_TRUE(program->RestartStandin()) << "the stand-in did not start again";
        for (const auto& [name, value] :
             ComputerClockAt(QDateTime(monday, QTime(11, 0), QTimeZone("America/New_York"))))
            program->SetProgramEnvironment(name, value);
        served = ServedNewYorkDays(program->StandinSetting("QRN_YQ_HOST").toStdString(), kSymbol);
        ASSERT_FALSE(served.empty());
        ASSERT_EQ(DayTexts(served).back(), text(monday));
        const std::vector<std::string> expected = LastDays(DayTexts(served), kCompared);
        const std::optional<std::size_t> logged = StartAgain();
        ASSERT_TRUE(logged.has_value());

        // The cache, renewed: the service's days, none after the market's today.
        std::vector<PriceBar> cached;
        EXPECT_TRUE(WaitUntil(
            [&] {
                cached = CachedStockDays(program->DataFolder(), kSymbol);
                return LastDays(DayTexts(cached), kCompared) == expected;
            },
            60s))
            << "the cache ends on " << (cached.empty() ? std::string("nothing") : DayTexts(cached).back())
            << ", the market's today is " << text(monday);
        // The Data tab lists them.
        const QRect window = program->WindowGeometry(frame);
        const QString exported = ExportedDataList(*program, window, kSymbol, program->Home() + "/aapl.csv");
        const std::optional<std::vector<std::string>> listed = ExportedDays(exported);
        ASSERT_TRUE(listed.has_value()) << "no Data list exported:\n" << exported.toStdString();
        EXPECT_EQ(LastDays(*listed, kCompared), expected)
            << "the Data tab's days, " << FirstDifference(LastDays(*listed, kCompared), expected);
        // Its quotes follow the renewal.
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::vector<LoggedRequest> requests = ReadRequestLog(requestLog);
                return std::count_if(requests.begin() + static_cast<std::ptrdiff_t>(*logged), requests.end(),
                                     [](const LoggedRequest& r) { return r.IsQuoteOf(kSymbol); }) > 0;
            },
            60s))
            << "no quote asked";
        EXPECT_TRUE(program->ProgramRunning());
        if (::testing::Test::HasFailure())
            program->Display().Screenshot().save(
                QString("whole-CacheNewerThanTheClock-%1-end.png").arg(newer));
        ASSERT_TRUE(program->Stop(20s).has_value()) << "the program did not end";
    }
}

} // namespace
