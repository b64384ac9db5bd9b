// The whole program when its data server goes away and comes back: it says
// it is not connected, asks the user nothing while it connects again by
// itself, and is logged on again soon after the server answers. Its error log
// holds errors only: no news of a window made or of a connection closed.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <functional>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

TEST(ReconnectWholeTest, AServerThatGoesAwayAndComesBackIsLoggedOnAgainWithoutAQuestion)
{
    if (!WholeProgramToolsPresent())
        GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    WholeProgram program(WholeProgram::Options{{"/logdebug", "/logerror"}});
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    ASSERT_FALSE(program.WaitForWindow("^QRN KV").isEmpty()) << program.ProgramErrors().toStdString();
    const std::string logFile = program.DataFolder() + "/logdebug.txt";
    auto log = [&] { return ReadFileBytes(logFile); };
    const std::string loggedOn = "Setting online status [ LOGGED ON ]";
    const std::string lost = "connecting again in";
    ASSERT_TRUE(WaitUntil([&] { return log().find(loggedOn) != std::string::npos; }, 60s)) << log();

    ASSERT_TRUE(program.KillStandin());
    ASSERT_TRUE(WaitUntil([&] { return log().find(lost) != std::string::npos; }, 20s)) << log();
    EXPECT_TRUE(program.WaitForWindow("^Lost Connection$", 3s).isEmpty()) << "a question while it reconnects";

    ASSERT_TRUE(program.RestartStandin());
    const std::size_t lostAt = log().find(lost);
    EXPECT_TRUE(WaitUntil([&] { return log().find(loggedOn, lostAt) != std::string::npos; }, 10s))
        << "not logged on again within 10 s of the server answering\n"
        << log().substr(lostAt);
    EXPECT_TRUE(program.ProgramRunning());

    const std::string errors = ReadFileBytes(program.DataFolder() + "/logerror.txt");
    ASSERT_NE(errors.find("=== ERROR ==="), std::string::npos) << "no error log";
    for (const char* noError : {"ControlFrm::Create returning 1", "No error.", "Setting online status"})
        EXPECT_EQ(errors.find(noError), std::string::npos) << "not an error: " << noError << "\n" << errors;
}

} // namespace
