// The program as a new user starts it: the logon dialog, the demo user's
// logon against the stand-in data server, then the main window with its
// charts.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class WholeProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }
};

TEST_F(WholeProgramTest, LogsOnAndShowsTheCharts)
{
    WholeProgram program;
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QRect window = program.WindowGeometry(frame);
    ASSERT_GT(window.width(), 300);
    ASSERT_GT(window.height(), 200);

    // The charts are painted: bars, axes and captions give many colours.
    const QRect inside = window.adjusted(10, 60, -10, -30);
    QImage first;
    for (int attempt = 0; attempt < 40; ++attempt) {
        first = program.Display().Screenshot();
        if (!first.isNull() && CountColours(first, inside) > 12)
            break;
        QThread::msleep(250);
    }
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(CountColours(first, inside), 12) << "the chart view shows no charts";

    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        first.save("whole-LogsOnAndShowsTheCharts.png");
}

} // namespace
