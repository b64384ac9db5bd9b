// A wrong password as a user types it: the logon dialog reports the server's
// answer in a message box and stays open for another try with the stored
// credentials cleared.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kLogonTitle = "^Ostrel Kalvenor (Stocks|Forex)$";

TEST(LogOnWrongPasswordTest, TheServerAnswerIsShownAndTheDialogStaysForAnotherTry)
{
    if (!WholeProgramToolsPresent())
        GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    WholeProgram program;
    ASSERT_TRUE(program.Start()) << program.Failure();
    const QString dialog = program.AcceptLicenceForLogonDialog();
    ASSERT_FALSE(dialog.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(program.Focus(dialog) && program.Key("ctrl+a") && program.Type("demo@qrnkv.example") &&
                program.Key("Tab") && program.Key("ctrl+a") && program.Type("not-the-password") &&
                program.Key("Return"));

    const QString box = program.WaitForWindow("^Unable to log in$", 20s);
    ASSERT_FALSE(box.isEmpty()) << "no message box with the server's answer";
    ASSERT_TRUE(program.Focus(box) && program.Key("Return"));

    // The dialog is still there (the program neither ended nor went on).
    EXPECT_FALSE(program.WaitForWindow(kLogonTitle, 10s).isEmpty());
    EXPECT_TRUE(program.WaitForWindow("^QRN KV", 1s).isEmpty());
    EXPECT_TRUE(program.ProgramRunning());
}

} // namespace
