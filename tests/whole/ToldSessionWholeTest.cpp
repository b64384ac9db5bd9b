// Days as the web service tells them, in the running program: the stand-in
// keeps New York's stocks closed on a weekday (a holiday; its answers tell the
// coming session's period and hold no trade of the day), or closes them at
// 13:00 (a half day; its answers tell that period). The stand-ins' clock and
// the computer's stand at the served moment, quotes are polled every two
// seconds and the web stand-in's requests are logged.
//  - On the holiday, a book of IBM and MSFT opened before the open asks no
//    quote once its histories came, through the table's opening.
//  - On the half day, the same book opened after 14:10 (70 minutes after the
//    early close) asks no quote once its histories came.
//  - On the half day, a market-on-close buy of AAPL placed at 12:58 fills at
//    the early close, at the day's closing price.
#include "tests/whole/ServedMomentProgram.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kZone = "Australia/Sydney";

class ToldSessionWholeTest : public ::testing::Test, protected ServedMomentProgram {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
        if (ComputerClockAt(NewYork(ServedDay(), QTime(9, 29))).empty())
            GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    }

    // The book of IBM and MSFT opened at the served moment with the stand-in's
    // day kept apart; false when it did not come up with both histories.
    ::testing::AssertionResult OpenTheBookAt(const QTime& time, const QStringList& dayApart)
    {
        const std::string book = dir.File("told.QRNKV");
        if (!WriteStocksBook(book, {"IBM", "MSFT"}, dir.File("scratch")))
            return ::testing::AssertionFailure() << "the book could not be written";
        m_sinceStart.start();
        frame = StartAt(ServedDay(), time, book, kZone, dayApart);
        if (frame.isEmpty())
            return ::testing::AssertionFailure() << program->Failure() << program->ProgramErrors().toStdString();
        if (!WaitUntil([&] { return HasDailyData("IBM") && HasDailyData("MSFT"); }, 90s))
            return ::testing::AssertionFailure() << "the charts' histories did not come";
        // The poll each history brings with it has gone out.
        QThread::msleep(3000);
        return ::testing::AssertionSuccess();
    }

    // The quotes asked from line `from` of the request log on.
    int QuotesSince(std::size_t from) const
    {
        const std::vector<LoggedRequest> logged = ReadRequestLog(requestLog);
        int quotes = 0;
        for (std::size_t i = from; i < logged.size(); ++i)
            quotes += logged[i].IsQuoteOf("IBM") || logged[i].IsQuoteOf("MSFT") ? 1 : 0;
        return quotes;
    }

    // The served clock's time of day now (it ran on from `start` with the
    // real clock since the program was started: never ahead of the served one).
    QTime ServedNow(const QTime& start) const { return start.addMSecs(static_cast<int>(m_sinceStart.elapsed())); }

    QString frame;

private:
    QElapsedTimer m_sinceStart;
};

// Thanksgiving-like: the served weekday is a holiday. From the table's
// opening on, no quote is asked (the old poll asked them every two seconds).
TEST_F(ToldSessionWholeTest, OnADayTheServiceTellsNoSessionForNoQuoteIsAsked)
{
    const QTime start(9, 29);
    const QString holiday = ServedDay().toString("yyyy-MM-dd");
    ASSERT_TRUE(OpenTheBookAt(start, {"--web-holiday", holiday}));
    const std::size_t logged = ReadRequestLog(requestLog).size();
    ASSERT_TRUE(WaitUntil([&] { return ServedNow(start) >= QTime(9, 30, 20); }, 3min));
    EXPECT_EQ(QuotesSince(logged), 0) << "quotes were asked on the holiday";
    // Nothing at the table's opening either: no opening history.
    const std::vector<LoggedRequest> requests = ReadRequestLog(requestLog);
    for (std::size_t i = logged; i < requests.size(); ++i)
        EXPECT_FALSE(requests[i].IsHistoryOf("IBM") || requests[i].IsHistoryOf("MSFT"))
            << "asked at " << requests[i].when.toStdString() << ": " << requests[i].path.toStdString();
    EXPECT_TRUE(program->ProgramRunning());
    SaveScreenOnFailure("ToldSession-holiday");
}

// A half day closing at 13:00: opened at 14:15, 75 minutes after the close
// (the old poll went on until 70 minutes after 16:00), no quote is asked.
TEST_F(ToldSessionWholeTest, AfterAHalfDaysCloseNoQuoteIsAsked)
{
    const QTime start(14, 15);
    const QString halfDay = ServedDay().toString("yyyy-MM-dd") + "@13:00";
    ASSERT_TRUE(OpenTheBookAt(start, {"--web-half-day", halfDay}));
    const std::size_t logged = ReadRequestLog(requestLog).size();
    QThread::msleep(8000);
    EXPECT_EQ(QuotesSince(logged), 0) << "quotes were asked after the half day's close";
    EXPECT_TRUE(program->ProgramRunning());
    SaveScreenOnFailure("ToldSession-afterHalfDay");
}

// A market-on-close buy of AAPL placed at 12:58 on the half day: once the
// 13:00 close has passed and the chart is brought to its end, it fills at
// the early close, at the day's closing price as the service serves the
// finished day (the old code dated it 16:00 and let it wait for 16:00).
TEST_F(ToldSessionWholeTest, AMarketOnCloseOrderOnAHalfDayFillsAtTheEarlyClose)
{
    const QDate day = ServedDay();
    const QTime start(12, 58);
    const std::string book = dir.File("moc.QRNKV");
    // A new book's opening deposit pays for the buy.
    ASSERT_TRUE(WriteBookOfCharts(book, {"AAPL"}, dir.File("scratch"), 0, true));
    const QTimeZone newYork("America/New_York");
    QElapsedTimer sinceStart;
    sinceStart.start();
    frame = StartAt(day, start, book, kZone, {"--web-half-day", day.toString("yyyy-MM-dd") + "@13:00"});
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(HistoriesAndQuotesCame({"AAPL"}, "AAPL"));
    program->SettledScreenshot();

    // The MOC buy from the Account tab (its types: MIT, MOO, MOC, ...).
    ASSERT_TRUE(ClickAt(kAccountTab));
    program->SettledScreenshot();
    ASSERT_TRUE(ClickAt(kOrderTypeBox));
    ASSERT_TRUE(Keys({"Home", "Down", "Down", "Return"}));
    ASSERT_TRUE(ClickAt(kPlaceButton));
    program->SettledScreenshot();
    ASSERT_TRUE(program->WaitForWindow(kRefusal, 1s).isEmpty()) << "the MOC order was refused";
    ASSERT_LT(start.addMSecs(static_cast<int>(sinceStart.elapsed())), QTime(13, 0))
        << "the order went in only after the close";

    // The close passes; the chart brought to its end moves the book's clock
    // past it, and the first quote after the close brings the closing price.
    ASSERT_TRUE(WaitUntil([&] { return start.addMSecs(static_cast<int>(sinceStart.elapsed())) >= QTime(13, 0, 20); },
                          3min));
    ASSERT_TRUE(ClickAt(QPoint(700, 360)));
    ASSERT_TRUE(Keys({"End"}));
    EXPECT_EQ(Rows(kWorkingButton, 0, 60s), 0) << "the MOC order still works after the half day's close";
    SaveScreenOnFailure("ToldSession-moc");

    const std::optional<std::vector<AccountOrder>> orders = SavedOrders(frame, "closed.QRNKV", "AAPL");
    ASSERT_TRUE(orders.has_value() && orders->size() == 1u) << "the saved book holds no MOC order of AAPL";
    const AccountOrder& order = orders->front();
    EXPECT_EQ(order.GetOrderType(), ORDER_MOC);
    // Read outside a book: no simulation clock stands for the present.
    const OrderEvent fill = order.GetFillEventAsOf(COleDateTime(2100, 1, 1, 0, 0, 0), true);
    ASSERT_FALSE(fill.IsEmpty()) << "the saved MOC order has no fill";
    // At the early close, or a second after the order's time where the day's
    // quotes stood the book's clock, and so the order, at that close.
    const COleDateTime close = OleAt(day, QTime(13, 0));
    const COleDateTime placed = order.GetLastPlacement().GetDate();
    EXPECT_LE(placed, close) << "the order is dated " << OleText(placed) << ", after the early close";
    EXPECT_EQ(OleText(fill.GetDate()), OleText(placed < close ? close : placed + COleDateTimeSpan(0, 0, 0, 1)));
    const std::optional<PriceBar> served = ServedBar("AAPL", day);
    ASSERT_TRUE(served.has_value()) << "the web service serves no bar of the half day";
    EXPECT_NEAR(fill.GetPrice(), served->GetCloseValue(), kSamePrice) << "the day opened at " << served->GetOpenValue();
    EXPECT_TRUE(program->ProgramRunning());
}

} // namespace
