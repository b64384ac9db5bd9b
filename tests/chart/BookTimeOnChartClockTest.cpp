// The book's times (New York's) meet a chart's bars on the chart's own
// exchange clock: the bar at the play-to date, the change at it, the account's
// reading of the chart at a book time, and the time a right-click order is
// dated at.
#include "account/Account.h"
#include "chart/ChartAccountView.h"
#include "tests/chart/ChartInteractionSupport.h"
#include "tests/support/BookTimeCases.h"

#include <gtest/gtest.h>

using namespace qrn::test;

namespace {

class BookTimeOnChartClock : public InteractionFixture {
protected:
    // The chart's daily bars (the first `bars` of BookTimeWeek), described
    // by the case's zone and session.
    void Describe(const char* timeZone, int openHour, int openMinute, int closeHour, int closeMinute,
                  int bars = kBookTimeBars)
    {
        SecurityInfo info = chart->GetSecurity();
        info.m_timeZone = timeZone;
        info.m_marketOpen = COleDateTime(1899, 12, 30, openHour, openMinute, 0);
        info.m_marketClose = COleDateTime(1899, 12, 30, closeHour, closeMinute, 0);
        chart->SetSecurity(info);
        std::vector<PriceBar> week = BookTimeWeek();
        week.resize(static_cast<size_t>(bars));
        *chart->Bars() = week;
        *chart->Daily() = week;
        chart->MutableChartBars().resize(week.size());
        Layout();
    }
};

TEST_F(BookTimeOnChartClock, TheBarAtTheBooksTimeStandsOnTheChartsClock)
{
    for (const BookTimeCase& c : BookTimeCases()) {
        SCOPED_TRACE(c.name);
        Describe(c.timeZone, 9, 30, 16, 0);
        doc->SetPlayToDate(c.book.NewYork());
        const COleDateTime barTime = BookTimeWeek()[static_cast<size_t>(c.bar)].GetDate();
        {
            const auto bars = chart->Bars();
            EXPECT_EQ(chart->FindBarAtTime(SERIES_DISPLAYED, doc->GetPlayToDate()), static_cast<size_t>(c.bar));
        }
        EXPECT_EQ(chart->FindBarValue(BAR_FIELD_CLOSE, doc->GetPlayToDate(), false), BookTimeClose(c.bar));
        double change = 0.0;
        double percent = 0.0;
        ASSERT_TRUE(chart->GetCurrentAndPriorClose(change, percent));
        EXPECT_DOUBLE_EQ(percent, 10.0 / BookTimeClose(c.bar - 1) * 100.0);
        EXPECT_EQ(chart->TimeToPoint(c.book), chart->TimeToPoint(OnTheChartsClock(c)));

        // The account reads the chart at its own times, New York's.
        ChartAccountView account(chart);
        EXPECT_EQ(account.FindDisplayedBar(c.book), static_cast<size_t>(c.bar));
        EXPECT_EQ(account.DisplayedCloseAt(c.book), BookTimeClose(c.bar));
        EXPECT_EQ(account.GetBarValue(ACCOUNT_BAR_CLOSE, c.book, false), BookTimeClose(c.bar));
        EXPECT_EQ(account.TimeToPoint(c.book), chart->TimeToPoint(OnTheChartsClock(c)));
        EXPECT_EQ(account.DisplayedBarTime(static_cast<size_t>(c.bar)),
                  chart->ExchangeClock().ToNewYork(ExchangeTime(barTime)));
    }
}

// An order placed with the mouse is dated at the book's time (New York's),
// whatever the chart's latest quote (its exchange's clock) or session; its
// side comes from the last close when the clock stands at the last bar, on
// the chart's clock.
TEST_F(BookTimeOnChartClock, AnOrderPlacedWithTheMouseIsDatedAtTheBooksTime)
{
    struct Case {
        const char* name;
        const char* timeZone;
        int close[2];        // the session's close on the exchange's clock
        COleDateTime book;   // the play-to date, New York's
        COleDateTime quote;  // the latest quote, on the exchange's clock
        bool rightButton;
    };
    const Case cases[] = {
        {"New York at 14:00", "America/New_York (UTC - 5)", {16, 0}, COleDateTime(2026, 12, 11, 14, 0, 0),
         COleDateTime(2026, 12, 11, 14, 0, 0), true},
        {"Tokyo at 21:00 New York, its Friday 11:00", "Asia/Tokyo (UTC + 9)", {15, 30},
         COleDateTime(2026, 12, 10, 21, 0, 0), COleDateTime(2026, 12, 11, 11, 0, 0), true},
        {"Tokyo at 17:00 New York, after its Friday's close", "Asia/Tokyo (UTC + 9)", {15, 30},
         COleDateTime(2026, 12, 11, 17, 0, 0), COleDateTime(2026, 12, 11, 15, 30, 0), true},
        {"Tokyo with the left button", "Asia/Tokyo (UTC + 9)", {15, 30}, COleDateTime(2026, 12, 10, 21, 0, 0),
         COleDateTime(2026, 12, 11, 11, 0, 0), false},
        {"a session told in UTC at 21:00 New York", "UTC (UTC + 0)", {23, 59}, COleDateTime(2026, 12, 10, 21, 0, 0),
         COleDateTime(2026, 12, 11, 2, 0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->SetAccount(std::make_unique<Account>());
        Describe(c.timeZone, 0, 0, c.close[0], c.close[1], 5);  // to Friday
        chart->SetPriceScale(200.0, 0.0, InnerHeight() / 200.0);
        doc->SetPlayToDate(c.book);
        chart->SetQuote(DeliveredQuote(c.quote, 140.0, 141.0, 139.0, 140.0));
        chart->SetHasQuote(true);
        doc->m_toolCommand = ID_TOOL_ORDER;
        // Above Friday's close of 140: a limit there sells, a stop buys.
        const int y = PaneTop() + 30;
        if (c.rightButton)
            chart->OnRButtonDown(0, 300, y);
        else
            chart->OnLButtonDown(0, 300, y);
        AccountOrder order;
        order.SetSymbol("IBM");
        ASSERT_TRUE(doc->GetAccount()->getSelectedOrd(order));
        EXPECT_EQ(order.GetEvent(0).GetDate(), c.book) << order.GetEvent(0).GetDate().Format("%Y-%m-%d %H:%M");
        EXPECT_EQ(order.IsBuy(), !c.rightButton);
        if (!c.rightButton)
            chart->OnLButtonUp(0, 300, y);
    }
}

} // namespace
