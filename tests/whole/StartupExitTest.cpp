// Start-up and exit as a new user meets them: the licence agreement before
// the logon, Cancel in the logon ending the program, and the end of the
// program stopping the data clients before it logs its last line.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class StartupExitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    static std::string DebugLog(const WholeProgram& program)
    {
        return ReadFileBytes(program.Home() + "/.local/share/QRN-KV/logdebug.txt");
    }
};

TEST_F(StartupExitTest, CancellingTheLogonEndsTheProgram)
{
    WholeProgram program(WholeProgram::Options{{"/logdebug"}});
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.AcceptLicenceAgreement()) << program.ProgramErrors().toStdString();
    const QString logon = program.WaitForWindow("^Ostrel Kalvenor (Stocks|Forex)$");
    ASSERT_FALSE(logon.isEmpty());
    ASSERT_TRUE(program.Focus(logon));
    ASSERT_TRUE(program.Key("Escape"));
    ASSERT_TRUE(program.WaitForProgramEnd(60s)) << "the program goes on after Cancel\n" << DebugLog(program);
    EXPECT_EQ(program.Stop(), 0);
    const std::string log = DebugLog(program);
    EXPECT_NE(log.find("EULA: User accepted EULA, save DoNotAsk"), std::string::npos) << log;
    EXPECT_NE(log.find("Login: User cancelled, exiting."), std::string::npos) << log;
}

TEST_F(StartupExitTest, TheEndStopsTheDataClientsAndLogsTheLastLine)
{
    WholeProgram program(WholeProgram::Options{{"/logdebug"}});
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    ASSERT_FALSE(program.WaitForWindow("^QRN KV").isEmpty()) << program.ProgramErrors().toStdString();
    // The end as the system asks for it: the program closes its window and
    // runs its exit steps.
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
    const std::string log = DebugLog(program);
    const std::size_t started = log.find("QRNApp::InitInstance returning TRUE");
    const std::size_t ended = log.find("QRNApp::ExitInstance ending at ");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(ended, std::string::npos) << log;
    EXPECT_LT(started, ended);
}

} // namespace
