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
#include "tests/whole/ServedDays.h"
#include "tests/whole/ServedMomentProgram.h"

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

constexpr const char* kTokyo = "9999.T";
constexpr const char* kNewYork = "AAPL";
// New York times: the evening the buy is placed in, Tokyo's close that night
// (15:30 in Tokyo), New York's open the next day, and a minute into it.
const QTime kEvening(21, 0);
const QTime kTokyoClose(1, 30);
const QTime kOpen(9, 30);
const QTime kNextMorning(9, 31);

struct Case {
    const char* name;
    const char* zone;  // the computer's
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << "the computer in " << c.zone;
}

class TokyoEveningWholeTest : public ::testing::TestWithParam<Case>, protected ServedMomentProgram {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
        if (ComputerClockAt(NewYork(ServedDay(), kEvening)).empty())
            GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    }

    QString StartAt(const QDate& day, const QTime& time, const std::string& book)
    {
        return ServedMomentProgram::StartAt(day, time, book, GetParam().zone);
    }
    void SaveScreenOnFailure(const char* step)
    {
        ServedMomentProgram::SaveScreenOnFailure(QString("TokyoEvening-%1-%2").arg(GetParam().name, step));
    }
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
    ASSERT_TRUE(HistoriesAndQuotesCame({kTokyo, kNewYork}, kTokyo));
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
    std::optional<std::vector<AccountOrder>> orders = SavedOrders(frame, "placed.QRNKV", kNewYork);
    ASSERT_TRUE(orders.has_value()) << "the saved book cannot be read";
    ASSERT_EQ(orders->size(), 1u) << "AAPL's orders in the saved book";
    const COleDateTime placed = orders->front().GetLastPlacement().GetDate();
    EXPECT_TRUE(placed >= OleAt(day, QTime(16, 0)) && placed <= OleAt(next, kTokyoClose))
        << "placed " << OleText(placed) << ", not between New York's close and Tokyo's";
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

    orders = SavedOrders(frame, "filled.QRNKV", kNewYork);
    ASSERT_TRUE(orders.has_value()) << "the saved book cannot be read";
    ASSERT_EQ(orders->size(), 1u) << "AAPL's orders in the saved book";
    const OrderEvent fill = orders->front().GetFillEventAsOf(COleDateTime(2100, 1, 1, 0, 0, 0), true);
    ASSERT_FALSE(fill.IsEmpty()) << "the market buy did not fill at the open; placed "
                                 << OleText(orders->front().GetLastPlacement().GetDate());
    EXPECT_EQ(OleText(fill.GetDate()), OleText(OleAt(next, kOpen)));
    const std::optional<PriceBar> opened = ServedBar(kNewYork, next);
    ASSERT_TRUE(opened.has_value()) << "the web service serves no bar of the next day";
    EXPECT_NEAR(fill.GetPrice(), opened->GetOpenValue(), kSamePrice);
    EXPECT_TRUE(program->ProgramRunning());
    SaveScreenOnFailure("morning");
}

INSTANTIATE_TEST_SUITE_P(Zones, TokyoEveningWholeTest,
                         ::testing::Values(Case{"InNewYork", "America/New_York"}, Case{"InTokyo", "Asia/Tokyo"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
