// The symbol lookup of the running program plays its animation in place of
// the result list while a search runs: here a search that no server answers,
// asked from the "Invalid Symbol" question once the servers went away.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The magnifying glass's rim and the newest spot of the animation.
const QRgb kLensRim = qRgb(70, 110, 170);
const QRgb kNewestSpot = qRgb(23, 40, 69);

TEST(LookupAnimationWholeTest, ASearchThatRunsShowsTheMovingAnimation)
{
    if (!WholeProgramToolsPresent())
        GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    WholeProgram program(WholeProgram::Options{{"/logdebug"}});
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    const std::string logFile = program.DataFolder() + "/logdebug.txt";
    auto log = [&] { return ReadFileBytes(logFile); };
    ASSERT_TRUE(WaitUntil([&] { return log().find("Setting online status [ LOGGED ON ]") != std::string::npos; }, 60s))
        << log();

    // A symbol no market knows: the program offers a search.
    ASSERT_TRUE(program.Focus(frame) && program.Key("Escape") && program.Type("QRNQ") && program.Key("Return"));
    const QString invalid = program.WaitForWindow("^Invalid Symbol$", 30s);
    ASSERT_FALSE(invalid.isEmpty()) << log();
    // No server will answer the search.
    ASSERT_TRUE(program.KillStandin());
    ASSERT_TRUE(program.Focus(invalid) && program.Key("Return")) << "Yes";
    const QString lookup = program.WaitForWindow("^Symbol Lookup$", 20s);
    ASSERT_FALSE(lookup.isEmpty());
    QThread::msleep(800);
    const QRect window = program.WindowGeometry(lookup);
    const QImage first = program.Display().Screenshot();
    QThread::msleep(700);
    const QImage later = program.Display().Screenshot();
    EXPECT_TRUE(MiddleOfColour(first, window, kLensRim, 30).has_value()) << "no animation in the lookup window";
    EXPECT_TRUE(MiddleOfColour(later, window, kNewestSpot, 30).has_value());
    EXPECT_GT(CountChangedPixels(first, later, window), 100) << "the animation does not move";
    EXPECT_TRUE(program.Focus(lookup) && program.Key("Escape"));
    EXPECT_TRUE(program.ProgramRunning());
}

} // namespace
