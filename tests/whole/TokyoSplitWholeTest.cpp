// A 2-for-1 split of a Tokyo stock, met in that day's morning in Tokyo
// (New York's evening before). A new user's book of 9999.T opens at 08:58
// in Tokyo, before the open: the web service names the split of the day
// already, the days before it at the new scale, and the chart stands at
// the scale the days traded at. From the Account tab a buy limit goes in
// at four fifths of that (old) price, which is above the new one. At 09:00
// the split's day opens: the chart takes the new scale, and the limit,
// placed that morning against the old scale, is rescaled once where it
// stands (never tried at the new prices on its old terms). A second buy
// limit goes in at four fifths of the new price. The book saved and opened
// again that afternoon in Tokyo, the split told again from the days: both
// orders stand as they were, for the split took effect as Tokyo's day
// began, before either was placed.
#include "foundation/NumberText.h"
#include "tests/whole/ServedMomentProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kTokyo = "9999.T";
constexpr int kRatio = 2;
// Tokyo's clock: the opening of the book (two minutes before the session
// opens), the open, and the afternoon.
const QTime kBeforeTheOpen(8, 58);
const QTime kOpen(9, 0);
const QTime kAfternoon(14, 10);

// A weekday a week back, Tuesday to Thursday: the day before it is a
// weekday in Tokyo too.
QDate SplitDay()
{
    QDate day = QDate::fromString(SessionMomentAWeekBack().left(10), "yyyy-MM-dd");
    while (day.dayOfWeek() > 4 || day.dayOfWeek() < 2)
        day = day.addDays(-1);
    return day;
}

// A moment of Tokyo's clock of the split's day on New York's.
QDateTime InNewYork(const QTime& tokyo)
{
    return QDateTime(SplitDay(), tokyo, QTimeZone("Asia/Tokyo")).toTimeZone(QTimeZone("America/New_York"));
}

// A price as the Account tab's rate field takes it.
std::string Rate(double price)
{
    return QString::number(price, 'f', 2).toStdString();
}

// The price a Rate text names, read with its point whatever the user's
// regional format.
double RateValue(const std::string& rate)
{
    return ParseNumberText(rate, NumberFormat());
}

// The newest day's close as it traded (its split factor carries the splits
// after it).
double TradedClose(const PriceBar& day)
{
    return day.GetCloseValue() * day.GetSplitFactorValue() / PriceBar::kNoSplit;
}

class TokyoSplitWholeTest : public ::testing::Test, protected ServedMomentProgram {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
        if (ComputerClockAt(InNewYork(kBeforeTheOpen)).empty())
            GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    }

    // The program opening the book at the Tokyo moment of the split's day,
    // in the computer's own zone, the service naming the split.
    QString OpenAt(const QTime& tokyo, const std::string& book)
    {
        const QDateTime start = InNewYork(tokyo);
        const QString split =
            QString("%1:%2:%3:1").arg(kTokyo).arg(SplitDay().toString("yyyy-MM-dd")).arg(kRatio);
        return StartAt(start.date(), start.time(), book, std::getenv("TZ"), {"--web-split", split});
    }

    // Whether the chart's days (its cache) hold the split's day, the split
    // marked on it.
    bool DaysHoldTheSplit() const
    {
        const std::vector<PriceBar> cached = CachedStockDays(program->DataFolder(), kTokyo);
        return cached.size() > 1 && cached.back().GetDate().GetDay() == SplitDay().day() &&
               cached[cached.size() - 2].GetSplitFactorValue() == kRatio * PriceBar::kNoSplit &&
               cached.back().GetSplitFactorValue() == PriceBar::kNoSplit;
    }
};

TEST_F(TokyoSplitWholeTest, OrdersOfItsMorningMeetTheSplitAsTokyosDayBegan)
{
    const std::string book = dir.File("tokyo.QRNKV");
    ASSERT_TRUE(WriteBookOfCharts(book, {kTokyo}, dir.File("scratch"), 0, true));
    QString frame = OpenAt(kBeforeTheOpen, book);
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return HasDailyData(kTokyo); }, 60s)) << "the chart's history did not come";
    program->SettledScreenshot();

    // Before the open: a buy limit at four fifths of the price the day
    // before traded at.
    const std::vector<PriceBar> before = CachedStockDays(program->DataFolder(), kTokyo);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.back().GetSplitFactorValue(), kRatio * PriceBar::kNoSplit)
        << "the days do not know the split named before its day";
    const std::string oldRate = Rate(0.8 * TradedClose(before.back()));
    ASSERT_TRUE(ClickAt(kAccountTab));
    program->SettledScreenshot();
    ASSERT_TRUE(Place(kLimitEntry, oldRate.c_str())) << "the first limit was refused";
    std::optional<std::vector<AccountOrder>> orders = SavedOrders(frame, "placed.QRNKV", kTokyo);
    ASSERT_TRUE(orders.has_value() && orders->size() == 1u) << "the first order is not in the saved book";
    const OrderEvent first = orders->front().GetEvent(0);
    ASSERT_DOUBLE_EQ(first.GetPrice(), RateValue(oldRate));
    ASSERT_LT(first.GetDate(), OleAt(InNewYork(kOpen).date(), InNewYork(kOpen).time()))
        << "the first order went in only after the open, at " << OleText(first.GetDate());

    // The split's day opens: the chart takes the new scale.
    ASSERT_TRUE(WaitUntil([&] { return DaysHoldTheSplit(); }, 180s)) << "the split's day did not come with the split";
    const std::vector<PriceBar> after = CachedStockDays(program->DataFolder(), kTokyo);
    const std::string newRate = Rate(0.8 * after.back().GetCloseValue());
    ASSERT_TRUE(Place(kLimitEntry, newRate.c_str())) << "the second limit was refused";
    SaveScreenOnFailure("TokyoSplit-placed");

    // Each order as it should stand: the first rescaled once, where it was
    // placed, the second as placed; neither filled.
    const auto expectAsPlaced = [&](const std::vector<AccountOrder>& saved, const char* when) {
        ASSERT_EQ(saved.size(), 2u) << when;
        const COleDateTime later(2100, 1, 1, 0, 0, 0);
        const AccountOrder& rescaled = saved[0];
        const AccountOrder& placedAfter = saved[1];
        EXPECT_TRUE(rescaled.GetFillEventAsOf(later, true).IsEmpty())
            << when << ": the first order filled at " << rescaled.GetFillEventAsOf(later, true).GetPrice();
        EXPECT_EQ(rescaled.GetEventCount(), 1) << when;
        EXPECT_EQ(rescaled.GetEvent(0).GetDate(), first.GetDate()) << when << ": the placement's date changed";
        EXPECT_NEAR(rescaled.GetEvent(0).GetPrice(), RateValue(oldRate) / kRatio, kSamePrice)
            << when << ": the first order not rescaled once";
        EXPECT_EQ(rescaled.GetEvent(0).GetQuantity(), first.GetQuantity() * kRatio) << when;
        EXPECT_TRUE(placedAfter.GetFillEventAsOf(later, true).IsEmpty()) << when << ": the second order filled";
        EXPECT_EQ(placedAfter.GetEventCount(), 1) << when << ": the second order rescaled";
        EXPECT_NEAR(placedAfter.GetEvent(0).GetPrice(), RateValue(newRate), kSamePrice)
            << when << ": the second order rescaled";
        EXPECT_EQ(placedAfter.GetEvent(0).GetQuantity(), first.GetQuantity()) << when;
    };
    std::this_thread::sleep_for(3s);
    orders = SavedOrders(frame, "after.QRNKV", kTokyo);
    ASSERT_TRUE(orders.has_value()) << "the saved book cannot be read";
    expectAsPlaced(*orders, "after the open");
    EXPECT_TRUE(program->ProgramRunning());
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_TRUE(program->Stop(20s).has_value()) << "the program did not end";

    // Tokyo's afternoon: the saved book opened again hears the split again.
    frame = OpenAt(kAfternoon, dir.File("after.QRNKV"));
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return HasDailyData(kTokyo); }, 90s)) << "the chart's history did not come";
    program->SettledScreenshot();
    std::this_thread::sleep_for(3s);
    orders = SavedOrders(frame, "reopened.QRNKV", kTokyo);
    ASSERT_TRUE(orders.has_value()) << "the saved book cannot be read";
    expectAsPlaced(*orders, "opened again");
    EXPECT_TRUE(program->ProgramRunning());
    SaveScreenOnFailure("TokyoSplit-reopened");
}

} // namespace
