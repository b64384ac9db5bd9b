// A book opens with the same orders in every zone. At 15:00 New York time on a
// weekday (the stand-in's served clock), in a program whose computer keeps
// UTC, a market buy of AAPL is placed from the Account tab and the book is
// saved; the program started again on the same served day on a computer in
// Sydney (where it is already the next morning) opens the book: once the
// charts' histories are in, the buy still works, as no later session has
// opened, and the account lists no fill.
#include "tests/whole/ForexAccountFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kRefusal = "^Incorrect Order$";
constexpr const char* kAdopted = "AAPL has daily data\n";

// 15:00 New York time on the weekday SessionMomentAWeekBack names.
QString AfternoonAWeekBack()
{
    return SessionMomentAWeekBack().section(' ', 0, 0) + " 15:00";
}

WholeProgram::Options InUtc()
{
    WholeProgram::Options options;
    options.programArguments = {"/logdebug"};
    options.standinArguments = {"--start-at", AfternoonAWeekBack()};
    options.environment = {{"TZ", "UTC"}};
    return options;
}

class BookInAnotherZoneWholeTest : public ForexAccountFixture {
protected:
    BookInAnotherZoneWholeTest() : ForexAccountFixture(InUtc()) {}

    // The main window made to fill the screen; empty when it does not come.
    QString FullScreenFrame()
    {
        const QString frame = program.WaitForWindow("^QRN KV");
        if (frame.isEmpty() || !program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}))
            return {};
        return frame;
    }

    // Rows of the Working Orders list and of the Activity list.
    int WorkingRows()
    {
        ClickAt(kWorkingButton);
        return FilledActivityRows(program.SettledScreenshot());
    }
    int ActivityRows()
    {
        ClickAt(kActivityButton);
        return FilledActivityRows(program.SettledScreenshot());
    }
};

TEST_F(BookInAnotherZoneWholeTest, AMarketBuySavedInUtcStillWorksWhenTheBookOpensInSydney)
{
    ASSERT_FALSE(program.StartAsDemoUser().isEmpty()) << program.Failure();
    QString frame = FullScreenFrame();
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    // The sample book's charts (MSFT, then AAPL, the active one) filled.
    ASSERT_TRUE(WaitUntil([&] { return Log().contains(kAdopted) && Log().contains("MSFT has daily data\n"); }, 60s))
        << "the charts' histories did not come";
    program.SettledScreenshot();

    // A market buy, as the Account tab starts, placed after the session's
    // last bar so far: it fills at the next session's open.
    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot();
    const int records = ActivityRows();
    ASSERT_TRUE(ClickAt(kPlaceButton));
    program.SettledScreenshot();
    ASSERT_TRUE(program.WaitForWindow(kRefusal, 1s).isEmpty()) << "the market buy was refused";
    ASSERT_EQ(WorkingRows(), 1) << "the market buy is not working";
    ASSERT_EQ(ActivityRows(), records) << "the market buy filled in the session it was placed in";

    const std::string book = program.Home() + "/afternoon.QRNKV";
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(program.SaveBookAs(book));
    ASSERT_TRUE(WaitForFile(book));
    ASSERT_TRUE(program.Stop(20s).has_value()) << "the program did not end";

    // The same served day, on a computer in Sydney.
    const int adopted = int(Log().count(kAdopted));
    program.SetProgramEnvironment("TZ", "Australia/Sydney");
    ASSERT_TRUE(program.StartAgain({"/logdebug", QString::fromStdString(book)})) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    frame = FullScreenFrame();
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Log().count(kAdopted) > adopted; }, 60s))
        << "AAPL's history did not come in Sydney";
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot();
    EXPECT_EQ(WorkingRows(), 1) << "the market buy no longer works";
    EXPECT_EQ(ActivityRows(), records) << "the market buy filled before a later session opened";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save("whole-BookInAnotherZone-end.png");
}

} // namespace
