// A book of a Tokyo stock and a New York stock in New York's evening, as a
// user meets it: at 21:00 New York on a weekday (11:00 the next day in Tokyo,
// its session running), the computer's clock there too, a book of 9999.T (the
// active chart, its quotes moving the book's clock) and AAPL opens; once
// Tokyo's quotes flow, AAPL's chart is chosen in the Charts list and a market
// buy of it goes in from the Account tab. The book keeps New York's clock:
// the buy is dated that evening, no later than Tokyo's close in New York's
// time (01:30 the next night), not at Tokyo's close read as a New York time
// (15:30 the next day), and works on without a fill. The saved book, opened
// at 09:31 New York the next day, fills the buy at that day's open, at its
// opening price.
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/ForexAccountFixture.h"
#include "tests/whole/ServedDays.h"
#include "tests/whole/WebRequestLog.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QThread>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The Charts list's second row (AAPL's) on the Charts tab.
constexpr QPoint kSecondChartRow(40, 199);
constexpr const char* kRefusal = "^Incorrect Order$";
constexpr const char* kTokyo = "9999.T";
constexpr const char* kNewYork = "AAPL";
// New York times: the evening the buy is placed in, Tokyo's close that night
// (15:30 in Tokyo), New York's open the next day, and a minute into it.
const QTime kEvening(21, 0);
const QTime kTokyoClose(1, 30);
const QTime kOpen(9, 30);
const QTime kNextMorning(9, 31);
// Quotes of the Tokyo stock asked after its history, at one poll every two
// seconds: the book has taken its quote by then.
constexpr int kTokyoQuotes = 3;
// A fill's price as the opening price: the book stores prices as doubles.
constexpr double kSamePrice = 1e-6;

struct Case {
    const char* name;
    const char* zone;  // the computer's
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << "the computer in " << c.zone;
}

std::string Text(const COleDateTime& time)
{
    return time.Format("%m/%d/%Y %H:%M:%S");
}

class TokyoEveningWholeTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
        if (ComputerClockAt(NewYork(ServedDay(), kEvening)).empty())
            GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    }

    // The program opening `book` with the stand-ins' clock and the
    // computer's at `moment` (New York time), in the case's zone; the main
    // window, filling the screen, or empty when it does not come.
    QString StartAt(const QDate& day, const QTime& time, const std::string& book)
    {
        WholeProgram::Options options;
        options.programArguments = {"/logdebug", QString::fromStdString(book)};
        options.standinArguments = {"--start-at", day.toString("yyyy-MM-dd") + " " + time.toString("HH:mm"),
                                    "--web-request-log", QString::fromStdString(requestLog)};
        options.environment = ComputerClockAt(NewYork(day, time));
        options.environment.push_back({"QRN_YQ_QUOTE_POLL_MS", "2000"});
        options.environment.push_back({"TZ", GetParam().zone});
        program = std::make_unique<WholeProgram>(options);
        if (!program->Start() || !program->LogOnAsDemoUser())
            return {};
        const QString frame = program->WaitForWindow("^QRN KV");
        if (frame.isEmpty() || !program->Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}))
            return {};
        return frame;
    }

    QString Log() const { return ReadFileText(program->DataFolder() + "/logdebug.txt"); }
    bool HasDailyData(const char* symbol) const { return Log().contains(QString(symbol) + " has daily data"); }

    bool ClickAt(QPoint at)
    {
        const bool done = program->Display()
                              .XDoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"})
                              .has_value();
        QThread::msleep(200);
        return done;
    }
    // Rows of the Working Orders list or the Activity list, once it shows
    // `expected` of them or `wait` has passed.
    int Rows(QPoint button, int expected, std::chrono::milliseconds wait = 10s)
    {
        ClickAt(button);
        const QImage shown = program->ScreenshotWhen(
            [expected](const QImage& shot) { return FilledActivityRows(shot) == expected; }, wait);
        return FilledActivityRows(shown.isNull() ? program->Display().Screenshot() : shown);
    }

    // The orders of AAPL in the book saved as `name` now.
    std::optional<std::vector<AccountOrder>> SavedOrders(const QString& frame, const char* name)
    {
        const std::string saved = dir.File(name);
        if (!program->Focus(frame) || !program->SaveBookAs(saved))
            return std::nullopt;
        for (int i = 0; i < 100 && !std::filesystem::exists(saved); ++i)
            QThread::msleep(100);
        return OrdersInBook(saved, dir.File("scratch"), kNewYork);
    }

    void SaveScreenOnFailure(const char* step)
    {
        if (::testing::Test::HasFailure() && program)
            program->Display().Screenshot().save(
                QString("whole-TokyoEvening-%1-%2.png").arg(GetParam().name, step));
    }

    TempDir dir;
    std::string requestLog = dir.File("web-requests.tsv");
    std::unique_ptr<WholeProgram> program;
};

TEST_P(TokyoEveningWholeTest, ABuyPlacedInTokyosSessionIsDatedThatEveningAndFillsAtNewYorksNextOpen)
{
    const QDate day = ServedDay();
    const QDate next = day.addDays(1);
    const std::string book = dir.File("evening.QRNKV");
    // A new book's opening deposit pays for the buy.
    ASSERT_TRUE(WriteBookOfCharts(book, {kTokyo, kNewYork}, dir.File("scratch"), 0, true));

    // The evening: both charts' histories in, Tokyo's quotes flowing.
    QString frame = StartAt(day, kEvening, book);
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return HasDailyData(kTokyo) && HasDailyData(kNewYork); }, 90s))
        << "the charts' histories did not come";
    ASSERT_TRUE(WaitUntil([&] { return QuotesAfterHistory(ReadRequestLog(requestLog), kTokyo) >= kTokyoQuotes; },
                          60s))
        << "Tokyo's quotes did not flow in its session";
    program->SettledScreenshot();

    // AAPL's chart made the active one from the Charts list, and a market
    // buy of it from the Account tab.
    ASSERT_TRUE(ClickAt(kSecondChartRow));
    program->SettledScreenshot();
    ASSERT_TRUE(ClickAt(kAccountTab));
    program->SettledScreenshot();
    const int records = Rows(kActivityButton, 0, 3s);
    ASSERT_TRUE(ClickAt(kPlaceButton));
    program->SettledScreenshot();
    ASSERT_TRUE(program->WaitForWindow(kRefusal, 1s).isEmpty()) << "the market buy was refused";
    EXPECT_EQ(Rows(kWorkingButton, 1), 1) << "the market buy is not working";
    EXPECT_EQ(Rows(kActivityButton, records), records) << "the market buy filled in New York's night";

    // Dated by the book's clock: New York's evening, no later than Tokyo's
    // close in New York's time; no fill.
    std::optional<std::vector<AccountOrder>> orders = SavedOrders(frame, "placed.QRNKV");
    ASSERT_TRUE(orders.has_value()) << "the saved book cannot be read";
    ASSERT_EQ(orders->size(), 1u) << "AAPL's orders in the saved book";
    const COleDateTime placed = orders->front().GetLastPlacement().GetDate();
    EXPECT_TRUE(placed >= OleAt(day, QTime(16, 0)) && placed <= OleAt(next, kTokyoClose))
        << "placed " << Text(placed) << ", not between New York's close and Tokyo's";
    // Read outside a book: no simulation clock stands for the present.
    EXPECT_TRUE(orders->front().GetFillEventAsOf(COleDateTime(2100, 1, 1, 0, 0, 0), true).IsEmpty())
        << "the market buy has a fill";
    EXPECT_TRUE(program->ProgramRunning());
    SaveScreenOnFailure("evening");
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_TRUE(program->Stop(20s).has_value()) << "the program did not end";

    // The next morning, a minute after New York's open: the buy fills at
    // the open.
    frame = StartAt(next, kNextMorning, dir.File("placed.QRNKV"));
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return HasDailyData(kNewYork); }, 90s)) << "AAPL's history did not come";
    program->SettledScreenshot();
    ASSERT_TRUE(ClickAt(kAccountTab));
    program->SettledScreenshot();
    EXPECT_EQ(Rows(kWorkingButton, 0, 60s), 0) << "the market buy still works after the open";
    SaveScreenOnFailure("working");

    orders = SavedOrders(frame, "filled.QRNKV");
    ASSERT_TRUE(orders.has_value()) << "the saved book cannot be read";
    ASSERT_EQ(orders->size(), 1u) << "AAPL's orders in the saved book";
    const OrderEvent fill = orders->front().GetFillEventAsOf(COleDateTime(2100, 1, 1, 0, 0, 0), true);
    ASSERT_FALSE(fill.IsEmpty()) << "the market buy did not fill at the open; placed "
                                 << Text(orders->front().GetLastPlacement().GetDate());
    EXPECT_EQ(Text(fill.GetDate()), Text(OleAt(next, kOpen)));
    const std::vector<PriceBar> served =
        ServedNewYorkDays(program->StandinSetting("QRN_YQ_HOST").toStdString(), kNewYork);
    const COleDateTime servedNext(next.year(), next.month(), next.day(), 0, 0, 0);
    const auto opened = std::find_if(served.begin(), served.end(),
                                     [&](const PriceBar& bar) { return bar.GetDate() == servedNext; });
    ASSERT_NE(opened, served.end()) << "the web service serves no bar of the next day";
    EXPECT_NEAR(fill.GetPrice(), opened->GetOpenValue(), kSamePrice);
    EXPECT_TRUE(program->ProgramRunning());
    SaveScreenOnFailure("morning");
}

INSTANTIATE_TEST_SUITE_P(Zones, TokyoEveningWholeTest,
                         ::testing::Values(Case{"InNewYork", "America/New_York"}, Case{"InTokyo", "Asia/Tokyo"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
