// An order changed in the order ticket, then a new order typed into the
// Account tab, as a user does it on a Tokyo stock in its session: from the
// Account tab a buy limit at 250 on 9999.T, opened in its ticket by a double
// click on its Working Orders row and made a day order there; then a buy
// stop typed into the tab and its button pressed. Both orders work: the
// ticket's edit ended the limit's selection, so the stop is a new order and
// does not take the limit's place.
#include "tests/whole/ServedMomentProgram.h"

#include <gtest/gtest.h>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kTicketTitle = "^Place an Order$";
constexpr const char* kTokyo = "9999.T";
constexpr const char* kZone = "Australia/Sydney";
// 15:18 in Tokyo, 12 minutes before its close.
const QTime kPlacing(1, 18);
// In the order ticket, the good-till-cancelled box from its top left corner
// and OK from its bottom right one.
constexpr QPoint kTicketGtc(553, 90);
constexpr QPoint kTicketOkFromBottomRight(138, 23);
// Entries of the Account tab's order types: MIT, MOO, MOC, Market, Limit, Stop.
constexpr int kLimit = 4;
constexpr int kStop = 5;

// A weekday a week back, Tuesday to Thursday: a trading day in Tokyo.
QDate PlacingDay()
{
    QDate day = QDate::fromString(SessionMomentAWeekBack().left(10), "yyyy-MM-dd");
    while (day.dayOfWeek() > 4 || day.dayOfWeek() < 2)
        day = day.addDays(-1);
    return day;
}

class TicketThenTabWholeTest : public ::testing::Test, protected ServedMomentProgram {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
        if (ComputerClockAt(NewYork(PlacingDay(), kPlacing)).empty())
            GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    }

    // An order of the type (the place of its entry in the Account tab's
    // list) at the rate, typed into the Account tab and its button pressed.
    bool Place(int typeEntry, const char* rate)
    {
        if (!ClickAt(kOrderTypeBox) || !Keys({"Home"}))
            return false;
        for (int i = 0; i < typeEntry; ++i)
            if (!Keys({"Down"}))
                return false;
        if (!Keys({"Return"}) || !ClickAt(kRateField) || !program->Key("ctrl+a") || !program->Type(rate))
            return false;
        if (!ClickAt(kPlaceButton))
            return false;
        program->SettledScreenshot();
        return program->WaitForWindow(kRefusal, 1s).isEmpty();
    }

    // The order of the Working Orders row opened in its ticket by a double
    // click and made a day order there.
    bool MakeDayOrderInItsTicket(QPoint row)
    {
        if (!ClickAt(kWorkingButton) || !DoubleClickAt(row))
            return false;
        const QString ticket = program->WaitForWindow(kTicketTitle, 20s);
        if (ticket.isEmpty())
            return false;
        program->SettledScreenshot();
        const QRect form = program->WindowGeometry(ticket);
        if (!ClickAt(form.topLeft() + kTicketGtc) ||
            !ClickAt(QPoint(form.x() + form.width(), form.y() + form.height()) - kTicketOkFromBottomRight))
            return false;
        return WaitUntil([&] { return program->WaitForWindow(kTicketTitle, 100ms).isEmpty(); }, 10s);
    }
};

TEST_F(TicketThenTabWholeTest, AnOrderTypedInTheTabAfterAnEditInTheTicketIsANewOrder)
{
    const std::string book = dir.File("orders.QRNKV");
    // A new book's opening deposit pays for the buys.
    ASSERT_TRUE(WriteBookOfCharts(book, {kTokyo}, dir.File("scratch"), 0, true));
    const QString frame = StartAt(PlacingDay(), kPlacing, book, kZone);
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(HistoriesAndQuotesCame({kTokyo}, kTokyo));
    program->SettledScreenshot();

    ASSERT_TRUE(ClickAt(kAccountTab));
    program->SettledScreenshot();
    ASSERT_TRUE(Place(kLimit, "250")) << "the limit was refused";
    ASSERT_EQ(Rows(kWorkingButton, 1), 1) << "the limit does not work";
    ASSERT_TRUE(MakeDayOrderInItsTicket(kOrderRow)) << "the limit's ticket did not take it as a day order";
    program->SettledScreenshot();
    SaveScreenOnFailure("TicketThenTab-edited");

    ASSERT_TRUE(Place(kStop, "400")) << "the stop was refused";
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
