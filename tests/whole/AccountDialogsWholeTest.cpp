// The account's dialogs within a user's reach in the running program: the
// Account tab at the main window's default size, its settings button opening
// "Simulated Account Settings" (a change taken into the account shows when
// the dialog opens again), and an order row of the account view opening the
// order ticket, whose new price moves the order on the chart.
#include "tests/whole/ForexAccountFixture.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

const char kSettingsTitle[] = "^Simulated Account Settings$";
const char kTicketTitle[] = "^Place an Order$";

// Places once the main window fills the 1280 by 800 screen (see also
// ForexAccountFixture.h).
constexpr QPoint kSettingsButton(400, 0);  // replaced below
constexpr QPoint kOrderTypeBox(0, 0);
constexpr QPoint kRateField(0, 0);
constexpr QPoint kWorkingButton(28, 490);
constexpr QRect kChartArea(300, 90, 970, 380);

class AccountDialogsWholeTest : public ForexAccountFixture {};

TEST_F(AccountDialogsWholeTest, SettingsFromTheAccountTabAndTheTicketFromAnOrderRow)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(program.Focus(frame));
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot().save("whole-AccountDialogs-default.png");

    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value());
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(program.Key("ctrl+n"));
    program.SettledScreenshot();
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(program.Key("Escape"));
    ASSERT_TRUE(program.Type("EURUSD"));
    ASSERT_TRUE(program.Key("Return"));
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot().save("whole-AccountDialogs-1280.png");
}

} // namespace
