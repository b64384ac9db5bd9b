// A market-on-close order in the running program, as a user places it: on a
// weekday at 15:58:15 New York (the stand-in's served clock and the
// computer's clock both there), quotes polled 200 seconds apart, a MOC buy of
// AAPL goes in from the Account tab. While the session trades it stays
// working, though the day's bar already stands with its latest price. A
// minute after the close the user brings the chart to its end (End), which
// moves the book's clock past the close while the day's bar still holds the
// price polled at the start: the order waits. Then the first quote after the
// close comes, and the order fills at the day's closing price it brings,
// dated at the close, as the saved book shows.
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/ForexAccountFixture.h"
#include "tests/whole/ServedDays.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kRefusal = "^Incorrect Order$";
constexpr const char* kSymbol = "AAPL";
// The served moment's time of day, and the session's close (New York).
const QTime kStart(15, 58, 15);
const QTime kClose(16, 0);
// The last quote before the close comes at the start, the first one after
// it at about 16:01:35.
constexpr const char* kQuotePollMs = "200000";
// The order is seen working this long before the close at the latest; the
// chart is brought to its end once the market's clock, which counts whole
// minutes, reads a minute past the close, and is seen before the first quote
// after the close.
constexpr qint64 kBeforeCloseMs = 5000;
constexpr qint64 kAfterCloseMs = 65000;
constexpr int kFirstQuoteAfterCloseS = 90;
// The active chart's (AAPL's, the grid's second) price pane, once the main
// window fills the 1280 by 800 screen with the accounting pane open.
constexpr QPoint kActiveChartPane(700, 360);
// A fill's price as the closing price: the book stores prices as doubles.
constexpr double kSamePrice = 1e-6;

QDate ServedDate()
{
    return QDate::fromString(SessionMomentAWeekBack().section(' ', 0, 0), "yyyy-MM-dd");
}

QDateTime ServedStart()
{
    return QDateTime(ServedDate(), kStart, QTimeZone("America/New_York"));
}

WholeProgram::Options BeforeTheClose()
{
    WholeProgram::Options options;
    options.programArguments = {"/logdebug"};
    options.standinArguments = {"--start-at", ServedDate().toString("yyyy-MM-dd") + " " + kStart.toString("HH:mm:ss")};
    options.environment = ComputerClockAt(ServedStart());
    options.environment.push_back({"QRN_YQ_QUOTE_POLL_MS", kQuotePollMs});
    return options;
}

class MarketOnCloseWholeTest : public ForexAccountFixture {
protected:
    MarketOnCloseWholeTest() : ForexAccountFixture(BeforeTheClose()) { m_sinceStart.start(); }

    // The served clock now (it runs on with the real clock from its start).
    QDateTime ServedNow() const { return ServedStart().addMSecs(m_sinceStart.elapsed()); }
    QDateTime Close() const { return QDateTime(ServedDate(), kClose, QTimeZone("America/New_York")); }

    int WorkingRows(int expected)
    {
        ClickAt(kWorkingButton);
        return FilledActivityRows(ScreenWithRows(expected, 10s));
    }
    int ActivityRows(int expected, std::chrono::milliseconds wait = 10s)
    {
        ClickAt(kActivityButton);
        return FilledActivityRows(ScreenWithRows(expected, wait));
    }

private:
    QElapsedTimer m_sinceStart;
};

TEST_F(MarketOnCloseWholeTest, AnOrderPlacedInTheSessionWorksUntilTheCloseAndFillsAtTheClosingPrice)
{
    if (ComputerClockAt(ServedStart()).empty())
        GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    QString frame;
    ASSERT_TRUE(StartWithTheHistoryOf(kSymbol, frame));

    // A MOC buy on the active chart (AAPL), placed with the Account tab.
    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot();
    ClickAt(kActivityButton);
    const int records = FilledActivityRows(program.SettledScreenshot());
    ASSERT_TRUE(ClickAt(kOrderTypeBox));
    ASSERT_TRUE(Keys({"Home", "Down", "Down", "Return"}));  // MIT, MOO, MOC
    ASSERT_TRUE(ClickAt(kPlaceButton));
    program.SettledScreenshot();
    ASSERT_TRUE(program.WaitForWindow(kRefusal, 1s).isEmpty()) << "the MOC order was refused";

    // The session still trades: the order works, nothing filled.
    EXPECT_EQ(WorkingRows(1), 1) << "the MOC order is not working before the close";
    EXPECT_EQ(ActivityRows(records), records) << "the MOC order filled while the session traded";
    ASSERT_GT(ServedNow().msecsTo(Close()), kBeforeCloseMs)
        << "the order was seen working only at " << ServedNow().toString().toStdString()
        << ", too near the close to tell";

    // The close passes, and the chart is brought to its end: the book's
    // clock passes the close, the closing price has not come yet.
    ASSERT_TRUE(WaitUntil([&] { return ServedNow().msecsTo(Close()) < -kAfterCloseMs; }, 4min));
    ASSERT_TRUE(ClickAt(kActiveChartPane));
    ASSERT_TRUE(Keys({"End"}));
    ClickAt(kWorkingButton);
    EXPECT_EQ(FilledActivityRows(program.SettledScreenshot()), 1)
        << "the MOC order filled at the price polled before the close";
    ASSERT_LT(ServedNow(), Close().addSecs(kFirstQuoteAfterCloseS)) << "the first quote after the close came already";

    // The first quote after the close: the order fills, and no longer works.
    EXPECT_EQ(ActivityRows(records + 1, 150s), records + 1) << "the MOC order did not fill after the close";
    EXPECT_EQ(WorkingRows(0), 0) << "the MOC order still works after the close";

    // The saved book: the fill is dated at the close, at the day's closing
    // price as the web service serves the finished day.
    const std::string book = program.Home() + "/closed.QRNKV";
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(program.SaveBookAs(book));
    ASSERT_TRUE(WaitForFile(book));
    TempDir scratch;
    const std::optional<std::vector<AccountOrder>> orders = OrdersInBook(book, scratch.Path(), kSymbol);
    ASSERT_TRUE(orders.has_value()) << "the saved book cannot be read";
    ASSERT_EQ(orders->size(), 1u);
    const AccountOrder& order = orders->front();
    EXPECT_EQ(order.GetOrderType(), ORDER_MOC);
    // Read outside a book: no simulation clock stands for the present.
    const OrderEvent fill = order.GetFillEventAsOf(COleDateTime(2100, 1, 1, 0, 0, 0), true);
    ASSERT_FALSE(fill.IsEmpty()) << "the saved MOC order has no fill";
    // Dated at the close, or a second after the order's time where the
    // day's quotes stood the book's clock, and so the order, at the close.
    const QDate day = ServedDate();
    const COleDateTime close(day.year(), day.month(), day.day(), kClose.hour(), kClose.minute(), 0);
    const COleDateTime placed = order.GetLastPlacement().GetDate();
    EXPECT_LE(placed, close) << "the order is dated after the close";
    EXPECT_EQ(fill.GetDate(), placed < close ? close : placed + COleDateTimeSpan(0, 0, 0, 1));

    const std::vector<PriceBar> served = ServedNewYorkDays(program.StandinSetting("QRN_YQ_HOST").toStdString(), kSymbol);
    const COleDateTime servedDay(day.year(), day.month(), day.day(), 0, 0, 0);
    const auto finished = std::find_if(served.begin(), served.end(),
                                       [&](const PriceBar& bar) { return bar.GetDate() == servedDay; });
    ASSERT_NE(finished, served.end()) << "the web service serves no bar of the day";
    EXPECT_NEAR(fill.GetPrice(), finished->GetCloseValue(), kSamePrice)
        << "the day opened at " << finished->GetOpenValue();
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save("whole-MarketOnClose-end.png");
}

} // namespace
