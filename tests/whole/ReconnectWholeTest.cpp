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

// A chart opened while the program connects again by itself waits for the
// connection: no "You are working off-line" question, and its data comes
// once the server is back. Off line by choice the question comes, and "Yes"
// connects and brings the chart's data.
TEST(ReconnectWholeTest, AChartOpenedWhileReconnectingWaitsAndOneOpenedOffLineConnectsOnYes)
{
    if (!WholeProgramToolsPresent())
        GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    WholeProgram program(WholeProgram::Options{{"/logdebug"}});
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    const std::string logFile = program.DataFolder() + "/logdebug.txt";
    auto log = [&] { return ReadFileBytes(logFile); };
    auto after = [&](std::size_t from, const std::string& line) {
        return WaitUntil([&] { return log().find(line, from) != std::string::npos; }, 60s);
    };
    const std::string loggedOn = "Setting online status [ LOGGED ON ]";
    ASSERT_TRUE(after(0, loggedOn)) << log();
    // The sample book's charts have their bars before the server goes away
    // (it serves the web history too; one cut in flight is another story).
    for (const char* sample : {": MSFT has daily data", ": AAPL has daily data"})
        ASSERT_TRUE(after(0, sample)) << log();
    auto openChart = [&](const char* symbol) {
        return program.Focus(frame) && program.Key("Escape") && program.Type(symbol) && program.Key("Return");
    };

    ASSERT_TRUE(program.KillStandin());
    ASSERT_TRUE(after(0, "connecting again in")) << log();
    ASSERT_TRUE(openChart("IBM"));
    EXPECT_TRUE(program.WaitForWindow("^(Want to Connect\\?|Cannot Open Symbol)$", 4s).isEmpty())
        << "a question while the program connects again by itself";
    const std::size_t lostAt = log().rfind("connecting again in");
    ASSERT_TRUE(program.RestartStandin());
    EXPECT_TRUE(after(lostAt, loggedOn)) << log().substr(lostAt);
    EXPECT_TRUE(after(lostAt, ": IBM has daily data")) << "the chart opened meanwhile got no data\n" << log();

    // Work Offline (File menu, second item from the end), then a chart.
    ASSERT_TRUE(program.Focus(frame) && program.Key("alt+f") && program.Key("Up") && program.Key("Up") &&
                program.Key("Return"));
    ASSERT_TRUE(after(lostAt, "QRNWorkerThreads::LogoffKDS disconnecting.")) << log().substr(lostAt);
    const std::size_t offlineAt = log().rfind("QRNWorkerThreads::LogoffKDS disconnecting.");
    ASSERT_TRUE(openChart("QRNX"));
    const QString question = program.WaitForWindow("^Want to Connect\\?$", 20s);
    ASSERT_FALSE(question.isEmpty()) << "off line by choice, the user is asked";
    ASSERT_TRUE(program.Focus(question) && program.Key("Return")) << "Yes";
    EXPECT_TRUE(after(offlineAt, loggedOn)) << "\"Yes\" did not connect\n" << log().substr(offlineAt);
    EXPECT_TRUE(after(offlineAt, ": QRNX has daily data")) << log().substr(offlineAt);
    EXPECT_TRUE(program.ProgramRunning());
}

} // namespace
