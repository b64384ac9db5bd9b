// A forex chart whose history the data server holds back has no price: in
// the running program the Account tab's rate field stays empty, the status
// bar's price panes stay blank, Place says why it places nothing and no
// working order is listed. Once the server answers, the chart's bars come,
// the tab offers the market's rate, the panes quote the last bar and Place
// makes the order.
#include "tests/whole/ForexAccountFixture.h"
#include "tests/whole/ScreenPixels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kRefusal = "^Incorrect Order$";
// Inside the rate field's frame, where its right-aligned text is drawn.
constexpr QRect kRateText(340, 219, 76, 12);
// The status bar's open, high, low and close panes (right of the date pane).
constexpr QRect kPricePanes(676, 784, 474, 11);
// Text is darker than a field's plain ground, enabled or not; the status
// bar's text is black, darker than its panes' frames.
constexpr int kFieldTextGray = 200;
constexpr int kStatusTextGray = 100;

int TextPixels(const QImage& shot, const QRect& rect, int below = kFieldTextGray)
{
    return DarkPixels(shot, rect, below);
}

// The file whose presence makes the stand-in hold every history request;
// made before the program, whose options name it.
struct HoldFile {
    TempDir dir;
    std::string hold = dir.File("hold");
};

class NoPriceWholeTest : protected HoldFile, public ForexAccountFixture {
protected:
    static WholeProgram::Options HeldHistory(const std::string& file)
    {
        WholeProgram::Options options;
        options.standinArguments = {"--history-hold-file", QString::fromStdString(file)};
        // No word that the history is late while the test looks at the tab.
        options.environment = {{"QRN_KDS_ANSWER_MS", "600000"}};
        return options;
    }
    NoPriceWholeTest() : HoldFile(), ForexAccountFixture(HeldHistory(hold)) {}
};

TEST_F(NoPriceWholeTest, PlaceRefusesWhileTheHistoryIsHeldAndTradesOnceItComes)
{
    std::ofstream(hold) << "hold\n";
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value());
    ASSERT_TRUE(NewEurUsdBookOnTheAccountTab(frame));

    const QImage waiting = program.SettledScreenshot();
    EXPECT_EQ(TextPixels(waiting, kRateText), 0) << "a rate is offered without a price";
    EXPECT_EQ(TextPixels(waiting, kPricePanes, kStatusTextGray), 0) << "the status bar quotes prices of no bar";
    // Place, a market order as the tab starts: refused, and no order made.
    ASSERT_TRUE(ClickAt(kPlaceButton));
    const QString refusal = program.WaitForWindow(kRefusal, 10s);
    EXPECT_FALSE(refusal.isEmpty()) << "Place traded without a price";
    if (!refusal.isEmpty()) {
        ASSERT_TRUE(program.Focus(refusal));
        ASSERT_TRUE(program.Key("Return"));
        ASSERT_TRUE(WaitGone(kRefusal));
    }
    ASSERT_TRUE(ClickAt(kWorkingButton));
    const QImage none = program.SettledScreenshot();
    EXPECT_EQ(FilledActivityRows(none), 0) << "an order was made without a price";

    // The server answers: the bars come and the tab offers their rate.
    std::filesystem::remove(hold);
    const QImage offered =
        program.ScreenshotWhen([](const QImage& shot) { return TextPixels(shot, kRateText) > 10; }, 60s);
    ASSERT_FALSE(offered.isNull()) << "no rate offered once the bars came";
    EXPECT_GT(TextPixels(program.SettledScreenshot(), kPricePanes, kStatusTextGray), 10) << "no bar quoted";
    ASSERT_TRUE(PlaceBuyLimitAt("1.0200"));
    program.SettledScreenshot();
    EXPECT_TRUE(program.WaitForWindow(kRefusal, 1s).isEmpty()) << "the limit was refused";
    ASSERT_TRUE(ClickAt(kWorkingButton));
    const QImage working = program.SettledScreenshot();
    EXPECT_EQ(FilledActivityRows(working), 1) << "the limit is not listed";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure() || !qEnvironmentVariableIsEmpty("QRN_KEEP_SCREENSHOTS")) {
        waiting.save("whole-NoPrice-waiting.png");
        none.save("whole-NoPrice-none.png");
        if (!offered.isNull())
            offered.save("whole-NoPrice-offered.png");
        working.save("whole-NoPrice-working.png");
    }
}

} // namespace
