// The book a new user meets at start-up is a new book like any other: its
// account starts with the opening deposit, which the account view's activity
// list shows as its first row. In forex mode a position taken on the sample is
// listed as open, and the Preferences tab names the bars the active chart of
// the sample draws.
#include "tests/whole/ChartPage.h"
#include "tests/whole/ForexAccountFixture.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class StartupSampleBookWholeTest : public ForexAccountFixture {
protected:
    // The main window made to fill the 1280 by 800 screen.
    bool FillScreen()
    {
        const QString frame = program.WaitForWindow("^QRN KV");
        return !frame.isEmpty() &&
               program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value() &&
               program.WindowGeometry(frame) == QRect(0, 0, 1280, 800);
    }
};

TEST_F(StartupSampleBookWholeTest, TheSampleBooksAccountHoldsTheOpeningDeposit)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(FillScreen()) << program.ProgramErrors().toStdString();
    program.SettledScreenshot();

    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kActivityButton));
    const QImage activity = ScreenWithRows(1);
    EXPECT_EQ(FilledActivityRows(activity), 1) << "the opening deposit is not listed";
    if (::testing::Test::HasFailure())
        activity.save("whole-StartupSampleBook-activity.png");
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}


// In forex mode the sample's second chart is opened last; a position taken on
// it is listed in the Open Orders tab while it is open.
TEST_F(StartupSampleBookWholeTest, APositionOnTheForexSampleIsListedAsOpen)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(FillScreen()) << program.ProgramErrors().toStdString();
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot();

    // A few bars back, a buy of one at the market (the panel's first order),
    // then forward until it has filled: the activity lists the opening
    // deposit and the buy. Each count is waited for (a settled screen can be
    // one the program has not drawn yet): two rows show in no other list
    // here, one row only in the Open Orders list once the Activity list
    // showed two.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Step("Left"));
    ASSERT_TRUE(ClickAt(kPlaceButton));
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kActivityButton));
    QImage activity;
    int listed = 0;
    for (int steps = 0; steps < 3 && listed != 2; ++steps) {
        ASSERT_TRUE(Step("Right"));
        activity = ScreenWithRows(2, steps < 2 ? 10s : 30s);
        listed = FilledActivityRows(activity);
    }
    ASSERT_EQ(listed, 2) << "the buy did not fill beside the opening deposit";

    ASSERT_TRUE(ClickAt(kOpenOrdersButton));
    const QImage open = ScreenWithRows(1);
    EXPECT_EQ(FilledActivityRows(open), 1) << "the open position is not listed";
    if (::testing::Test::HasFailure()) {
        activity.save("whole-StartupSampleBook-forex-activity.png");
        open.save("whole-StartupSampleBook-forex-open.png");
    }
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

// The forex sample's active chart (its second, drawn as OHLC bars) has its
// page in the Preferences tab say so right after the logon: the entry the
// page shows reads as OHLC picked there reads, not as Candle Stick.
TEST_F(StartupSampleBookWholeTest, TheForexSamplesChartPageNamesTheBarsItsChartDraws)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QPoint origin = program.WindowGeometry(frame).topLeft();
    program.SettledScreenshot();

    ASSERT_TRUE(ShowChartPage(program, origin)) << "the chart page did not show";
    const QImage shown = program.SettledScreenshot();
    ASSERT_TRUE(PickBarType(program, origin, kCandleStick)) << "Candle Stick was not picked from the opened list";
    const QImage candles = program.SettledScreenshot();
    ASSERT_TRUE(PickBarType(program, origin, kOhlc)) << "OHLC was not picked from the opened list";
    const QImage ohlc = program.SettledScreenshot();
    const QRect text = kBarTypeText.translated(origin);
    ASSERT_GT(CountChangedLetterPixels(candles, ohlc, text), 40) << "the page's bar type box was not found";
    EXPECT_LE(CountChangedLetterPixels(shown, ohlc, text), 8) << "the page does not name the OHLC bars drawn";
    if (::testing::Test::HasFailure()) {
        shown.save("whole-StartupSampleBook-forex-page.png");
        candles.save("whole-StartupSampleBook-forex-candles.png");
        ohlc.save("whole-StartupSampleBook-forex-ohlc.png");
    }
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

} // namespace
