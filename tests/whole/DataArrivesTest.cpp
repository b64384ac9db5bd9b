// Market data reaching the whole program: a new user logs on in forex mode
// against the stand-in data server and sees the sample book's charts fill
// with history and their last bars move with the live ticks. The stand-in's
// clock starts in a weekday's forex session, so ticks flow whatever the day.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <functional>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kLogonTitle = "^Ostrel Kalvenor (Stocks|Forex)$";

class DataArrivesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }
};

// The logon dialog as the demo user, leaving it by its forex button (after
// the password: the remember check box, the stocks button, the forex button).
bool LogOnForexAsDemoUser(WholeProgram& program)
{
    if (program.WaitForWindow(QString("^EULA$|") + kLogonTitle).isEmpty() || !program.AcceptLicenceAgreement())
        return false;
    const QString dialog = program.WaitForWindow(kLogonTitle);
    return !dialog.isEmpty() && program.Focus(dialog) && program.Key("ctrl+a") &&
           program.Type("demo@qrnkv.example") && program.Key("Tab") && program.Key("ctrl+a") &&
           program.Type("qrnkv-demo") && program.Key("Tab") && program.Key("Tab") && program.Key("Tab") &&
           program.Key("space");
}

TEST_F(DataArrivesTest, TheSampleChartsFillAndLiveTicksMoveTheirLastBars)
{
    WholeProgram program(WholeProgram::Options{{}, 100, {"--start-at", "2026-12-09 17:00"}});
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForexAsDemoUser(program)) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QRect window = program.WindowGeometry(frame);
    // The chart view: right of the control panel, between toolbars and status bar.
    const QRect charts(window.left() + window.width() * 2 / 5, window.top() + 60, window.width() * 3 / 5 - 10,
                       window.height() - 100);

    // History arrives: bars, axes, captions and legends give many colours.
    const QImage filled =
        program.ScreenshotWhen([&](const QImage& shot) { return CountColours(shot, charts) > 12; }, 30s);
    ASSERT_FALSE(filled.isNull()) << "no chart filled with history";
    // Live ticks arrive every 100 ms: the last bar and its price label move.
    QThread::msleep(500);
    const QImage settled = program.Display().Screenshot();
    const QImage moved =
        program.ScreenshotWhen([&](const QImage& shot) { return CountChangedPixels(shot, settled, charts) > 0; }, 20s);
    EXPECT_FALSE(moved.isNull()) << "the charts did not move with the live ticks";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        settled.save("whole-TheSampleChartsFillAndLiveTicksMoveTheirLastBars.png");
}

} // namespace
