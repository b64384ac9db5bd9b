// Orders on a Tokyo stock and a New York one across a restart, as a user
// places them, the computer in Sydney's zone with its clock at the served
// moment. At 01:18 New York on a weekday (15:18 in Tokyo, 12 minutes before
// its close; hours before New York's open) a book of 9999.T and AAPL opens:
// from the Account tab a good-till-cancelled buy stop at 400 and a buy limit
// at 250 go in on 9999.T, the limit made a day order in its ticket, and a
// market buy of AAPL. All three are listed as working and saved so. The
// saved book, opened at 19:05 New York the next day (09:05 the morning
// after in Tokyo, New York's session over), lists the stop as working, the
// day limit among the closed orders (cancelled by the end of Tokyo's day),
// and AAPL's buy as filled at the open of the day it was placed before,
// though the program did not run through that open. And an order changed in
// its ticket, then another typed into the Account tab: two orders.
#include "tests/whole/ServedMomentProgram.h"

#include <gtest/gtest.h>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kTicketTitle = "^Place an Order$";
constexpr const char* kTokyo = "9999.T";
constexpr const char* kNewYork = "AAPL";
constexpr const char* kZone = "Australia/Sydney";
// New York times: the placing (in Tokyo's session), Tokyo's midnight after
// it, New York's open, and the evening of the next day (Tokyo's morning).
const QTime kPlacing(1, 18);
const QTime kTokyoMidnight(10, 0);
const QTime kOpen(9, 30);
const QTime kNextEvening(19, 5);
// The Working Orders list's second row, and in the order ticket the
// good-till-cancelled box from its top left corner and OK from its bottom
// right one.
constexpr QPoint kSecondOrderRow(600, kOrderRow.y() + kActivityRowStep);
constexpr QPoint kTicketGtc(553, 90);
constexpr QPoint kTicketOkFromBottomRight(138, 23);

// A weekday a week back, Tuesday to Thursday: the day before it, the day
// itself and the next are weekdays in New York and the day is one in Tokyo.
QDate PlacingDay()
{
    QDate day = QDate::fromString(SessionMomentAWeekBack().left(10), "yyyy-MM-dd");
    while (day.dayOfWeek() > 4 || day.dayOfWeek() < 2)
        day = day.addDays(-1);
    return day;
}

class TokyoOrdersWholeTest : public ::testing::Test, protected ServedMomentProgram {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
        if (ComputerClockAt(NewYork(PlacingDay(), kPlacing)).empty())
            GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    }

    // The order of the Working Orders row made a day order in its ticket.
    bool MakeDayOrder(QPoint row)
    {
        if (!ClickAt(kWorkingButton) || !DoubleClickAt(row))
            return false;
        const QString ticket = program->WaitForWindow(kTicketTitle, 20s);
        if (ticket.isEmpty())
            return false;
        program->SettledScreenshot();
        const QRect form = program->WindowGeometry(ticket);
        return ClickAt(form.topLeft() + kTicketGtc) &&
               ClickAt(QPoint(form.x() + form.width(), form.y() + form.height()) - kTicketOkFromBottomRight);
    }
};


TEST_F(TokyoOrdersWholeTest, TokyosOrdersLiveByItsDayAndABuyBeforeTheOpenFillsThereAcrossARestart)
{
    const QDate day = PlacingDay();
    const QDate next = day.addDays(1);
    const std::string book = dir.File("orders.QRNKV");
    // A new book's opening deposit pays for the buys.
    ASSERT_TRUE(WriteBookOfCharts(book, {kTokyo, kNewYork}, dir.File("scratch"), 0, true));

    // Tokyo's session: both histories in, Tokyo's quotes flowing.
    QString frame = StartAt(day, kPlacing, book, kZone);
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(HistoriesAndQuotesCame({kTokyo, kNewYork}, kTokyo));
    program->SettledScreenshot();

    // On 9999.T (the active chart): a stop above the market and a limit
    // below it, the limit then a day order.
    ASSERT_TRUE(ClickAt(kAccountTab));
    program->SettledScreenshot();
    ASSERT_TRUE(Place(kStopEntry, "400")) << "the stop was refused";
    ASSERT_TRUE(Place(kLimitEntry, "250")) << "the limit was refused";
    ASSERT_TRUE(MakeDayOrder(kSecondOrderRow)) << "the limit's ticket did not take it as a day order";
    program->SettledScreenshot();
    // AAPL's chart made the active one, and a market buy of it.
    ASSERT_TRUE(ClickAt(kChartsTab));
    ASSERT_TRUE(ClickAt(kSecondChartRow));
    program->SettledScreenshot();
    ASSERT_TRUE(ClickAt(kAccountTab));
    program->SettledScreenshot();
    ASSERT_TRUE(Place(kMarketEntry, nullptr)) << "the market buy was refused";
    EXPECT_EQ(Rows(kWorkingButton, 3), 3) << "not every order works";
    SaveScreenOnFailure("TokyoOrders-placed");

    std::optional<std::vector<AccountOrder>> tokyo = SavedOrders(frame, "placed.QRNKV", kTokyo);
    ASSERT_TRUE(tokyo.has_value()) << "the saved book cannot be read";
    ASSERT_EQ(tokyo->size(), 2u) << "9999.T's orders in the saved book";
    const AccountOrder& savedStop = (*tokyo)[0];
    const AccountOrder& savedLimit = (*tokyo)[1];
    EXPECT_EQ(savedStop.GetOrderType(), ORDER_STP);
    EXPECT_TRUE(savedStop.IsGTC());
    EXPECT_EQ(savedLimit.GetOrderType(), ORDER_LMT);
    EXPECT_FALSE(savedLimit.IsGTC()) << "the limit is no day order";
    for (const AccountOrder& order : *tokyo)
        EXPECT_FALSE(order.IsCancelled()) << "order " << order.GetId() << " ended in Tokyo's session";
    std::optional<std::vector<AccountOrder>> apple = SavedOrders(frame, "placed.QRNKV", kNewYork);
    ASSERT_TRUE(apple.has_value() && apple->size() == 1u) << "AAPL's buy is not in the saved book";
    const COleDateTime placed = apple->front().GetLastPlacement().GetDate();
    EXPECT_LT(placed, OleAt(day, kOpen)) << "the buy is dated " << OleText(placed) << ", not before the open";
    EXPECT_TRUE(program->ProgramRunning());
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_TRUE(program->Stop(20s).has_value()) << "the program did not end";

    // The next evening, the saved book opened again.
    frame = StartAt(next, kNextEvening, dir.File("placed.QRNKV"), kZone);
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return HasDailyData(kTokyo) && HasDailyData(kNewYork); }, 90s))
        << "the charts' histories did not come";
    program->SettledScreenshot();
    ASSERT_TRUE(ClickAt(kAccountTab));
    program->SettledScreenshot();
    EXPECT_EQ(Rows(kWorkingButton, 1, 30s), 1) << "the stop is not the one working order";
    SaveScreenOnFailure("TokyoOrders-working");
    EXPECT_EQ(Rows(kClosedOrdersButton, 1), 1) << "the day limit is not among the closed orders";
    SaveScreenOnFailure("TokyoOrders-closed");

    tokyo = SavedOrders(frame, "reopened.QRNKV", kTokyo);
    ASSERT_TRUE(tokyo.has_value() && tokyo->size() == 2u) << "9999.T's orders are not in the saved book";
    // Read outside a book: no simulation clock stands for the present.
    const COleDateTime later(2100, 1, 1, 0, 0, 0);
    EXPECT_FALSE((*tokyo)[0].IsCancelled()) << "the good-till-cancelled stop ended";
    EXPECT_TRUE((*tokyo)[0].GetFillEventAsOf(later, true).IsEmpty()) << "the stop filled";
    EXPECT_TRUE((*tokyo)[1].IsCancelled()) << "the day limit outlived Tokyo's day";
    EXPECT_GE((*tokyo)[1].GetCancelDate(), OleAt(day, kTokyoMidnight))
        << "the day limit ended at " << OleText((*tokyo)[1].GetCancelDate()) << ", before Tokyo's day did";
    EXPECT_TRUE((*tokyo)[1].GetFillEventAsOf(later, true).IsEmpty()) << "the day limit filled";

    apple = SavedOrders(frame, "reopened.QRNKV", kNewYork);
    ASSERT_TRUE(apple.has_value() && apple->size() == 1u) << "AAPL's buy is not in the saved book";
    const OrderEvent fill = apple->front().GetFillEventAsOf(later, true);
    ASSERT_FALSE(fill.IsEmpty()) << "AAPL's buy did not fill";
    EXPECT_EQ(OleText(fill.GetDate()), OleText(OleAt(day, kOpen))) << "not at the open after the buy";
    const std::optional<PriceBar> opened = ServedBar(kNewYork, day);
    ASSERT_TRUE(opened.has_value()) << "the web service serves no bar of the buy's day";
    EXPECT_NEAR(fill.GetPrice(), opened->GetOpenValue(), kSamePrice);
    EXPECT_TRUE(program->ProgramRunning());
    SaveScreenOnFailure("TokyoOrders-reopened");
}

// An order changed in the order ticket, then a new order typed into the
// Account tab: a buy limit at 250 on 9999.T placed from the tab, opened in
// its ticket by a double click on its Working Orders row and made a day
// order there, then a buy stop typed into the tab and its button pressed.
// Both orders work: the ticket's edit ended the limit's selection, so the
// stop is a new order and does not take the limit's place.
TEST_F(TokyoOrdersWholeTest, AnOrderTypedInTheTabAfterAnEditInTheTicketIsANewOrder)
{
    const std::string book = dir.File("orders.QRNKV");
    ASSERT_TRUE(WriteBookOfCharts(book, {kTokyo}, dir.File("scratch"), 0, true));
    const QString frame = StartAt(PlacingDay(), kPlacing, book, kZone);
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(HistoriesAndQuotesCame({kTokyo}, kTokyo));
    program->SettledScreenshot();

    ASSERT_TRUE(ClickAt(kAccountTab));
    program->SettledScreenshot();
    ASSERT_TRUE(Place(kLimitEntry, "250")) << "the limit was refused";
    ASSERT_EQ(Rows(kWorkingButton, 1), 1) << "the limit does not work";
    ASSERT_TRUE(MakeDayOrder(kOrderRow)) << "the limit's ticket did not take it as a day order";
    ASSERT_TRUE(WaitUntil([&] { return program->WaitForWindow(kTicketTitle, 100ms).isEmpty(); }, 10s))
        << "the ticket stays";
    program->SettledScreenshot();
    SaveScreenOnFailure("TicketThenTab-edited");

    ASSERT_TRUE(Place(kStopEntry, "400")) << "the stop was refused";
    EXPECT_EQ(Rows(kWorkingButton, 2), 2) << "the stop took the limit's place";
    SaveScreenOnFailure("TicketThenTab-placed");

    const std::optional<std::vector<AccountOrder>> orders = SavedOrders(frame, "placed.QRNKV", kTokyo);
    ASSERT_TRUE(orders.has_value()) << "the saved book cannot be read";
    ASSERT_EQ(orders->size(), 2u) << "9999.T's orders in the saved book";
    const AccountOrder& limit = (*orders)[0];
    const AccountOrder& stop = (*orders)[1];
    EXPECT_EQ(limit.GetOrderType(), ORDER_LMT);
    EXPECT_NEAR(limit.GetLastPlacement().GetPrice(), 250.0, kSamePrice);
    EXPECT_FALSE(limit.IsGTC()) << "the ticket's edit is lost";
    EXPECT_EQ(stop.GetOrderType(), ORDER_STP);
    EXPECT_NEAR(stop.GetLastPlacement().GetPrice(), 400.0, kSamePrice);
    EXPECT_TRUE(program->ProgramRunning());
}

} // namespace
