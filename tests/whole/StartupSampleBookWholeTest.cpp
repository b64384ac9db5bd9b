// The book a new user meets at start-up is a new book like any other: its
// account starts with the opening deposit, which the account view's activity
// list shows as its first row. In forex mode a position taken on the sample is
// listed as open.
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
    const QImage activity = program.SettledScreenshot();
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
    // then forward until it has filled.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Step("Left"));
    ASSERT_TRUE(ClickAt(kPlaceButton));
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kActivityButton));
    QImage activity = program.SettledScreenshot();
    const int records = FilledActivityRows(activity);
    for (int steps = 0; steps < 3 && FilledActivityRows(activity) == records; ++steps) {
        ASSERT_TRUE(Step("Right"));
        activity = program.SettledScreenshot();
    }
    ASSERT_EQ(FilledActivityRows(activity), records + 1) << "the buy did not fill";

    ASSERT_TRUE(ClickAt(kOpenOrdersButton));
    const QImage open = program.SettledScreenshot();
    EXPECT_EQ(FilledActivityRows(open), 1) << "the open position is not listed";
    if (::testing::Test::HasFailure()) {
        activity.save("whole-StartupSampleBook-forex-activity.png");
        open.save("whole-StartupSampleBook-forex-open.png");
    }
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

} // namespace
